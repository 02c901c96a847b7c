// engine_base.h -- the part of an engine that does not depend on where it draws: states, INI, log, files
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "files.h"
#include "hge.h"
#include "ini_file.h"

namespace delvora {

// Holds the states, reads the INI file, formats log lines and loads resources; the engines add the
// window, the frame loop, textures and drawing. The process has at most one engine at a time.
class EngineBase : public HGE {
 public:
  void Release() override;

  void System_SetState(hgeBoolState state, bool value) override;
  void System_SetState(hgeFuncState state, hgeCallback value) override;
  void System_SetState(hgeIntState state, int value) override;
  void System_SetState(hgeStringState state, const char* value) override;
  bool System_GetState(hgeBoolState state) override;
  hgeCallback System_GetState(hgeFuncState state) override;
  int System_GetState(hgeIntState state) override;
  const char* System_GetState(hgeStringState state) override;
  const char* System_GetErrorMessage() override { return errorMessage.c_str(); }
  void System_LogV(const char* format, va_list args) override;

  void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) override;
  void Resource_Free(void* res) override;
  std::unique_ptr<hgeFile> File_Open(const char* filename) override { return OpenFile(filename, nullptr); }

  int Ini_GetInt(const char* section, const char* name, int defVal) override;
  const char* Ini_GetString(const char* section, const char* name, const char* defVal) override;

  // Engine references held now: hgeCreate calls minus Release calls; 0 when there is no engine.
  static int References();
  // The engine of this process, or null.
  static EngineBase* Current();

 protected:
  EngineBase() = default;
  virtual ~EngineBase();

  // Makes the engine on the first hgeCreate; each call adds a reference.
  static HGE* Acquire(int version, EngineBase* (*make)());

  // Opens a file the game names, by the engine's path rule; null when it cannot, with refusal set when
  // the file is there but refused. Must touch no engine state (File_Open's promise).
  virtual std::unique_ptr<hgeFile> OpenFile(const char* filename, FileRefusal* refusal) = 0;
  // Reads a whole file the game names, at most kMaxWholeFile bytes; false when it cannot, with a log
  // line when the file is there but refused.
  bool ReadFile(const char* filename, std::string& bytes);
  // The INI file is read again at the next Ini_Get call.
  void ForgetIni() { ini.reset(); }
  // Called with each formatted log line, without its line end.
  virtual void WriteLogLine(const std::string& line) = 0;
  // Called after each System_SetState with the state and its new value as text.
  virtual void StateSet(const char* stateName, const std::string& value) { (void)stateName, (void)value; }

  // Resources loaded and not yet freed.
  std::size_t LiveResources() const { return resources.size(); }
  void FreeAllResources();
  // Back to the states of a new engine, with no resources.
  void ResetBase();

  // The states System_SetState sets, at their defaults.
  struct States {
    bool windowed = true;
    bool resizable = false;
    bool fitDesktop = false;
    hgeCallback frameFunc = nullptr;
    hgeCallback renderFunc = nullptr;
    int screenWidth = 800;
    int screenHeight = 600;
    int windowX = HGE_WINDOWPOS_SYSTEM;
    int windowY = HGE_WINDOWPOS_SYSTEM;
    std::string title = "HGE";
    std::string iniFile;
    std::string logFile;
    std::string icon;
  };

  std::string errorMessage;
  States states;

 private:
  std::string* StringState(hgeStringState state);
  bool FindIniValue(const char* section, const char* name, std::string& value);

  std::optional<IniFile> ini;  // the INI file as parsed at the first read, empty when absent
  std::set<void*> resources;
  std::string iniValue;  // backs the result of Ini_GetString
};

// The name of a state as written in code ("HGE_INIFILE"), or "?" for an unknown one.
const char* StateName(int state);

}  // namespace delvora
