# gridwright.cmake -- the map compiler run as a program: grid bytes, messages and exit statuses; and the
# compiler checked against the plain whole-grid reference
delvora_test(gridwright_test SOURCES gridwright_test.cpp LIBS gridwright_testing)
target_compile_definitions(gridwright_test PRIVATE GRIDWRIGHT_PROGRAM="$<TARGET_FILE:gridwright>")
add_dependencies(gridwright_test gridwright)
# On a full file system the old grid stays whole (skipped where no tmpfs can be mounted).
add_test(NAME gridwright_full_disk COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gridwright_full_disk.sh $<TARGET_FILE:gridwright>)
set_tests_properties(gridwright_full_disk PROPERTIES LABELS program)
# Every shipped map passes its own play check: the demo dungeon is playable in every order.
file(GLOB shipped_maps CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/maps/*.txt)
foreach(map IN LISTS shipped_maps)
  get_filename_component(map_name ${map} NAME_WE)
  add_test(NAME data.check_${map_name} COMMAND $<TARGET_FILE:gridwright> --check ${map})
  set_tests_properties(data.check_${map_name} PROPERTIES LABELS data)
endforeach()
