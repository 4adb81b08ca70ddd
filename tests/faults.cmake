# Faults of the platform, end to end, and leaks over the real show's frames.
darorad_e2e_test(faults_e2e_tests ${CMAKE_CURRENT_SOURCE_DIR}/e2e/faults_test.py)
darorad_test(show_leak_tests LABEL gl
  SOURCES gl/ShowLeakTest.cpp
  LIBS darorad_app darorad_media_images darorad_media_module)
darorad_e2e_test(loading_e2e_tests ${CMAKE_CURRENT_SOURCE_DIR}/e2e/loading_test.py)
