#pragma once
// Asks the ship server (procedure 8) for a new ship for a character: of the empire the
// character serves, within a BPV window that the empire's economy may scale. The
// answer is its result only.
//
// Body after the request header: the character's id nested, the political control,
// the minimum and the maximum BPV (u32 each), the economic-bonus flag (u8). The value
// constructor takes the BPV limits before the political control.
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestAssignShip : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRequestAssignShip, ".?AVtRequestAssignShip@nStoredProcedureArguments@@")

    class tRequestAssignShipResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tRequestAssignShipResponse,
                     ".?AVtRequestAssignShipResponse@tRequestAssignShip@nStoredProcedureArguments@@")
    };

    tRequestAssignShip();
    tRequestAssignShip(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                       const nDatabase::tID& characterID, uint32_t minimumBPV, uint32_t maximumBPV,
                       uint32_t politicalControl, uint8_t empireEconomicBonus);
    ~tRequestAssignShip() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    uint32_t GetPoliticalControl() const { return fPoliticalControl; }
    uint32_t GetMinimumBPV() const { return fMinimumBPV; }
    uint32_t GetMaximumBPV() const { return fMaximumBPV; }
    uint8_t GetEmpireEconomicBonus() const { return fEmpireEconomicBonus; }

private:
    nDatabase::tID fCharacterID;
    uint32_t fPoliticalControl = 0;
    uint32_t fMinimumBPV = 0;
    uint32_t fMaximumBPV = 0;
    uint8_t fEmpireEconomicBonus = 0;
};

}  // namespace nStoredProcedureArguments
