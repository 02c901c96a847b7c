# subdirectories.cmake -- adds the listed subdirectories that have a CMakeLists.txt
function(delvora_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Includes every *.cmake file of the current directory, each one part's tests, benchmarks or fuzz targets.
macro(delvora_include_parts)
  file(GLOB _delvora_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _delvora_parts)
  foreach(_part IN LISTS _delvora_parts)
    include(${_part})
  endforeach()
endmacro()
