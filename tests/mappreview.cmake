# mappreview.cmake -- the map preview tool, run as a program on small grids
delvora_test(mappreview_test SOURCES mappreview_test.cpp LIBS delvora_pngfile gridwright_core)
target_compile_definitions(mappreview_test PRIVATE
  MAPPREVIEW="$<TARGET_FILE:mappreview>" ATLAS="${DELVORA_RUN_DIR}/data/tiles.png"
  GRIDWRIGHT="$<TARGET_FILE:gridwright>")
add_dependencies(mappreview_test mappreview gridwright run_tree)
