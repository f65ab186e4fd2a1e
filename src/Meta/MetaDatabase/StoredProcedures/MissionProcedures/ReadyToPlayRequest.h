#pragma once
// The start signal the mission server sends to each confirming client (status 0: play)
// with the characters of the battle, and the mission-complete report each client sends
// the score server after it (one-way, the nested tResponse).
//
// Current version 1, after the request header: status (u32), the characters' ids (u32
// count, each nested). Version 0 lacks the ids; another version reads no field and is
// reported. The report: the character's id nested, its name (string), was-host (bool),
// the results nested. A non-host's report keeps only its own character's teams.
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {

class tReadyToPlayRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tReadyToPlayRequest, ".?AVtReadyToPlayRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kPlay = 0;
    static constexpr const char* kSource = "ReadyToPlayRequest";
    static constexpr int kUnknownVersionLine = 145;

    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tReadyToPlayRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tResponse();
        // A non-host's results keep only the entries of its own character.
        tResponse(const tMissionCompleteResults& results, const nDatabase::tID& characterID,
                  const std::string& characterName, bool wasHost);
        tResponse(const tResponse& other) = default;
        tResponse& operator=(const tResponse& other) = default;
        ~tResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // Unless the reporter was the host, removes every team entry of another character.
        void KeepOwnResults();

        const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
        const std::string& GetCharacterName() const { return fCharacterName; }
        bool GetWasHost() const { return fWasHost; }
        tMissionCompleteResults& GetMissionCompleteResults() { return fMissionCompleteResults; }
        const tMissionCompleteResults& GetMissionCompleteResults() const { return fMissionCompleteResults; }

    private:
        nDatabase::tID fCharacterID;
        std::string fCharacterName;
        bool fWasHost = false;
        tMissionCompleteResults fMissionCompleteResults;
    };

    tReadyToPlayRequest();
    tReadyToPlayRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t status,
                        const std::vector<nDatabase::tID>& characterIDs);
    ~tReadyToPlayRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetStatus() const { return fStatus; }
    std::vector<nDatabase::tID>& GetCharacterIDs() { return fCharacterIDs; }
    const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fCharacterIDs; }

private:
    uint32_t fStatus = kPlay;
    std::vector<nDatabase::tID> fCharacterIDs;
};

}  // namespace nStoredProcedureArguments
