# engine_sdl.cmake -- the SDL2 backend: key table, INI and log on disk, offscreen pixels; a window under Xvfb
# The drag is checked on the game's own mouse handling, fed by the SDL engine's events.
delvora_test(engine_sdl_test SOURCES engine_sdl_test.cpp LIBS delvora_engine_sdl delvora_game)

# A real window opens, is seen by the X server with its title, and closes when the frame callback quits.
add_executable(engine_window_check engine_window_check.cpp)
target_link_libraries(engine_window_check PRIVATE delvora_engine_sdl)
add_test(NAME engine_window_e2e
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/engine_window_e2e.sh $<TARGET_FILE:engine_window_check>)
# A window under a virtual display is timing-sensitive on a busy machine: run it alone.
set_tests_properties(engine_window_e2e PROPERTIES LABELS "e2e" TIMEOUT 60 PROCESSORS 2)
if(DELVORA_SANITIZE)
  # SDL's default window renderer loads Mesa's GL driver and unloads it at shut-down, and LeakSanitizer
  # cannot name (or suppress) what the unloaded driver leaked. SDL's software renderer draws the same
  # window without GL.
  set_tests_properties(engine_window_e2e PROPERTIES
                       ENVIRONMENT "SDL_RENDER_DRIVER=software;SDL_FRAMEBUFFER_ACCELERATION=0")
endif()
