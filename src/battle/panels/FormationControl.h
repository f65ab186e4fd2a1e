#pragma once
// The fleet panel's formation column: six formation values ("FCtrl_Form1" to 6) and six
// highlight values ("FCtrl_High1" to 6), named so that the formation scenes' controls
// bind to them, over the lead row (0 to 5) and formation (0 to 3) of the player team's
// fleet group. Another row's highlight moves the lead, the lead row's highlight steps the
// formation, a formation chosen on the lead row sets it. The fleet settings change only
// where the player's ship is driven; a team without a fleet group leaves the values as
// they are. Main thread only.
#include "battle/panels/Area3Panel.h"
#include "values/Value.h"

#include <array>
#include <cstdint>

class tTeamFleet;

class tFormationControl {
public:
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kFormations = 4;

    // Registers the twelve values and shows the fleet group's lead and formation.
    tFormationControl();
    // Unregisters and deletes them.
    ~tFormationControl();
    tFormationControl(const tFormationControl&) = delete;
    tFormationControl& operator=(const tFormationControl&) = delete;

    // On the panels' schedule: follows the values the player changed.
    void Update();

    tValue<int32_t>& FormationValue(int32_t row) { return *fFormation[static_cast<size_t>(row)]; }
    tValue<int32_t>& HighlightValue(int32_t row) { return *fHighlight[static_cast<size_t>(row)]; }

private:
    // The player team's fleet group; null without one. Driven: only the ship driven here.
    static tTeamFleet* Fleet(bool driven);
    void Apply(int32_t lead, int32_t formation);
    void Store(int32_t lead, int32_t formation);

    std::array<tValue<int32_t>*, kRows> fFormation{};
    std::array<tValue<int32_t>*, kRows> fHighlight{};
    tPanelThrottle fThrottle;
};
