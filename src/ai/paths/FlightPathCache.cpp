/*
 * Finds or makes the flight paths kept in the entities' AI records and keeps them current. Store
 * finds an entity's record and its path store; GetShipFlightPath then picks the manoeuvre's slot
 * and rebuilds the path if the frame reading has moved, while invalidation rebuilds regardless of
 * the reading. The store owns the paths behind the returned pointers.
 */
#include "ai/paths/FlightPathCache.h"

#include "ai/paths/RelativeFlightPath.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"

namespace nAI {

// Defined here, where RelativeFlightPath.h completes the path type: the header only declares it,
// and unique_ptr needs the whole type to destroy it.
tRelativeBlock::tRelativeBlock() = default;
tRelativeBlock::~tRelativeBlock() = default;
tFlightPathStore::tFlightPathStore() = default;
tFlightPathStore::~tFlightPathStore() = default;

tFlightPathCache::tFlightPathCache(tEntityMgr& entities, tAIDataSlots& slots) : fEntities(entities), fSlots(slots) {}

double tFlightPathCache::FrameMicros() const
{
    return fEntities.RealMicros();
}

tFlightPathStore* tFlightPathCache::Store(int32_t entity, bool create)
{
    tEntity* owner = fEntities.GetEntity(entity);
    // create decides only about the record: an entity that already has one gets a store even when
    // create is false.
    if (owner == nullptr || (!create && owner->GetAIData() == nullptr))
        return nullptr;
    tAIData* record = fSlots.GetAIData(entity, true, fEntities.GameSeconds());
    if (record == nullptr)
        return nullptr;
    // The cache alone gives a record its paths, and always as a store.
    auto* store = static_cast<tFlightPathStore*>(record->GetFlightPaths());
    if (store == nullptr) {
        auto made = std::make_unique<tFlightPathStore>();
        store = made.get();
        record->SetFlightPaths(std::move(made));
    }
    return store;
}

tShipFlightPath* tFlightPathCache::GetShipFlightPath(int32_t entity, uint32_t variant, uint32_t manoeuvre, bool create)
{
    if (manoeuvre > kManoeuvreToTargetToo)
        return nullptr;
    tFlightPathStore* store = Store(entity, create);
    if (store == nullptr)
        return nullptr;
    // Manoeuvre 5 turns towards the target as 0 does and shares its slot.
    std::unique_ptr<tShipFlightPath>& slot = store->fOwn[manoeuvre == kManoeuvreToTargetToo ? 0 : manoeuvre];
    // A slot holds one path, so asking for another variant, or for 5 after 0, destroys the old
    // path and leaves earlier pointers to it dangling. The horizon is not compared; a path keeps
    // the one it was made with.
    if (slot == nullptr || slot->GetSpeedVariant() != variant || slot->GetManoeuvre() != manoeuvre)
        slot = std::make_unique<tShipFlightPath>(entity, variant, manoeuvre, fHorizon);
    slot->Rebuild(*this);
    return slot.get();
}

void tFlightPathCache::InvalidatePaths(int32_t entity)
{
    // Raised before the store lookup, so that a kept sight goes stale even when the entity has no
    // paths.
    ++fGeneration;
    tFlightPathStore* store = Store(entity, false);
    if (store == nullptr)
        return;
    for (std::unique_ptr<tShipFlightPath>& path : store->fOwn) {
        if (path != nullptr)
            path->Invalidate(*this);
    }
}

void tFlightPathCache::ForgetPaths(int32_t entity)
{
    InvalidatePaths(entity);
    tFlightPathStore* store = Store(entity, false);
    if (store == nullptr)
        return;
    // Only the paths go; the blocks keep their other fields.
    for (tRelativeBlock& block : store->fRelative)
        for (std::unique_ptr<tRealitiveFlightPath>& path : block.fPaths)
            path.reset();
    store->fFixedPoint.reset();
}

float tFlightPathCache::Distance(int32_t a, int32_t b) const
{
    return fEntities.SurfaceDistanceByID(a, b);
}

}  // namespace nAI
