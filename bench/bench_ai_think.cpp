// The thinking cycle of 40 captains, each on a sample cruiser (six weapon families and
// drone racks) of two teams of 20 at war standing in a grid 130 apart, the teams column
// by column, so that each has 13 others within 300 on average, each ordered against its
// neighbour in the row, all under way on headings of their own (a third turning): every
// iteration is a
// new frame reading and each captain runs Think once (the rating of its four options by
// its helm, offensive and defensive officers, the power planner's share and the acts).
// The baseline does the same scoring arithmetic on arrays taken from the same captains
// beforehand: per captain and option, every weapon officer's moments (units times damage,
// the tenth for a unit not ready by the next moment, time weight and shield factor, the
// best moment, the totals and their normalisation), the helm's closest approach to each
// obstacle within 300 and its end range, the defensive officer's weighted sectors, the
// captain's rating of the three parts and its choice, and the plan's power bids
// appended to lists as the planner keeps them. The messages the acts queue are taken
// off the wire between iterations (untimed). Goal: at most 3x.
#include "PlainMomentScore.h"
#include "Ratio.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/captain/CaptainRating.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIRelations.h"
#include "ai/officers/CombatCrew.h"
#include "ai/officers/OffensiveOfficer.h"
#include "ai/officers/ShieldOfficers.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/orders/Commands.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SolutionTestSupport.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/testing/PeerWire.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

constexpr int32_t kShips = 40;
// Eight ships to a row makes five rows of the 40. The number is even, so a ship's index and its
// column are both odd or both even; the split into teams and the pairing of neighbours rest on
// that.
constexpr int32_t kColumns = 8;
constexpr float kSpacing = 130.0f;
constexpr int32_t kTeamA = 1;
constexpr int32_t kTeamB = 2;
// The options of a captain's plan are numbered 0 to 3, and that number indexes each per-option
// array below.
constexpr int32_t kPlans = 4;
// One frame at 30 frames a second, in microseconds.
constexpr double kFrameMicros = 33333.0;

// The combat crew, keeping a pointer to each captain's offensive and defensive officers.
class tKeptCrew final : public tAICombatCrew {
public:
    // Borrowed pointers: the crew handed back to the caller owns the two officers, so an entry is
    // good only as long as that crew and its planner live. An officer pointer is null when the
    // base crew seats an officer of another type.
    struct tSeats {
        tAIOffensiveOfficer* fOffence = nullptr;
        tAIDefensiveOfficer* fDefence = nullptr;
        tAIPowerPlanner* fPlanner = nullptr;
    };
    // The base class builds the crew as usual; the pointers are noted before the crew is returned,
    // because its ownership then passes to the caller.
    tAICaptainCrew MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const override
    {
        tAICaptainCrew crew = tAICombatCrew::MakeCrewFor(shipID, manager, planner);
        fSeats[shipID] = {dynamic_cast<tAIOffensiveOfficer*>(crew.fOffence.get()),
                          dynamic_cast<tAIDefensiveOfficer*>(crew.fDefence.get()), &planner};
        return crew;
    }
    // Keyed by ship ID, a later crew for the same ship replacing the earlier entry. It is mutable
    // because MakeCrewFor is const.
    mutable std::map<int32_t, tSeats> fSeats;
};

