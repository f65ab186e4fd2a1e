#pragma once
// Asks whether prepared missions exist (database procedure 50): by a character's id or
// by the id of a prepared-missions record. The answer says whether one matches.
//
// Body after the request header: the id nested, by-character (bool). Answer after the
// result: exists (bool). Version 0; another version reads no field and is reported.
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tExistPreparedMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tExistPreparedMissionRequest, ".?AVtExistPreparedMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kSource = "ExistPreparedMissionRequest";
    static constexpr int kUnknownVersionLine = 111;

    class tExistPreparedMissionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tExistPreparedMissionResponse,
                     ".?AVtExistPreparedMissionResponse@tExistPreparedMissionRequest@nStoredProcedureArguments@@")

        tExistPreparedMissionResponse();
        ~tExistPreparedMissionResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        bool GetExists() const { return fExists; }
        void SetExists(bool exists) { fExists = exists; }

    private:
        bool fExists = false;
    };

    tExistPreparedMissionRequest();
    tExistPreparedMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                 const nDatabase::tID& id, bool byCharacterID);
    ~tExistPreparedMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetID() const { return fID; }
    bool GetByCharacterID() const { return fByCharacterID; }

private:
    nDatabase::tID fID;
    bool fByCharacterID = false;
};

}  // namespace nStoredProcedureArguments
