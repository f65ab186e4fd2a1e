#pragma once
// Reads a character's prepared missions (database procedure 53): a copy, or the stored
// record held for the asker when for-update is set. The answer carries the record, or
// an empty one when the character has none.
//
// Body after the request header: the character's id nested, for-update (bool). Answer
// after the result: the prepared missions nested. Version 0; another version reads no
// field and is reported.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PreparedMissionsAnswer.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetPreparedMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetPreparedMissionRequest, ".?AVtGetPreparedMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kSource = "GetPreparedMissionRequest";
    static constexpr int kUnknownVersionLine = 126;

    class tGetPreparedMissionResponse : public tPreparedMissionsAnswer {
        QV_CLASS_KEY(tGetPreparedMissionResponse,
                     ".?AVtGetPreparedMissionResponse@tGetPreparedMissionRequest@nStoredProcedureArguments@@")
    };

    tGetPreparedMissionRequest();
    tGetPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                               const nDatabase::tID& characterID, bool forUpdate);
    ~tGetPreparedMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    bool GetForUpdate() const { return fForUpdate; }

private:
    nDatabase::tID fCharacterID;
    bool fForUpdate = false;
};

}  // namespace nStoredProcedureArguments
