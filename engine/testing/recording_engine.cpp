// recording_engine.cpp -- the recording engine: replays scripts, records calls, draws nothing
#include "recording_engine.h"

#include <condition_variable>
#include <cstring>

#include "paths.h"

namespace delvora {

namespace {

// Answers engine calls without a window, picture or sound: replies come from scripted frames,
// in-memory files and failures set beforehand, and most calls are noted in one event list in the
// order they arrive. System_Start drives the loop, putting one scripted frame into the key, mouse
// and size state before each frame function call, and the input and timer queries read that state.
// Textures and effects are handles in maps, given out only after System_Initiate, and for effects
// after Effect_OpenDevice too. Files are looked up among held ones, then given ones, then on disk;
// a held file can make its reader wait for another thread.
EngineBase* MakeRecordingEngine() { return new RecordingEngine(); }

// Each byte is widened before its shift, so a high first byte cannot land in the sign bit of an
// int. Bytes 00 00 01 40 give 256 + 64 = 320.
std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The size in a PNG's header: the signature, then the IHDR chunk with width and height.
bool PngSize(const unsigned char* data, std::size_t size, int& width, int& height) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 each of width and height. The size test comes first, so the comparisons stay inside
  // the data.
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    return false;
  }
  std::uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
  // Larger values would not fit the int results. On any refusal width and height are left as they
  // were.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

// Null when there is no current engine or it is of another type.
RecordingEngine* RecordingEngine::Current() { return dynamic_cast<RecordingEngine*>(EngineBase::Current()); }

// --- Scripting ---

// A held file: its reads wait for the bytes ReleaseFile gives.
struct RecordingEngine::HeldFile {
  // Guards bytes. It is separate from filesLock, so a reader waiting here does not stop other
  // files from being opened.
  std::mutex lock;
  std::condition_variable released;
  std::shared_ptr<const std::string> bytes;  // null until released
};

namespace {

// Opening a held file succeeds at once; the first Read is what blocks. Shared ownership keeps the
// HeldFile alive for a waiting reader even when the engine's map drops or replaces its entry.
class HeldFileReader final : public hgeFile {
 public:
  explicit HeldFileReader(std::shared_ptr<RecordingEngine::HeldFile> held) : held(std::move(held)) {}
  std::size_t Read(void* buffer, std::size_t size) override { return Released().Read(buffer, size); }
  // Does not wait: the size is 0 until a first Read has brought in the bytes.
  std::uint64_t Size() const override { return file ? file->Size() : 0; }
  bool Failed() const override { return false; }

 private:
  MemoryFile& Released() {
    if (!file) {
      std::unique_lock<std::mutex> lock(held->lock);
      // The condition is tested under the lock before sleeping and after each wake, so a release
      // that came earlier is not missed and a spurious wake does no harm.
      held->released.wait(lock, [this] { return held->bytes != nullptr; });
      file = std::make_unique<MemoryFile>(held->bytes);
    }
    return *file;
  }

