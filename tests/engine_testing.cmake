# engine_testing.cmake -- the recording engine and the INI, state and file handling both engines share
delvora_test(engine_recording_test SOURCES engine_recording_test.cpp LIBS delvora_engine_testing)
