# gridwright.cmake -- the map compiler on a large dense map, against reading and writing the same amounts
add_executable(bench_gridwright bench_gridwright.cpp)
target_compile_definitions(bench_gridwright PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(bench_gridwright gridwright)

add_executable(bench_gridwright_worst gridwright_worst_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/gridwright_reference.cpp)
target_link_libraries(bench_gridwright_worst PRIVATE gridwright_core)
target_include_directories(bench_gridwright_worst PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
