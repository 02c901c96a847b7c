# gridwright.cmake -- the whole map compiler driven in memory, against the whole-grid reference
delvora_fuzz(fuzz_gridwright SOURCES fuzz_gridwright.cpp LIBS gridwright_testing)
