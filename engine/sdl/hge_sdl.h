// hge_sdl.h -- what only the SDL2 backend offers: drawing offscreen, and reading back what was drawn
//
// For programs that link delvora_engine_sdl and need a picture rather than a window: pixel tests and
// the map preview tool. The game's code never includes this header.
//
//   hgeSdl_UseOffscreen(true);
//   HGE* hge = hgeCreate(HGE_VERSION);
//   hge->System_Initiate();          // no window, no display needed
//   hge->Gfx_BeginScene(); ... hge->Gfx_RenderQuad(&quad); ... hge->Gfx_EndScene();
//   hgeSdl_SaveFrame("/tmp/frame.png");
#pragma once

#include <cstdint>
#include <vector>

// Chooses offscreen drawing for the next System_Initiate (false: a window, the default). Offscreen,
// the engine draws with SDL's software renderer into memory the size of HGE_SCREENWIDTH by
// HGE_SCREENHEIGHT; it opens no window, needs no display and reads no keys, and System_Start runs its
// frames as fast as it can.
void hgeSdl_UseOffscreen(bool offscreen);

// Whether setting HGE_LOGFILE makes (and empties) that file for the log lines (true, the default).
// A tool that runs the game's code without being the game turns it off before the game object sets
// its log, so that it leaves no game.log behind; its log lines then go nowhere.
void hgeSdl_UseLogFile(bool use);

// The frame drawn last, row by row from the top-left, each pixel 0xAARRGGBB, read between
// Gfx_EndScene and the next Gfx_BeginScene. False (and nothing stored) when the engine is not
// initiated offscreen.
bool hgeSdl_FramePixels(std::vector<std::uint32_t>& pixels, int& width, int& height);

// Frames drawn and presented since the engine was made. A frame whose quads are those of the frame
// shown last is skipped, unless the window was exposed, resized or switched meanwhile.
unsigned long hgeSdl_FramesDrawn();

// Saves the frame drawn last as a PNG file; the name is taken as given, relative to the working
// directory (unlike the game's file names). The file is written whole or not at all. False, with the
// reason in System_GetErrorMessage, when there is no offscreen frame or the file cannot be written.
bool hgeSdl_SaveFrame(const char* pngFile);
