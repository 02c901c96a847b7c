# dungeon.cmake -- the dungeon language compiled in memory: cells, trailer, errors, and the atlas's pictures
delvora_test(dungeon_test SOURCES dungeon_test.cpp LIBS gridwright_testing delvora_atlaspaint)
