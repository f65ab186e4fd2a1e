// The fleet panel's per-frame update over the sample cast with six ships in the player's
// fleet: every row not sliding refreshes itself, the panel follows the fleet on its
// schedule and the formation control follows the fleet group; against the six rows'
// own refreshes called in a plain loop. Goal: at most 1.2 times.
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/FleetPanel.h"
#include "entity/teams/TeamMgr.h"
#include "ui/FleetEntry.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRows = 6;

// The player's fleet: six ships in a fixed order, the player's first.
class tBenchFleet : public tTeamFleet {
public:
    void AddShip(int32_t, int32_t) override {}
    void DropShip(int32_t) override {}
    bool AddSeeker(int32_t) override { return false; }
    std::vector<int32_t> GetShipIds() const override { return fIds; }
    bool IsMember(int32_t) const override { return true; }
    std::vector<int32_t> fIds;
};

class tBenchTeams : public tEntityTeams {
public:
    bool Exists(int32_t) const override { return true; }
    void AddMember(int32_t, int32_t, int32_t) override {}
    void DropMember(int32_t, int32_t) override {}
    int32_t Relation(int32_t, int32_t) const override { return 0; }
    tTeamFleet* Fleet(int32_t) override { return &fFleet; }
    void TakeRaceIfUnset(int32_t, int32_t) override {}
    tBenchFleet fFleet;
};

void BM_FleetPanelUpdate(benchmark::State& state)
{
    nBench::tPanelCastStage<> stage;
    if (!stage.IsOpen()) {
        state.SkipWithError("the sample cast does not open");
        return;
    }
    stage.Preload("A3_FLEET");
    tBenchTeams teams;
    tEntityTeams* savedTeams = stage.fWorld.fManager.Services().fTeams;
    stage.fWorld.fManager.Services().fTeams = &teams;
    teams.fFleet.fIds.push_back(stage.fShip->fID);
    for (int32_t n = 1; n < kRows; ++n) {
        tEntityShip* ship = stage.fWorld.AddShip(stage.fShip->fID + n, {50.0f * static_cast<float>(n), 0.0f, 0.0f});
        teams.fFleet.fIds.push_back(ship->fID);
    }
    {
        tFleetPanel panel(nullptr);
        std::array<tFleetEntry*, kRows> rows{};
        for (int32_t n = 0; n < kRows; ++n)
            rows[static_cast<size_t>(n)] = dynamic_cast<tFleetEntry*>(
                FindTemplateControl(tString(("FleetMem" + std::to_string(n + 1)).c_str()), tString("")));
        stage.fServices.fNowMicros += 300000.0;
        panel.Update();
        if (panel.GetMemberCount() != kRows || rows[kRows - 1] == nullptr) {
            state.SkipWithError("the fleet rows are not filled");
        } else {
            // A frame is a sixtieth of a second: the panel's schedule comes due now and
            // then, as in the battle.
            auto ours = [&] {
                stage.fServices.fNowMicros += 16667.0;
                panel.Update();
            };
            auto baseline = [&] {
                stage.fServices.fNowMicros += 16667.0;
                for (tFleetEntry* row : rows)
                    row->Refresh();
            };
            nBench::Ratio(
                state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "update_over_rows");
        }
    }
    stage.fWorld.fManager.Services().fTeams = savedTeams;
}
BENCHMARK(BM_FleetPanelUpdate);

}  // namespace
