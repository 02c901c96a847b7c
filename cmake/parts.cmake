# parts.cmake -- includes every *.cmake file of a folder: one part's tests, benchmarks or fuzz targets each
# Every part file present is included, so a new one needs no list to be added to, and none is passed over.
macro(delvora_include_parts)
  file(GLOB _delvora_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _delvora_parts)
  foreach(_part IN LISTS _delvora_parts)
    include(${_part})
  endforeach()
endmacro()
