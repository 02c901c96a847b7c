# bench/game.cmake -- the game's costs: loading a large grid, and one frame on a small and a huge map
if(TARGET delvora_game AND TARGET delvora_engine_testing)
  add_executable(bench_game game_bench.cpp)
  target_link_libraries(bench_game PRIVATE delvora_game delvora_engine_testing)
  target_include_directories(bench_game PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
