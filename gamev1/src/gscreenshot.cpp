// gscreenshot.cpp -- screenshots: the folder they go to, their names, and taking one
#include "gscreenshot.h"

std::string GScreenshotFolder() { return "screenshots"; }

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
  const std::string path = GScreenshotFolder() + "/" + GScreenshotName(local);
  if (const char* written = hge->System_Snapshot(path.c_str())) {
    hge->System_Log("Screenshot saved: %s", written);
  } else {
    hge->System_Log("Screenshot not saved: %s", hge->System_GetErrorMessage());
  }
}
