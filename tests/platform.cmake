darorad_test(platform_unit_tests LABEL unit
  SOURCES unit/MessageBoxTest.cpp unit/ClockTest.cpp unit/ApplicationTest.cpp unit/ShowClockTest.cpp
    unit/OwnBoxFocusFilterTest.cpp
  LIBS darorad_app)
darorad_test(gl_harness_tests LABEL gl
  SOURCES gl/GlHarnessTest.cpp)
darorad_test(shell_gl_tests LABEL gl
  SOURCES gl/ViewTest.cpp gl/Form1Test.cpp
  LIBS darorad_app)
darorad_e2e_test(e2e_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.py)
add_test(NAME packages_script_tests COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/packages_test.sh)
set_tests_properties(packages_script_tests PROPERTIES LABELS unit)
add_test(NAME xserver_script_tests COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/xserver_test.sh)
set_tests_properties(xserver_script_tests PROPERTIES LABELS e2e RUN_SERIAL TRUE)
