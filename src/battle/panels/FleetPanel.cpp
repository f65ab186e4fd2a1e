/*
 * Builds the fleet panel from named scenes, fills its rows from the player team's fleet and keeps
 * both in step with the game. The constructor shows the scenes, FillRows assigns ships to rows,
 * and Show lays out the formation column and then narrows the 3D view to fit it. Update refreshes
 * the rows and, when its throttle is due, follows changes of members, player ship and target. The
 * two loose scenes are held in globals, so a panel finds them already shown if they are still set,
 * and the destructor clears them. The destructor also restores the view's right and bottom edges
 * and widens the upper message window.
 */
#include "battle/panels/FleetPanel.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/InterfaceServices.h"
#include "battle/screen/StateTactical.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "fx/hud/ScrollText.h"
#include "ui/UISceneHelpers.h"

namespace nFleetPanel {
namespace {

constexpr const char* kFleetScene = "A3_FLEET";
constexpr const char* kRowTemplate = "A3_TEMPLATE";
constexpr int32_t kFleetPanelNumber = 8;
constexpr size_t kSceneNameLimit = 63;
constexpr int32_t kFleetSceneLayer = 3000;
// The upper message window: left, top, bottom, and the right edge's gap to the window
// edge with and without the panel.
constexpr int32_t kScrollLeft = 240;
constexpr int32_t kScrollTop = 70;
constexpr int32_t kScrollBottom = 300;
constexpr int32_t kNarrowGap = 50;
constexpr int32_t kWideGap = 10;
// The message windows' hold scale while the panel is up and after it goes (the battle's
// own setting).
constexpr float kScrollHoldScale = 25.0f;

// Shown once and kept until a fleet panel goes.
tObjBase* gFleetScene = nullptr;
tObjBase* gFormationScene = nullptr;

// Tries the scene made for the current resolution first and falls back to the named 800x600 one
// when that yields nothing. The result can still be null.
tObjBase* ShowLoose(const std::string& name, const std::string& fallback)
{
    if (tObjBase* shown = UIShowSceneAtOwner(tString(name), tString(""), nullptr, 0, nullptr))
        return shown;
    return UIShowSceneAtOwner(tString(fallback), tString(""), nullptr, 0, nullptr);
}

// Gives null when the parent is missing or the template has no scene index. Callers store that
// null, so rows and formation scenes are tested before each use.
tObjBase* ShowInside(const std::string& name, const char* templateName, tObjBase* parent)
{
    const int32_t templateScene = UIGetSceneIndex(tString(templateName));
    if (parent == nullptr || templateScene < 0)
        return nullptr;
    return UIShowSceneAtOwner(tString(name), tString(""), parent, static_cast<uint32_t>(templateScene), nullptr);
}

// The right edge is the screen width less the gap: at 1024 pixels the window ends at 974 with the
// panel and at 1014 after it. The hold scale is set on both occasions.
void SetUpperScroll(int32_t gap)
{
    if (gScrollTextTop == nullptr)
        return;
    gScrollTextTop->mSetRect(kScrollLeft, kScrollTop,
                             tState_Namespace_Tactical::BattleScreenServices().mGetScreenWidth() - gap, kScrollBottom);
    gScrollTextTop->mSetHoldScale(kScrollHoldScale);
}

std::string Numbered(const char* stem, int32_t n)
{
    return stem + std::to_string(n);
}

}  // namespace
}  // namespace nFleetPanel

// Distance from one scene's top to the next, so that six of them fill the column. For top 100,
// height 40 and bottom 460, the 360 pixels less 240 leave 120, shared by five gaps as 24, which
// makes a step of 64. In a column too short for six heights the gap turns negative and the scenes
// overlap: bottom 300 gives a step of 32.
int32_t tFleetPanel::FormationStep(int32_t top, int32_t height, int32_t bottom)
{
    return ((bottom - top) - kRows * height) / (kRows - 1) + height;
}

