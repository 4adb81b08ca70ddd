darorad_test(show_gl_tests LABEL gl
  SOURCES gl/ShowStateGlTest.cpp gl/ShowFramesGlTest.cpp gl/ShowGlSupport.cpp
  LIBS darorad_app darorad_png darorad_media_images darorad_media_module)
