# bench/engine.cmake -- the engine layer's drawing cost against SDL's own, offscreen
add_executable(bench_engine engine_bench.cpp)
target_link_libraries(bench_engine PRIVATE delvora_engine_sdl)
