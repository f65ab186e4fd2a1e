/*
 * Shows the hail scene that matches the bound ship's communications officer and turns clicks into
 * officer commands. The constructor picks the scene and writes the stored filters to the toggles.
 * After that, Update polls the officer and swaps scenes when the hail state calls for another one.
 * HandleEvent works the other way, from control to file-level filter array to officer. Display
 * reads from the bound ship, while commands go to the driven ship, so the two lookups must stay
 * separate.
 */
#include "battle/panels/CommunicationsPanel.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/UISceneHelpers.h"

namespace nCommunicationsPanel {
namespace {

constexpr const char* kCommButtons = "CommButtons";
constexpr int32_t kCommPanelNumber = 0;
std::array<bool, tCommunicationsPanel::kFilters> gFilters = {true, true, true, true};

// Gives null when the ship, its systems or the officer is missing, so callers need a single check.
tCommunicationsOfficerSystem* CommOfficerOf(tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetCommunicationsOfficer() : nullptr;
}

}  // namespace
}  // namespace nCommunicationsPanel

const char* tCommunicationsPanel::SceneOfHailState(int32_t state)
{
    switch (state) {
    case 1:
        return "A3_COMM_CHOICE1";
    case 2:
        return "A3_COMM_CHOICE2";
    default:
        return "A3_COMM";
    }
}

const std::array<bool, tCommunicationsPanel::kFilters>& tCommunicationsPanel::GetFilters()
{
    return nCommunicationsPanel::gFilters;
}

void tCommunicationsPanel::ResetFilters()
{
    nCommunicationsPanel::gFilters.fill(true);
}

// The array's order is the argument order of SetMessageFilter, so index 0 must stay the first
// filter's toggle.
void tCommunicationsPanel::PassFilters(tCommunicationsOfficerSystem& officer)
{
    const auto& f = nCommunicationsPanel::gFilters;
    officer.SetMessageFilter(f[0], f[1], f[2], f[3]);
}

tCommunicationsPanel::tCommunicationsPanel()
{
    fPanelNumber = nCommunicationsPanel::kCommPanelNumber;
    int32_t state = 0;
    if (tCommunicationsOfficerSystem* officer = nCommunicationsPanel::CommOfficerOf(BoundShip())) {
        state = officer->GetHailDisplayMode();
        // A bound ship may be one that is not driven here, so the driven ship is looked up again
        // before anything is sent to it.
        if (tCommunicationsOfficerSystem* driven =
                nCommunicationsPanel::CommOfficerOf(nBattlePanels::PanelDrivenShip()))
            PassFilters(*driven);
    }
    fSceneName = SceneOfHailState(state);
    Show();
    for (int32_t i = 0; i < kFilters; ++i)
        nBattlePanels::PanelServices().mSetControlValue(kFirstFilterToggle + i,
                                                        nCommunicationsPanel::gFilters[static_cast<size_t>(i)] ? 1 : 0);
}

// Conceals the scene that this class's own Show adds.
tCommunicationsPanel::~tCommunicationsPanel()
{
    UIConcealScene(tString(nCommunicationsPanel::kCommButtons));
}

void tCommunicationsPanel::Show()
{
    tArea3Panel::Show();
    UIRevealScene(tString(nCommunicationsPanel::kCommButtons));
}

void tCommunicationsPanel::HandleEvent(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    // Codes 0x1007D to 0x10080 are filters. For example, 0x1007F gives index 2, whose state is
    // read from toggle 0x10083.
    if (code >= kFirstFilter && code < kFirstFilter + kFilters) {
        const int32_t index = static_cast<int32_t>(code - kFirstFilter);
        // The choice is stored even with no driven ship; a later panel passes it on. Zero and
        // negative control values both count as off.
        nCommunicationsPanel::gFilters[static_cast<size_t>(index)] =
            nBattlePanels::PanelServices().mGetControlValue(kFirstFilterToggle + index) > 0;
        if (tCommunicationsOfficerSystem* officer =
                nCommunicationsPanel::CommOfficerOf(nBattlePanels::PanelDrivenShip()))
            PassFilters(*officer);
        return;
    }
    if (code == kFirstReply || code == kFirstReply + 1) {
        if (tCommunicationsOfficerSystem* officer =
                nCommunicationsPanel::CommOfficerOf(nBattlePanels::PanelDrivenShip()))
            officer->AnswerHail(static_cast<int32_t>(code - kFirstReply));
        return;
    }
    tArea3Panel::HandleEvent(event);
}

void tCommunicationsPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    RebindPlayerShip();
    tCommunicationsOfficerSystem* officer = nCommunicationsPanel::CommOfficerOf(BoundShip());
    // Without an officer the present scene stays up.
    if (officer == nullptr)
        return;
    const char* scene = SceneOfHailState(officer->GetHailDisplayMode());
    if (fSceneName == scene)
        return;
    // The old name must be concealed before fSceneName is overwritten, and the buttons too,
    // because Show reveals them again.
    UIConcealScene(tString(fSceneName));
    UIConcealScene(tString(nCommunicationsPanel::kCommButtons));
    fSceneName = scene;
    Show();
}
