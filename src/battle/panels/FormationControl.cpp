/*
 * Keeps the column's twelve named values in line with the fleet group's lead row and formation.
 * The constructor registers the values and fills them; controls then change them from outside.
 * Update detects a change by comparing the values with the fleet's settings, and passes it to
 * Store, which writes to the fleet and brings all rows back into agreement through Apply.
 */
#include "battle/panels/FormationControl.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "ui/UIControlHelpers.h"

#include <string>

namespace nFormationControl {
namespace {

tString NameOf(const char* stem, int32_t row)
{
    return tString(stem + std::to_string(row + 1));
}

}  // namespace
}  // namespace nFormationControl

tFormationControl::tFormationControl()
{
    for (int32_t row = 0; row < kRows; ++row) {
        fFormation[static_cast<size_t>(row)] = new tValue<int32_t>(0);
        fHighlight[static_cast<size_t>(row)] = new tValue<int32_t>(0);
        UISetNamedObject(fFormation[static_cast<size_t>(row)], nFormationControl::NameOf("FCtrl_Form", row));
        UISetNamedObject(fHighlight[static_cast<size_t>(row)], nFormationControl::NameOf("FCtrl_High", row));
    }
    if (const tTeamFleet* fleet = Fleet(false)) {
        int32_t lead = 0;
        int32_t formation = 0;
        fleet->GetLeadAndFormation(lead, formation);
        Apply(lead, formation);
    }
}

// Each value loses its name before it is deleted, so the name never leads to a freed object.
tFormationControl::~tFormationControl()
{
    for (int32_t row = 0; row < kRows; ++row) {
        UITakeOwnNamedObject(fFormation[static_cast<size_t>(row)], nFormationControl::NameOf("FCtrl_Form", row));
        UITakeOwnNamedObject(fHighlight[static_cast<size_t>(row)], nFormationControl::NameOf("FCtrl_High", row));
        delete fFormation[static_cast<size_t>(row)];
        delete fHighlight[static_cast<size_t>(row)];
    }
}

tTeamFleet* tFormationControl::Fleet(bool driven)
{
    tEntityShip* ship = driven ? nBattlePanels::PanelDrivenShip() : nBattlePanels::PanelPlayerShip();
    if (ship == nullptr)
        return nullptr;
    tEntityTeams* teams = ship->Manager().Services().fTeams;
    return teams != nullptr ? teams->Fleet(ship->GetTeam()) : nullptr;
}

// Writes all six rows, which also wipes out the change that led here: every row shows the same
// formation and just the lead row is highlighted.
void tFormationControl::Apply(int32_t lead, int32_t formation)
{
    for (int32_t row = 0; row < kRows; ++row) {
        fFormation[static_cast<size_t>(row)]->SetAndNotify(formation);
        fHighlight[static_cast<size_t>(row)]->SetAndNotify(row == lead ? 1 : 0);
    }
}

void tFormationControl::Store(int32_t lead, int32_t formation)
{
    // Null unless the ship is driven here, so a change made elsewhere falls through to the
    // restoring part below.
    tTeamFleet* fleet = Fleet(true);
    if (fleet != nullptr && fleet->SetLeadAndFormation(lead, formation)) {
        Apply(lead, formation);
        return;
    }
    // Refused (a value outside the formations, or the fleet is not this machine's to
    // set): the column shows the fleet's own settings again.
    if (const tTeamFleet* shown = Fleet(false)) {
        shown->GetLeadAndFormation(lead, formation);
        Apply(lead, formation);
    }
}

// Handles one change per pass, the first found from the top row down. Store then rewrites the
// column, so further differences in lower rows are dropped.
void tFormationControl::Update()
{
    tState_Namespace_Tactical::tBattleScreenServices& services = tState_Namespace_Tactical::BattleScreenServices();
    if (!fThrottle.mDue(services.mRealTimeMicros(), services.mEntities().TurnFraction()))
        return;
    const tTeamFleet* fleet = Fleet(false);
    if (fleet == nullptr)
        return;
    int32_t lead = 0;
    int32_t formation = 0;
    fleet->GetLeadAndFormation(lead, formation);
    for (int32_t row = 0; row < kRows; ++row) {
        const int32_t shown = fFormation[static_cast<size_t>(row)]->Get();
        const int32_t highlight = fHighlight[static_cast<size_t>(row)]->Get();
        // With lead 2 and formation 1, a 3 on row 2 stores (2, 3), while a 3 on row 0 stores (0,
        // 1): there the chosen number serves just to pick the row.
        if (shown != formation) {
            // A formation chosen on another row moves the lead there; on the lead row it
            // is the new formation.
            if (row == lead)
                Store(lead, shown);
            else
                Store(row, formation);
            return;
        }
        if (highlight == 1 && row != lead) {
            Store(row, formation);
            return;
        }
        // The lead's highlight is normally 1, so 0 means it was clicked off. The formation steps
        // 0, 1, 2, 3 and round to 0, and Apply lights the row again.
        if (highlight == 0 && row == lead) {
            Store(lead, (formation + 1) % kFormations);
            return;
        }
    }
}
