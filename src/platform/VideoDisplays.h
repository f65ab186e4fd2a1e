#pragma once
// The displays of the window system as SDL's video part lists them, with their places on
// the desktop, a modal box that offers one button per choice, and whether a GL renderer
// is a software rasteriser.
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

struct tVideoDisplay {
    int32_t fIndex = 0;
    std::string fName;
    bool fHasDesktopMode = false;  // its desktop mode could be read
    int32_t fDesktopBits = 0;      // bits per pixel of that mode
    // The part of the desktop windows may use on it (all 0 when it cannot be read).
    int32_t fX = 0, fY = 0, fWidth = 0, fHeight = 0;
};

// In SDL's order; empty when the video part cannot start.
std::vector<tVideoDisplay> ListVideoDisplays();

struct tChoiceButton {
    int32_t fId = 0;
    std::string fText;
};

// The answer of a choice box closed without a button.
constexpr int32_t kChoiceClosed = 0;

// A modal box with one button per choice, in order; the id of the button pressed,
// kChoiceClosed when the box was closed, -1 when it cannot be shown (no buttons, no
// display).
int32_t ShowChoiceBox(const std::string& caption, const std::string& text, const std::vector<tChoiceButton>& buttons);

// Whether a GL_RENDERER text names a software rasteriser (Mesa's llvmpipe, softpipe and
// swrast, or a renderer calling itself a software rasteriser); letter case ignored.
bool IsSoftwareRenderer(const std::string& renderer);

}  // namespace nPlatform
