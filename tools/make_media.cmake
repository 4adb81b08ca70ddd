# make-media [--force] DIR: the default media tree.
add_executable(make-media ${CMAKE_CURRENT_LIST_DIR}/media/MakeMedia.cpp)
target_link_libraries(make-media PRIVATE darorad_media_images darorad_media_module darorad_greeting)
set_target_properties(make-media PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
