/*
 * Uses forecast bearings between two ships to pick the shields worth reinforcing and to rate
 * manoeuvre options. For reinforcement, Act leaves a mask of shield bits, the mask drives the
 * energy bid, and OnEnergyDistributed spends what AddEnergy collected according to that mask, so
 * the calls have to come in that order. The defensive officer shares the tracker and forecasts but
 * replaces Act with one that plans no mask. Its scores are made once per frame reading and served
 * from fOptionScores.
 */
#include "ai/officers/ShieldOfficers.h"

#include "ai/angles/ArcTracker.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>

namespace nAI {

namespace {

static_assert(tAIShieldReinforcementOfficer::kSectors == kSixFacings);

// A walk that keeps meeting changes without time passing ends after this many.
constexpr int32_t kMaxSectorSteps = 64;
// The order the shields' reinforcement is switched in, by sector.
constexpr std::array<int32_t, tAIShieldReinforcementOfficer::kSectors> kSwitchOrder = {0, 5, 1, 4, 3, 2};
// A weighted strength at most this counts as none.
constexpr float kNoStrength = 0.01f;

tShieldGroup* ShieldsOf(tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetShieldGroup() : nullptr;
}

}  // namespace

tAIShieldReinforcementOfficer::tAIShieldReinforcementOfficer(tAIManager& manager, int32_t shipID)
    : tAIOfficer(shipID),
      fAI(manager)
{
    SetForecasts(nullptr);
}

// Defined here because the header only declares tArcTracker, and unique_ptr needs the whole type
// to delete it.
tAIShieldReinforcementOfficer::~tAIShieldReinforcementOfficer() = default;

void tAIShieldReinforcementOfficer::SetForecasts(tRangeForecast* forecasts)
{
    // Stored first because Forecasts reads it on the next line. The tracker gets its source when
    // made, so a new source means a new tracker.
    fGivenForecasts = forecasts;
    fTracker = std::make_unique<tArcTracker>(SixFacingArcPointers(), static_cast<uint8_t>(kSectors), Forecasts());
}

tRangeForecast& tAIShieldReinforcementOfficer::Forecasts() const
{
    if (fGivenForecasts != nullptr)
        return *fGivenForecasts;
    return fAI.FlightPaths();
}

tEntityShip* tAIShieldReinforcementOfficer::ShipOf(int32_t id) const
{
    return id < 0 ? nullptr : tEntityShip::Of(fAI.Entities().GetEntity(id));
}

tPathQuery tAIShieldReinforcementOfficer::Key(int32_t option, int32_t other) const
{
    return OtherEntityQuery(fShipID, option, other);
}

bool tAIShieldReinforcementOfficer::CanAct()
{
    return ShieldsOf(ShipOf(fShipID)) != nullptr;
}

void tAIShieldReinforcementOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    // An early return keeps the mask of the last plan, and so its bid. targetId only opens the
    // gate: the sectors are tracked against plan.fTargetID.
    if (fEnabled == 0 || targetId == -1 || ShipOf(fShipID) == nullptr || ShipOf(targetId) == nullptr)
        return;
    if (ActsByChance(fAI.Random().Sequence()))
        PlanReinforcement(plan);
}

void tAIShieldReinforcementOfficer::PlanReinforcement(const tAIPlan& plan)
{
    fShieldMask = 0;
    float time = tArcTracker::kNever;
    int32_t sector = fTracker->Start(fShipID, Key(plan.fOption, plan.fTargetID), &time);
    if (sector < 0)
        return;
    fShieldMask |= BitOfSector(sector);
    // time is when the current sector ends. At bearing 600, turning 300 a second, sector 0 ends
    // (682) after 0.28, under 0.5, so sector 1 joins; it lasts 4.5 more, and the walk stops with
    // mask 1 + 32 = 33.
    for (int32_t step = 0; time < kLookAhead && step < kMaxSectorSteps; ++step) {
        float stay = tArcTracker::kNever;
        sector = fTracker->Advance(&stay);
        if (sector >= 0)
            fShieldMask |= BitOfSector(sector);
        time += stay;
    }
}

bool tAIShieldReinforcementOfficer::AddEnergy(float amount)
{
    tEnergyRequest::AddEnergy(amount);
    return true;
}

void tAIShieldReinforcementOfficer::OnEnergyDistributed()
{
    // Taken before the group check, so energy given to a ship without shields is dropped instead
    // of adding to the next share.
    const float energy = TakeEnergy();
    tEntityShip* ship = ShipOf(fShipID);
    tShieldGroup* group = ShieldsOf(ship);
    if (group == nullptr)
        return;
    if (energy > 0.0f) {
        for (const int32_t sector : kSwitchOrder) {
            const int32_t kind = kFirstShieldKind + ShieldOfSector(sector);
            if ((fShieldMask & BitOfSector(sector)) != 0)
                group->ReinforceShield(kind);
            else
                group->UnreinforceShield(kind);
        }
    }
    ship->GetSystems()->SetGeneralReinforcement(energy);
    NotePanelOperation();
}

