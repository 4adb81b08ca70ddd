add_library(darorad_media_module STATIC ${CMAKE_CURRENT_LIST_DIR}/media/DefaultModule.cpp)
target_include_directories(darorad_media_module PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad_media_module PUBLIC darorad_itwriter)
