add_library(darorad_videofile STATIC support/VideoFile.cpp)
target_include_directories(darorad_videofile PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(darorad_videofile PUBLIC PkgConfig::FFMPEG)

darorad_test(record_unit_tests LABEL unit
  SOURCES unit/RecordRequestTest.cpp unit/RecordFilesTest.cpp
  LIBS darorad_record)

darorad_test(record_gl_tests LABEL gl
  SOURCES gl/RecordGlTest.cpp
  LIBS darorad_record darorad_videofile darorad_media_module PkgConfig::OPENMPT)
