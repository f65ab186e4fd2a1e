#pragma once
// Which display the viewer's windowed view uses. The adapters are tried in two passes:
// those with a hardware device that can render on the desktop, then those with any
// device that can. In a pass, exactly one qualifying adapter is taken; several are put
// to the user in "Choose a Display" (one button per qualifying adapter, id 10000 + its
// position in the whole list); none goes on to the next pass. A closed dialog, an id
// below 10000 or past the end, or a dialog that cannot be shown gives the first adapter.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nPlatform {
class tWindow;
}

struct tDisplayCandidate {
    std::string fDescription;
    bool fHardware = false;  // its renderer is no software rasteriser
    bool fCanRenderOnDesktop = false;
};

struct tDisplayButton {
    int32_t fId = 0;
    std::string fText;
};

constexpr int32_t kFirstDisplayButtonId = 10000;

// Shows "Choose a Display" with these buttons; the pressed id, an id below 10000 when
// closed, or -1 when it cannot be shown.
using tDisplayDialog = std::function<int32_t(const std::string& title, const std::vector<tDisplayButton>& buttons)>;
using tDisplayFilter = std::function<bool(const tDisplayCandidate&)>;

// The dialog's buttons for the adapters that pass the filter, in list order.
std::vector<tDisplayButton> DisplayButtons(const std::vector<tDisplayCandidate>& adapters,
                                           const tDisplayFilter& filter);
// Runs the dialog and answers the chosen position in the list (0 on every failure).
int32_t ChooseDisplayDialog(const std::vector<tDisplayCandidate>& adapters, const tDisplayFilter& filter,
                            const tDisplayDialog& dialog);
// The position of the display a windowed view uses, or -1 when none qualifies.
int32_t PickWindowedDisplay(const std::vector<tDisplayCandidate>& adapters, const tDisplayDialog& dialog);

// The window system's displays as candidates: hardware when the GL renderer is no
// software rasteriser (one renderer drives them all), able to render on the desktop
// when the display's desktop mode can be read.
std::vector<tDisplayCandidate> SystemDisplayCandidates(const std::string& renderer);
// The platform's choice box, captioned with the title, one button per choice.
tDisplayDialog SystemDisplayDialog();
// Puts the window in the middle of the chosen display (a position of
// SystemDisplayCandidates) when it does not lie there yet; true when it was moved.
bool PlaceWindowOnDisplay(nPlatform::tWindow* window, int32_t display);
