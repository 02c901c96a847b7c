// gscreenshot.cpp -- screenshots: the folder they go to, their names, and taking one
#include "gscreenshot.h"

#include "layout.h"

std::string GScreenshotFolder() { return delvora::CurrentLayout().screenshotDir; }

std::string GScreenshotName(const std::tm& localTime) {
  char name[64];
  if (std::strftime(name, sizeof name, "delvora-%Y%m%d-%H%M%S.png", &localTime) == 0) return "delvora.png";
  return name;
}

// The engine adds a suffix when a screenshot of the same second is already there.
void GTakeScreenshot(HGE* hge) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  const std::string folder = GScreenshotFolder();
  if (folder.empty()) {
    hge->System_Log("Screenshot not saved: no folder for screenshots (HOME is not set)");
    return;
  }
  const std::string path = folder + "/" + GScreenshotName(local);
  if (const char* written = hge->System_Snapshot(path.c_str())) {
    hge->System_Log("Screenshot saved: %s", written);
  } else {
    hge->System_Log("Screenshot not saved: %s", hge->System_GetErrorMessage());
  }
}
