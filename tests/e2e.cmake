# e2e.cmake -- end-to-end tests: the real game on a virtual display, driven by key presses
add_executable(e2e_tool e2e/e2e_tool.cpp)
target_link_libraries(e2e_tool PRIVATE PkgConfig::SDL2_IMAGE PkgConfig::X11 gridwright_core)

# The classic demo keeps showing every classic piece, and the demo dungeon rooms, dungeon pieces and
# every object.
add_test(NAME data.classic_uses_every_piece COMMAND $<TARGET_FILE:e2e_tool> pieces ${DELVORA_RUN_DIR}/data/classic.grid)
add_test(NAME data.demo_is_a_dungeon COMMAND $<TARGET_FILE:e2e_tool> dungeon ${DELVORA_RUN_DIR}/data/demo.grid)
set_tests_properties(data.classic_uses_every_piece data.demo_is_a_dungeon PROPERTIES LABELS data)

foreach(case first-frame jump-to-corner jump-far-edge small-map-centred scroll escape close-button missing-texture
             map-grid map-description slow-writer watch-paths dungeon-grid dungeon-description
             grid-replaced loading-close loading-sigterm resize full-screen tiny-full-screen print-screen mouse-drag
             explore broken-at-start zoom-whole-map tiles-replaced view-kept
             error-box-signal fifo-atlas image-bomb redirect)
  add_test(NAME e2e.${case}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run-case ${case} ${DELVORA_RUN_DIR} $<TARGET_FILE:e2e_tool>)
  # Each case has a virtual display of its own, so cases run side by side; each counts as two of the
  # parallel jobs (the game and its display), which leaves its timed key presses the time they need.
  set_tests_properties(e2e.${case} PROPERTIES LABELS e2e TIMEOUT 180 PROCESSORS 2)
endforeach()
# The game as `make install` puts it into a prefix, played from there.
add_test(NAME e2e.installed
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run-case installed ${DELVORA_RUN_DIR} $<TARGET_FILE:e2e_tool>)
set_tests_properties(e2e.installed PROPERTIES LABELS e2e TIMEOUT 180 PROCESSORS 2
                     ENVIRONMENT DELVORA_BUILD_DIR=${CMAKE_BINARY_DIR})
