/*
 * Packs the outcome of one battle into a request and gives it a matching answer type. The sender
 * fills the fields through the long constructor or the setters, and WriteBody puts them after the
 * return header. ReadBody takes them back in the same order, after which the receiver uses the
 * getters. The bytes carry no field names, so the two argument lists must stay identical.
 */
#pragma once
// A finished battle for the map server (23): where it was, its victory level, the
// empire that fought over the hex, the opposing empire and whether only computer
// characters fought. The answer is the result alone.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tProcessBattleRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tProcessBattleRequest, ".?AVtProcessBattleRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Adds no field to tResponse, so a reader learns only the result from it.
    class tProcessBattleRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tProcessBattleRequestResponse,
                     ".?AVtProcessBattleRequestResponse@tProcessBattleRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tProcessBattleRequestResponse() = default;

        void WriteBody(nDataStore::tOutput& output) const override { WriteAfter<nSwitch::tResponse>(output, *this); }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this); }
    };

    tProcessBattleRequest() = default;
    // Victory level and the two empires are neighbouring uint32_t arguments, so the compiler
    // accepts them in a wrong order. Check each call against this list.
    tProcessBattleRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                          const tHexPoint& hex, uint32_t victoryLevel, uint32_t empire, uint32_t opposingEmpire,
                          bool pureAI)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fHex(hex),
          fVictoryLevel(victoryLevel),
          fEmpire(empire),
          fOpposingEmpire(opposingEmpire),
          fPureAI(pureAI)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Hex (3, 4), level 2, empire 1, opposing empire 6 and true give 21 bytes after the
        // header: two times 4 for the hex, three times 4 for the numbers and 1 for the flag.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fHex, fVictoryLevel, fEmpire, fOpposingEmpire,
                                                  fPureAI);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fHex, fVictoryLevel, fEmpire, fOpposingEmpire, fPureAI);
    }

    const tHexPoint& GetHex() const { return fHex; }
    tHexPoint& GetHex() { return fHex; }
    void SetHex(const tHexPoint& hex) { fHex = hex; }
    uint32_t GetVictoryLevel() const { return fVictoryLevel; }
    void SetVictoryLevel(uint32_t victoryLevel) { fVictoryLevel = victoryLevel; }
    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }
    uint32_t GetOpposingEmpire() const { return fOpposingEmpire; }
    void SetOpposingEmpire(uint32_t opposingEmpire) { fOpposingEmpire = opposingEmpire; }
    bool IsPureAI() const { return fPureAI; }
    void SetPureAI(bool pureAI) { fPureAI = pureAI; }

private:
    // Starts as (-1, -1), so a request without a hex does not point at hex (0, 0).
    tHexPoint fHex;
    uint32_t fVictoryLevel = 0;
    // Zero is no marker for "unset" here: a sender that uses the default constructor has to set
    // both empires itself.
    uint32_t fEmpire = 0;
    uint32_t fOpposingEmpire = 0;
    bool fPureAI = false;
};

}  // namespace nStoredProcedureArguments