// The members stand in order of dependence: the peer is built on the wire, and the manager keeps
// to the crew, so each is declared after what it uses and destroyed before it.
struct tWorld {
    tWorld()
    {
        fPeer.fManager.SetHost();
        fPeer.fTeams.GetTeam(kTeamA);
        fPeer.fTeams.GetTeam(kTeamB);
        fPeer.fTeams.SetRelation(kTeamA, kTeamB, tAIRelations::kAtWar);
        fPeer.fTeams.SetRelation(kTeamB, kTeamA, tAIRelations::kAtWar);
        if (!fCruisers.Load()) {
            std::fprintf(stderr, "the sample cruisers could not be loaded\n");
            std::abort();
        }
        // Passing fCrew here is what routes the making of crews through tKeptCrew, so that tPlain
        // can later reach the officers and the planner.
        fAI = std::make_unique<tAIManager>(fPeer.fManager, fPeer.fTeams, nullptr, &fCrew);
        fAI->Init();
        for (int32_t i = 0; i < kShips; ++i) {
            tEntityShip* ship = fCruisers.Add(fPeer.fManager, fPeer.fManager.NextFreeID());
            if (ship == nullptr) {
                std::fprintf(stderr, "a cruiser could not be made\n");
                std::abort();
            }
            // The qualified call runs tEntity's own SetPosition, whatever tEntityShip may
            // override. Ship 11 is in column 3 of row 1, so it stands at (390, 130, 0).
            ship->tEntity::SetPosition(
                {static_cast<float>(i % kColumns) * kSpacing, static_cast<float>(i / kColumns) * kSpacing, 0.0f});
            // Even indices go to one team and odd ones to the other; with an even number of
            // columns, a whole column shares a team.
            ship->SetTeam(i % 2 == 0 ? kTeamA : kTeamB, 0);
            // Under way, each on a heading of its own, some turning.
            ship->SetHeading(static_cast<uint16_t>((i * 997) & 8191));
            // Thrusts run from 100 for the first ship to 295 for the last, all below the maximum
            // of 310 set next.
            ship->SetCurrentThrust(100.0f + 5.0f * static_cast<float>(i));
            ship->SetMaxSpeed(310.0f);
            ship->SetMaxSpeedYaw(270.0f);
            ship->SetYawRate(i % 3 == 0 ? 600.0f : 0.0f);
            ship->ReleaseToAI();
            fShips.push_back(ship->fID);
        }
        // The orders wait for a second loop because i ^ 1 can name a ship with a higher index,
        // which must exist by then. It pairs 0 with 1, 2 with 3 and so on: neighbours in the row
        // and of opposite teams.
        for (int32_t i = 0; i < kShips; ++i)
            fAI->GiveOrderToShip(fShips[static_cast<std::size_t>(i)],
                                 tCommandAttackTillDead(fShips[static_cast<std::size_t>(i ^ 1)], 10));
        // Captains are stored in the order of fShips, so one index serves both lists, as tPlain
        // expects. An entry may be null; the benchmark checks for that before any timing.
        for (const int32_t id : fShips)
            fCaptains.push_back(fAI->GetCaptainOfEntity(id));
        // The captains take their orders and targets on their first full cycles.
        fPeer.fRealMicros = tAICaptain::kStartMicros;
        // Sixty frames are about two seconds of game time. In each, the calculation results are
        // dispatched after the update and before the captains' PostUpdate, and the wire is emptied
        // so that messages do not pile up.
        for (int32_t frame = 0; frame < 60; ++frame) {
            NextFrame();
            fAI->Update();
            CalculationMgr().DispatchResults();
            for (tAICaptain* captain : fCaptains)
                if (captain != nullptr)
                    captain->PostUpdate();
            Drain();
        }
    }
    // The manager goes first, while the entities it was built over still exist; only then are the
    // entities removed.
    ~tWorld()
    {
        fAI.reset();
        fPeer.fManager.RemoveAllEntities();
    }
    // Both clocks must advance by the same step: 33333 on the real clock in microseconds is
    // 0.033333 on the game clock in seconds.
    void NextFrame()
    {
        fPeer.fRealMicros += kFrameMicros;
        fPeer.fGameSeconds += kFrameMicros / 1.0e6;
    }
    void Drain() { benchmark::DoNotOptimize(fWire.TakeAll()); }
    // Calls Think directly, without the manager's update or PostUpdate, so that only the thinking
    // is measured. The captains must all be non-null. The sum of the chosen options gives the
    // caller a result to consume.
    [[gnu::noinline]] int32_t Think()
    {
        NextFrame();
        int32_t options = 0;
        for (tAICaptain* captain : fCaptains) {
            captain->Think();
            options += captain->Plan().fOption;
        }
        return options;
    }

