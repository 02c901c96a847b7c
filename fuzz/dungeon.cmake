# dungeon.cmake -- dungeon descriptions compiled in memory: header, codes, trailer and line order checked
delvora_fuzz(fuzz_dungeon SOURCES fuzz_dungeon.cpp LIBS gridwright_testing)
