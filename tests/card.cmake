darorad_test(command_line_tests LABEL unit
  SOURCES unit/CommandLineTest.cpp unit/CardSetupTest.cpp
  LIBS darorad_app)
darorad_test(greeting_lines_tests LABEL unit
  SOURCES unit/GreetingLinesTest.cpp
  LIBS darorad_greeting)
darorad_e2e_test(e2e_command_line ${CMAKE_CURRENT_SOURCE_DIR}/e2e/command_line_test.py)
darorad_test(photo_orientation_tests LABEL unit
  SOURCES unit/PhotoOrientationTest.cpp
  LIBS darorad_texture_decoders darorad_media_images)
darorad_e2e_test(e2e_card ${CMAKE_CURRENT_SOURCE_DIR}/e2e/card_test.py)
darorad_test(photo_fit_gl_tests LABEL gl
  SOURCES gl/PhotoFitGlTest.cpp
  LIBS darorad_app darorad_media_images)
