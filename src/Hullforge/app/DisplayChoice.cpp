/*
 * Picks a display for the windowed view and moves the window there. Candidates come from the
 * platform's display list, PickWindowedDisplay filters them and asks through the dialog only when
 * several qualify, and PlaceWindowOnDisplay applies the result. Positions refer to the whole
 * candidate list throughout, so that list must keep its order between these steps.
 */
#include "Hullforge/app/DisplayChoice.h"

#include "platform/VideoDisplays.h"
#include "platform/Window.h"

std::vector<tDisplayButton> DisplayButtons(const std::vector<tDisplayCandidate>& adapters, const tDisplayFilter& filter)
{
    std::vector<tDisplayButton> buttons;
    for (size_t i = 0; i < adapters.size(); ++i)
        if (!filter || filter(adapters[i]))
            buttons.push_back({kFirstDisplayButtonId + static_cast<int32_t>(i), adapters[i].fDescription});
    return buttons;
}

int32_t ChooseDisplayDialog(const std::vector<tDisplayCandidate>& adapters, const tDisplayFilter& filter,
                            const tDisplayDialog& dialog)
{
    if (!dialog)
        return 0;
    const int32_t id = dialog("Choose a Display", DisplayButtons(adapters, filter));
    if (id < kFirstDisplayButtonId)
        return 0;
    const int64_t position = static_cast<int64_t>(id) - kFirstDisplayButtonId;
    if (position >= static_cast<int64_t>(adapters.size()))
        return 0;
    return static_cast<int32_t>(position);
}

int32_t PickWindowedDisplay(const std::vector<tDisplayCandidate>& adapters, const tDisplayDialog& dialog)
{
    // The second filter also accepts hardware adapters, but it is reached only when the first
    // matched none.
    const tDisplayFilter passes[2] = {
        [](const tDisplayCandidate& c) { return c.fHardware && c.fCanRenderOnDesktop; },
        [](const tDisplayCandidate& c) { return c.fCanRenderOnDesktop; },
    };
    for (const tDisplayFilter& pass : passes) {
        // Holds the last match, so it is the answer only when count is 1.
        int32_t count = 0, only = -1;
        for (size_t i = 0; i < adapters.size(); ++i) {
            if (pass(adapters[i])) {
                ++count;
                only = static_cast<int32_t>(i);
            }
        }
        if (count == 1)
            return only;
        if (count > 1)
            return ChooseDisplayDialog(adapters, pass, dialog);
    }
    return -1;
}

std::vector<tDisplayCandidate> SystemDisplayCandidates(const std::string& renderer)
{
    // An empty renderer name counts as not hardware, which leaves every display to the second
    // pass.
    const bool hardware = !renderer.empty() && !nPlatform::IsSoftwareRenderer(renderer);
    std::vector<tDisplayCandidate> candidates;
    for (const nPlatform::tVideoDisplay& display : nPlatform::ListVideoDisplays())
        candidates.push_back({display.fName, hardware, display.fHasDesktopMode});
    return candidates;
}

tDisplayDialog SystemDisplayDialog()
{
    return [](const std::string& title, const std::vector<tDisplayButton>& buttons) {
        std::vector<nPlatform::tChoiceButton> choices;
        for (const tDisplayButton& button : buttons)
            choices.push_back({button.fId, button.fText});
        return nPlatform::ShowChoiceBox(title, "", choices);
    };
}

bool PlaceWindowOnDisplay(nPlatform::tWindow* window, int32_t display)
{
    // A display of -1, the answer when none qualifies, leaves the window alone, and a window
    // already on the display keeps its position.
    if (!window || display < 0 || window->DisplayIndex() == display)
        return false;
    return window->PlaceOnDisplay(display);
}
