darorad_test(show_unit_tests LABEL unit
  SOURCES unit/ShowMathTest.cpp unit/FileSearchTest.cpp
  LIBS darorad_app)
darorad_test(media_check_tests LABEL unit
  SOURCES unit/MediaCheckTest.cpp unit/MediaTableTest.cpp ${PROJECT_SOURCE_DIR}/tools/check/MediaCheck.cpp
  LIBS darorad_texture_decoders darorad_platform darorad_media_table darorad_media_images darorad_media_module PkgConfig::OPENMPT)
darorad_test(no_context_tests LABEL unit
  SOURCES unit/NoContextTest.cpp
  LIBS darorad_app darorad_media_images)
