# fuzz/game.cmake -- the game's input readers: grid files (the map library alone), and game.cfg through the
# recording engine
delvora_fuzz(fuzz_grid_loader SOURCES fuzz_grid_loader.cpp LIBS delvora_map delvora_engine_testing)
delvora_fuzz(fuzz_config SOURCES fuzz_config.cpp LIBS delvora_game delvora_engine_testing)
