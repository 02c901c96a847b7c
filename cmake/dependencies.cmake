# dependencies.cmake -- every system package the build uses, found in one place; a missing one stops the
# configure step with its name
find_package(PkgConfig REQUIRED)

# Each module becomes the imported target PkgConfig::<prefix>.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

if(DELVORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DELVORA_FUZZ needs clang for libFuzzer, not ${CMAKE_CXX_COMPILER_ID}: use the fuzz preset")
  endif()
elseif(DELVORA_TESTS)
  find_package(GTest REQUIRED)
  # The end-to-end tool finds the game's window on the X server.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
