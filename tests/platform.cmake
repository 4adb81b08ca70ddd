darorad_test(platform_unit_tests LABEL unit
  SOURCES unit/MessageBoxTest.cpp unit/ClockTest.cpp
  LIBS darorad_platform)
darorad_test(gl_harness_tests LABEL gl
  SOURCES gl/GlHarnessTest.cpp)
darorad_e2e_test(e2e_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.py)
