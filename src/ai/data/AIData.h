#pragma once
// The AI's record of one entity (tAIData), made the first time AI code asks for it
// (tAIDataSlots::GetAIData) and kept by the entity (tEntity::SetAIData), which deletes it
// with itself. It holds the entity's predicted flight paths and the drone officer's
// mark, and it keeps its slot in the slot table for as long as it lives.
//
// The slot table (100 slots) hands the records out and reclaims idle ones: the more
// slots are used, the more often and the more of them (by the used count: at 90 or more
// up to 5 every 0.1 s, at 75 up to 3 every 0.25 s, at 50 one every 0.75 s and only
// transient ones; below 50 the settings stay). A reclaimed record is deleted and the
// entity's next GetAIData makes a new one. Times are game seconds, given by the caller.
#include "entity/core/ETrait.h"

#include <array>
#include <cstdint>
#include <memory>

class tEntityMgr;

namespace nAI {

class tAIDataSlots;

// The base of the entity's predicted flight paths kept in its AI record.
class tAIFlightPaths {
public:
    virtual ~tAIFlightPaths() = default;
};

class tAIData : public tETrait {
public:
    tAIData(tAIDataSlots* slots, uint8_t slot, int32_t entity);
    // Frees the slot (while the table exists) and deletes the flight paths.
    ~tAIData() override;

    const char* GetName() const override { return "AIData"; }

    uint8_t GetSlot() const { return fSlot; }
    int32_t GetEntityID() const { return fEntityID; }
    tAIFlightPaths* GetFlightPaths() const { return fFlightPaths.get(); }
    void SetFlightPaths(std::unique_ptr<tAIFlightPaths> paths) { fFlightPaths = std::move(paths); }

    // Set by the drone officer once it has launched at the entity.
    uint8_t fMark = 0;

private:
    friend class tAIDataSlots;
    tAIDataSlots* fSlots;
    uint8_t fSlot;
    int32_t fEntityID;
    std::unique_ptr<tAIFlightPaths> fFlightPaths;
};

class tAIDataSlots {
public:
    static constexpr int32_t kSlots = 100;
    static constexpr uint8_t kNoSlot = 255;
    static constexpr float kIdleSeconds = 0.5f;

    struct tSlot {
        bool fTransient = false;
        float fLastUse = 0.0f;  // game seconds
        int32_t fEntity = -1;   // -1: free
        tAIData* fRecord = nullptr;
    };

    // The records are the entities' of world.
    explicit tAIDataSlots(tEntityMgr& world);
    // The records still alive stay with their entities, without a slot.
    ~tAIDataSlots();
    tAIDataSlots(const tAIDataSlots&) = delete;
    tAIDataSlots& operator=(const tAIDataSlots&) = delete;

    // The entity's record, stamped now (and no longer transient unless transient is
    // set); a new one in a free slot when it has none. Null when the entity does not
    // exist, carries a record that is not the AI's, or no slot is free (traced once until
    // a slot frees).
    tAIData* GetAIData(int32_t entity, bool transient, double now);
    // The first free slot, taken for entity (kNoSlot for -1 or when none is free).
    uint8_t AllocateSlot(int32_t entity, bool transient, double now);
    // Marks a used slot free (nothing for a free one or one outside the table).
    void FreeSlot(uint8_t slot);
    // Deletes up to batch records idle for more than 0.5 s: transient ones first, then,
    // unless flaggedOnly, any.
    void ReclaimSlots(int32_t batch, bool flaggedOnly, double now);
    // The frame's reclaim pass, when due by the current settings.
    void Update(double now);
    // Every slot free (the records alive keep their entities, without a slot).
    void Reset();

    int32_t UsedCount() const { return static_cast<int32_t>(fUsed); }
    float ReclaimInterval() const { return fInterval; }
    int32_t ReclaimBatch() const { return fBatch; }
    bool FlaggedOnly() const { return fFlaggedOnly; }
    const tSlot& Slot(int32_t index) const { return fSlots[index]; }

private:
    void Retune();
    // Deletes the slot's record (its destructor frees the slot), else frees the slot.
    void Reclaim(int32_t index);

    tEntityMgr& fWorld;
    float fLastReclaim = 0.0f;
    float fInterval = 0.0f;
    uint8_t fBatch = 0;
    bool fFlaggedOnly = true;
    uint32_t fUsed = 0;
    bool fFullTraced = false;
    std::array<tSlot, kSlots> fSlots{};
};

}  // namespace nAI
