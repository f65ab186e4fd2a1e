#pragma once
// Test support: the campaign client's fixture over the landed servers in this process
// (tSampleCampaignServers, the servers a test names), the heartbeat clock stepped while
// a test waits, a server asked as a client asks it, the map server's whole map, and alice
// (or a character of any race) created and logged on through the character server by a
// log-on relay of the bench's.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/testing/SampleCampaignServers.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nMetaClientTest {

class ServersInProcessFixture : public MapPanelFixture {
protected:
    static constexpr uint32_t kConnectAnswer = 2;
    static constexpr uint32_t kCreateAnswer = 3;
    static constexpr uint32_t kNoCharacter = 8;
    // The character server's answer for a character on line.
    static constexpr uint32_t kOnLine = 10;
    static constexpr uint32_t kGetClientCharacter = 8;
    static constexpr uint32_t kClientCharacterAnswer = 9;
    static constexpr uint32_t kHeartbeatStepMs = 10;
    // The map server's size and whole-map procedures and their answers' codes.
    static constexpr uint32_t kMapSize = 2;
    static constexpr uint32_t kMapWhole = 3;
    static constexpr uint32_t kMapAnswer = 4;
    static constexpr uint32_t kSizeAnswer = 7;

    // The servers of the profile's [Launch] section, each launched with 1.
    explicit ServersInProcessFixture(std::vector<std::string> servers) : fServers(std::move(servers)) {}

    void SetUp() override
    {
        MapPanelFixture::SetUp();
        WriteTree();
        PrepareSettings();
        ASSERT_TRUE(fSampleServers.Start(fFolder, Pump())) << "the servers' launch";
    }
    void TearDown() override
    {
        fShownMap = nullptr;
        for (tMetaClientMapPanel* panel : fPanels)
            if (panel->RequestDelete(nullptr))
                delete panel;
        fPanels.clear();
        BeforeShutdown();
        EXPECT_TRUE(fSampleServers.Stop(Pump())) << "the servers' shutdown";
        MapPanelFixture::TearDown();
    }

    // The tree the servers start on: the sample's, its single-player profile launching
    // the servers named.
    virtual void WriteTree() { WriteSampleCampaign(fFolder, fServers); }
    // Changes a test makes to the copied settings before the launch.
    virtual void PrepareSettings() {}
    // What a test takes down before the servers go.
    virtual void BeforeShutdown() {}
    // Runs in every step of PumpWithin, before done is asked.
    virtual void EachStep() {}

