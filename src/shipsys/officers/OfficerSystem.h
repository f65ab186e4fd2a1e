#pragma once
// The common base of a ship's seven officers: a repairable system of one box with a
// rank (0 to 5, 3 at first) that scales what the officer does, a state and a name. The
// name is drawn at construction from the string table's variants of the ship's race
// name followed by the officer's title, with the set-up draw of the services, so that
// every machine names a ship's officers alike.
#include "Vantor/Base/String/String.h"
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;

class tOfficerSystem : public tRepairableShipSystem {
public:
    static constexpr int32_t kDefaultRank = 3;
    static constexpr int32_t kHighestRank = 5;

    // The title that follows the race name in the name tag, by officer kind; null for
    // another kind.
    static const char* TitleOf(int32_t kind);

    ~tOfficerSystem() override = default;

    // The repairable fields, then the rank (complete and state streams).
    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    virtual void SetOfficerRank(int32_t rank);
    virtual int32_t GetOfficerRank() const;
    virtual void SetOfficerState(int32_t state);
    virtual int32_t GetOfficerState() const;
    // The rank's value in the local player's rank-value table; 0 for a rank outside
    // 0 to 5 or without services.
    virtual int32_t GetRankValue() const;
    virtual void SetOfficerName(const tString& name);
    virtual const tString& GetOfficerName() const;

protected:
    // One box whatever the descriptor says; kind is one of the seven officer kinds.
    tOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, int32_t kind);

    int32_t fOfficerRank = kDefaultRank;
    int32_t fOfficerState = 0;
    tString fOfficerName;
};
