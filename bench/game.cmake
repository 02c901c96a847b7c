# bench/game.cmake -- the game's costs: loading a large grid, and one frame on a small and a huge map
if(TARGET delvora_game AND TARGET delvora_engine_testing)
  add_executable(bench_game game_bench.cpp)
  target_link_libraries(bench_game PRIVATE delvora_game delvora_engine_testing)
  target_include_directories(bench_game PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()

# The map maker's loop: a reload against the two steps by hand, and the cost of watching the file.
if(TARGET delvora_game AND TARGET delvora_engine_testing)
  add_executable(bench_mapreload mapreload_bench.cpp)
  target_link_libraries(bench_mapreload PRIVATE delvora_game delvora_engine_testing gridwright_core)
  target_include_directories(bench_mapreload PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
