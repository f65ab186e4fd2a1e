#pragma once
// Removes prepared missions (database procedure 54): a temporary record by its id, or
// a character's by the character's id. The mission server sends it without a return
// address, setting the two fields on a default record.
//
// Body after the request header: by-character (bool) first, then the id nested; the
// value constructor takes the id first. Version 0; another version reads no field and
// is reported.
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tKillPreparedMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tKillPreparedMissionRequest, ".?AVtKillPreparedMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kSource = "KillPreparedMissionRequest";
    static constexpr int kUnknownVersionLine = 104;

    class tKillPreparedMissionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tKillPreparedMissionResponse,
                     ".?AVtKillPreparedMissionResponse@tKillPreparedMissionRequest@nStoredProcedureArguments@@")
    };

    tKillPreparedMissionRequest();
    tKillPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                const nDatabase::tID& id, bool byCharacterID);
    ~tKillPreparedMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetID() const { return fID; }
    void SetID(const nDatabase::tID& id) { fID = id; }
    bool GetByCharacterID() const { return fByCharacterID; }
    void SetByCharacterID(bool byCharacterID) { fByCharacterID = byCharacterID; }

private:
    bool fByCharacterID = false;
    nDatabase::tID fID;
};

}  // namespace nStoredProcedureArguments