  std::shared_ptr<RecordingEngine::HeldFile> held;
  std::unique_ptr<MemoryFile> file;
};

}  // namespace

void RecordingEngine::SetFile(const std::string& name, std::string bytes) {
  {
    // The lock ends before ForgetIni is called, since this mutex must not be locked twice by one
    // thread.
    std::lock_guard<std::mutex> lock(*filesLock);
    files[NormalizePath(name)] = std::make_shared<const std::string>(std::move(bytes));
  }
  ForgetIni();
}

void RecordingEngine::HoldFile(const std::string& name) {
  std::lock_guard<std::mutex> lock(*filesLock);
  held[NormalizePath(name)] = std::make_shared<HeldFile>();
}

void RecordingEngine::ReleaseFile(const std::string& name, std::string bytes) {
  std::shared_ptr<HeldFile> file;
  {
    // The two locks are taken one after the other, never nested. A name that was not held is
    // ignored.
    std::lock_guard<std::mutex> lock(*filesLock);
    auto it = held.find(NormalizePath(name));
    if (it == held.end()) return;
    file = it->second;  // kept: a File_Open still to come reads the bytes at once
  }
  {
    std::lock_guard<std::mutex> lock(file->lock);
    file->bytes = std::make_shared<const std::string>(std::move(bytes));
  }
  // Several readers may have opened the same held file, so all of them are woken.
  file->released.notify_all();
}

// Only a size is registered, so TexturePixels gives an empty list for a texture loaded under this
// name.
void RecordingEngine::AddTexture(const std::string& name, int width, int height) {
  textureFiles[NormalizePath(name)] = Size{width, height, {}};
}

void RecordingEngine::FailInitiate(const std::string& message) {
  failInitiate = true;
  initiateFailure = message;
}

void RecordingEngine::FailSoundDevice(const std::string& message) { soundDeviceFailure = message; }

// A sound loaded from memory can be made to fail too, under the name Effect_Load gives it, such as
// "<512 bytes>".
void RecordingEngine::FailEffect(const std::string& name, const std::string& message) {
  effectFailures[NormalizePath(name)] = message;
}

void RecordingEngine::ScriptFrames(std::vector<ScriptedFrame> frames) { script = std::move(frames); }
void RecordingEngine::SetDefaultFrame(const ScriptedFrame& frame) { defaultFrame = frame; }
void RecordingEngine::SetFrameBudget(int frames) { frameBudget = frames; }
void RecordingEngine::SetRecordQuads(bool record) { recordQuads = record; }

void RecordingEngine::FailSnapshot(const std::string& message) {
  failSnapshot = true;
  snapshotFailure = message;
}

void RecordingEngine::SetFrameState(const ScriptedFrame& frame) {
  // The old keys must be saved before the table is cleared: Input_KeyDown compares the two tables
  // to find keys that have just gone down.
  previousKeys = keys;
  keys.fill(false);
  for (int key : frame.keys) {
    if (key >= 0 && key < static_cast<int>(keys.size())) keys[static_cast<std::size_t>(key)] = true;
  }
  frameState = frame;
  // A size of 0 or less, or an unset window place, keeps the value from before, so a change made
  // in one frame lasts into the next. The place is optional because 0 is a valid coordinate.
  if (frame.screenWidth > 0) states.screenWidth = frame.screenWidth;
  if (frame.screenHeight > 0) states.screenHeight = frame.screenHeight;
  if (frame.windowX) states.windowX = *frame.windowX;
  if (frame.windowY) states.windowY = *frame.windowY;
}

void RecordingEngine::ClearRecords() {
  events.clear();
  states_.clear();
  logLines.clear();
  quads.clear();
  sounds.clear();
}

void RecordingEngine::Reset() {
  FreeAllResources();
  *this = RecordingEngine();
}

// --- Lifetime ---

void RecordingEngine::Release() {
  events.push_back("Release");
  EngineBase::Release();  // may destroy this engine: nothing after it
}

bool RecordingEngine::System_Initiate() {
  events.push_back("Initiate");
  if (failInitiate) {
    errorMessage = initiateFailure;
    return false;
  }
  initiated = true;
  return true;
}

void RecordingEngine::System_Shutdown() {
  events.push_back("Shutdown");
  initiated = false;
  // Effects cannot be loaded again until Effect_OpenDevice is called anew.
  soundDevice = false;
}

// --- Frame loop ---

bool RecordingEngine::System_Start() {
  events.push_back("Start");
  if (!initiated || !states.frameFunc) {
    errorMessage = initiated ? "System_Start: no frame function set" : "System_Start: engine not initiated";
    return false;
  }
  // Assumed spent until the frame function ends the loop by returning true, so the flag tells the
  // two endings apart. System_Start returns true for both.
  budgetSpent = true;
  for (int frame = 0; frame < frameBudget; ++frame) {
    currentFrame = frame;
    // Frames beyond the script use the default: with a budget of 5 and 3 scripted frames, frames 3
    // and 4 do.
    SetFrameState(static_cast<std::size_t>(frame) < script.size() ? script[static_cast<std::size_t>(frame)]
                                                                  : defaultFrame);
    ++framesRun;
    events.push_back("FrameFunc");
    // The frame that ends the loop is not rendered, but it is counted in framesRun.
    if (states.frameFunc()) {
      budgetSpent = false;
      break;
    }
    if (states.renderFunc) {
      events.push_back("RenderFunc");
      states.renderFunc();
    }
  }
  currentFrame = -1;
  return true;
}

float RecordingEngine::Timer_GetDelta() {
  events.push_back("Timer_GetDelta");
  return frameState.delta;
}

int RecordingEngine::Timer_GetFPS() {
  events.push_back("Timer_GetFPS");
  return frameState.fps;
}

bool RecordingEngine::Input_GetKeyState(int key) {
  return key >= 0 && key < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(key)];
}

bool RecordingEngine::Input_KeyDown(int key) {
  // Input_GetKeyState checks the range first, so the index is valid. A key held in two frames
  // running counts as down only in the first.
  return Input_GetKeyState(key) && !previousKeys[static_cast<std::size_t>(key)];
}

