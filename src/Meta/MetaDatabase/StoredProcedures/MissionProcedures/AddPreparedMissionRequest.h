#pragma once
// Stores a character's prepared missions (database procedure 51); with only-if-none set
// the database refuses when the character has some already. The answer carries the
// stored record with its new id, or an empty one when refused.
//
// Body after the request header: the prepared missions nested, then only-if-none
// (bool). Version 0; another version reads no field and is reported.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PreparedMissionsAnswer.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tAddPreparedMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tAddPreparedMissionRequest, ".?AVtAddPreparedMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kSource = "AddPreparedMissionRequest";
    static constexpr int kUnknownVersionLine = 127;

    class tAddPreparedMissionResponse : public tPreparedMissionsAnswer {
        QV_CLASS_KEY(tAddPreparedMissionResponse,
                     ".?AVtAddPreparedMissionResponse@tAddPreparedMissionRequest@nStoredProcedureArguments@@")
    };

    tAddPreparedMissionRequest();
    tAddPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                               const tPreparedMissions& preparedMissions, bool onlyIfNone);
    ~tAddPreparedMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tPreparedMissions& GetPreparedMissions() { return fPreparedMissions; }
    const tPreparedMissions& GetPreparedMissions() const { return fPreparedMissions; }
    bool GetOnlyIfNone() const { return fOnlyIfNone; }

private:
    tPreparedMissions fPreparedMissions;
    bool fOnlyIfNone = false;
};

}  // namespace nStoredProcedureArguments
