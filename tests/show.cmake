darorad_test(show_unit_tests LABEL unit
  SOURCES unit/ShowMathTest.cpp unit/FileSearchTest.cpp
  LIBS darorad_app)
