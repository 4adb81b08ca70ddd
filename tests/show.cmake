darorad_test(show_unit_tests LABEL unit
  SOURCES unit/ShowMathTest.cpp unit/FileSearchTest.cpp
  LIBS darorad_app)
darorad_test(media_check_tests LABEL unit
  SOURCES unit/MediaCheckTest.cpp unit/MediaTableTest.cpp
  LIBS darorad_check darorad_media_images darorad_media_module)
darorad_test(no_context_tests LABEL unit
  SOURCES unit/NoContextTest.cpp
  LIBS darorad_app darorad_media_images)
