# atlaspaint.cmake -- the tile painter's pieces join without seams
delvora_test(atlaspaint_test SOURCES atlaspaint_test.cpp LIBS delvora_atlaspaint)
