# layout.cmake -- where the game's files live, beside the program or installed; --help and --version
delvora_test(layout_test SOURCES layout_test.cpp LIBS delvora_platform)

# Each program answers --help and --version on standard output and does nothing else.
foreach(program delvora gridwright mappreview atlaspaint fontbake soundbake)
  add_test(NAME ${program}_help_and_version
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/help_and_version.sh ${program} $<TARGET_FILE:${program}>)
  set_tests_properties(${program}_help_and_version PROPERTIES LABELS program)
endforeach()

# Every program's command line as a table: options anywhere, `--`, unknown options, too many arguments.
add_test(NAME command_lines
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/command_lines.sh $<TARGET_FILE_DIR:gridwright> ${DELVORA_FONT_FACE})
set_tests_properties(command_lines PROPERTIES LABELS program)