std::string tFleetPanel::SceneNameOf(const char* stem, const std::string& resolution)
{
    std::string name = stem + resolution;
    if (name.size() > nFleetPanel::kSceneNameLimit)
        name.resize(nFleetPanel::kSceneNameLimit);
    return name;
}

// Null at any link (no ship, no team service, no fleet group) ends in null, which callers treat as
// a fleet without members.
tTeamFleet* tFleetPanel::FleetOf(tEntityShip* ship)
{
    if (ship == nullptr)
        return nullptr;
    tEntityTeams* teams = ship->Manager().Services().fTeams;
    return teams != nullptr ? teams->Fleet(ship->GetTeam()) : nullptr;
}

tFleetPanel::tFleetPanel(tState_Namespace_Tactical::tState_Tactical* viewOwner) : fViewOwner(viewOwner)
{
    using namespace nFleetPanel;
    if (fViewOwner != nullptr) {
        // Saved before Show narrows the view; afterwards the original edges could no longer be
        // read back.
        fSavedRight = fViewOwner->GetViewport().fRight;
        fSavedBottom = fViewOwner->GetViewport().fBottom;
    }
    const tString resolution = tState_Namespace_Tactical::InterfaceServices().mResolutionName();
    const std::string size = resolution.mGetChars() != nullptr ? resolution.mGetChars() : "";
    fFleetSceneName = SceneNameOf("fleet", size);
    fFormationSceneName = SceneNameOf("form", size);
    if (gFleetScene == nullptr)
        gFleetScene = ShowLoose(fFleetSceneName, "fleet800x600");
    if (gFormationScene == nullptr) {
        // The formation values are registered by name before the scene whose controls bind to them
        // is shown.
        fFormation = std::make_unique<tFormationControl>();
        gFormationScene = ShowLoose(fFormationSceneName, "form800x600");
    }
    fFormationBackground = ShowInside("FCtrl_FormBG", "FCtrl_FormBG", gFormationScene);
    UIConcealScene(tString("FCtrl_FormBG"));
    for (int32_t n = 1; n <= kRows; ++n) {
        const std::string name = Numbered("FCtrl_Form", n);
        fFormationScenes[static_cast<size_t>(n - 1)] = ShowInside(name, name.c_str(), gFormationScene);
        UIConcealScene(tString(name));
    }
    fPanelNumber = kFleetPanelNumber;
    fSceneName = kFleetScene;
    tObjBase* fleetPage = FindTemplateControl(tString(kFleetScene), tString(""));
    for (int32_t row = 0; row < kRows; ++row) {
        const std::string name = Numbered("FleetMem", row + 1);
        auto* entry = dynamic_cast<tFleetEntry*>(ShowInside(name, kRowTemplate, fleetPage));
        // The cast leaves null when the scene is missing or is no fleet entry; the panel then
        // works without that row.
        fRows[static_cast<size_t>(row)] = entry;
        if (entry != nullptr) {
            entry->SetShip(-1);
            entry->SetPanel(this);
            entry->LoadRow(row, gFleetScene, gFleetScene);
        }
        UIConcealScene(tString(name));
    }
    if (tEntityShip* ship = BoundShip()) {
        FillRows();
        // Without a bound ship this is skipped and the last target stays -1.
        fLastTargetId = ship->GetTargetID();
    }
    SetTemplateRadioEnabledCount(tString(kFleetScene), tString("FleetGroup"), kRows);
    if (gFleetScene != nullptr)
        gFleetScene->mSetDepth(kFleetSceneLayer);
    // FillRows has already shown the panel if a ship was bound; this call covers the case without
    // one.
    Show();
    SetUpperScroll(kNarrowGap);
}

