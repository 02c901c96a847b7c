# atlaspaint.cmake -- the tile painter's pieces join without seams, and its picture goes where it is named
delvora_test(atlaspaint_test SOURCES atlaspaint_test.cpp LIBS delvora_atlaspaint)
# Also run as a program, for where its picture goes.
target_compile_definitions(atlaspaint_test PRIVATE ATLASPAINT="$<TARGET_FILE:atlaspaint>")
add_dependencies(atlaspaint_test atlaspaint)
