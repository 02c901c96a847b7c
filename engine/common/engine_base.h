// engine_base.h -- the part of an engine that does not depend on where it draws: states, INI, log, files
#pragma once

#include <set>
#include <string>

#include "hge.h"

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

  // Reads a whole file the game names; false when it cannot.
  virtual bool ReadFile(const char* filename, std::string& bytes) = 0;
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
    hgeCallback frameFunc = nullptr;
    hgeCallback renderFunc = nullptr;
    int screenWidth = 800;
    int screenHeight = 600;
    std::string title = "HGE";
    std::string iniFile;
    std::string logFile;
  };

  std::string errorMessage;
  States states;

 private:
  std::string* StringState(hgeStringState state);
  bool FindIniValue(const char* section, const char* name, std::string& value);

  std::set<void*> resources;
  std::string iniValue;  // backs the result of Ini_GetString
};

// The name of a state as written in code ("HGE_INIFILE"), or "?" for an unknown one.
const char* StateName(int state);

}  // namespace delvora
