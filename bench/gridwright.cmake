# gridwright.cmake -- the map compiler on a large dense map, against reading and writing the same amounts
add_executable(bench_gridwright gridwright_bench.cpp)
target_compile_definitions(bench_gridwright PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(bench_gridwright gridwright)
