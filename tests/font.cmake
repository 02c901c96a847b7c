# font.cmake -- sprite, rectangle and font tests on the recording engine
delvora_test(sprite_test SOURCES sprite_test.cpp LIBS delvora_font delvora_engine_testing)
delvora_test(font_test SOURCES font_test.cpp LIBS delvora_font delvora_engine_testing)
# Its own program: it replaces the global allocator to count allocations.
delvora_test(font_alloc_test SOURCES font_alloc_test.cpp LIBS delvora_font delvora_engine_testing)
