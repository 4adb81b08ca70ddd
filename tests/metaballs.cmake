darorad_test(metaballs_unit_tests LABEL unit
  SOURCES unit/MetaBallsFieldTest.cpp unit/MetaBallsPolygonizeTest.cpp unit/MetaBallsTablesTest.cpp
    unit/MetaBallsAllocationTest.cpp
  LIBS darorad_metaballs)
darorad_test(metaballs_gl_tests LABEL gl
  SOURCES gl/MetaBallsGlTest.cpp
  LIBS darorad_metaballs)
