# gridwright.cmake -- the map compiler run as a program: grid bytes, messages and exit statuses
delvora_test(gridwright_test SOURCES gridwright_test.cpp LIBS gridwright_core)
target_compile_definitions(gridwright_test PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(gridwright_test gridwright)
