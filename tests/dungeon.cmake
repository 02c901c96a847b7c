# dungeon.cmake -- the dungeon language compiled in memory: cells, trailer, errors, and the atlas's pictures
delvora_test(dungeon_test SOURCES dungeon_test.cpp LIBS gridwright_testing delvora_atlaspaint)
# The play check of dungeons: verdicts on small dungeons, and random ones against a search over every cell
delvora_test(play_check_test SOURCES play_check_test.cpp LIBS gridwright_testing)