    // Replaces the first occurrence of the text in the tree's file.
    void Edit(const std::string& file, const std::string& from, const std::string& to)
    {
        std::string text = nPlatform::ReadFileText(fFolder / file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        fFolder.Write(file, text);
    }

    // Pumps the pool and the main thread's queue, stepping the heartbeat clock while done
    // does not hold; false once more than budgetMs of heartbeat time was stepped.
    bool PumpWithin(uint32_t budgetMs, const std::function<bool()>& done)
    {
        for (uint32_t stepped = 0;; stepped += kHeartbeatStepMs) {
            PumpAll();
            PumpAll();
            if (fShownMap != nullptr)
                fShownMap->SetViewRect(Window());
            EachStep();
            if (done())
                return true;
            if (stepped >= budgetMs)
                return false;
            fBench->Clock().Advance(kHeartbeatStepMs);
        }
    }

    // Sends the record and pumps (without stepping time) until the relay has an answer
    // of the code that reads into a copy of the blank; that answer.
    template <class tAnswer>
    std::optional<tAnswer> Ask(const tRefPtr<nSwitch::tAddress>& to, uint32_t id,
                               const nSwitch::tRequestWithResponse& request, nServerTest::tFakeRelay& relay,
                               uint32_t code, const tAnswer& blank = tAnswer())
    {
        const size_t from = relay.Count();
        nSwitch::tSwitch::Instance()->Send(*to, id, request);
        std::optional<tAnswer> answer;
        PumpUntil(
            [&] {
                const std::vector<nServerTest::tReceived> received = relay.Received();
                for (size_t i = from; i < received.size() && !answer; ++i) {
                    tAnswer read = blank;
                    if ((received[i].fMessageID & 0xFFFF) == code && nServerTest::ReadRecord(received[i].fBytes, read))
                        answer = read;
                }
                return answer.has_value();
            },
            "an answer");
        return answer;
    }

    // Alice made through the character server and on line by her log-on relay; her
    // character as the character server gives it to her client (none when a step
    // failed).
    std::optional<tClientCharacter> CreateAndLogOnAlice() { return CreateAndLogOn("alice", "Alice", 0); }

    // A character of the race made likewise for the account.
    std::optional<tClientCharacter> CreateAndLogOn(const std::string& account, const std::string& name, int32_t race)
    {
        using nStoredProcedureArguments::tCharacterRequest;
        using tAnswer = tCharacterRequest::tCharacterResponse;
        // The account's log-on relay, the bench's until its end.
        nServerTest::tFakeRelay& relay =
            fBench->Fake(nSwitch::tUniqueName(account, "CharacterLogOnRelayNameC").GetBytes());
        const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
        const tCharacterRequest connect(relay.GetAddress(), kConnectAnswer, account, "", "", "127.0.0.1");
        std::optional<tAnswer> connected = Ask<tAnswer>(characters, 2, connect, relay, kConnectAnswer);
        EXPECT_TRUE(connected && connected->GetResult() == kNoCharacter);
        const std::optional<tAnswer> created = Ask<tAnswer>(
            characters, 3, tCharacterRequest(relay.GetAddress(), kCreateAnswer, account, name, "", race, false), relay,
            kCreateAnswer);
        EXPECT_TRUE(created && created->GetResult() == 0);
        // The log-on relay is there: the character is on line now.
        connected = Ask<tAnswer>(characters, 2, connect, relay, kConnectAnswer);
        EXPECT_TRUE(connected && connected->GetResult() == kOnLine);
        if (!created)
            return {};
        return ClientCharacter(created->GetCharacter().GetID());
    }

    // The character as the character server gives it to its client (none when it does
    // not answer with one).
    std::optional<tClientCharacter> ClientCharacter(const nDatabase::tID& id)
    {
        using nStoredProcedureArguments::tGetClientCharacterRequest;
        using tClientAnswer = tGetClientCharacterRequest::tGetClientCharacterResponse;
        nServerTest::tFakeRelay& relay =
            fBench->Fake(nSwitch::tUniqueName("alice", "CharacterLogOnRelayNameC").GetBytes());
        const std::optional<tClientAnswer> own =
            Ask<tClientAnswer>(tAddressMgr::Instance()->GetCharacterRelayAddress(), kGetClientCharacter,
                               tGetClientCharacterRequest(relay.GetAddress(), kClientCharacterAnswer, id, false), relay,
                               kClientCharacterAnswer);
        if (!own || own->GetCharacter() == nullptr)
            return {};
        return *own->GetCharacter();
    }

<<<<<<< HEAD
    // Alice made and logged on as above, the program's character from then on (log-on
    // name "alice"); a blank character when a step failed.
    tClientCharacter LogOnAlice()
    {
        const std::optional<tClientCharacter> own = CreateAndLogOnAlice();
        if (!own)
            return {};
        auto* character = new tClientCharacter(*own);
        character->SetLogonName("alice");
        ProgramPlayer().SetCharacter(character);
        return *character;
    }

    // The map panel made by its creator over the recording map control and shown, laid
    // out in the map control's window at every step of PumpWithin; null when not made.
    tMetaClientMapPanel* ShowMapPanel()
    {
        fUI.fMapControl = &fMapControl;
        auto* panel = dynamic_cast<tMetaClientMapPanel*>(tMetaClientMapPanelCreator().CreateHandler());
        if (panel == nullptr)
            return nullptr;
        fPanels.push_back(panel);
        panel->Show();
        fShownMap = panel;
        return panel;
    }

    // Where the map control's window lies on the screen.
    static tRect16 Window()
    {
        const int32_t left = tMapViewPort::GetScreenLeft();
        const int32_t top = tMapViewPort::GetScreenTop();
        return MakeRect16(left, top, left + tMetaClientMapPanel::kViewWidth, top + tMetaClientMapPanel::kViewHeight);
=======
    // The map server's size and whole map, as a client asks them (none when either
    // answer failed or the map is empty).
    std::optional<nStoredProcedureArguments::tMetaMapDataRequest::tResponse> WholeMap()
    {
        using nStoredProcedureArguments::tMetaMapDataRequest;
        using nStoredProcedureArguments::tMetaMapSizeRequest;
        nServerTest::tFakeRelay& asker = fBench->Fake("map asker");
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        const std::optional<tMetaMapSizeRequest::tResponse> size = Ask<tMetaMapSizeRequest::tResponse>(
            map, kMapSize, tMetaMapSizeRequest(asker.GetAddress(), kSizeAnswer), asker, kSizeAnswer);
        if (!size || size->GetWidth() == 0 || size->GetHeight() == 0)
            return {};
        return Ask<tMetaMapDataRequest::tResponse>(
            map, kMapWhole, tMetaMapDataRequest(asker.GetAddress(), kMapAnswer, -1, -1), asker, kMapAnswer,
            tMetaMapDataRequest::tResponse(size->GetWidth(), size->GetHeight(), false));
>>>>>>> main
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // The pump of the servers' launch and shutdown.
    tSampleCampaignServers::tPump Pump()
    {
        return [this](uint32_t budgetMs, const std::function<bool()>& done) { return PumpWithin(budgetMs, done); };
    }

    nPlatform::tTestFolder fFolder;

    nMetaClientTest::tRecordingMapControl fMapControl;

private:
    tMetaClientMapPanel* fShownMap = nullptr;
    std::vector<std::string> fServers;
    tSampleCampaignServers fSampleServers;
};

}  // namespace nMetaClientTest