void RecordingEngine::Input_GetMousePos(float* x, float* y) {
  if (x) *x = frameState.mouseX;
  if (y) *y = frameState.mouseY;
}

void RecordingEngine::Input_GetMousePressPos(float* x, float* y) {
  // A negative coordinate in either direction means no press in this frame, and the mouse position
  // is given instead.
  const bool pressed = frameState.pressX >= 0.0f && frameState.pressY >= 0.0f;
  if (x) *x = pressed ? frameState.pressX : frameState.mouseX;
  if (y) *y = pressed ? frameState.pressY : frameState.mouseY;
}

const char* RecordingEngine::System_Snapshot(const char* filename) {
  // The member owns the returned text, which therefore lasts until the next snapshot call. No file
  // is written.
  snapshotPath = filename ? filename : "";
  events.push_back("System_Snapshot " + snapshotPath);
  if (failSnapshot || !initiated) {
    errorMessage = failSnapshot ? snapshotFailure : "System_Snapshot: engine not initiated";
    return nullptr;
  }
  return snapshotPath.c_str();
}

// --- Drawing ---

bool RecordingEngine::Gfx_BeginScene(HTARGET target) {
  events.push_back("BeginScene");
  return target == 0;
}

void RecordingEngine::Gfx_EndScene() { events.push_back("EndScene"); }

void RecordingEngine::Gfx_RenderQuad(const hgeQuad* quad) {
  // The length of the event list places the quad among the recorded calls: 7 means it came after
  // the first seven events. Quads add no event of their own.
  if (recordQuads && quad) quads.push_back(RecordedQuad{*quad, currentFrame, events.size()});
}

// --- Textures ---

HTEXTURE RecordingEngine::AddLiveTexture(Size size) {
  HTEXTURE tex = nextTexture++;
  textures[tex] = std::move(size);
  return tex;
}

bool RecordingEngine::TextureSizeOf(const char* filename, std::uint32_t size, Size& out) {
  // With a size, filename points to the image bytes themselves and not to a name.
  if (size != 0) {
    return PngSize(reinterpret_cast<const unsigned char*>(filename), size, out.width, out.height);
  }
  // A registered size wins over any file of that name; otherwise the file must start with a PNG
  // header.
  auto known = textureFiles.find(NormalizePath(filename));
  if (known != textureFiles.end()) {
    out = known->second;
    return true;
  }
  std::string bytes;
  return ReadFile(filename, bytes) &&
         PngSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.width, out.height);
}

HTEXTURE RecordingEngine::Texture_Load(const char* filename, std::uint32_t size, bool mipmap) {
  (void)mipmap;
  if (!filename) return 0;
  // Noted before the checks, so failed loads show up as well. Image bytes are not copied into the
  // event, as they need not end in a zero.
  events.push_back(size != 0 ? "Texture_Load <" + std::to_string(size) + " bytes>"
                             : "Texture_Load " + std::string(filename));
  Size found;
  if (!initiated || !TextureSizeOf(filename, size, found)) return 0;
  return AddLiveTexture(found);
}

HTEXTURE RecordingEngine::Texture_Create(int width, int height, const std::uint32_t* pixels) {
  events.push_back("Texture_Create " + std::to_string(width) + "x" + std::to_string(height));
  if (!initiated || !pixels || width < 1 || height < 1 || width > maxTextureSize || height > maxTextureSize) return 0;
  Size size{width, height, {}};
  // The pixels are copied, so the caller keeps its buffer. Both factors are widened before
  // multiplying to avoid int overflow.
  size.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  return AddLiveTexture(std::move(size));
}

std::vector<std::uint32_t> RecordingEngine::TexturePixels(HTEXTURE tex) const {
  auto it = textures.find(tex);
  return it == textures.end() ? std::vector<std::uint32_t>() : it->second.pixels;
}

void RecordingEngine::Texture_Free(HTEXTURE tex) {
  events.push_back("Texture_Free " + std::to_string(tex));
  textures.erase(tex);
}

int RecordingEngine::Texture_GetWidth(HTEXTURE tex, bool) {
  auto it = textures.find(tex);
  return it == textures.end() ? 0 : it->second.width;
}

int RecordingEngine::Texture_GetHeight(HTEXTURE tex, bool) {
  auto it = textures.find(tex);
  return it == textures.end() ? 0 : it->second.height;
}

// --- Sound ---

