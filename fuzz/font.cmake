# font.cmake -- the font description file reader under libFuzzer; it needs no engine
delvora_fuzz(fuzz_font_loader SOURCES fuzz_font_loader.cpp LIBS delvora_font)
