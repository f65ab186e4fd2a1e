#pragma once
// Writes a changed prepared-missions record back (database procedure 52); the record
// carries its id. The answer is its result only.
//
// Body after the request header: the prepared missions nested. Version 0; another
// version reads no field and is reported.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tUpdatePreparedMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tUpdatePreparedMissionRequest, ".?AVtUpdatePreparedMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kSource = "UpdatePreparedMissionRequest";
    static constexpr int kUnknownVersionLine = 102;

    class tUpdatePreparedMissionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tUpdatePreparedMissionResponse,
                     ".?AVtUpdatePreparedMissionResponse@tUpdatePreparedMissionRequest@nStoredProcedureArguments@@")
    };

    tUpdatePreparedMissionRequest();
    tUpdatePreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                  const tPreparedMissions& preparedMissions);
    ~tUpdatePreparedMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tPreparedMissions& GetPreparedMissions() { return fPreparedMissions; }
    const tPreparedMissions& GetPreparedMissions() const { return fPreparedMissions; }

private:
    tPreparedMissions fPreparedMissions;
};

}  // namespace nStoredProcedureArguments
