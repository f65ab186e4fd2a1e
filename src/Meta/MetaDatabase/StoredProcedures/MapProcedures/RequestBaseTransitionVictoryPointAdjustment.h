/*
 * Describes one base change as four values and streams them without a return header. It derives
 * from tStreamable directly, so it has no place for a return address and the sender gets no answer
 * through it. The operation tells the receiver which way to apply the change; the other three
 * fields have the same layout in both cases.
 */
#pragma once
// A base placed (operation 0) or removed (1) changes the victory points of its hex and
// the neighbouring ones that its empire controls: one-way, to the map server (14).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestBaseTransitionVictoryPointAdjustment : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestBaseTransitionVictoryPointAdjustment,
                 ".?AVtRequestBaseTransitionVictoryPointAdjustment@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // The base class has to be given kVersion in each constructor, since it has no knowledge of
    // this class's constant.
    tRequestBaseTransitionVictoryPointAdjustment() : nDataStore::tStreamable(kVersion) {}
    tRequestBaseTransitionVictoryPointAdjustment(const tHexPoint& hex, uint32_t baseType, uint32_t empire,
                                                 uint32_t operation)
        : nDataStore::tStreamable(kVersion),
          fHex(hex),
          fBaseType(baseType),
          fEmpire(empire),
          fOperation(operation)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The hex goes first, as two 4-byte numbers, then three 4-byte values. A removal therefore
        // ends in 01 00 00 00, a placement in four zero bytes.
        WriteFields(output, fHex, fBaseType, fEmpire, fOperation);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fHex, fBaseType, fEmpire, fOperation); }

    const tHexPoint& GetHex() const { return fHex; }
    tHexPoint& GetHex() { return fHex; }
    void SetHex(const tHexPoint& hex) { fHex = hex; }
    // One of the single-bit base types.
    uint32_t GetBaseType() const { return fBaseType; }
    void SetBaseType(uint32_t baseType) { fBaseType = baseType; }
    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }
    uint32_t GetOperation() const { return fOperation; }
    void SetOperation(uint32_t operation) { fOperation = operation; }

    // These values travel in the body, so sender and receiver must agree on them; renumbering one
    // side turns placements into removals.
    static constexpr uint32_t kPlaced = 0;
    static constexpr uint32_t kRemoved = 1;

private:
    tHexPoint fHex;
    uint32_t fBaseType = 0;
    uint32_t fEmpire = 0;
    // The default equals kPlaced, so a request whose operation was not set reads as a placement.
    uint32_t fOperation = 0;
};

}  // namespace nStoredProcedureArguments
