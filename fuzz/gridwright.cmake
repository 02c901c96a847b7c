# gridwright.cmake -- the whole map compiler driven in memory: description in, grid bytes or an error out
delvora_fuzz(fuzz_gridwright SOURCES fuzz_gridwright.cpp LIBS gridwright_core)
