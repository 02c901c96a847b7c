// recording_engine.h -- an engine for unit tests: scripted keys, frame times and files in, records out
//
// A program that links delvora_engine_testing gets this engine from hgeCreate. A test holds it through
// RecordingEngineRef, scripts what the game will see (keys, frame times, files, textures) and then
// inspects what the game did (states set, calls in order, log lines, quads drawn). Nothing is drawn
// and no window opens.
//
//   RecordingEngineRef engine;
//   engine->SetFile("game.cfg", "[data]\nMapTexture=tiles.png\n");
//   engine->AddTexture("data\\tiles.png", 256, 384);
//   engine->ScriptFrames({{.keys = {HGEK_LEFT}, .delta = 0.5f}, {.keys = {HGEK_ESCAPE}}});
//   ... run the game ...
//   EXPECT_THAT(engine->Events(), Contains("Texture_Load data\\tiles.png"));
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine_base.h"

namespace delvora {

// What the game sees during one frame of System_Start.
struct ScriptedFrame {
  std::vector<int> keys;  // virtual-key codes held during the frame
  float delta = 1.0f / 60.0f;  // Timer_GetDelta
  int fps = 60;  // Timer_GetFPS
  float mouseX = 0.0f, mouseY = 0.0f;  // Input_GetMousePos
  // Input_GetMousePressPos: where the left button went down in this frame; negative for where the mouse is.
  float pressX = -1.0f, pressY = -1.0f;
  int wheel = 0;  // Input_GetMouseWheel
  int wheelX = 0;  // Input_GetMouseWheelX
  // The window was resized to this drawing area before the frame (0: unchanged).
  int screenWidth = 0, screenHeight = 0;
  // The window was moved to this place before the frame (HGE_WINDOWX, HGE_WINDOWY).
  std::optional<int> windowX = std::nullopt, windowY = std::nullopt;
  bool mouseOver = true;  // Input_IsMouseOver
};

// A quad as it was when Gfx_RenderQuad was called.
struct RecordedQuad {
  hgeQuad quad;
  int frame = -1;  // the System_Start frame (0 = first) it was drawn in, -1 outside System_Start
  std::size_t eventIndex = 0;  // the number of events recorded before it: where it falls among them
};

// A sound as Effect_PlayEx started it.
struct RecordedSound {
  std::string name;  // the file name it was loaded from, as given
  int volume = 0;
  int frame = -1;  // the System_Start frame it started in, -1 outside System_Start
  bool operator==(const RecordedSound&) const = default;
};

// A state as set, in order: name as in code ("HGE_TITLE") and value as text ("true", "800", "set"
// or "null" for callbacks, strings as given).
struct RecordedState {
  std::string name;
  std::string value;
  bool operator==(const RecordedState&) const = default;
};

class RecordingEngine final : public EngineBase {
 public:
  // --- Scripting, before the game runs ---

  // A file for Resource_Load, File_Open, the INI reads and Texture_Load. Names match with '\' read
  // as '/'. Names not given here are read from disk by the engines' path rule (relative to the
  // executable's directory). A file already opened with File_Open keeps the bytes it was opened with.
  // Files may be given and opened from any thread.
  void SetFile(const std::string& name, std::string bytes);
  // File_Open of this name gives a file whose reads wait until ReleaseFile hands it its bytes (opened
  // before the release or after): a load that stays under way for as long as a test wants.
  void HoldFile(const std::string& name);
  void ReleaseFile(const std::string& name, std::string bytes);
  struct HeldFile;  // what a held file waits on
  // Texture_Load of this file name yields a texture of this size. Files holding a PNG (given with
  // SetFile or on disk) load too, with the size in their header.
  void AddTexture(const std::string& name, int width, int height);
  // The largest texture Texture_Create makes (16384 by default).
  void SetMaxTextureSize(int size) { maxTextureSize = size; }
  // System_Initiate fails, and System_GetErrorMessage gives the message.
  void FailInitiate(const std::string& message);
  // System_Snapshot fails from now on with this message (by default it succeeds and returns the name
  // as given, writing nothing).
  void FailSnapshot(const std::string& message);
  // Effect_OpenDevice fails from now on with this message, as on a machine without sound.
  void FailSoundDevice(const std::string& message);
  // Effect_Load of this file name fails with this message. Any other name loads (whether or not such a
  // file exists), once the device is open.
  void FailEffect(const std::string& name, const std::string& message);
  // The frames System_Start runs, in order; frames past these use DefaultFrame (no keys held).
  void ScriptFrames(std::vector<ScriptedFrame> frames);
  void SetDefaultFrame(const ScriptedFrame& frame);
  // System_Start stops after this many frames even if the frame callback never returns true
  // (100 by default).
  void SetFrameBudget(int frames);
  // Keys, frame time and rate as they are now, for code that reads them outside System_Start. A key
  // held here and not in the frame set before reads as pressed (Input_KeyDown).
  void SetFrameState(const ScriptedFrame& frame);
  // Whether Gfx_RenderQuad keeps a copy of each quad (on by default; benchmarks turn it off).
  void SetRecordQuads(bool record);

