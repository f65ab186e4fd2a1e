// Ship state records as the campaign stores and peers send them, through the records'
// round trip (StreamableRoundTrip.h); the record's own operations run on what was read
// (on copies where they change it).
#include "FuzzSupport.h"
#include "StreamableRoundTrip.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "shipsys/records/StoresState.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Matches the six numbered cases of Make plus its default; a class added to that switch needs this
// count raised with it.
constexpr uint32_t kClassCount = 7;

// Maps an index to an empty record of one class. Index 6, like anything above it, falls to the
// default and gives a tStoresState.
std::unique_ptr<nDataStore::tStreamable> Make(uint32_t index)
{
    switch (index) {
    case 0:
        return std::make_unique<tDamageState>();
    case 1:
        return std::make_unique<tOfficer>();
    case 2:
        return std::make_unique<tOfficerList>();
    case 3:
        return std::make_unique<tStoresState::tFighterInfo>();
    case 4:
        return std::make_unique<tStoresState::tItemRates>();
    case 5:
        return std::make_unique<tStoresState::tMissileInfo>();
    default:
        return std::make_unique<tStoresState>();
    }
}

// Takes the record by value, so the setters and moves below change a copy and not the object in
// the round trip.
void ExerciseMissiles(tStoresState::tMissileInfo info, uint8_t knob)
{
    nFuzz::Observe(uint64_t(info.TotalMissiles()));
    nFuzz::Observe(uint64_t(info.MissileCapacity()));
    nFuzz::Observe(uint64_t(info.FullLoadCount()));
    nFuzz::Observe(info.GetTotalRacks());
    const tStoresState::tItemRates rates;
    nFuzz::Observe(uint64_t(info.MissileReloadCost(rates)));
    // The knob is shifted to -128 to 127, so counts below zero are tried too: a knob of 7 asks for
    // -121, then picks ammo type 3 and reload multiple 2.
    nFuzz::Observe(uint64_t(info.AddMissiles(int32_t(knob) - 128)));
    info.SetAmmoType(knob % 2 != 0 ? 3 : 0);
    info.SetReloadMultiple(knob % 5);
    info.MoveLoadedToStore();
    info.SwitchToTotals();
    info.SwitchToPerMount();
    nFuzz::Observe(uint64_t(info.TotalMissiles()));
}

// Picks the operations by the object's dynamic type. tOfficer and tFighterInfo have no branch
// here.
void Exercise(nDataStore::tStreamable& object, uint8_t knob)
{
    if (auto* damage = dynamic_cast<tDamageState*>(&object)) {
        int32_t total = 0;
        int32_t intact = 0;
        // The fraction may be negative or above 1 (boxes beyond the maximum): observed by
        // its bits, as no unsigned value holds it.
        nFuzz::Observe(std::bit_cast<uint64_t>(damage->DamageFraction(&total, &intact)));
        // Each count is widened before adding, so negative or huge values wrap as unsigned instead
        // of overflowing a signed sum.
        nFuzz::Observe(uint64_t(total) + uint64_t(intact) + damage->IsValid());
    } else if (auto* officers = dynamic_cast<tOfficerList*>(&object)) {
        nFuzz::Observe(officers->IsValid());
    } else if (auto* rates = dynamic_cast<tStoresState::tItemRates*>(&object)) {
        // front() needs at least one entry, and a record just read may hold none.
        if (!rates->fFighterTypes.empty()) {
            std::string name = rates->fFighterTypes.front().fName;
            uint32_t value = 0;
            // The step is -1, 0 or 1: a knob of 5 gives 1.
            nFuzz::Observe(rates->StepFighterType(name, value, int(knob % 3) - 1));
            nFuzz::Observe(rates->ScaledFighterCost(name, value));
            nFuzz::Observe(value);
        }
    } else if (auto* missiles = dynamic_cast<tStoresState::tMissileInfo*>(&object)) {
        ExerciseMissiles(*missiles, knob);
    } else if (auto* stores = dynamic_cast<tStoresState*>(&object)) {
        nFuzz::Observe(stores->IsValid());
        // Runs whatever IsValid returned, as that result is only observed.
        ExerciseMissiles(stores->GetMissileInfo(), knob);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last input byte is the knob, though the round trip gets it too.
    nFuzz::RoundTripStreamable(data, size, kClassCount, Make,
                               [&](nDataStore::tStreamable& first) { Exercise(first, data[size - 1]); });
    return 0;
}
