# font.cmake -- sprite, rectangle and font tests on the recording engine
delvora_test(sprite_test SOURCES sprite_test.cpp LIBS delvora_font delvora_engine_testing)
delvora_test(font_test SOURCES font_test.cpp LIBS delvora_font delvora_engine_testing)
# Its own program: it replaces the global allocator to count allocations.
delvora_test(font_alloc_test SOURCES font_alloc_test.cpp LIBS delvora_font delvora_engine_testing)

# The baker run as a program; its output read back through the recording engine.
delvora_test(fontbake_test SOURCES fontbake_test.cpp LIBS delvora_font delvora_engine_testing)
target_compile_definitions(fontbake_test PRIVATE FONTBAKE="$<TARGET_FILE:fontbake>" FONT_FACE="${DELVORA_FONT_FACE}")
add_dependencies(fontbake_test fontbake)

# The baked font drawn through the SDL2 backend offscreen.
delvora_test(font_pixel_test SOURCES font_pixel_test.cpp LIBS delvora_font delvora_engine_sdl)
target_compile_definitions(font_pixel_test PRIVATE FONT_FILE="${DELVORA_RUN_DIR}/data/font1.fnt")
add_dependencies(font_pixel_test font_data)
