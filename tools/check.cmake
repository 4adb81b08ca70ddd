add_executable(darorad-check ${CMAKE_CURRENT_LIST_DIR}/check/main.cpp)
target_link_libraries(darorad-check PRIVATE darorad_texture_decoders)
set_target_properties(darorad-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
