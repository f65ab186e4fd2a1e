// A fleet group's frame, against the same rules on plain arrays in the same run (the
// ratio is what matters): the group's update (leader check, group target, the
// fire-control table refreshed from the live targets and emptied every 101 updates, the
// seeker pass) and 200 fire decisions of its 20 members (kill and capture mode, some
// heavy) over 20 target ships. The plain loop reads the targets' facts from an array,
// finds members and records by the same linear search, and must give the same answers,
// which are compared before timing.
#include "Ratio.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

using nAI::tFleetGroup;

// Runs one fixed list of shots through a live world and through a model on plain arrays, and times
// the two against each other. The world is built first, because the model copies its member list
// from the world's group; after that each side keeps its own state. Both hold a table that
// outlives the frame, so an answer depends on the frames before it and both sides need the same
// number of frames with the same shots. The model is a second copy of the rules: a change to the
// group's decisions must be made there too, or the comparison stops the benchmark.
constexpr int32_t kMembers = 20;
constexpr int32_t kTargets = 20;
constexpr int32_t kShots = 200;
constexpr int32_t kFirstMember = 1024;
constexpr int32_t kFirstTarget = 1100;

// The ID is set directly, so the members carry the fixed numbers that Shots() fires from.
class tBody : public tPhysicalEntity {
public:
    explicit tBody(int32_t id)
    {
        fID = id;
        AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return 1; }
};

struct tShot {
    int32_t fShooter;
    int32_t fTarget;
    int32_t fDamage;
    bool fHeavy;
};

std::vector<tShot> Shots()
{
    std::vector<tShot> shots;
    // 7 and 20 share no factor, so the pairs repeat after 20 shots and each member keeps to one
    // target of its own. Shot 3 is member 1027 at target 1101 with damage 4; shot 23 is the same
    // pair with damage 11. Since 5 divides 20, the heavy shots come from members 1024, 1029, 1034
    // and 1039 alone.
    for (int32_t i = 0; i < kShots; ++i)
        shots.push_back({kFirstMember + i % kMembers, kFirstTarget + (i * 7) % kTargets, 1 + i % 13, i % 5 == 0});
    return shots;
}

// The fleet of a world of 20 AI ships and 20 enemy ships.
struct tWorld {
    tWorld()
    {
        fManager.SetPlayer(1);
        fManager.SetHost();
        fManager.Services().fTeams = &fTeams;
        fTeams.GetTeam(1);
        fTeams.GetTeam(2);
        fAI = std::make_unique<nAI::tAIManager>(fManager, fTeams);
        for (int32_t i = 0; i < kMembers; ++i) {
            auto* body = new tBody(kFirstMember + i);
            fManager.AddEntity(body);
            body->SetTeam(1, 0);
            fAI->CreateCaptain(body);
        }
        for (int32_t i = 0; i < kTargets; ++i) {
            auto* ship = new tEntityShip(fManager);
            ship->fID = kFirstTarget + i;
            fManager.AddEntity(ship);
            ship->SetTeam(2, 0);
        }
        fFleet = std::make_unique<tFleetGroup>(*fAI, 1);
        for (int32_t i = 0; i < kMembers; ++i) {
            fFleet->AddMember(kFirstMember + i);
            fFleet->SetMode(kFirstMember + i, i % 3 == 0 ? tFleetGroup::kModeCapture : tFleetGroup::kModeKill);
        }
    }
    ~tWorld()
    {
        // The group was built on a reference to the AI manager, so it goes first. The entities are
        // removed while the AI manager and the teams still exist.
        fFleet.reset();
        fManager.RemoveAllEntities();
        fAI.reset();
    }
    // One frame: the update and the shots; the shots allowed.
    int32_t Frame(const std::vector<tShot>& shots)
    {
        fFleet->Update();
        int32_t allowed = 0;
        for (const tShot& shot : shots) {
            // Receives a result of MayFire that the benchmark does not use.
            int32_t strength = 0;
            allowed += fFleet->MayFire(shot.fShooter, shot.fTarget, shot.fDamage, strength, shot.fHeavy) ? 1 : 0;
        }
        return allowed;
    }

    tEntityMgr fManager;
    tTeamMgr fTeams{fManager};
    std::unique_ptr<nAI::tAIManager> fAI;
    std::unique_ptr<tFleetGroup> fFleet;
};

// The same rules over arrays: members, the targets' facts and the records.
struct tPlain {
    struct tMember {
        int32_t fID;
        uint32_t fFlags;
        uint32_t fMode;
        uint32_t fStance;
    };
    struct tFacts {
        int32_t fID;
        bool fExists;
        bool fShip;
        int32_t fStrength;
        float fFraction;
        bool fShields;
    };

