darorad_test(show_gl_tests LABEL gl
  SOURCES gl/ShowStateGlTest.cpp gl/ShowFramesGlTest.cpp gl/ShowGlSupport.cpp
  LIBS darorad_app darorad_png darorad_media_images darorad_media_module)
# Where the reference pictures are when the test runs outside CTest (which sets DARORAD_SOURCE_DIR).
target_compile_definitions(show_gl_tests PRIVATE DARORAD_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
