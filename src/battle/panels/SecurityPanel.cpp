/*
 * Runs the marine side of the battle screen in two modes, raids on the target's systems or the
 * sending of boarding parties. The constructor prepares the scenes of both modes where the mission
 * allows capture, and Show and Hide then work on the part that gCaptureMode selects. Events switch
 * the mode or pass orders to the ship driven here. Update polls the bound ship, rebuilds the
 * schematic when the target changes and redraws the raid buttons and marine tally.
 */
#include "battle/panels/SecurityPanel.h"

#include "battle/panels/Area3Schematic.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/screen/InterfaceServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/SystemButtons.h"
#include "ui/Toggles.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"

#include <algorithm>

namespace nSecurityPanel {
namespace {

constexpr const char* kHitAndRunScene = "A3_SECURITY";
constexpr const char* kCaptureScene = "A3_SECURITY_CAPTURE";
constexpr const char* kMultiScene = "A3_MultiSECURITY";
constexpr const char* kMarines = "A3_CapMarines";
constexpr const char* kRaidQueue = "A3_HitNRunQueue";
constexpr const char* kPauseToggle = "A3_HITANDRUNPAUSE";
constexpr const char* kSecurityTemplate = "A3_TEMPLATE";
constexpr const char* kTargetPrefix = "OtherShip";
constexpr int32_t kSecurityPanelNumber = 5;

// Shared by all panel objects and kept after one is destroyed, so the next panel opens in the same
// mode. Show and Hide both read it, so a switch on an open panel has to fall between the two
// calls.
bool gCaptureMode = false;

tShipSystems* SystemsOf(tEntityShip* ship)
{
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

tSecurityOfficerSystem* OfficerOf(tEntityShip* ship)
{
    tShipSystems* set = SystemsOf(ship);
    return set != nullptr ? set->GetSecurityOfficer() : nullptr;
}

tObjBase* ShowFromTemplate(const char* name, const char* inside)
{
    const int32_t templateScene = UIGetSceneIndex(tString(kSecurityTemplate));
    tObjBase* owner = FindTemplateControl(tString(inside), tString(""));
    // A negative index must not reach the cast below, where -1 would become 4294967295. Callers
    // pass a null result through dynamic_cast, which leaves it null.
    if (templateScene < 0 || owner == nullptr)
        return nullptr;
    return UIShowSceneAtOwner(tString(name), tString(""), owner, static_cast<uint32_t>(templateScene), nullptr);
}

}  // namespace
}  // namespace nSecurityPanel

using namespace nSecurityPanel;

bool tSecurityPanel::IsCaptureMode()
{
    return gCaptureMode;
}

void tSecurityPanel::SetCaptureMode(bool capture)
{
    // Only stores the mode; the scenes of an open panel are swapped by HandleEvent, not here.
    gCaptureMode = capture;
}

bool tSecurityPanel::IsMultiMission()
{
    return (tState_Namespace_Tactical::InterfaceServices().mGetMissionFlags() & kMultiMissionFlag) != 0;
}

const char* tSecurityPanel::PreloadedScene() const
{
    // Gives the hit-and-run scene even in capture mode, because the schematic, raid queue and
    // pause toggle are looked up through it and not through fSceneName.
    return IsMultiMission() ? kMultiScene : kHitAndRunScene;
}

tSecurityPanel::tSecurityPanel()
{
    fPanelNumber = kSecurityPanelNumber;
    const bool multi = IsMultiMission();
    // This clears the shared mode too, so later panels open in hit-and-run until the mode is set
    // again.
    if (multi)
        gCaptureMode = false;
    fSceneName = multi ? kMultiScene : (gCaptureMode ? kCaptureScene : kHitAndRunScene);
    if (tEntityShip* ship = BoundShip()) {
        BuildSchematic();
        if (tSecurityOfficerSystem* officer = OfficerOf(ship))
            UISetNamedString("A3_SecurityName", officer->GetOfficerName());
    }
    if (!multi)
        fMarines = dynamic_cast<tTallyGroup*>(ShowFromTemplate(kMarines, kCaptureScene));
    fRaidQueue = dynamic_cast<tVarButtonGroup*>(ShowFromTemplate(kRaidQueue, PreloadedScene()));
    if (fRaidQueue != nullptr) {
        // Control names count from 1 and the array from 0: index 0 takes HitNRun1 and index 7
        // takes HitNRun8. A control that isn't found leaves null, which Update skips.
        for (int32_t i = 0; i < kRaidButtons; ++i)
            fRaidButtons[static_cast<size_t>(i)] = dynamic_cast<tHitNRunBtn*>(
                FindTemplateControl(tString(kRaidQueue), tString("HitNRun" + std::to_string(i + 1))));
    }
    SetMarineTally();
    UIConcealScene(tString(kMarines));
    // Must be looked up before Show, which sets the toggle from the officer's state.
    fPauseToggle = dynamic_cast<tPushToggle*>(FindTemplateControl(tString(PreloadedScene()), tString(kPauseToggle)));
    Show();
}

tSecurityPanel::~tSecurityPanel()
{
    // Hide conceals only the current mode's part, so the scenes of both modes are hidden by name
    // afterwards.
    Hide();
    UIHideScene(tString(fHullScene));
    UIHideScene(tString(fSystemsScene));
    UIHideScene(tString(kMarines));
    UIHideScene(tString(kRaidQueue));
}

void tSecurityPanel::BuildSchematic()
{
    tEntityShip* ship = BoundShip();
    tEntityShip* target = ship != nullptr ? nBattlePanels::PanelShipById(ship->GetTargetID()) : nullptr;
    // Update also uses -1 for no target, so a ship that stays without one causes no rebuild.
    fTargetId = target != nullptr ? target->fID : -1;
    // Also fills in the two scene names, which Show, HideSchematic and the destructor use later.
    fSchematic = BuildArea3Schematic(target, 2, fHullScene, fSystemsScene,
                                     FindTemplateControl(tString(PreloadedScene()), tString("")));
    if (fSchematic != nullptr)
        fSchematic->mBindPrefix(tString(kTargetPrefix));
}

void tSecurityPanel::HideSchematic()
{
    // Has to run before BuildSchematic, which may replace the names used here. Dropping the
    // pointer makes HasSchematic false until a new schematic is built.
    UIHideScene(tString(fHullScene));
    UIHideScene(tString(fSystemsScene));
    fSchematic = nullptr;
}

void tSecurityPanel::SetMarineTally()
{
    tShipSystems* set = SystemsOf(BoundShip());
    tBridgeGroupSystem* bridges = set != nullptr ? set->GetBridgeGroup() : nullptr;
    if (fMarines != nullptr && bridges != nullptr)
        fMarines->SetTally(bridges->GetBoardingParties(true));
}

void tSecurityPanel::Show()
{
    tArea3Panel::Show();
    if (gCaptureMode) {
        UIRevealScene(tString(kMarines));
        return;
    }
    UIRevealScene(tString(fHullScene));
    UIRevealScene(tString(fSystemsScene));
    UIRevealScene(tString(kRaidQueue));
    if (tSecurityOfficerSystem* officer = OfficerOf(BoundShip()); officer != nullptr && fPauseToggle != nullptr)
        fPauseToggle->SetCommand(officer->AreRaidsSuspended() ? 1 : 0);
}

void tSecurityPanel::Hide()
{
    if (!fSceneName.empty())
        UIConcealScene(tString(fSceneName));
    // Goes by the mode at the time of the call, so Hide must run before gCaptureMode changes;
    // otherwise the other mode's part would be concealed and this one left on screen.
    UIConcealScene(tString(gCaptureMode ? kMarines : kRaidQueue));
}

void tSecurityPanel::SendMarines(int32_t parties)
{
    tShipSystems* set = SystemsOf(nBattlePanels::PanelDrivenShip());
    tTransporterSystem* transporters = set != nullptr ? set->GetTransporters() : nullptr;
    if (transporters == nullptr || parties <= 0)
        return;
    // Transport takes no arguments, so the count and mission must be set on the transporter first.
    transporters->SetNumberOfMen(parties);
    transporters->SetTransporterMission(kMarineMission);
    transporters->Transport();
}

void tSecurityPanel::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case kCapture:
        if (!gCaptureMode && !IsMultiMission()) {
            Hide();
            gCaptureMode = true;
            fSceneName = kCaptureScene;
            Show();
        }
        return;
    case kHitAndRun:
        if (gCaptureMode) {
            Hide();
            gCaptureMode = false;
            fSceneName = kHitAndRunScene;
            Show();
        }
        return;
    case kSendAllMarines: {
        tShipSystems* set = SystemsOf(nBattlePanels::PanelDrivenShip());
        tBridgeGroupSystem* bridges = set != nullptr ? set->GetBridgeGroup() : nullptr;
        const int32_t parties = bridges != nullptr ? bridges->GetBoardingParties(true) : 0;
        // Thirty parties are cut to 25, twelve go as they are, and a ship without a bridge group
        // gives 0, which SendMarines turns away.
        SendMarines(std::min(parties, kMaxMarines));
        return;
    }
    case kSendOneMarine:
        SendMarines(1);
        return;
    case kPauseRaids:
        if (tSecurityOfficerSystem* officer = OfficerOf(nBattlePanels::PanelDrivenShip()))
            officer->SetRaidsSuspended(!officer->AreRaidsSuspended());
        return;
    default:
        tArea3Panel::HandleEvent(event);
        return;
    }
}

void tSecurityPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    // May change the bound ship, so the ship, officer and target are fetched after it.
    RebindPlayerShip();
    tEntityShip* ship = BoundShip();
    if (ship == nullptr)
        return;
    tSecurityOfficerSystem* officer = OfficerOf(ship);
    tEntityShip* target = nBattlePanels::PanelShipById(ship->GetTargetID());
    const int32_t targetId = target != nullptr ? target->fID : -1;
    if (targetId != fTargetId) {
        // The queue is the officer's state: only the machine that drives it clears it.
        if (tSecurityOfficerSystem* driven = OfficerOf(nBattlePanels::PanelDrivenShip()))
            driven->ClearRaidTargets();
        HideSchematic();
        BuildSchematic();
        // Show isn't called on a target change, so the new schematic is matched to the mode here.
        if (gCaptureMode) {
            UIConcealScene(tString(fHullScene));
            UIConcealScene(tString(fSystemsScene));
        } else {
            UIRevealScene(tString(fHullScene));
            UIRevealScene(tString(fSystemsScene));
        }
    }
    fOccupied = 0;
    if (officer != nullptr) {
        tShipSystems* raided = SystemsOf(nBattlePanels::PanelShipById(officer->GetTargetShipID()));
        for (int32_t i = 0; i < kRaidButtons; ++i) {
            tIndividualShipSystem* system = nullptr;
            // The index is checked before GetRaidTarget is called: with three raids queued, slots
            // 3 to 7 leave system null and are blanked.
            if (i < officer->GetRaidTargetCount() && raided != nullptr)
                system = raided->GetSystem(officer->GetRaidTarget(i));
            // Counted before the button check, so a raid counts even if its button is missing. If
            // one of three queued targets gives no system, the result is 2.
            if (system != nullptr)
                ++fOccupied;
            tHitNRunBtn* button = fRaidButtons[static_cast<size_t>(i)];
            if (button == nullptr)
                continue;
            if (system == nullptr) {
                button->mSetBlank(1);
                continue;
            }
            if (const char* picture = SystemPicture(*system)) {
                const tString name(picture);
                button->mSetPicture(&name);
            }
            button->mSetSystem(GetActualPlayer()->SystemAdapter(system));
            button->mSetBlank(0);
        }
    }
    SetMarineTally();
}