    nNetMsgTest::tPeerWire fWire;
    nEntityTest::tPeer fPeer{1, fWire};
    nAITest::tSampleCruisers fCruisers;
    tKeptCrew fCrew;
    std::unique_ptr<tAIManager> fAI;
    std::vector<int32_t> fShips;
    std::vector<tAICaptain*> fCaptains;
};

// One captain's arrays.
struct tPlainCaptain {
    using tWeapon = nBench::tPlainRatedWeapon;
    // One weapon officer's share: its weapons, and the time weight by option and moment. Only the
    // moments below the option's sample count are filled; the others stay 0.
    struct tOfficer {
        std::vector<tWeapon> fWeapons;
        std::array<std::array<float, kMomentSampleList>, kPlans> fWeight{};
    };
    struct tMover {
        tVector3 fPosition;
        tVector3 fVelocity;
        float fRadius = 0.0f;
    };
    std::array<tMomentSamples, kPlans> fSamples{};
    std::vector<tOfficer> fOfficers;
    // Serves twice: as the ready-by time of the last moment, which has no next one, and as how far
    // ahead the helm looks.
    float fHorizon = 0.0f;
    // The helm: the ship's velocity for each option, the obstacles and the target.
    std::array<tVector3, kPlans> fOwnVelocity{};
    tVector3 fOwnPosition;
    std::vector<tMover> fObstacles;
    tMover fTarget;
    float fPreferredRange = 0.0f;
    // The defence: the shield strengths by sector and the facing.
    std::array<float, tAIShieldReinforcementOfficer::kSectors> fShields{};
    int32_t fFacing = 0;
    nRating::tContext fContext;
    // Weights of the helm, offence and defence parts, in that order.
    std::array<float, 3> fWeights{};
    // Copies of the planner's entries by option and category, so that the chosen option's bids can
    // be listed without asking the planner.
    std::array<std::array<std::vector<tAIPowerPlanner::tEntry>, tAIPowerPlanner::kCategories>, kPlans> fBids{};
};

tVector3 Minus(const tVector3& a, const tVector3& b)
{
    return {a.fX - b.fX, a.fY - b.fY, a.fZ - b.fZ};
}

float Dot(const tVector3& a, const tVector3& b)
{
    return a.fX * b.fX + a.fY * b.fY + a.fZ * b.fZ;
}

// The baseline. The constructor copies what it needs out of the world, and Think then works on
// those arrays alone, so none of the lookups through managers, officers or solutions are in its
// time.
struct tPlain {
    explicit tPlain(tWorld& world)
    {
        for (std::size_t i = 0; i < world.fShips.size(); ++i)
            fCaptains.push_back(Take(world, world.fShips[i], *world.fCaptains[i]));
    }