bool RecordingEngine::Effect_OpenDevice() {
  events.push_back("Effect_OpenDevice");
  if (!initiated || soundDeviceFailure) {
    // An initiated engine gets here only with a failure set, so the optional is read only when it
    // has a value.
    errorMessage = initiated ? *soundDeviceFailure : "Effect_OpenDevice: engine not initiated";
    return false;
  }
  soundDevice = true;
  return true;
}

HEFFECT RecordingEngine::Effect_Load(const char* filename, std::uint32_t size) {
  const std::string name = !filename ? "" : size != 0 ? "<" + std::to_string(size) + " bytes>" : filename;
  events.push_back("Effect_Load " + name);
  if (!soundDevice || !filename) {
    errorMessage = "no audio device is open";
    return 0;
  }
  // No file is opened: every name loads unless a failure was set for it.
  if (auto it = effectFailures.find(NormalizePath(name)); it != effectFailures.end()) {
    errorMessage = it->second;
    return 0;
  }
  effects[nextEffect] = name;
  return nextEffect++;
}

void RecordingEngine::Effect_PlayEx(HEFFECT effect, int volume) {
  auto it = effects.find(effect);
  // An unknown effect or a volume of 0 or less leaves neither an event nor a sound.
  if (it == effects.end() || volume <= 0) return;
  events.push_back("Effect_Play " + it->second + " " + std::to_string(volume));
  sounds.push_back(RecordedSound{it->second, volume, currentFrame});
}

void RecordingEngine::Effect_Free(HEFFECT effect) {
  events.push_back("Effect_Free " + std::to_string(effect));
  effects.erase(effect);
}

// --- Files, INI, log, states ---

std::unique_ptr<hgeFile> RecordingEngine::OpenFile(const char* filename, FileRefusal* refusal) {
  if (!filename) return nullptr;
  {
    std::lock_guard<std::mutex> lock(*filesLock);
    const std::string name = NormalizePath(filename);
    // Held names come first and stay held after their release, so bytes given by SetFile for such
    // a name are not reached. The lock covers the lookup only, not the reading.
    if (auto it = held.find(name); it != held.end()) return std::make_unique<HeldFileReader>(it->second);
    if (auto it = files.find(name); it != files.end()) return std::make_unique<MemoryFile>(it->second);
  }
  return DiskFile::Open(ResolvePath(filename), refusal);
}

void* RecordingEngine::Resource_Load(const char* filename, std::uint32_t* size) {
  events.push_back("Resource_Load " + std::string(filename ? filename : ""));
  return EngineBase::Resource_Load(filename, size);
}

void RecordingEngine::Resource_Free(void* res) {
  events.push_back("Resource_Free");
  EngineBase::Resource_Free(res);
}

int RecordingEngine::Ini_GetInt(const char* section, const char* name, int defVal) {
  events.push_back("Ini_GetInt " + std::string(section ? section : "") + " " + (name ? name : ""));
  return EngineBase::Ini_GetInt(section, name, defVal);
}

const char* RecordingEngine::Ini_GetString(const char* section, const char* name, const char* defVal) {
  events.push_back("Ini_GetString " + std::string(section ? section : "") + " " + (name ? name : ""));
  return EngineBase::Ini_GetString(section, name, defVal);
}

void RecordingEngine::WriteLogLine(const std::string& line) {
  logLines.push_back(line);
  events.push_back("Log " + line);
}

void RecordingEngine::StateSet(const char* stateName, const std::string& value) {
  states_.push_back(RecordedState{stateName, value});
  events.push_back("SetState " + std::string(stateName) + " " + value);
}

// --- References ---

RecordingEngineRef::RecordingEngineRef()
    : engine(static_cast<RecordingEngine*>(RecordingEngine::Acquire(HGE_VERSION, &MakeRecordingEngine))) {
  // More than one reference means the engine already existed, so its scripts and records are
  // cleared; a newly made one needs no reset.
  if (RecordingEngine::References() > 1) engine->Reset();
}

// The base Release is named outright so that dropping this reference adds no "Release" event.
RecordingEngineRef::~RecordingEngineRef() { engine->EngineBase::Release(); }

}  // namespace delvora

HGE* hgeCreate(int version) {
  HGE* hge = delvora::RecordingEngine::Acquire(version, &delvora::MakeRecordingEngine);
  // Recorded after Acquire because the engine may not exist before it.
  if (hge) static_cast<delvora::RecordingEngine*>(hge)->events.push_back("hgeCreate");
  return hge;
}
