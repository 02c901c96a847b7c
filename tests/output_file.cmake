# output_file.cmake -- output files written whole or not at all, through links, in place on devices and pipes
delvora_test(output_file_test SOURCES output_file_test.cpp LIBS delvora_platform)
