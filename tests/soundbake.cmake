# soundbake.cmake -- the game's sounds as baked (a WAV SDL reads, one per cue) and as the SDL engine mixes them
delvora_test(soundbake_test SOURCES soundbake_test.cpp
             LIBS delvora_soundbake delvora_game_testing delvora_engine_sdl_audio PkgConfig::SDL2)
