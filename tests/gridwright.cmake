# gridwright.cmake -- the map compiler run as a program: grid bytes, messages and exit statuses; and the
# compiler checked against the plain whole-grid reference
delvora_test(gridwright_test SOURCES gridwright_test.cpp support/gridwright_reference.cpp LIBS gridwright_core)
target_include_directories(gridwright_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_compile_definitions(gridwright_test PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(gridwright_test gridwright)
