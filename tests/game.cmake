# tests/game.cmake -- the game's suites on the recording engine: run, configuration, map, drawing, objects
foreach(suite gcore config gmap gmapcompile gmapobjects gmaploop gfilewatch maprender gobject playerinput explorer)
  delvora_test(${suite}_test SOURCES ${suite}_test.cpp LIBS delvora_game_testing)
endforeach()
target_link_libraries(gmapcompile_test PRIVATE gridwright_testing)
target_compile_definitions(config_test PRIVATE SHIPPED_CONFIG="${PROJECT_SOURCE_DIR}/data/game.cfg")

# The program itself, started without a display: its failure reports and exit status.
add_test(NAME game_program_failures COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/game_program.sh $<TARGET_FILE:delvora> ${DELVORA_RUN_DIR})
set_tests_properties(game_program_failures PROPERTIES LABELS program)
