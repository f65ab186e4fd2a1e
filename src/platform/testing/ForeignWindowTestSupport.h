#pragma once
// Test support: the window of another process (a program a test runs), found on the X
// server by its title, and a screenshot of its client area as the server shows it.
// Not used by the programs.
#include <cstdint>
#include <string>

#include "platform/testing/ScreenshotTestSupport.h"

namespace nTesting {

// A window titled exactly title, searched through the whole window tree; 0 when there
// is none or no X server answers.
uint64_t FindWindowByTitle(const std::string& title);

// The window's contents; false (empty shot) when it cannot be read.
bool TakeForeignScreenshot(uint64_t window, tScreenshot& shot);

}  // namespace nTesting
