add_library(darorad_music STATIC ${CMAKE_CURRENT_LIST_DIR}/Music.cpp)
target_include_directories(darorad_music PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad_music PUBLIC darorad_audio darorad_platform)