tFleetPanel::~tFleetPanel()
{
    using namespace nFleetPanel;
    SetUpperScroll(kWideGap);
    if (gScrollTextBottom != nullptr)
        gScrollTextBottom->mSetHoldScale(kScrollHoldScale);
    if (fViewOwner != nullptr) {
        // Starts from the current rectangle and replaces just the two edges that NarrowView
        // changes.
        tState_Namespace_Tactical::tWindowRect view = fViewOwner->GetViewport();
        view.fRight = fSavedRight;
        view.fBottom = fSavedBottom;
        fViewOwner->SetViewRect(view);
    }
    for (int32_t row = 0; row < kRows; ++row)
        UIHideScene(tString(Numbered("FleetMem", row + 1)));
    UIHideScene(tString("FCtrl_FormBG"));
    for (int32_t n = 1; n <= kRows; ++n)
        UIHideScene(tString(Numbered("FCtrl_Form", n)));
    // Deletes the formation values after the numbered scenes that use them have been hidden.
    fFormation.reset();
    if (gFleetScene != nullptr) {
        UIHideScene(tString(fFleetSceneName));
        gFleetScene = nullptr;
    }
    if (gFormationScene != nullptr) {
        UIHideScene(tString(fFormationSceneName));
        gFormationScene = nullptr;
    }
}

// Empties all rows first, so rows beyond the last member end up without a ship. Live members then
// take the rows in fleet order, with no gap where an id is skipped. Ends by showing the panel
// again, because the layout and the view depend on the rows.
void tFleetPanel::FillRows()
{
    for (tFleetEntry* row : fRows)
        if (row != nullptr)
            row->SetShip(-1);
    tEntityShip* player = BoundShip();
    const tTeamFleet* fleet = FleetOf(player);
    int32_t n = 0;
    int32_t active = 0;
    if (fleet != nullptr) {
        for (const int32_t id : fleet->GetShipIds()) {
            const tEntityShip* ship = nBattlePanels::PanelShipById(id);
            if (ship == nullptr || !ship->fIsAlive || !fleet->IsMember(id))
                continue;
            // Radio positions count from 1: a player's ship found after three other members gets
            // position 4.
            if (player != nullptr && id == player->fID)
                active = n + 1;
            // Members past the sixth get no row but still count, so eight ships give a member
            // count and a radio of 8.
            if (n < kRows && fRows[static_cast<size_t>(n)] != nullptr)
                fRows[static_cast<size_t>(n)]->SetShip(id);
            ++n;
        }
    }
    fMemberCount = n;
    // With no member found the radio and fActivePositions keep their former values, while
    // fMemberCount does drop to 0.
    if (n > 0) {
        fActivePositions = n;
        SetTemplateRadioEnabledCount(tString(nFleetPanel::kFleetScene), tString("ActiveShip"), n);
        if (active > 0)
            SetRadioValue(tString(nFleetPanel::kFleetScene), tString("ActiveShip"), active);
    }
    Show();
}

void tFleetPanel::Show()
{
    tArea3Panel::Show();
    for (int32_t row = 0; row < kRows; ++row)
        UIRevealScene(tString(nFleetPanel::Numbered("FleetMem", row + 1)));
    const tObjBase* first = fFormationScenes[0];
    const tFleetEntry* firstRow = fRows[0];
    // Bounds fall back to 0 when the first scene or first row is missing. If both are, the step is
    // 0 and the scenes are left where they stand.
    int32_t top = first != nullptr ? first->mGetBounds().fTop : 0;
    const int32_t height = first != nullptr ? first->mGetBounds().fBottom - first->mGetBounds().fTop : 0;
    const int32_t bottom = firstRow != nullptr ? firstRow->mGetBounds().fBottom : 0;
    const int32_t step = FormationStep(top, height, bottom);
    UIRevealScene(tString("FCtrl_FormBG"));
    for (int32_t n = 1; n <= kRows; ++n) {
        if (tObjBase* scene = fFormationScenes[static_cast<size_t>(n - 1)]) {
            // Its top edge to the column's next place, its left where it is (the scene's
            // position need not be its edge: its controls stand at their own places).
            if (step > 0) {
                scene->mMoveTo(scene->mGetPosition().fX, scene->mGetPosition().fY + top - scene->mGetBounds().fTop);
                top += step;
            }
        }
        UIRevealScene(tString(nFleetPanel::Numbered("FCtrl_Form", n)));
    }
    // Needed when the constructor found the formation scene already shown and so made no control.
    if (!fFormation)
        fFormation = std::make_unique<tFormationControl>();
    if (fFormationBackground != nullptr && firstRow != nullptr) {
        const tRect16 bounds = fFormationBackground->mGetBounds();
        fFormationBackground->mSetBounds(bounds.fLeft, bounds.fTop, bounds.fRight, firstRow->mGetBounds().fBottom);
    }
    // Comes last because the narrowed view is measured from the scenes as just laid out.
    NarrowView();
}

