add_library(darorad_videofile STATIC support/VideoFile.cpp)
target_include_directories(darorad_videofile PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(darorad_videofile PUBLIC PkgConfig::FFMPEG)

darorad_test(record_unit_tests LABEL unit
  SOURCES unit/RecordRequestTest.cpp unit/RecordFilesTest.cpp
  LIBS darorad_record)

darorad_test(record_gl_tests LABEL gl
  SOURCES gl/RecordGlTest.cpp gl/RecordTestSupport.cpp
  LIBS darorad_record darorad_videofile darorad_media_module PkgConfig::OPENMPT)

# The real program's recordings against the headless harness.
darorad_test(record_show_gl_tests LABEL gl
  SOURCES gl/RecordShowGlTest.cpp gl/RecordTestSupport.cpp gl/ShowGlSupport.cpp
  LIBS darorad_app darorad_videofile darorad_png darorad_media_images darorad_media_module PkgConfig::OPENMPT)
target_compile_definitions(record_show_gl_tests PRIVATE DARORAD_BINARY="$<TARGET_FILE:darorad>"
  DARORAD_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
add_dependencies(record_show_gl_tests darorad)

darorad_e2e_test(record_e2e_tests ${CMAKE_CURRENT_SOURCE_DIR}/e2e/record_test.py)