  // --- Records ---

  // Every call that matters for order, as text: "hgeCreate", "Release", "SetState HGE_TITLE Delvora
  // Game", "Initiate", "Start", "FrameFunc", "RenderFunc", "BeginScene", "EndScene", "Shutdown",
  // "Texture_Load data\tiles.png" (the name as given), "Texture_Free 1", "Resource_Load name",
  // "Resource_Free", "Ini_GetInt system ScreenWidth", "Ini_GetString data MapTexture",
  // "Timer_GetDelta", "Timer_GetFPS", "System_Snapshot name", "Log <line>", "Effect_OpenDevice",
  // "Effect_Load name", "Effect_Play name volume", "Effect_Free 1". Quads are recorded apart
  // (Quads). File_Open is not recorded: the game calls it from its loading thread.
  const std::vector<std::string>& Events() const { return events; }
  const std::vector<RecordedState>& States() const { return states_; }
  // Each System_Log line, formatted, without its line end; recorded whether or not a log file is set.
  const std::vector<std::string>& LogLines() const { return logLines; }
  const std::vector<RecordedQuad>& Quads() const { return quads; }
  // Each sound Effect_PlayEx started, in order (never one of volume 0 or an unknown handle).
  const std::vector<RecordedSound>& Sounds() const { return sounds; }
  // Sounds loaded and not freed.
  std::size_t LiveEffects() const { return effects.size(); }
  // Frames System_Start ran (the frame callback was called) over all its calls.
  int FramesRun() const { return framesRun; }
  // Whether the last System_Start ended because the frame budget was spent.
  bool BudgetSpent() const { return budgetSpent; }
  bool Initiated() const { return initiated; }
  // Textures loaded and not freed with Texture_Free, and resources not freed with Resource_Free.
  // System_Shutdown leaves these counts alone so that tests can see what the game forgot to free.
  std::size_t LiveTextures() const { return textures.size(); }
  // The pixels a live texture was made from with Texture_Create; empty for any other texture.
  std::vector<std::uint32_t> TexturePixels(HTEXTURE tex) const;
  std::size_t LiveResources() const { return EngineBase::LiveResources(); }
  // Forgets the events, states, log lines and quads recorded so far; scripts and textures stay.
  void ClearRecords();
  // Back to a new engine: no scripts, no records, default states. References are kept.
  void Reset();

  // --- The engine interface ---

