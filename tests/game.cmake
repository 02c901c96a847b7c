# tests/game.cmake -- the game's suites on the recording engine: run, configuration, map, drawing, objects
if(TARGET delvora_game AND TARGET delvora_engine_testing)
  foreach(suite gcore config gmap maprender gobject)
    delvora_test(${suite}_test SOURCES ${suite}_test.cpp LIBS delvora_game delvora_engine_testing)
  endforeach()
endif()