    // Fills one captain's arrays. The samples of all four options are built first, since the
    // damage and time weights taken afterwards are asked for those same moments. The ship must
    // already have a crew in fSeats; at() throws otherwise.
    static tPlainCaptain Take(tWorld& world, int32_t id, const tAICaptain& captain)
    {
        tPlainCaptain plain;
        const tKeptCrew::tSeats& seats = world.fCrew.fSeats.at(id);
        tEntityMgr& entities = world.fPeer.fManager;
        tEntityShip* ship = tEntityShip::Of(entities.GetEntity(id));
        const int32_t target = captain.GetTarget();
        tShipFiringSolution* solution = tShipFiringSolution::Of(*ship);
        plain.fHorizon = world.fAI->FlightPaths().GetHorizon();
        for (int32_t p = 0; p < kPlans; ++p) {
            // One query for each option, with the same ship and target and the option number p
            // telling them apart.
            tPathQuery key = OtherEntityQuery(id, p, target);
            seats.fOffence->BuildSamples(*solution, key, target, plain.fSamples[static_cast<std::size_t>(p)]);
            for (int32_t c = 0; c < tAIPowerPlanner::kCategories; ++c) {
                const auto entries = seats.fPlanner->Entries(p, c);
                plain.fBids[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)].assign(entries.begin(),
                                                                                             entries.end());
            }
        }
        for (const auto& officer : seats.fOffence->Officers()) {
            tPlainCaptain::tOfficer taken;
            for (int32_t w = 0; w < officer->GetWeaponCount(); ++w) {
                tPlainCaptain::tWeapon weapon;
                weapon.fUnits = static_cast<float>(officer->Weapon(w).fWeapon->GetWorkingElements());
                // Only the first unit's ready time is kept, as that alone decides whether the
                // tenth applies.
                weapon.fFirstReady = solution->UnitReadyTime(officer->Weapon(w).fMount, 0);
                for (int32_t p = 0; p < kPlans; ++p) {
                    const tMomentSamples& samples = plain.fSamples[static_cast<std::size_t>(p)];
                    for (int32_t c = 0; c < samples.fCount; ++c)
                        weapon.fEach[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
                            officer->DamageAt(w, *solution, samples.fSamples[static_cast<std::size_t>(c)]);
                }
                taken.fWeapons.push_back(weapon);
            }
            for (int32_t p = 0; p < kPlans; ++p) {
                const tMomentSamples& samples = plain.fSamples[static_cast<std::size_t>(p)];
                for (int32_t c = 0; c < samples.fCount; ++c)
                    taken.fWeight[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
                        officer->TimeWeight(samples.fSamples[static_cast<std::size_t>(c)].fTime);
            }
            plain.fOfficers.push_back(taken);
        }
        plain.fOwnPosition = ship->GetPosition();
        // The floor of 1 keeps the velocity from being zero, so that a ship at rest still goes
        // through the division in Helm.
        const float speed = std::max(ship->GetSpeed(), 1.0f);
        for (int32_t p = 0; p < kPlans; ++p) {
            // The four options turn by -0.5, 0, 0.5 and 1 radian. The angles are taken from the x
            // axis and not from the ship's heading, which leaves the amount of arithmetic
            // unchanged.
            const float turn = 0.5f * static_cast<float>(p - 1);
            plain.fOwnVelocity[static_cast<std::size_t>(p)] = {speed * std::cos(turn), speed * std::sin(turn), 0.0f};
        }
        for (const int32_t other : world.fShips) {
            const tEntity* entity = entities.GetEntity(other);
            if (other == id || entity == nullptr)
                continue;
            // The velocity is left at zero, though Helm still subtracts it for each obstacle.
            const tPlainCaptain::tMover mover{entity->GetPosition(), {0.0f, 0.0f, 0.0f}, entity->GetRadius()};
            // The target is noted before the distance test, so it is kept even when out of search
            // range; within range it is also an obstacle.
            if (other == target)
                plain.fTarget = mover;
            const tVector3 apart = Minus(mover.fPosition, plain.fOwnPosition);
            // Compares squares, which spares a root for each pair of ships.
            if (Dot(apart, apart) <= tAIHelmOfficer::kObstacleSearch * tAIHelmOfficer::kObstacleSearch)
                plain.fObstacles.push_back(mover);
        }
        plain.fPreferredRange = 100.0f;
        // Stored by sector and not by the ship's own shield number, because Weighted and Defence
        // step to neighbours by adding or subtracting 1.
        for (int32_t sector = 0; sector < tAIShieldReinforcementOfficer::kSectors; ++sector)
            plain.fShields[static_cast<std::size_t>(sector)] =
                ship->GetSystems()->GetShieldFacingStrength(tAIShieldReinforcementOfficer::ShieldOfSector(sector));
        plain.fFacing = seats.fDefence->GetOwnFacing();
        plain.fContext.fDistance = world.fAI->FlightPaths().Distance(id, target);
        plain.fWeights = {0.6f, 0.8f, 0.5f};
        return plain;
    }

    // Rates one option's fire, not yet normalised: each officer's weapons are walked over the
    // moments, then summed. An officer may have at most kWeaponOfficerWeapons weapons, the size of
    // the local arrays.
    static float Offence(const tPlainCaptain& captain, int32_t p)
    {
        const tMomentSamples& list = captain.fSamples[static_cast<std::size_t>(p)];
        // The list can have room for more moments than are scored, so the count is capped.
        const int32_t count = std::min(list.fCount, kMomentSamples);
        float total = 0.0f;
        for (const tPlainCaptain::tOfficer& officer : captain.fOfficers) {
            const std::size_t weapons = officer.fWeapons.size();
            std::array<float, kWeaponOfficerWeapons> now{};
            std::array<float, kWeaponOfficerWeapons> top{};
            std::array<int32_t, kWeaponOfficerWeapons> at{};
            for (int32_t c = 0; c < count; ++c) {
                const tMomentSample& sample = list.fSamples[static_cast<std::size_t>(c)];
                if (sample.fBracket == tMomentSample::kInvalid)
                    continue;
                // A unit has until the next moment to become ready, or until the horizon after the
                // last one. The next moment's time is used even if that moment is invalid.
                const float readyBy =
                    c + 1 < count ? list.fSamples[static_cast<std::size_t>(c + 1)].fTime : captain.fHorizon;
                uint8_t down = 0;
                const float factor = tAIWeaponOfficer::ShieldFactor(sample.fFacingStrength, down);
                const float weight = officer.fWeight[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)];
                for (std::size_t w = 0; w < weapons; ++w) {
                    const tPlainCaptain::tWeapon& weapon = officer.fWeapons[w];
                    const float each = weapon.fEach[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)];
                    if (each == 0.0f)
                        continue;
                    weapon.ScoreMoment(p, c, readyBy, weight, factor, now[w], top[w], at[w]);
                }
            }
            // A weapon adds its now value only if its at entry is still 0 after the walk; any
            // other value leaves it out of the total.
            for (std::size_t w = 0; w < weapons; ++w)
                if (now[w] > 0.0f && at[w] == 0)
                    total += now[w];
        }
        return total;
    }

    // Gives 0 when an obstacle would be touched within the horizon, otherwise a value up to 1 that
    // falls as the end range strays from the preferred one.
    static float Helm(const tPlainCaptain& captain, int32_t p)
    {
        const tVector3& own = captain.fOwnVelocity[static_cast<std::size_t>(p)];
        // A start far above zero makes a captain with no obstacles count as clear.
        float nearest = captain.fHorizon * 1000.0f;
        for (const tPlainCaptain::tMover& obstacle : captain.fObstacles) {
            const tVector3 apart = Minus(obstacle.fPosition, captain.fOwnPosition);
            const tVector3 closing = Minus(obstacle.fVelocity, own);
            const float speed = Dot(closing, closing);
            // Here speed is the square of the relative speed, as the closest-approach formula
            // needs. An obstacle 130 ahead of a ship moving at 100 gives 13000 / 10000 = 1.3, cut
            // to the horizon if that is shorter. One being left behind gives a negative time,
            // raised to 0, so its present distance counts. The test for zero avoids dividing by
            // it.
            const float t = speed > 0.0f ? std::clamp(-Dot(apart, closing) / speed, 0.0f, captain.fHorizon) : 0.0f;
            const tVector3 then{apart.fX + closing.fX * t, apart.fY + closing.fY * t, apart.fZ + closing.fZ * t};
            nearest = std::min(nearest, std::sqrt(Dot(then, then)) - obstacle.fRadius);
        }
        const tVector3 apart = Minus(captain.fTarget.fPosition, captain.fOwnPosition);
        const float h = captain.fHorizon;
        const tVector3 end{apart.fX - own.fX * h, apart.fY - own.fY * h, apart.fZ - own.fZ * h};
        const float miss = std::fabs(std::sqrt(Dot(end, end)) - captain.fPreferredRange);
        // A miss of 100 from the preferred range halves the score, and one of 300 leaves a
        // quarter.
        return (nearest > 0.0f ? 1.0f : 0.0f) / (1.0f + miss / 100.0f);
    }

    // A sector's strength plus help from its two neighbours: a quarter of each, but never more
    // than a quarter of its own. With 20 between 40 and 8 the result is 20 + 5 + 2 = 27, and the
    // most it can be is one and a half times its own.
    static float Weighted(const tPlainCaptain& captain, int32_t sector)
    {
        // Sectors form a ring. The remainder of a negative number is negative in C++, so n is
        // added and the remainder taken again: -1 becomes n - 1.
        const auto at = [&captain](int32_t k) {
            constexpr int32_t n = tAIShieldReinforcementOfficer::kSectors;
            return captain.fShields[static_cast<std::size_t>((k % n + n) % n)];
        };
        const float own = at(sector);
        // A sector that is down gets no help from its neighbours.
        if (!(own > 0.0f))
            return own;
        return own + std::min(at(sector - 1) / 4.0f, own / 4.0f) + std::min(at(sector + 1) / 4.0f, own / 4.0f);
    }

    // Option 2 holds the present facing; options 1 and 3 take the best of the three sectors to
    // either side. Option 0 is not rated and stays 0.
    static std::array<float, kPlans> Defence(const tPlainCaptain& captain)
    {
        std::array<float, kPlans> scores{};
        const float own = Weighted(captain, captain.fFacing);
        scores[2] = own;
        float best = own;
        for (const auto& [option, way] : {std::pair{1, -1}, std::pair{3, 1}}) {
            float divisor = 1.0f;
            for (int32_t j = 1; j <= 3; ++j) {
                const float v = Weighted(captain, captain.fFacing + way * j) / divisor;
                // Sectors further round count for less. Three of weighted strength 30 give 30, 30
                // / 1.25 = 24 and 30 / 1.5 = 20. Passing one that is down costs more: 0, 30, 30
                // gives 0, 30 / 2.25 = 13.3 and 30 / 2.5 = 12.
                divisor += v <= 0.01f ? 1.25f : 0.25f;
                best = std::max(best, v);
                scores[static_cast<std::size_t>(option)] = std::max(scores[static_cast<std::size_t>(option)], v);
            }
        }
        // Dividing by the best brings the scores to at most 1, comparable with the other two
        // parts. With every shield down there is nothing to divide by.
        if (best > 0.0f)
            for (float& score : scores)
                score /= best;
        return scores;
    }

    [[gnu::noinline]] int32_t Think()
    {
        int32_t options = 0;
        for (const tPlainCaptain& captain : fCaptains) {
            std::array<float, kPlans> offence{};
            for (int32_t p = 0; p < kPlans; ++p)
                offence[static_cast<std::size_t>(p)] = Offence(captain, p);
            // The offence can be normalised only once all four options are rated, hence the
            // separate loop ahead of the choice.
            const float top = *std::max_element(offence.begin(), offence.end());
            if (top > 0.0f)
                for (float& score : offence)
                    score /= top;
            const std::array<float, kPlans> defence = Defence(captain);
            float best = -1.0f;
            int32_t chosen = 2;
            for (int32_t p = 0; p < kPlans; ++p) {
                const float h = Helm(captain, p) * captain.fWeights[0];
                const float o = offence[static_cast<std::size_t>(p)] * captain.fWeights[1];
                const float d = defence[static_cast<std::size_t>(p)] * captain.fWeights[2];
                const float s = nRating::Score(captain.fContext, h, o, d);
                // The callable returns a constant, so the same arrays lead to the same choices in
                // every iteration.
                if (nRating::Takes(s, best, p, chosen, 2, [] { return 0.75f; })) {
                    best = s;
                    chosen = p;
                }
            }
            for (int32_t c = 0; c < tAIPowerPlanner::kCategories; ++c) {
                // The lists are shared by all captains and refilled for each one. Resetting the
                // count is enough to empty a list, and entries beyond kMaxEntries are dropped.
                tList& list = fLists[static_cast<std::size_t>(c)];
                list.fCount = 0;
                for (const tAIPowerPlanner::tEntry& entry :
                     captain.fBids[static_cast<std::size_t>(chosen)][static_cast<std::size_t>(c)])
                    if (list.fCount < tAIPowerPlanner::kMaxEntries)
                        list.fEntries[static_cast<std::size_t>(list.fCount++)] = entry;
            }
            // Inside the loop, so that each captain's lists count as used; otherwise the compiler
            // could drop writes that the next captain overwrites.
            benchmark::DoNotOptimize(fLists);
            options += chosen;
        }
        return options;
    }

    // A fixed array in which only the first fCount entries are current; those after it may be left
    // from an earlier captain.
    struct tList {
        int32_t fCount = 0;
        std::array<tAIPowerPlanner::tEntry, tAIPowerPlanner::kMaxEntries> fEntries{};
    };
    std::vector<tPlainCaptain> fCaptains;
    std::array<tList, tAIPowerPlanner::kCategories> fLists{};
};

