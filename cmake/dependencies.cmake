# dependencies.cmake -- every system package the build uses, found in one place; a missing one stops the
# configure step with its name
find_package(PkgConfig REQUIRED)

# delvora_find_module(<prefix> <module>): the pkg-config module as the imported target PkgConfig::<prefix>.
function(delvora_find_module prefix module)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "The pkg-config module '${module}' was not found: scripts/install-deps installs it")
  endif()
endfunction()

delvora_find_module(SDL2 sdl2)
delvora_find_module(SDL2_IMAGE SDL2_image)
delvora_find_module(INIH inih)
delvora_find_module(FREETYPE freetype2)
# The game loads and watches its map on threads of its own.
find_package(Threads REQUIRED)

if(DELVORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DELVORA_FUZZ needs clang for libFuzzer, not ${CMAKE_CXX_COMPILER_ID}: use the fuzz preset")
  endif()
elseif(DELVORA_TESTS)
  find_package(GTest REQUIRED)
  # The end-to-end tool finds the game's window on the X server.
  delvora_find_module(X11 x11)
endif()
