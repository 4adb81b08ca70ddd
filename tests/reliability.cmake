# Long runs with a driven clock, and bad media in the real program.
darorad_test(long_run_gl_tests LABEL gl
  SOURCES gl/LongRunTest.cpp
  LIBS darorad_app darorad_media_images darorad_media_module)
darorad_test(long_run_unit_tests LABEL unit
  SOURCES unit/LongRunMathTest.cpp
  LIBS darorad_app)
darorad_e2e_test(e2e_bad_media ${CMAKE_CURRENT_SOURCE_DIR}/e2e/bad_media_test.py)
