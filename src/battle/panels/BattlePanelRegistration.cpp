/*
 * Fills the battle interface's panel registry with factories and callbacks, so the interface can
 * make and drive panels knowing only tBattlePanel. For a duty command the stored factory makes an
 * area-3 panel and wraps it in a tArea3BattlePanel, which passes the interface's calls on to it.
 * The player shadow and area-6 entries are thin calls to functions elsewhere in the program. The
 * registration runs once during static initialization and may run again on an emptied registry,
 * since the entries written here are assigned, not appended.
 */
#include "battle/panels/BattlePanelRegistration.h"

#include "battle/panels/Area3Panel.h"
#include "battle/panels/Area3Panels.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/Area6PanelSeam.h"
#include "battle/panels/FleetPanel.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/PanelTemplateTable.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicPanels.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/ShipPanelBindings.h"
#include "battle/panels/WeaponsPanel.h"
#include "ui/UISceneHelpers.h"
#include "weapons/BaseWeapon.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace nBattlePanelRegistration {
namespace {

using tState_Namespace_Tactical::tBattlePanelRegistry;

// Each command less kFirstPanel is an index into the registry's panels, so 0x10116 lands at 11
// when the first is 0x1010B; a new entry must stay inside that table. The fleet command 0x10114 is
// absent because its panel needs the battle state and gets its own factory.
constexpr uint32_t kArea3Commands[] = {0x1010B, 0x1010C, 0x1010D, 0x1010F, 0x10111, 0x10115,
                                       0x10113, 0x1010E, 0x10110, 0x10112, 0x10116};

// The template table marks an absent text with null, which the interface's rows hold as an empty
// string.
tString TextOf(const char* text)
{
    return text != nullptr ? tString(text) : tString();
}

// Two row types share one name: the leading :: picks the table's global type with C strings, and
// the result uses the interface's type with tString.
std::vector<tState_Namespace_Tactical::tPanelTemplateRow> TemplateRows()
{
    std::vector<tState_Namespace_Tactical::tPanelTemplateRow> rows;
    rows.reserve(kPanelTemplateTable.size());
    for (const ::tPanelTemplateRow& entry : kPanelTemplateTable) {
        tState_Namespace_Tactical::tPanelTemplateRow& row = rows.emplace_back();
        row.fScene = TextOf(entry.fScene);
        row.fTemplate = TextOf(entry.fTemplate);
        for (size_t i = 0; i < row.fControls.size(); ++i)
            row.fControls[i] = TextOf(entry.fControls[i]);
    }
    return rows;
}

// The player shadow's and the area-3 panels' way to the area-6 panels.
class tModuleSeam : public tArea6PanelSeam {
public:
    void ShowArea6Panel(tBaseWeapon* weapon) override { ::ShowArea6Panel(weapon); }
    void ShowArea6MultiPanel() override { ::ShowArea6MultiPanel(); }
};

// A function-local static is built at its first use, so the seam is ready even when the
// registration runs during static initialization, and the pointer handed out stays valid
// afterwards.
tModuleSeam& ModuleSeam()
{
    static tModuleSeam seam;
    return seam;
}

// The program's registry is filled when the game starts.
[[maybe_unused]] const bool gRegistered = (RegisterBattlePanels(), true);

}  // namespace
}  // namespace nBattlePanelRegistration

tArea3BattlePanel::tArea3BattlePanel(std::unique_ptr<tArea3Panel> panel) : fPanel(std::move(panel)) {}

// Defined here, where tArea3Panel is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the panel.
tArea3BattlePanel::~tArea3BattlePanel() = default;

void tArea3BattlePanel::Update()
{
    fPanel->Update();
}

bool tArea3BattlePanel::HandleEvent(const tGameEvent& event)
{
    fPanel->HandleEvent(event);
    return false;
}

void tArea3BattlePanel::Show()
{
    fPanel->Show();
}

void tArea3BattlePanel::Hide()
{
    // A panel without a scene name has nothing on screen to conceal.
    if (!fPanel->GetSceneName().empty())
        UIConcealScene(tString(fPanel->GetSceneName()));
}