// Needs the view owner, the first formation scene and the first row; without any one of them the
// view stays as it was.
void tFleetPanel::NarrowView()
{
    const tObjBase* first = fFormationScenes[0];
    const tFleetEntry* firstRow = fRows[0];
    if (fViewOwner == nullptr || first == nullptr || firstRow == nullptr)
        return;
    tState_Namespace_Tactical::tWindowRect view = fViewOwner->GetViewport();
    view.fRight = first->mGetBounds().fLeft;
    view.fBottom = firstRow->mGetBounds().fBottom;
    fViewOwner->SetViewRect(view);
}

void tFleetPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kActiveShip) {
        tArea3Panel::HandleEvent(event);
        return;
    }
    const int32_t position = GetTemplateRadioValue(tString(nFleetPanel::kFleetScene), tString("ActiveShip"));
    // The radio can hold positions beyond the six rows, since it counts all members. Such
    // positions, and 0 for no choice, have no row to hand the command to.
    if (position < 1 || position > kRows)
        return;
    if (tFleetEntry* row = fRows[static_cast<size_t>(position - 1)])
        row->OnCommand(static_cast<int32_t>(kActiveShip));
}

// Rows refresh on each call, except while they slide. The comparison with the fleet waits for the
// throttle, and the formation control is called each time because it has a throttle of its own.
void tFleetPanel::Update()
{
    for (tFleetEntry* row : fRows)
        if (row != nullptr && !row->IsSliding())
            row->Refresh();
    if (fThrottle.mDue(NowMicros(), TurnFraction())) {
        tEntityShip* player = nBattlePanels::PanelPlayerShip();
        if (player != nullptr) {
            const tTeamFleet* fleet = FleetOf(player);
            const std::vector<int32_t> ids = fleet != nullptr ? fleet->GetShipIds() : std::vector<int32_t>{};
            // The fleet's list is compared by length with the members counted at the last fill. An
            // id that FillRows skipped keeps the two apart, so the rows are filled anew at each
            // due pass while it stays listed.
            if (static_cast<int32_t>(ids.size()) == fMemberCount && player->fID == fShipId) {
                for (size_t n = 0; n < ids.size() && n < fRows.size(); ++n) {
                    const tEntityShip* ship = nBattlePanels::PanelShipById(ids[n]);
                    if (ship != nullptr && fRows[n] != nullptr)
                        fRows[n]->SetTargetId(ship->GetTargetID());
                }
            } else {
                // Rebinding precedes the fill because FillRows takes its ship from BoundShip.
                RebindPlayerShip();
                FillRows();
            }
            // A new target clears the fleet order radio, just as a completed go-to order does in
            // OrderToPoint.
            if (player->GetTargetID() != fLastTargetId) {
                fLastTargetId = player->GetTargetID();
                SetRadioValue(tString(nFleetPanel::kFleetScene), tString("FleetGroup"), 0);
            }
        }
    }
    if (fFormation)
        fFormation->Update();
}

void tFleetPanel::SlideRows(int32_t dx, int32_t dy, float seconds)
{
    for (tFleetEntry* row : fRows)
        if (row != nullptr)
            row->SlideBy(seconds, dx, dy);
}

void tFleetPanel::OrderToPoint(const tVector3& point)
{
    for (tFleetEntry* row : fRows)
        if (row != nullptr)
            row->GotoLocation(point);
    SetRadioValue(tString(nFleetPanel::kFleetScene), tString("FleetGroup"), 0);
}

void tFleetPanel::ReleaseShipButtons()
{
    for (tFleetEntry* row : fRows)
        if (row != nullptr)
            row->ReleaseShipButton();
}