  void Release() override;
  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) override;
  void Resource_Free(void* res) override;
  int Ini_GetInt(const char* section, const char* name, int defVal) override;
  const char* Ini_GetString(const char* section, const char* name, const char* defVal) override;
  float Timer_GetDelta() override;
  int Timer_GetFPS() override;
  const char* System_Snapshot(const char* filename) override;
  bool Input_GetKeyState(int key) override;
  bool Input_KeyDown(int key) override;
  void Input_GetMousePos(float* x, float* y) override;
  bool Input_IsMouseOver() override { return frameState.mouseOver; }
  void Input_GetMousePressPos(float* x, float* y) override;
  int Input_GetMouseWheel() override { return frameState.wheel; }
  int Input_GetMouseWheelX() override { return frameState.wheelX; }
  bool Gfx_BeginScene(HTARGET target = 0) override;
  void Gfx_EndScene() override;
  void Gfx_RenderQuad(const hgeQuad* quad) override;
  HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool mipmap = false) override;
  HTEXTURE Texture_Create(int width, int height, const std::uint32_t* pixels) override;
  int Texture_GetMaxSize() override { return initiated ? maxTextureSize : 0; }
  void Texture_Free(HTEXTURE tex) override;
  int Texture_GetWidth(HTEXTURE tex, bool original = false) override;
  int Texture_GetHeight(HTEXTURE tex, bool original = false) override;
  bool Effect_OpenDevice() override;
  HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) override;
  void Effect_PlayEx(HEFFECT effect, int volume = 100) override;
  void Effect_Free(HEFFECT effect) override;

  // The engine of this process when it is the recording engine, else null.
  static RecordingEngine* Current();

 protected:
  std::unique_ptr<hgeFile> OpenFile(const char* filename, FileRefusal* refusal) override;
  void WriteLogLine(const std::string& line) override;
  void StateSet(const char* stateName, const std::string& value) override;

 private:
  friend class RecordingEngineRef;
  friend HGE* ::hgeCreate(int version);

  struct Size {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // of a texture made by Texture_Create
  };

  void RunFrame(int frame);
  HTEXTURE AddLiveTexture(Size size);
  bool TextureSizeOf(const char* filename, std::uint32_t size, Size& out);

  // Scripts
  // Guards files and held, as File_Open may come from another thread; a pointer, so Reset can assign.
  std::unique_ptr<std::mutex> filesLock = std::make_unique<std::mutex>();
  std::map<std::string, std::shared_ptr<const std::string>> files;
  std::map<std::string, std::shared_ptr<HeldFile>> held;
  std::map<std::string, Size> textureFiles;
  std::string initiateFailure;
  bool failInitiate = false;
  std::string snapshotFailure;
  bool failSnapshot = false;
  std::vector<ScriptedFrame> script;
  ScriptedFrame defaultFrame;
  int frameBudget = 100;
  bool recordQuads = true;
  int maxTextureSize = 16384;
  std::optional<std::string> soundDeviceFailure;
  std::map<std::string, std::string> effectFailures;

  // Current frame
  std::array<bool, 256> keys{};
  std::array<bool, 256> previousKeys{};
  ScriptedFrame frameState{.keys = {}, .delta = 0.0f, .fps = 0};
  int currentFrame = -1;
  std::string snapshotPath;

  // Records
  std::vector<std::string> events;
  std::vector<RecordedState> states_;
  std::vector<std::string> logLines;
  std::vector<RecordedQuad> quads;
  int framesRun = 0;
  bool budgetSpent = false;
  bool initiated = false;
  std::map<HTEXTURE, Size> textures;
  HTEXTURE nextTexture = 1;
  bool soundDevice = false;
  std::map<HEFFECT, std::string> effects;  // the name each was loaded from
  HEFFECT nextEffect = 1;
  std::vector<RecordedSound> sounds;
};

// Holds one reference to the recording engine for a test's lifetime, so the test can script it
// before the game takes its own references and inspect it after the game has released them. An
// engine that is still alive when a RecordingEngineRef is made (left over from an earlier test) is
// reset first, so every test starts from a new engine.
class RecordingEngineRef {
 public:
  RecordingEngineRef();
  ~RecordingEngineRef();
  RecordingEngineRef(const RecordingEngineRef&) = delete;
  RecordingEngineRef& operator=(const RecordingEngineRef&) = delete;

  RecordingEngine* operator->() const { return engine; }
  RecordingEngine& operator*() const { return *engine; }
  RecordingEngine* get() const { return engine; }

 private:
  RecordingEngine* engine;
};

}  // namespace delvora
