// hge.h -- the engine interface the game calls: window, frame loop, keys, timer, INI, log, files, textures, quads
//
// One process-wide engine object is reached through hgeCreate(HGE_VERSION), which adds a reference;
// Release drops one and the last drop destroys the engine. Which engine a program gets is decided at
// link time: the SDL2 backend (engine/sdl) for the game and the tools, the recording engine
// (engine/testing) for unit tests. The game's code sees only this header.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>

#define HGE_VERSION 0x180

// A texture handle; 0 is no texture.
typedef std::uint32_t HTEXTURE;
// A render target; 0 is the screen, the only target there is.
typedef std::uint32_t HTARGET;
// A loaded sound; 0 is no sound.
typedef std::uint32_t HEFFECT;

// Blend mode bits of a quad. The system draws everything with BLEND_DEFAULT (2): the texture's colour
// multiplied by the vertex colour, alpha blending. There is no depth buffer: z is stored but never
// reorders or hides anything, quads are drawn in the order they are given. The SDL2 engine draws
// BLEND_COLORADD as BLEND_COLORMUL, since SDL has no such mode.
enum {
  BLEND_COLORMUL = 0,    // texture colour times vertex colour
  BLEND_COLORADD = 1,    // texture colour plus vertex colour
  BLEND_ALPHAADD = 0,    // additive blending onto the target
  BLEND_ALPHABLEND = 2,  // alpha blending onto the target
  BLEND_NOZWRITE = 0,    // kept for the blend value's layout; there is no depth buffer
  BLEND_ZWRITE = 4,
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
};

// The states, one enumeration per value type so System_SetState overloads on them.
enum hgeBoolState {
  HGE_WINDOWED = 1,  // windowed when true (the default), full screen when false; may change while running
  HGE_RESIZABLE,     // the user may resize the window (false by default); set before System_Initiate
  // A window larger than the desktop's usable area is made to fit it (false by default: the size set is the
  // window's); set before System_Initiate.
  HGE_FITDESKTOP,
};
enum hgeFuncState {
  HGE_FRAMEFUNC = 16,  // called every frame; returning true ends System_Start
  HGE_RENDERFUNC,      // called every frame after the frame function
};
enum hgeIntState {
  HGE_SCREENWIDTH = 32,  // drawing area in pixels, 800 by default; follows a resized window
  HGE_SCREENHEIGHT,      // 600 by default
  // The window's top-left corner on the desktop, in pixels. Set before System_Initiate, it is where the
  // window opens (left to the system, as by default, unless both are set and the place is on a display);
  // read while running, where the window is now, or was last while the game is full screen.
  HGE_WINDOWX,
  HGE_WINDOWY,
};
// The window place left to the system: the default of HGE_WINDOWX and HGE_WINDOWY.
constexpr int HGE_WINDOWPOS_SYSTEM = INT_MIN;
enum hgeStringState {
  HGE_TITLE = 48,  // window title
  HGE_INIFILE,     // the file Ini_GetInt and Ini_GetString read
  HGE_LOGFILE,     // the file System_Log appends to; emptied when set
  HGE_ICON,        // a picture file for the window's icon, read when the window opens; none when empty
};

// Frame and render callbacks.
typedef bool (*hgeCallback)();

// One corner of a quad.
struct hgeVertex {
  float x = 0.0f, y = 0.0f;      // screen position in pixels
  float z = 0.5f;                // depth, 0 to 1; stored, never used for ordering
  std::uint32_t col = 0xFFFFFFFF;  // colour as 0xAARRGGBB
  float tx = 0.0f, ty = 0.0f;    // texture coordinates, 0 to 1 across the texture
};

// A textured quad: corner 0 top-left, then clockwise.
struct hgeQuad {
  hgeVertex v[4];
  HTEXTURE tex = 0;
  int blend = BLEND_DEFAULT;
};

// Windows virtual-key codes, the codes Input_GetKeyState answers for (0 to 255). The mouse's
// buttons are keys too.
enum {
  HGEK_LBUTTON = 0x01, HGEK_RBUTTON = 0x02, HGEK_MBUTTON = 0x04,
  HGEK_BACKSPACE = 0x08, HGEK_TAB = 0x09, HGEK_ENTER = 0x0D,
  HGEK_SHIFT = 0x10, HGEK_CTRL = 0x11, HGEK_ALT = 0x12, HGEK_PAUSE = 0x13, HGEK_CAPSLOCK = 0x14,
  HGEK_ESCAPE = 0x1B, HGEK_SPACE = 0x20,
  HGEK_PGUP = 0x21, HGEK_PGDN = 0x22, HGEK_END = 0x23, HGEK_HOME = 0x24,
  HGEK_LEFT = 0x25, HGEK_UP = 0x26, HGEK_RIGHT = 0x27, HGEK_DOWN = 0x28,
  HGEK_PRINTSCREEN = 0x2C, HGEK_INSERT = 0x2D, HGEK_DELETE = 0x2E,
  HGEK_0 = 0x30,  // digits 0x30 to 0x39
  HGEK_A = 0x41,  // letters 0x41 to 0x5A
  HGEK_F1 = 0x70, // F1 to F12: 0x70 to 0x7B
  HGEK_F11 = 0x7A,
};

