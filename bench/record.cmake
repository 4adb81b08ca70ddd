# The recording's frames without the encoder, for bench/record.sh.
add_executable(record_render_bench RecordRenderBench.cpp)
target_link_libraries(record_render_bench PRIVATE darorad_app)
