# gridwright.cmake -- the map compiler on a large dense map, against reading and writing the same amounts, and
# as a dungeon against classically; and on its worst-case descriptions, against the plain whole-grid compiler
add_executable(bench_gridwright gridwright_bench.cpp)
target_compile_definitions(bench_gridwright PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>"
                           DEMO_DESCRIPTION="${PROJECT_SOURCE_DIR}/data/maps/demo.txt")
add_dependencies(bench_gridwright gridwright)

add_executable(bench_gridwright_worst gridwright_worst_bench.cpp)
target_link_libraries(bench_gridwright_worst PRIVATE gridwright_testing)

add_executable(bench_gridwright_memory gridwright_memory_bench.cpp)
target_compile_definitions(bench_gridwright_memory PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(bench_gridwright_memory gridwright)
