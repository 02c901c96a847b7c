# image_size.cmake -- an image's size read from its header, so that a huge picture is refused before decoding
delvora_test(image_size_test SOURCES image_size_test.cpp LIBS delvora_platform)
