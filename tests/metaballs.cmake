darorad_test(metaballs_unit_tests LABEL unit
  SOURCES unit/MetaBallsFieldTest.cpp unit/MetaBallsPolygonizeTest.cpp unit/MetaBallsTablesTest.cpp
    unit/MetaBallsAllocationTest.cpp unit/MetaBallsIdentityTest.cpp unit/MetaBallsReference.cpp
  LIBS darorad_metaballs)
# The reference pass rounds at the same steps as the library: no fused multiply-adds.
set_source_files_properties(unit/MetaBallsReference.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
darorad_test(metaballs_gl_tests LABEL gl
  SOURCES gl/MetaBallsGlTest.cpp
  LIBS darorad_metaballs)
