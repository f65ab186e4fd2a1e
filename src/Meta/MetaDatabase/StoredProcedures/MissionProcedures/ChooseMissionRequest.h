#pragma once
// The missions offered to a player and the player's choice. The mission server pushes
// the list one-way (client procedure 4) to the player the missions were prepared for,
// and with its return address and drafted set to each human it drafts into a chosen
// mission. The choice travels back as the answer, also sent unasked as the start of
// the mission server's procedure 3.
//
// Current version 2, after the request header: the selections (u32 count, each nested:
// description string, selectable bool), the response wait (u32 milliseconds), drafted
// (bool). Version 1 lacks drafted, version 0 also the wait (45000); another version
// reads no field and is reported. Answer after the result: choice (i32: an index, -1
// none, -2 busy), the character's id nested, accepted (bool).
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {

class tChooseMissionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tChooseMissionRequest, ".?AVtChooseMissionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 2;
    static constexpr uint32_t kDefaultResponseWait = 45000;
    static constexpr const char* kSource = "ChooseMissionRequest";
    static constexpr int kUnknownVersionLine = 195;

    // One entry of the list: its text and whether the player may choose it.
    class tMissionSelection : public nDataStore::tStreamable {
        QV_CLASS_KEY(tMissionSelection, ".?AVtMissionSelection@tChooseMissionRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;
        // An empty description and the flag.
        static constexpr uint32_t kLeastBodySize = 5;

        tMissionSelection() : tStreamable(kVersion) {}
        tMissionSelection(std::string description, bool selectable);
        tMissionSelection(const tMissionSelection& other) = default;
        tMissionSelection& operator=(const tMissionSelection& other) = default;
        ~tMissionSelection() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        const std::string& GetDescription() const { return fDescription; }
        bool GetSelectable() const { return fSelectable; }

    private:
        std::string fDescription;
        bool fSelectable = false;
    };

    class tChooseMissionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tChooseMissionResponse,
                     ".?AVtChooseMissionResponse@tChooseMissionRequest@nStoredProcedureArguments@@")

        static constexpr int32_t kNoChoice = -1;
        static constexpr int32_t kBusy = -2;

        tChooseMissionResponse();
        tChooseMissionResponse(int32_t choice, const nDatabase::tID& characterID, bool accepted);
        ~tChooseMissionResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        int32_t GetChoice() const { return fChoice; }
        const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
        bool GetAccepted() const { return fAccepted; }

    private:
        int32_t fChoice = kNoChoice;
        nDatabase::tID fCharacterID;
        bool fAccepted = true;
    };

    using tSelections = std::vector<tMissionSelection>;

    tChooseMissionRequest();
    tChooseMissionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                          const tSelections& selections, uint32_t responseWait, bool drafted);
    ~tChooseMissionRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tSelections& GetMissionSelections() { return fMissionSelections; }
    const tSelections& GetMissionSelections() const { return fMissionSelections; }
    uint32_t GetResponseWait() const { return fResponseWait; }
    void SetResponseWait(uint32_t milliseconds) { fResponseWait = milliseconds; }
    bool GetDrafted() const { return fDrafted; }
    void SetDrafted(bool drafted) { fDrafted = drafted; }

private:
    tSelections fMissionSelections;
    uint32_t fResponseWait = kDefaultResponseWait;
    bool fDrafted = false;
};

}  // namespace nStoredProcedureArguments
