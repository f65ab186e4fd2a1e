#pragma once
// The score server's one-way base bookkeeping after a battle: a ship of a character's
// side that is a base is placed (score server procedure 4), a base is removed from its
// hex (procedure 5).
//
// Bodies: place: the character's and the ship's ids nested, the base type (u32).
// Remove: the hex nested, the base type and the empire (u32 each). The fields the
// default constructors leave start at 0.
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestPlaceBase : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestPlaceBase, ".?AVtRequestPlaceBase@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tRequestPlaceBase() : tStreamable(kVersion) {}
    tRequestPlaceBase(const nDatabase::tID& characterID, const nDatabase::tID& shipID, uint32_t baseType)
        : tStreamable(kVersion),
          fCharacterID(characterID),
          fShipID(shipID),
          fBaseType(baseType)
    {
    }
    ~tRequestPlaceBase() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    const nDatabase::tID& GetShipID() const { return fShipID; }
    uint32_t GetBaseType() const { return fBaseType; }

private:
    nDatabase::tID fCharacterID;
    nDatabase::tID fShipID;
    uint32_t fBaseType = 0;
};

class tRequestRemoveBase : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestRemoveBase, ".?AVtRequestRemoveBase@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tRequestRemoveBase() : tStreamable(kVersion) {}
    tRequestRemoveBase(const tCompressedPosition& position, uint32_t baseType, uint32_t empire)
        : tStreamable(kVersion),
          fPosition(position),
          fBaseType(baseType),
          fEmpire(empire)
    {
    }
    ~tRequestRemoveBase() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const tCompressedPosition& GetPosition() const { return fPosition; }
    uint32_t GetBaseType() const { return fBaseType; }
    uint32_t GetEmpire() const { return fEmpire; }

private:
    tCompressedPosition fPosition;
    uint32_t fBaseType = 0;
    uint32_t fEmpire = 0;
};

}  // namespace nStoredProcedureArguments