int32_t tArea3BattlePanel::PanelNumber() const
{
    return fPanel->GetPanelNumber();
}

void RegisterBattlePanels()
{
    using namespace nBattlePanelRegistration;
    tBattlePanelRegistry& registry = tState_Namespace_Tactical::BattlePanels();
    for (const uint32_t command : kArea3Commands)
        registry.fPanels[command - tBattlePanelRegistry::kFirstPanel].fMake =
            [command](tState_Namespace_Tactical::tState_Tactical&)
            -> std::unique_ptr<tState_Namespace_Tactical::tBattlePanel> {
            // The command is captured by value because the factory runs long after the loop has
            // ended. A null panel is passed on as null and not wrapped, since the wrapper's
            // methods use fPanel unchecked.
            std::unique_ptr<tArea3Panel> panel = MakeArea3Panel(command);
            if (!panel)
                return nullptr;
            return std::make_unique<tArea3BattlePanel>(std::move(panel));
        };
    // The loop above has already given this panel its factory; only the kept flag is added.
    registry.fPanels[tBattlePanelRegistry::kShuttleConversionPanel - tBattlePanelRegistry::kFirstPanel].fKept = true;
    tBattlePanelRegistry::tPanelKind& fleet =
        registry.fPanels[tBattlePanelRegistry::kFleetPanel - tBattlePanelRegistry::kFirstPanel];
    fleet.fMake = [](tState_Namespace_Tactical::tState_Tactical& state)
        -> std::unique_ptr<tState_Namespace_Tactical::tBattlePanel> {
        return std::make_unique<tArea3BattlePanel>(std::make_unique<tFleetPanel>(&state));
    };
    fleet.fKept = true;
    registry.fOrderToPoint = [](tState_Namespace_Tactical::tBattlePanel& panel, const tVector3& point) {
        // The interface hands over whichever panel it has, so both the wrapper and the panel
        // inside are tested; a point given to another kind of panel is ignored.
        auto* area3 = dynamic_cast<tArea3BattlePanel*>(&panel);
        if (auto* fleetPanel = area3 != nullptr ? dynamic_cast<tFleetPanel*>(&area3->GetPanel()) : nullptr)
            fleetPanel->OrderToPoint(point);
    };
    // A negative id means no ship and binds null. These callbacks ask for the shadow on each call
    // and keep no pointer to it, so they don't depend on one shadow object living on.
    registry.fPlayerShadow.fAttach = [](int32_t shipId) {
        GetActualPlayer()->BindShip(shipId >= 0 ? nBattlePanels::PanelShipById(shipId) : nullptr);
    };
    registry.fPlayerShadow.fRelease = [] { GetActualPlayer()->ReleaseShip(); };
    registry.fPlayerShadow.fRefresh = [] { GetActualPlayer()->Refresh(); };
    registry.fPlayerShadow.fConnector = []() -> tConnector* { return GetActualPlayer(); };
    registry.fArea6.fShowArea6Panel = [](int32_t kind) { ShowArea6PanelOfKind(kind); };
    registry.fArea6.fShowArea6MultiPanel = [] { ShowArea6MultiPanel(); };
    registry.fArea6.fArea6Tick = [] { Area6Tick(); };
    registry.fArea6.fArea6HandleEvent = [](const tGameEvent& event) { return Area6HandleEvent(event); };
    registry.fArea6.fDeleteArea6Panel = [] { DeleteArea6Panel(); };
    registry.fTakeOwners = [](const tString& scene) { TakePanelOwner(scene); };
    RegisterSchematics(registry);
    SetArea6PanelSeam(&ModuleSeam());
    registry.fTemplates.fRows = TemplateRows();
    registry.fTemplates.fBuildWeaponLayouts = [](const tString&, const tString&) {
        tWeaponsPanel::BuildWeaponLayouts();
    };
    BindRepairPanelActions();
    BindSelectionPanelActions();
}
