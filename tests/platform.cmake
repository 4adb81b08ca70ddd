darorad_test(platform_unit_tests LABEL unit
  SOURCES unit/MessageBoxTest.cpp unit/ClockTest.cpp
  LIBS darorad_platform)
darorad_test(gl_harness_tests LABEL gl
  SOURCES gl/GlHarnessTest.cpp)
