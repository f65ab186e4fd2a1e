/*
 * Sends a change to one hex in two layers: the outer record says which attribute, which direction
 * and where, and the nested tPlayLoad says how much and under what condition. The payload is a
 * streamable of its own, so its fields are written by its own WriteBody when the outer record
 * reaches it. Neither layer holds a return address, so the sender learns nothing about whether the
 * change was made.
 */
#pragma once
// Changes one attribute of a hex (the map server carries out only 3, victory points):
// one-way, to the map server (13). The payload names the amount, the political action
// (1) and the empire that must control the hex.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestChangeHexAttribute : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestChangeHexAttribute, ".?AVtRequestChangeHexAttribute@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tPlayLoad : public nDataStore::tStreamable {
        QV_CLASS_KEY(tPlayLoad, ".?AVtPlayLoad@tRequestChangeHexAttribute@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tPlayLoad() : nDataStore::tStreamable(kVersion) {}
        // All three arguments are uint32_t, so swapped values compile without a complaint.
        tPlayLoad(uint32_t amount, uint32_t politicalAction, uint32_t empire)
            : nDataStore::tStreamable(kVersion),
              fAmount(amount),
              fPoliticalAction(politicalAction),
              fEmpire(empire)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            // Twelve bytes in all. A default payload gives 00000000 00000000 FEFFFFFF.
            WriteFields(output, fAmount, fPoliticalAction, fEmpire);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fAmount, fPoliticalAction, fEmpire); }

        // The amount has no sign, so the direction lies in the outer operation: to take 5 points
        // away, send amount 5 with operation 1, not -5.
        uint32_t GetAmount() const { return fAmount; }
        void SetAmount(uint32_t amount) { fAmount = amount; }
        uint32_t GetPoliticalAction() const { return fPoliticalAction; }
        void SetPoliticalAction(uint32_t politicalAction) { fPoliticalAction = politicalAction; }
        uint32_t GetEmpire() const { return fEmpire; }
        void SetEmpire(uint32_t empire) { fEmpire = empire; }

    private:
        uint32_t fAmount = 0;
        uint32_t fPoliticalAction = 0;
        // Differs from the 0 of the other fields, so a payload whose empire was not set does not
        // name empire 0.
        uint32_t fEmpire = 0xFFFFFFFEu;
    };

    tRequestChangeHexAttribute() : nDataStore::tStreamable(kVersion) {}
    tRequestChangeHexAttribute(uint32_t attribute, uint32_t operation, const tPlayLoad& payLoad, const tHexPoint& hex)
        : nDataStore::tStreamable(kVersion),
          fAttribute(attribute),
          fOperation(operation),
          fPayLoad(payLoad),
          fHex(hex)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The payload stands between the operation and the hex. ReadFields must name the four in
        // this order, or the hex would be read out of the payload's bytes.
        WriteFields(output, fAttribute, fOperation, fPayLoad, fHex);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fAttribute, fOperation, fPayLoad, fHex); }

    uint32_t GetAttribute() const { return fAttribute; }
    void SetAttribute(uint32_t attribute) { fAttribute = attribute; }
    // 0 adds the amount, 1 subtracts it.
    uint32_t GetOperation() const { return fOperation; }
    void SetOperation(uint32_t operation) { fOperation = operation; }
    const tPlayLoad& GetPayLoad() const { return fPayLoad; }
    // Lets a caller change one payload field in place, without building a new payload for
    // SetPayLoad.
    tPlayLoad& GetPayLoad() { return fPayLoad; }
    void SetPayLoad(const tPlayLoad& payLoad) { fPayLoad = payLoad; }
    const tHexPoint& GetHex() const { return fHex; }
    tHexPoint& GetHex() { return fHex; }
    void SetHex(const tHexPoint& hex) { fHex = hex; }

private:
    // The default 0 is not the victory point attribute, so a default request has to be given 3
    // before the map server acts on it.
    uint32_t fAttribute = 0;
    uint32_t fOperation = 0;
    tPlayLoad fPayLoad;
    tHexPoint fHex;
};

}  // namespace nStoredProcedureArguments
