add_library(darorad_itwriter STATIC ${CMAKE_CURRENT_LIST_DIR}/itwriter/ItWriter.cpp)
target_include_directories(darorad_itwriter PUBLIC ${PROJECT_SOURCE_DIR})