tAIDefensiveOfficer::tAIDefensiveOfficer(tAIManager& manager, int32_t shipID)
    : tAIShieldReinforcementOfficer(manager, shipID)
{
}

void tAIDefensiveOfficer::Act(const tAIPlan& plan, int32_t threatId)
{
    (void)plan;
    // The flag is set only once a shield group was found, so a ship without one is tried again at
    // the next act.
    if (fShieldsRaised == 0) {
        if (tShieldGroup* group = ShieldsOf(ShipOf(fShipID))) {
            group->SetAIMode();
            NotePanelOperation();
            fShieldsRaised = 1;
        }
    }
    fThreatID = threatId;
}

int32_t tAIDefensiveOfficer::GetOwnFacing() const
{
    if (ShipOf(fShipID) == nullptr || ShipOf(fThreatID) == nullptr)
        return 0;
    return std::max(Tracker().ArcOfEntity(fShipID, fThreatID), 0);
}

int32_t tAIDefensiveOfficer::GetThreatFacing() const
{
    if (ShipOf(fShipID) == nullptr || ShipOf(fThreatID) == nullptr)
        return 0;
    return std::max(Tracker().ArcOfEntity(fThreatID, fShipID), 0);
}

float tAIDefensiveOfficer::GetOptionScore(const tAIPlan& plan, int32_t target)
{
    (void)target;
    if (fThreatID == -1)
        return 0.0f;
    // Options asked within one frame share the scoring of the first call, made with that call's
    // plan. fShieldsDown is read afterwards because Score refreshes it.
    Score(plan);
    if (fShieldsDown != 0)
        return 0.0f;
    return fOptionScores[static_cast<std::size_t>(std::clamp(plan.fOption, 0, kPlans - 1))];
}

float tAIDefensiveOfficer::Weighted(int32_t sector) const
{
    const auto at = [this](int32_t k) {
        return static_cast<float>(fShields[static_cast<std::size_t>((k % kSectors + kSectors) % kSectors)]);
    };
    const float own = at(sector);
    if (!(own > 0.0f))
        return own;
    // An own strength of 10 between 0 and 40 gives 10 + 0 + 2.5 = 12.5, so a strong neighbour
    // cannot hide a weak shield.
    return own + std::min(at(sector - 1) / 4.0f, own / 4.0f) + std::min(at(sector + 1) / 4.0f, own / 4.0f);
}

void tAIDefensiveOfficer::Score(const tAIPlan& plan)
{
    const double now = fAI.FlightPaths().FrameMicros();
    if (now == fLastScoring)
        return;
    // Stamped and cleared before the checks, so a frame that fails one keeps four zeros and the
    // chance is not tried again for the next option.
    fLastScoring = now;
    fOptionScores.fill(0.0f);
    if (fWeight < kMinimumWeight || !ActsByChance(fAI.Random().Sequence()))
        return;
    tEntityShip* ship = ShipOf(fShipID);
    if (ship == nullptr || ShipOf(fThreatID) == nullptr)
        return;
    if (!(Forecasts().RangeAt(0.0f, Key(plan.fOption, fThreatID)) <= kScoringReach))
        return;
    tShipSystems* set = ship->GetSystems();
    bool down = true;
    for (int32_t sector = 0; sector < kSectors; ++sector) {
        const float strength = set != nullptr ? set->GetShieldFacingStrength(ShieldOfSector(sector)) : 0.0f;
        // The cut to whole numbers makes a strength below 1 count as down.
        fShields[static_cast<std::size_t>(sector)] = static_cast<int32_t>(strength);
        down = down && fShields[static_cast<std::size_t>(sector)] == 0;
    }
    fShieldsDown = down ? 1 : 0;
    if (down)
        return;
    const int32_t facing = GetOwnFacing();
    const float own = Weighted(facing);
    // -1 marks an empty facing sector; the scaling at the end skips it, so it stays worse than the
    // 0 of an unrated option.
    fOptionScores[2] = own <= kNoStrength ? -1.0f : own;
    float best = own;
    // Turning one way brings the lower sectors round, the other way the higher ones.
    for (const auto& [option, way] : {std::pair{1, -1}, std::pair{3, 1}}) {
        float divisor = 1.0f;
        float& score = fOptionScores[static_cast<std::size_t>(option)];
        for (int32_t j = 1; j <= 3; ++j) {
            // Each step further adds a quarter to the divisor, and an empty sector adds a whole 1
            // for those behind it: after an empty first step a 45 counts 45 / 2.25 = 20. The index
            // runs from -3 to 8 and Weighted wraps it.
            const float v = Weighted(facing + way * j) / divisor;
            if (v <= kNoStrength)
                divisor += 1.0f;
            best = std::max(best, v);
            score = std::max(score, v);
            divisor += 0.25f;
        }
    }
    if (best > 0.0f)
        for (float& score : fOptionScores)
            if (score > 0.0f)
                score /= best;
}

}  // namespace nAI
