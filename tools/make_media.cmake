# make-media DIR: the default media tree. Its file is darorad-make-media, the name it is installed under;
# build/make-media stays as a link for the scripts.
add_executable(make-media ${CMAKE_CURRENT_LIST_DIR}/media/MakeMedia.cpp)
target_link_libraries(make-media PRIVATE darorad_media_images darorad_media_module)
set_target_properties(make-media PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  OUTPUT_NAME darorad-make-media)
add_custom_command(TARGET make-media POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink darorad-make-media ${PROJECT_BINARY_DIR}/make-media
  VERBATIM)