    // Copies the members once, so the group must already have its members and modes; later changes
    // to it do not reach the model.
    explicit tPlain(const tWorld& world)
    {
        for (const tFleetGroup::tShipEntry& entry : world.fFleet->Ships())
            fMembers.push_back({entry.fShipID, entry.fFlags, entry.fMode, entry.fStance});
        // The facts are written by hand: strength 0, fraction 0 and no shields. They have to lead
        // to the same decisions as the live target ships, which the frames before timing check.
        for (int32_t i = 0; i < kTargets; ++i)
            fFacts.push_back({kFirstTarget + i, true, true, 0, 0.0f, false});
    }
    const tFacts* FactsOf(int32_t id) const
    {
        for (const tFacts& facts : fFacts)
            if (facts.fID == id)
                return &facts;
        return nullptr;
    }
    void Update()
    {
        // The leader and the members' ships, looked up as the group does.
        for (const tMember& member : fMembers)
            benchmark::DoNotOptimize(member.fFlags);
        // The update that empties the table refreshes nothing; the frame's shots then create their
        // records anew.
        if (++fTick >= tFleetGroup::kTableLife) {
            fTick = 0;
            fRecords.clear();
            return;
        }
        for (tFleetGroup::tFireControl& record : fRecords) {
            const tFacts* facts = FactsOf(record.fTargetID);
            if (facts != nullptr && facts->fExists) {
                // The product is cut to a whole number: strength 7 gives 8.4, stored as 8. With
                // fAssigned back at 0, damage counted against a target lasts for one frame only.
                record.fRemaining = static_cast<int32_t>(static_cast<float>(facts->fStrength) * 1.2f);
                record.fInitial = record.fRemaining;
                record.fFraction = facts->fFraction;
                record.fAssigned = 0;
                record.fAllShieldsUp = facts->fShields;
            } else {
                record.fRemaining = record.fInitial = -65000;
                record.fAssigned = 65000;
                record.fAllShieldsUp = false;
            }
        }
    }
    bool MayFire(const tShot& shot)
    {
        const tFacts* facts = FactsOf(shot.fTarget);
        // Tested before the shooter is looked up, so an unknown target is refused even for a
        // shooter outside the group.
        if (facts == nullptr || !facts->fShip)
            return false;
        const bool crippled = facts->fFraction < 0.15f;
        const auto member =
            std::find_if(fMembers.begin(), fMembers.end(), [&](const tMember& m) { return m.fID == shot.fShooter; });
        // Such a shooter is allowed without touching the table, so its damage is not counted.
        if (member == fMembers.end() || (member->fFlags & 2) == 0)
            return true;
        if (member->fStance == 3 || (member->fMode != 1 && member->fMode != 3))
            return false;
        auto record = std::find_if(fRecords.begin(), fRecords.end(),
                                   [&](const tFleetGroup::tFireControl& r) { return r.fTargetID == shot.fTarget; });
        // The record is made before the mode's rules are applied, so a refused shot can leave one
        // behind. The iterator is taken again because push_back may move the array.
        if (record == fRecords.end()) {
            const auto assignable = static_cast<int32_t>(static_cast<float>(facts->fStrength) * 1.2f);
            fRecords.push_back({shot.fTarget, assignable, assignable, 0, facts->fShields, facts->fFraction});
            record = fRecords.end() - 1;
        }
        if (member->fMode == 1) {
            // Mode 1 tolerates a small overshoot: 3 remaining less 13 damage leaves -10, and the
            // next shot is refused unless the target is crippled. At fraction 0, as here, neither
            // refusal in this branch applies.
            if (record->fRemaining < -5 && !crippled)
                return false;
            if (shot.fHeavy && record->fRemaining < 20 && !crippled && record->fAssigned > 0)
                return false;
        } else {
            if (record->fRemaining < 0)
                return false;
            // The shot must leave at least 20: with 30 remaining, damage 10 passes and 11 does
            // not. Otherwise only the first shot at a target with all shields up gets through. The
            // difference is taken in 64 bits so it cannot overflow.
            const bool acceptable =
                int64_t{shot.fDamage} <= int64_t{record->fRemaining} - 20 && record->fFraction >= 0.25f;
            if (!acceptable && !(record->fAllShieldsUp && record->fAssigned == 0))
                return false;
            if (shot.fHeavy && !record->fAllShieldsUp)
                return false;
        }
        // Sums are formed in 64 bits and limited to the 32-bit range, so large damage sticks at
        // the limit and does not wrap.
        const auto clamp = [](int64_t v) {
            return static_cast<int32_t>(
                std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        };
        record->fRemaining = clamp(int64_t{record->fRemaining} - shot.fDamage);
        record->fAssigned = clamp(int64_t{record->fAssigned} + shot.fDamage);
        return true;
    }
    int32_t Frame(const std::vector<tShot>& shots)
    {
        Update();
        int32_t allowed = 0;
        for (const tShot& shot : shots)
            allowed += MayFire(shot) ? 1 : 0;
        return allowed;
    }

    std::vector<tMember> fMembers;
    std::vector<tFacts> fFacts;
    std::vector<tFleetGroup::tFireControl> fRecords;
    uint8_t fTick = 0;
};

void BM_FleetFrameOverPlainArrays(benchmark::State& state)
{
    tWorld world;
    tPlain plain(world);
    const std::vector<tShot> shots = Shots();
    // The same answers over more than one table life.
    for (int32_t frame = 0; frame < 2 * tFleetGroup::kTableLife + 5; ++frame) {
        // Both sides run in each pass, so their tables and ticks stay in step. The number of
        // passes takes them through two emptyings and some frames beyond.
        if (world.Frame(shots) != plain.Frame(shots)) {
            state.SkipWithError("the fleet group and the plain arrays decide differently");
            return;
        }
    }
    int32_t ours = 0;
    int32_t theirs = 0;
    nBench::Ratio(
        state, [&] { ours += world.Frame(shots); }, [&] { theirs += plain.Frame(shots); }, "ratio");
    // The totals can match only if both sides were called equally often, so this relies on Ratio
    // doing that.
    if (ours != theirs)
        state.SkipWithError("the fleet group and the plain arrays decide differently");
    benchmark::DoNotOptimize(ours);
}

}  // namespace

BENCHMARK(BM_FleetFrameOverPlainArrays)->Unit(benchmark::kMicrosecond);
