add_executable(darorad-check ${CMAKE_CURRENT_LIST_DIR}/check/main.cpp ${CMAKE_CURRENT_LIST_DIR}/check/MediaCheck.cpp)
target_include_directories(darorad-check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(darorad-check PRIVATE darorad_texture_decoders darorad_platform darorad_media_table PkgConfig::OPENMPT)
set_target_properties(darorad-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
