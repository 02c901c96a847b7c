# gridwright.cmake -- the whole map compiler driven in memory, against the whole-grid reference
delvora_fuzz(fuzz_gridwright SOURCES fuzz_gridwright.cpp ${PROJECT_SOURCE_DIR}/tests/support/gridwright_reference.cpp
             LIBS gridwright_core)
target_include_directories(fuzz_gridwright PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