// The order matters: the world is warmed up and checked, one untimed Think runs, and only then are
// the baseline's arrays taken, so that they reflect captains that have just thought.
void BM_FortyCaptainsThink(benchmark::State& state)
{
    tWorld world;
    int32_t targets = 0;
    // The target must be a real one as well as the ordered one, since two unset values would also
    // be equal. A null captain counts as a miss, so beyond the check below the captains can be
    // used without testing.
    for (const tAICaptain* captain : world.fCaptains)
        targets +=
            captain != nullptr && captain->GetTarget() >= 0 && captain->GetTarget() == captain->GetCommandTarget() ? 1
                                                                                                                   : 0;
    if (targets != kShips) {
        state.SkipWithError("not every captain has its target");
        return;
    }
    world.Think();
    world.Drain();
    tPlain plain(world);
    std::size_t obstacles = 0;
    for (const tPlainCaptain& captain : plain.fCaptains)
        obstacles += captain.fObstacles.size();
    int32_t ours = 0;
    int32_t theirs = 0;
    std::chrono::steady_clock::duration thinking{};
    nBench::RatioPrepared(
        state, [&] { world.Drain(); },
        [&] {
            // A clock of its own around our side alone gives the absolute time, which the ratio
            // does not show. Draining the wire falls outside it.
            const auto start = std::chrono::steady_clock::now();
            ours += world.Think();
            benchmark::ClobberMemory();
            thinking += std::chrono::steady_clock::now() - start;
        },
        [&] {
            theirs += plain.Think();
            benchmark::ClobberMemory();
        },
        "ours_over_plain");
    benchmark::DoNotOptimize(ours);
    benchmark::DoNotOptimize(theirs);
    // The average for the captains as placed, with the target included when it is in range.
    state.counters["obstacles_per_captain"] = static_cast<double>(obstacles) / kShips;
    // Microseconds per Think, and the 40 captains' share of a 16.7 ms frame at 20 Hz of
    // thinking (a third of the frames).
    const double micros = std::chrono::duration<double, std::micro>(thinking).count() /
                          (static_cast<double>(kShips) * static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    state.counters["think_us"] = micros;
    // At 50 microseconds per Think, 40 captains take 2 ms, which spread over three frames is 0.67
    // ms a frame.
    state.counters["forty_ms_per_frame_at_20hz"] = micros * kShips / 1000.0 / 3.0;
}
BENCHMARK(BM_FortyCaptainsThink)->Unit(benchmark::kMillisecond);

}  // namespace
