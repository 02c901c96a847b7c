# font.cmake -- the cost of the game's two status lines a frame
add_executable(bench_font font_bench.cpp)
target_link_libraries(bench_font PRIVATE delvora_font delvora_engine_testing)
