#pragma once
// The matched mission pushed to every human of a battle (client procedure 2 for the
// host, 3 for the others), and each client's confirmation naming where it wants the
// start signal.
//
// Body after the request header: the matched mission nested. The ready wait stays
// with the sender: a version-1 stream carries it as a u32 after the mission, a
// version-0 one (what is written) does not and reads as 30000. Another version reads
// no field and is reported, its version left as it came; it is written back as the
// request header alone, under that version.
//
// The confirmation, one-way: accepted (bool), the reply message id (u32), the reply
// address nested, the character's id nested. Without a valid reply address an invalid
// one is written in its place, so that the record still reads back whole.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tPushMatchedMission : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tPushMatchedMission, ".?AVtPushMatchedMission@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kDefaultReadyWait = 30000;
    static constexpr const char* kSource = "PushMatchedMission";
    static constexpr int kUnknownVersionLine = 130;

    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tPushMatchedMission@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tResponse();
        tResponse(const tRefPtr<nSwitch::tAddress>& replyAddress, uint32_t replyMessageID, bool accepted,
                  const nDatabase::tID& characterID);
        tResponse(const tResponse& other) = default;
        tResponse& operator=(const tResponse& other) = default;
        ~tResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        bool GetAccepted() const { return fAccepted; }
        uint32_t GetReplyMessageID() const { return fReplyMessageID; }
        // Empty when none was set.
        const tRefPtr<nSwitch::tAddress>& GetReplyAddress() const { return fReplyAddress; }
        bool HasValidReplyAddress() const { return fReplyAddress.IsValid() && fReplyAddress->IsValid(); }
        const nDatabase::tID& GetCharacterID() const { return fCharacterID; }

    private:
        bool fAccepted = false;
        uint32_t fReplyMessageID = 0;
        tRefPtr<nSwitch::tAddress> fReplyAddress;
        nDatabase::tID fCharacterID;
    };

    tPushMatchedMission();
    tPushMatchedMission(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                        const tMatchedMission& matchedMission, uint32_t readyWait);
    ~tPushMatchedMission() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tMatchedMission& GetMatchedMission() { return fMatchedMission; }
    const tMatchedMission& GetMatchedMission() const { return fMatchedMission; }
    uint32_t GetReadyWait() const { return fReadyWait; }

private:
    tMatchedMission fMatchedMission;
    uint32_t fReadyWait = kDefaultReadyWait;
};

}  // namespace nStoredProcedureArguments
