add_library(darorad_audio STATIC ${CMAKE_CURRENT_LIST_DIR}/AudioPlayer.cpp)
target_include_directories(darorad_audio PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad_audio PUBLIC PkgConfig::OPENMPT PkgConfig::SDL2 darorad_platform)
