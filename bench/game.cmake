# bench/game.cmake -- the game's costs: loading a large grid, and one frame on a small and a huge map
add_executable(bench_game game_bench.cpp)
target_link_libraries(bench_game PRIVATE delvora_game_testing)
