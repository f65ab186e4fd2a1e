// Ships, each against a plain loop in the same run (the ratio is what matters):
//   ship stacking of 40 overlapping moving ships against a plain pairwise distance loop;
//   deleting 100 ships whose group files are unchanged (each compares and writes
//   nothing) against writing the bytes of those files once.
#include "Ratio.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/ProcessSwitches.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two ship operations against plain loops through the nBench helpers. The stacking benchmark
// sets out a grid of ships in one manager and steps each of them in turn. The deletion benchmark
// first writes every ship's group file, then hands over a step that makes the ships and a step
// that deletes them, so that the making stays apart from the deleting. Both keep their ships in a
// vector that the lambdas capture by reference, and both change process-wide state, the stacking
// switch or the file root, before anything is timed.
constexpr int32_t kStackedShips = 40;
constexpr int32_t kDeletedShips = 100;

void BM_Stacking(benchmark::State& state)
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    std::vector<tEntityShip*> ships;
    for (int32_t i = 0; i < kStackedShips; ++i) {
        auto* ship = new tEntityShip(manager);
        ship->fID = 1024 + i;
        ship->SetRadius(5.0f);
        ship->SetCurrentThrust(10.0f + static_cast<float>(i % 3));
        // Columns and rows are 6 apart while two radii add up to 10, so neighbours overlap: ship 8
        // stands at (0, 6, 0) and ship 9 at (6, 6, 0).
        ship->SetPosition(tVector3(static_cast<float>(i % 8) * 6.0f, static_cast<float>(i / 8) * 6.0f, 0.0f));
        manager.AddEntity(ship);
        ships.push_back(ship);
    }
    nCommon::ProcessSwitches().fShipStacking = true;
    float plain = 0.0f;
    nBench::Ratio(
        state,
        [&] {
            for (tEntityShip* ship : ships)
                ship->StepStacking();
        },
        [&] {
            for (tEntityShip* a : ships)
                for (tEntityShip* b : ships) {
                    const tVector3 d = b->GetPosition() - a->GetPosition();
                    // The limit is twice the sum of the radii, 2 * (5 + 5) = 20. A ship is also
                    // paired with itself, which gives the 40 * 40 = 1,600 tests counted as items.
                    plain +=
                        std::sqrt(d.fX * d.fX + d.fY * d.fY) < 2.0f * (a->GetRadius() + b->GetRadius()) ? 1.0f : 0.0f;
                }
            benchmark::DoNotOptimize(plain);
        },
        "stacking_over_pairwise_loop");
    // The switch belongs to the process, so it is put back before another benchmark runs.
    nCommon::ProcessSwitches().fShipStacking = false;
    state.SetItemsProcessed(state.iterations() * kStackedShips * kStackedShips);
    manager.RemoveAllEntities();
}

void BM_DeleteShipsWithUnchangedGroups(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    nPlatform::MakeFolder(folder / "assets");
    nPlatform::MakeFolder(folder / "assets/WeaponGroups");
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    std::vector<std::unique_ptr<tEntityShip>> ships;
    // Appends to ships rather than replacing them, so the vector has to be empty before each call.
    const auto makeShips = [&] {
        for (int32_t i = 0; i < kDeletedShips; ++i) {
            auto ship = std::make_unique<tEntityShip>(manager);
            ship->SetClassName(("CA" + std::to_string(i)).c_str());
            for (int32_t mount = 0; mount < tEntityShip::kGroupSize; ++mount)
                maker.fLast->AddWeaponAt(mount, mount);
            ship->LoadWeaponGroups();
            ships.push_back(std::move(ship));
        }
    };
    // The group files as the ships would write them.
    makeShips();
    std::string all;
    for (auto& ship : ships) {
        const std::string text = ship->WeaponGroupsText();
        std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
        file->mOpenWrite(ship->WeaponGroupsPath().c_str());
        file->mWrite(text.data(), static_cast<uint32_t>(text.size()));
        file->mClose();
        all += text;
        tEntityShipTestAccess::GroupsLoaded(*ship) = false;
    }
    // Without this the first timed deletion would take 200 ships instead of 100.
    ships.clear();
    nBench::RatioPrepared(
        state, makeShips, [&] { ships.clear(); },
        [&] {
            std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
            file->mOpenWrite("assets\\WeaponGroups\\all");
            file->mWrite(all.data(), static_cast<uint32_t>(all.size()));
            file->mClose();
        },
        "delete_over_one_write");
    state.SetItemsProcessed(state.iterations() * kDeletedShips);
}

}  // namespace

BENCHMARK(BM_Stacking);
BENCHMARK(BM_DeleteShipsWithUnchangedGroups);
