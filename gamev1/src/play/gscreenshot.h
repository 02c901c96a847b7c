// gscreenshot.h -- screenshots: the folder they go to, their names, and taking one
#pragma once

#include <ctime>
#include <string>

#include "hge.h"

// The folder screenshots are saved in: "screenshots" beside the program, or the user's pictures folder
// for an installed game (see layout.h); empty when the user has none.
std::string GScreenshotFolder();

// The file name of a screenshot taken at this local time: "delvora-YYYYMMDD-HHMMSS.png".
std::string GScreenshotName(const std::tm& localTime);

// Saves what is on screen under GScreenshotFolder, named after the local time now, and writes to the
// log where it went or why it could not be saved. A failure never ends the game.
void GTakeScreenshot(HGE* hge);
