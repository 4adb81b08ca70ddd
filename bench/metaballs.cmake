# The per-frame pass against the straightforward reference pass kept with the tests, in one binary.
add_executable(metaballs_bench MetaBallsBench.cpp ${PROJECT_SOURCE_DIR}/tests/unit/MetaBallsReference.cpp)
target_include_directories(metaballs_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(metaballs_bench PRIVATE darorad_metaballs benchmark::benchmark)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/unit/MetaBallsReference.cpp
  TARGET_DIRECTORY metaballs_bench PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
