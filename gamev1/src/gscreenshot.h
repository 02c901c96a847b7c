// gscreenshot.h -- screenshots: the folder they go to, their names, and taking one
#pragma once

#include <ctime>
#include <string>

#include "hge.h"

// The folder screenshots are saved in; a relative one lies beside the program.
std::string GScreenshotFolder();

// The file name of a screenshot taken at this local time: "delvora-YYYYMMDD-HHMMSS.png".
std::string GScreenshotName(const std::tm& localTime);

// Saves what is on screen under GScreenshotFolder, named after the local time now, and writes to the
// log where it went or why it could not be saved. A failure never ends the game.
void GTakeScreenshot(HGE* hge);
