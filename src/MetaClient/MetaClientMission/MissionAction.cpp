/*
 * Runs the test client's step on the missions page: it takes a copy of the panel's entries, finds
 * the first must-play one and posts its forfeit event through the base action, or posts nothing
 * when there is none.
 */
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "common/Debug/Validate.h"

namespace {

constexpr const char* kActionSource = "MetaClient\\MetaClientMission\\MetaClientMissionPanel";
constexpr int kPlayLine = 443;

}  // namespace

std::unique_ptr<tMetaClientMissionPanel::tMissionAction>
tMetaClientMissionPanel::NewMissionAction(tMetaClientMissionPanel* panel, bool play)
{
    return std::make_unique<tMissionAction>(panel, play);
}

void tMetaClientMissionPanel::tMissionAction::Run(const nTestSim::tSimEvent& event)
{
    if (fPlay) {
        QV_VALIDATE_TEXT_AT(false, "fPlayMission == false", kActionSource, kPlayLine);
        return;
    }
    if (fPanel == nullptr)
        return;
    const std::array<tEntry, kEntries> entries = fPanel->GetEntries();
    for (size_t i = 0; i < kEntries; ++i) {
        if (!entries[i].fMustPlay)
            continue;
        tGameEvent forfeit;
        // The forfeit controls are numbered in entry order: entry 2 gives 0x1002a + 2 = 0x1002c.
        forfeit.fType = kFirstForfeit + static_cast<uint32_t>(i);
        // Set before the base Run, which does the posting.
        SetGameEvent(forfeit);
        tPostUIAction::Run(event);
        return;
    }
}
