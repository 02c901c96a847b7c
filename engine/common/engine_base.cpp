// engine_base.cpp -- reference counting, states, INI reading, log formatting and resource loading
#include "engine_base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace delvora {

namespace {

// Keeps the one engine of the process alive by counting references, and does the work engines
// share whatever they draw with. Setters write the states struct, then tell the derived engine
// through StateSet. ReadFile opens through the derived engine's OpenFile and serves both
// Resource_Load and the INI lookup, whose parsed table is kept until the INI name is set again or
// ResetBase runs.
EngineBase* engine = nullptr;
int references = 0;

struct StateNameEntry {
  int state;
  const char* name;
};

// A new state needs a row here besides a branch in its setter and getter; without the row it is
// reported as "?".
constexpr StateNameEntry kStateNames[] = {
    {HGE_WINDOWED, "HGE_WINDOWED"},         {HGE_RESIZABLE, "HGE_RESIZABLE"},     {HGE_FRAMEFUNC, "HGE_FRAMEFUNC"},
    {HGE_RENDERFUNC, "HGE_RENDERFUNC"},     {HGE_SCREENWIDTH, "HGE_SCREENWIDTH"}, {HGE_SCREENHEIGHT, "HGE_SCREENHEIGHT"},
    {HGE_WINDOWX, "HGE_WINDOWX"},           {HGE_WINDOWY, "HGE_WINDOWY"},         {HGE_TITLE, "HGE_TITLE"},
    {HGE_INIFILE, "HGE_INIFILE"},           {HGE_LOGFILE, "HGE_LOGFILE"},         {HGE_ICON, "HGE_ICON"},
    {HGE_FITDESKTOP, "HGE_FITDESKTOP"},
};

// Formats twice: the first pass only measures and uses up its va_list, hence the copy. "%d" with
// 42 measures 2, so the buffer gets 3 bytes for the closing zero and the string keeps 2.
std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return format;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

const char* StateName(int state) {
  for (const auto& entry : kStateNames) {
    if (entry.state == state) return entry.name;
  }
  return "?";
}

// The version is checked first, so a mismatch neither makes an engine nor adds a reference. Two
// matching calls share one engine at a count of 2.
HGE* EngineBase::Acquire(int version, EngineBase* (*make)()) {
  if (version != HGE_VERSION) return nullptr;
  if (!engine) engine = make();
  ++references;
  return engine;
}

// After the delete no member may be touched; engine and references live outside the object. While
// the destructor runs, Current still returns this engine.
void EngineBase::Release() {
  if (references > 0 && --references == 0) {
    delete this;
    engine = nullptr;
  }
}

int EngineBase::References() { return references; }
EngineBase* EngineBase::Current() { return engine; }

EngineBase::~EngineBase() { FreeAllResources(); }

// The value is stored before StateSet runs, so an override sees it in states. A state that matches
// no branch stores nothing but is still reported.
void EngineBase::System_SetState(hgeBoolState state, bool value) {
  if (state == HGE_WINDOWED) states.windowed = value;
  if (state == HGE_RESIZABLE) states.resizable = value;
  if (state == HGE_FITDESKTOP) states.fitDesktop = value;
  StateSet(StateName(state), value ? "true" : "false");
}

void EngineBase::System_SetState(hgeFuncState state, hgeCallback value) {
  if (state == HGE_FRAMEFUNC) states.frameFunc = value;
  if (state == HGE_RENDERFUNC) states.renderFunc = value;
  StateSet(StateName(state), value ? "set" : "null");
}

void EngineBase::System_SetState(hgeIntState state, int value) {
  if (state == HGE_SCREENWIDTH) states.screenWidth = value;
  if (state == HGE_SCREENHEIGHT) states.screenHeight = value;
  if (state == HGE_WINDOWX) states.windowX = value;
  if (state == HGE_WINDOWY) states.windowY = value;
  StateSet(StateName(state), std::to_string(value));
}

void EngineBase::System_SetState(hgeStringState state, const char* value) {
  std::string* target = StringState(state);
  if (target) *target = value ? value : "";
  // Setting the same name again also drops the parsed table, so a changed file can be reread this
  // way.
  if (state == HGE_INIFILE) ForgetIni();
  StateSet(StateName(state), value ? value : "");
}

bool EngineBase::System_GetState(hgeBoolState state) {
  if (state == HGE_WINDOWED) return states.windowed;
  if (state == HGE_RESIZABLE) return states.resizable;
  if (state == HGE_FITDESKTOP) return states.fitDesktop;
  return false;
}

hgeCallback EngineBase::System_GetState(hgeFuncState state) {
  if (state == HGE_FRAMEFUNC) return states.frameFunc;
  if (state == HGE_RENDERFUNC) return states.renderFunc;
  return nullptr;
}

int EngineBase::System_GetState(hgeIntState state) {
  if (state == HGE_SCREENWIDTH) return states.screenWidth;
  if (state == HGE_SCREENHEIGHT) return states.screenHeight;
  if (state == HGE_WINDOWX) return states.windowX;
  if (state == HGE_WINDOWY) return states.windowY;
  return 0;
}

// The pointer leads into states itself, so setting that state again or calling ResetBase may
// invalidate it.
const char* EngineBase::System_GetState(hgeStringState state) {
  const std::string* value = StringState(state);
  return value ? value->c_str() : "";
}

std::string* EngineBase::StringState(hgeStringState state) {
  switch (state) {
    case HGE_TITLE: return &states.title;
    case HGE_INIFILE: return &states.iniFile;
    case HGE_LOGFILE: return &states.logFile;
    case HGE_ICON: return &states.icon;
  }
  return nullptr;
}

void EngineBase::System_LogV(const char* format, va_list args) {
  WriteLogLine(FormatV(format ? format : "", args));
}

bool EngineBase::ReadFile(const char* filename, std::string& bytes) {
  FileRefusal refusal = FileRefusal::None;
  const std::unique_ptr<hgeFile> file = OpenFile(filename, &refusal);
  if (file && ReadWholeFile(*file, bytes, &refusal)) return true;
  // A missing file or a failed read leaves refusal at None, so those return false without a log
  // line.
  if (refusal != FileRefusal::None) System_Log("Cannot read %s: %s", filename, RefusalText(refusal));
  return false;
}

void* EngineBase::Resource_Load(const char* filename, std::uint32_t* size) {
  std::string bytes;
  // The null test comes first so that OpenFile never gets a null name from here.
  if (!filename || !ReadFile(filename, bytes) || bytes.size() > UINT32_MAX) return nullptr;
  // One byte more than asked, so an empty file still gets a pointer of its own.
  void* res = std::malloc(bytes.size() + 1);
  if (!res) return nullptr;
  std::memcpy(res, bytes.data(), bytes.size());
  resources.insert(res);
  if (size) *size = static_cast<std::uint32_t>(bytes.size());
  return res;
}

void EngineBase::Resource_Free(void* res) {
  // Only pointers this engine handed out are freed; anything else is left alone.
  if (resources.erase(res)) std::free(res);
}

void EngineBase::FreeAllResources() {
  for (void* res : resources) std::free(res);
  // Without the clear, ResetBase followed by the destructor would free the same blocks twice.
  resources.clear();
}

void EngineBase::ResetBase() {
  FreeAllResources();
  errorMessage.clear();
  states = {};
  ForgetIni();
}

bool EngineBase::FindIniValue(const char* section, const char* name, std::string& value) {
  if (!section || !name || states.iniFile.empty()) return false;
  // A failed read stores an empty table, so a missing file is not tried again at each lookup. The
  // NUL warnings sit inside this branch to appear once per parse.
  if (!ini) {
    std::string text;
    ini = ReadFile(states.iniFile.c_str(), text) ? IniFile::Parse(text) : IniFile();
    for (std::size_t line : ini->NulLines())
      System_Log("%s: line %zu holds a NUL byte; the rest of that line is ignored", states.iniFile.c_str(), line);
  }
  const std::string* found = ini->Find(section, name);
  if (found) value = *found;
  return found != nullptr;
}

int EngineBase::Ini_GetInt(const char* section, const char* name, int defVal) {
  std::string value;
  return FindIniValue(section, name, value) ? IniValueToInt(&value, defVal) : defVal;
}

const char* EngineBase::Ini_GetString(const char* section, const char* name, const char* defVal) {
  // A default is copied into iniValue too, so the result never depends on how long the caller's
  // defVal lives.
  if (!FindIniValue(section, name, iniValue)) iniValue = defVal ? defVal : "";
  return iniValue.c_str();
}

}  // namespace delvora
