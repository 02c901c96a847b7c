# font.cmake -- the font description loader under libFuzzer
delvora_fuzz(fuzz_font_loader SOURCES fuzz_font_loader.cpp LIBS delvora_font delvora_engine_testing)
