# bench/game.cmake -- the game's costs: loading a large grid, and one frame on a small and a huge map
add_executable(bench_game game_bench.cpp)
target_link_libraries(bench_game PRIVATE delvora_game_testing)

# The map maker's loop: a reload against the two steps by hand, and the cost of watching the file.
add_executable(bench_mapreload mapreload_bench.cpp)
target_link_libraries(bench_mapreload PRIVATE delvora_game_testing gridwright_core)

# Playing a description: its peak memory against its cells, and an edit's way from the save to the screen.
add_executable(bench_play play_bench.cpp)
target_link_libraries(bench_play PRIVATE delvora_game_testing)
