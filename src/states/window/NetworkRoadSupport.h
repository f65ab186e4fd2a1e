#pragma once
// What the multiplayer roads share: the ink of the scenes' texts, typing a text by its
// keys, a click that moves the pointer out of the way after, and a step done by the
// frame alone.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nNetworkRoad {

// Text ink: the texts' white or a list's red of its selected row (the ground is dark
// blue, the buttons grey).
inline bool IsInk(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) >= 0xC0;
}

// The ink pixels of the scene's rectangle.
inline int InkIn(const nTesting::tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int count = 0;
    for (int32_t y = nProgramTest::Y(top); y < nProgramTest::Y(top + height); ++y)
        for (int32_t x = nProgramTest::X(left); x < nProgramTest::X(left + width); ++x)
            count += IsInk(shot.At(x, y)) ? 1 : 0;
    return count;
}

// Each character of the text as the key that types it (capitals with the shift key).
inline std::function<void(uint64_t)> TypeText(nTesting::tFakeInput& input, const std::string& text)
{
    return [&input, text](uint64_t) {
        for (const char c : text) {
            const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
            if (capital)
                input.mKeyDown("Shift_L");
            input.mPressKey(c == '.' ? std::string("period")
                            : c == ' '
                                ? std::string("space")
                                : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))));
            if (capital)
                input.mKeyUp("Shift_L");
        }
    };
}

class tNetworkRoadTest : public nProgramTest::tProgramStepsTest {
protected:
    explicit tNetworkRoadTest(const char* shotPrefix) : tProgramStepsTest(shotPrefix) {}

    // A click, the pointer then moved to the scene's corner, out of every text the
    // steps look at (the cursor is drawn into the frame).
    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY)
    {
        return [this, sceneX, sceneY](uint64_t window) {
            fInput.mClick(window, nProgramTest::X(sceneX), nProgramTest::Y(sceneY));
            fInput.mMoveTo(window, nProgramTest::X(636), nProgramTest::Y(476));
        };
    }
    // The tree's settings put the program's sessions on the port, with no LAN broadcast
    // (in the sample's own section: the settings read the first section of a name only).
    void UseSessionPort(uint16_t port)
    {
        ChangeSetting("SimProtocol=0", "SimProtocol=0\nLanBroadcast=0\nSessionPort=" + std::to_string(port));
    }
    // The first steps of every road: the intro left by a key, then the main menu.
    std::vector<nProgramTest::tStep> ToMainMenu()
    {
        return {{nullptr,
                 [this](uint64_t window) { fInput.mMoveTo(window, nProgramTest::X(600), nProgramTest::Y(150)); },
                 Shows([](const nTesting::tScreenshot& shot) {
                     return nProgramTest::Near(shot.At(nProgramTest::X(600), nProgramTest::Y(40)), 0x102040);
                 })},
                {"SelectGame", [this](uint64_t) { fInput.mPressKey("a"); }, Shows(nProgramTest::ShowsMainMenu)}};
    }
    // A step done by the frame alone.
    static std::function<bool(const std::string&, const nTesting::tScreenshot&)>
    Shows(std::function<bool(const nTesting::tScreenshot&)> test)
    {
        return [test](const std::string&, const nTesting::tScreenshot& shot) { return test(shot); };
    }
};

}  // namespace nNetworkRoad