// A file opened with File_Open, read from the start in blocks. It holds nothing of the engine, so once
// opened it may be read on another thread than the frame loop's, and it may outlive the engine. Wrap it
// to count the bytes read where a caller shows progress against Size.
class hgeFile {
 public:
  virtual ~hgeFile() = default;
  // Reads the next bytes into buffer: size of them, fewer only at the end of the file or on a read
  // error. Returns how many were read.
  virtual std::size_t Read(void* buffer, std::size_t size) = 0;
  // The file's size in bytes as it was when opened.
  virtual std::uint64_t Size() const = 0;
  // Whether a read has failed, as against reaching the end of the file.
  virtual bool Failed() const = 0;
};

class HGE {
 public:
  // Drops one reference taken by hgeCreate; the last one destroys the engine.
  virtual void Release() = 0;

  // Opens the window with the states set so far. False on failure, with the reason in
  // System_GetErrorMessage: no display or renderer, or a screen size outside 1 to 16384. Textures
  // load only after this has succeeded.
  virtual bool System_Initiate() = 0;
  // Closes the window and gives back every texture and resource the engine still holds.
  virtual void System_Shutdown() = 0;
  // Runs the frame loop: events, keys, timer, the frame callback, then the render callback. Returns
  // when the frame callback returns true or the window is closed. False, running no frame, when
  // there is no frame callback or the engine is not initiated.
  virtual bool System_Start() = 0;
  // The reason of the last failure, never null.
  virtual const char* System_GetErrorMessage() = 0;
  // Saves the frame shown last, as it is on screen, as a PNG file. The name's missing directories are
  // made. A name some file already holds is not replaced: it gets "-2", "-3", ... before its
  // extension instead. Returns the path written (valid until the next call), or null with the reason in
  // System_GetErrorMessage.
  virtual const char* System_Snapshot(const char* filename) = 0;
  // Appends the formatted text and a line end to the log file and flushes it. Works before
  // System_Initiate. Does nothing when no log file is set.
  void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    System_LogV(format, args);
    va_end(args);
  }
  virtual void System_LogV(const char* format, va_list args) = 0;

  virtual void System_SetState(hgeBoolState state, bool value) = 0;
  virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
  virtual void System_SetState(hgeIntState state, int value) = 0;
  virtual void System_SetState(hgeStringState state, const char* value) = 0;  // copied at once
  virtual bool System_GetState(hgeBoolState state) = 0;
  virtual hgeCallback System_GetState(hgeFuncState state) = 0;
  virtual int System_GetState(hgeIntState state) = 0;
  virtual const char* System_GetState(hgeStringState state) = 0;  // never null

  // Loads a whole file. Returns its bytes (to give back with Resource_Free) and stores its size in
  // *size when size is not null; null when the file cannot be read. A file larger than 16 MiB, or one
  // that is not a regular file, counts as missing, with a log line that says why.
  virtual void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) = 0;
  virtual void Resource_Free(void* res) = 0;
  // Opens a file for reading in blocks, by the same path rule as every other file the engine reads; for
  // files of any size (Resource_Load refuses those over 16 MiB). Null when it cannot be opened or is
  // not a regular file: a directory, a device or a pipe is refused at once, never waited on. It
  // changes no engine state.
  virtual std::unique_ptr<hgeFile> File_Open(const char* filename) = 0;

  // Read the INI file: the value of key name in section, or defVal when the file, section or key is
  // absent. The file is read at the first call after HGE_INIFILE is set and kept until it is set
  // again; it is read as Resource_Load reads, so one over 16 MiB or not a regular file is absent.
  // Ini_GetInt also gives defVal when the value is not a whole decimal number that fits an
  // int. Ini_GetString's result stays valid until the next Ini_GetString call; copy it at once.
  // The file: "[section]" and "key = value" lines, white space around names and values ignored,
  // comment lines starting with ';' or '#' and comments after " ;"; sections and keys match
  // whatever their case; the first of two equal keys counts; lines over 198 characters are skipped.
  virtual int Ini_GetInt(const char* section, const char* name, int defVal) = 0;
  virtual const char* Ini_GetString(const char* section, const char* name, const char* defVal) = 0;

  // Seconds since the previous frame; 0 before the first frame.
  virtual float Timer_GetDelta() = 0;
  // Frames counted in the last whole second; 0 during the first second.
  virtual int Timer_GetFPS() = 0;

  // True while the key with this virtual-key code (0 to 255) is held; false for any other code.
  // Keys are read by their position on a US keyboard; either Shift, Ctrl or Alt key also holds
  // HGEK_SHIFT, HGEK_CTRL or HGEK_ALT. The table is refreshed once per frame: every key that was down
  // at any moment since the previous frame reads as held in this frame, so a tap or a quick chord
  // shorter than a frame is never lost.
  virtual bool Input_GetKeyState(int key) = 0;
  // True when the key went down since the previous frame (a press, not a key held or repeating).
  virtual bool Input_KeyDown(int key) = 0;
  // Where the mouse cursor was last seen, in pixels of the drawing area.
  virtual void Input_GetMousePos(float* x, float* y) = 0;
  // True while the cursor is over the drawing area; where it was last seen stays where it left it.
  virtual bool Input_IsMouseOver() = 0;
  // Where the cursor was when the left button last went down since the previous frame: the start of
  // a drag, however far the cursor moved before the frame. Where the cursor is now when it did not.
  virtual void Input_GetMousePressPos(float* x, float* y) = 0;
  // Notches the wheel turned since the previous frame: positive away from the user, negative towards.
  virtual int Input_GetMouseWheel() = 0;
  // Notches the wheel was tilted since the previous frame: positive to the right, negative to the left.
  virtual int Input_GetMouseWheelX() = 0;

  // Begins a frame on a cleared target. Only target 0, the screen, exists.
  virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
  // Draws what the frame collected and shows it.
  virtual void Gfx_EndScene() = 0;
  // Draws a quad between Gfx_BeginScene and Gfx_EndScene (outside them it is ignored). Its contents
  // are taken at the call, so the caller may change and reuse the quad at once. Texture 0 draws the
  // vertex colours alone; a texture that is not loaded (or was freed) draws nothing.
  virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;

  // Loads an image file (PNG and other common formats) as a texture sampled nearest; 0 on failure
  // (the reason in System_GetErrorMessage) and before System_Initiate. A size other than 0 means
  // filename points to that many bytes of an image in memory. Unknown handles are ignored by
  // Texture_Free; System_Shutdown frees every texture still loaded.
  virtual HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool mipmap = false) = 0;
  // Makes a texture of width x height pixels from memory: pixels holds them row by row from the
  // top-left, each 0xAARRGGBB, sampled nearest like a loaded image. 0 on failure (the reason in
  // System_GetErrorMessage), before System_Initiate, and for a size outside 1 to Texture_GetMaxSize.
  virtual HTEXTURE Texture_Create(int width, int height, const std::uint32_t* pixels) = 0;
  // The largest width and height a texture may have; 0 before System_Initiate.
  virtual int Texture_GetMaxSize() = 0;
  virtual void Texture_Free(HTEXTURE tex) = 0;
  // The texture's size in pixels; 0 for an unknown texture. Both sizes are the image's own size.
  virtual int Texture_GetWidth(HTEXTURE tex, bool original = false) = 0;
  virtual int Texture_GetHeight(HTEXTURE tex, bool original = false) = 0;

  // Opens the audio device after System_Initiate, once: true while one is open. False, with the reason
  // in System_GetErrorMessage, when there is none (no sound card or server, the offscreen mode): effects
  // then load as 0 and nothing plays, and nothing else changes. System_Shutdown closes it.
  virtual bool Effect_OpenDevice() = 0;
  // Loads a sound from a WAV file (or, for a size other than 0, from that many bytes of one in memory),
  // converted once to what the device plays. 0 without a device, or for a file that cannot be read or
  // is no WAV, with the reason in System_GetErrorMessage.
  virtual HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) = 0;
  // Starts the sound at volume 0 (silent) to 100 (as loaded), mixed over whatever plays already, and
  // returns at once. Unknown handles and handle 0 play nothing.
  virtual void Effect_PlayEx(HEFFECT effect, int volume = 100) = 0;
  // Stops the sound where it plays and frees it; unknown handles are ignored.
  virtual void Effect_Free(HEFFECT effect) = 0;

 protected:
  ~HGE() = default;  // only Release destroys the engine
};

// Returns the process-wide engine and adds a reference; null when version is not HGE_VERSION.
// Relative file names given to the engine are resolved against the directory of the executable,
// and '\' is read as a path separator.
HGE* hgeCreate(int version);
