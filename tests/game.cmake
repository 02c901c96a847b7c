# tests/game.cmake -- the game's suites on the recording engine: run, configuration, map, drawing, objects
foreach(suite gcore config gmap gmapcompile gmapobjects gmaploop gfilewatch maprender gobject playerinput explorer makerview viewstate
              sound)
  delvora_test(${suite}_test SOURCES ${suite}_test.cpp LIBS delvora_game_testing)
endforeach()
target_link_libraries(gmapcompile_test PRIVATE gridwright_testing)
target_compile_definitions(config_test PRIVATE SHIPPED_CONFIG="${PROJECT_SOURCE_DIR}/data/game.cfg")

# The program itself, started without a display: its failure reports and exit status.
add_test(NAME game_program_failures COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/game_program.sh $<TARGET_FILE:delvora> ${DELVORA_RUN_DIR})
set_tests_properties(game_program_failures PROPERTIES LABELS program)

# The map drawn by the SDL2 backend offscreen, from the run tree's atlas.
delvora_test(maprender_pixel_test SOURCES maprender_pixel_test.cpp
             LIBS delvora_game delvora_engine_sdl delvora_platform PkgConfig::SDL2_IMAGE)
target_compile_definitions(maprender_pixel_test PRIVATE ATLAS_FILE="${DELVORA_RUN_DIR}/data/tiles.png")
add_dependencies(maprender_pixel_test run_tree)
