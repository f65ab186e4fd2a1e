// Test program Quorvane2CampaignStart: the game program without its front end, whose
// first state ("startup") starts the single-player campaign's server stack in this
// process (profile "SinglePlayer", no campaign server entry), creates and logs on the
// character of QV_CAMPAIGN_LOGON (default "alice", race QV_CAMPAIGN_RACE, default 0)
// through the character server, with a log-on relay of its own published under
// "CharacterLogOnRelayNameC" and the log-on, puts the logged-on character's ID and log-on
// name in the player record and pushes the panel manager "PanelMgr" as a single-player
// campaign, whose player relay fetches the whole character and its supply dock
// information. Its log (the client's and the servers' lines) goes to
// "CampaignStart.log" in its folder. Popped back, it waits for the stack to be down,
// prints "campaign down" and quits. Each wait is bounded (60 s): past it the program prints
// what it waited for and ends with status 1.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/ServerHost/testing/CampaignServers.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "Vantor/UI/App/Application.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/Log.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

// The probe of QV_CAMPAIGN_PROBE (CampaignProbe.cpp).
void InstallCampaignProbeIfAsked();

namespace {

using nStoredProcedureArguments::tCharacterRequest;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;

constexpr uint32_t kConnectAnswer = 2;
constexpr uint32_t kCreateAnswer = 3;
// The character server's answer to a connection of an account without a character.
constexpr uint32_t kNoCharacter = 8;
// Its answers for a stored character: idle, and on line once its log-on relay is there.
constexpr uint32_t kIdle = 2;
constexpr uint32_t kOnLine = 10;
constexpr auto kBound = std::chrono::seconds(60);
// The program's log, in its folder.
constexpr const char* kLogFile = "CampaignStart.log";
// How often a connection after the creation is asked again when its answer is neither.
constexpr int32_t kAskAgain = 5;

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// The log-on relay: keeps the last answer of each kind.
class tLogOnSink : public nSwitch::tDataHandler {
public:
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin&) override
    {
        // Only the connection's and the creation's answers; the character server's other
        // messages to the log-on relay are not looked at.
        const uint32_t code = messageID & 0xFFFF;
        if (data == nullptr || (code != kConnectAnswer && code != kCreateAnswer))
            return;
        tCharacterResponse answer;
        try {
            nDataStore::tBuffer copy(*data);
            nDataStore::tInput input(&copy);
            nDataStore::ReadStreamable(input, answer);
        } catch (const nException::tBaseException&) {
            return;
        }
        std::scoped_lock lock(fLock);
        fAnswers[code == kCreateAnswer ? 1 : 0] = answer;
    }
    // The answer of the kind, taken.
    std::optional<tCharacterResponse> Take(uint32_t code)
    {
        std::scoped_lock lock(fLock);
        std::optional<tCharacterResponse>& slot = fAnswers[code == kCreateAnswer ? 1 : 0];
        std::optional<tCharacterResponse> taken = std::move(slot);
        slot.reset();
        return taken;
    }

private:
    std::mutex fLock;
    std::optional<tCharacterResponse> fAnswers[2];
};

class tCampaignStartState : public tGameState {
public:
    const char* GetName() const override { return "startup"; }

    bool Enter() override
    {
        if (fStep == kInCampaign)
            fStep = kDown;
        return true;
    }

    void Update() override
    {
        switch (fStep) {
            case kStart: Start(); break;
            case kServers:
                if (gCampaignServerManager->AreServersRegistered())
                    Connect(kConnected);
                else
                    Bound("the servers' registration");
                break;
            case kConnected:
            case kLoggedOn: TakeConnection(); break;
            case kCreated:
                if (std::optional<tCharacterResponse> answer = fSink->Take(kCreateAnswer)) {
                    std::printf("character created %u\n", answer->GetResult());
                    fCreatedID = answer->GetCharacter().GetID();
                    fSink->Take(kConnectAnswer);
                    Connect(kLoggedOn);
                } else {
                    Bound("the character's creation");
                }
                break;
            case kInCampaign: break;
            case kDown: Finish(); break;
        }
    }

private:
    enum eStep { kStart, kServers, kConnected, kCreated, kLoggedOn, kInCampaign, kDown };

    void Start()
    {
        InstallCampaignProbeIfAsked();
        nLog::tLog::Instance()->SetLogFile(true, kLogFile);
        fLogOn = Setting("QV_CAMPAIGN_LOGON", "alice");
        fRace = static_cast<uint32_t>(std::atoi(Setting("QV_CAMPAIGN_RACE", "0").c_str()));
        tServerSettings::Instance()->SelectProfile("SinglePlayer");
        RegisterCampaignServers();
        gCampaignServerManager = new tServerManager();
        gCampaignServerManager->Start();
        gCampaignServerManager->LaunchServers([](const tServerManager::tServerInitInfo& info) {
            std::printf("launch %s %u/%u\n", info.fServerName.c_str(), unsigned(info.fIndex) + 1, unsigned(info.fCount));
        });
        if (gCampaignServerManager->GetWatchdogs().empty()) {
            std::printf("no campaign server to launch\n");
            End(1);
        }
        if (tServerWatchdog* failed = gCampaignServerManager->FindFailedServer()) {
            std::printf("%s did not launch\n", failed->GetServerName().c_str());
            End(1);
        }
        fSink = new tLogOnSink;
        fSink->SetUniqueName(nSwitch::tUniqueName(fLogOn, "CharacterLogOnRelayNameC"));
        fOwn = nSwitch::tSwitchAccess::Get().RegisterLocalObject(fSink);
        fSink->Register();
        Next(kServers);
    }

    void Connect(eStep next)
    {
        nSwitch::tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetCharacterRelayAddress(), 2,
                                           tCharacterRequest(fOwn, kConnectAnswer, fLogOn, "", "", "127.0.0.1"));
        Next(next);
    }

    void TakeConnection()
    {
        std::optional<tCharacterResponse> answer = fSink->Take(kConnectAnswer);
        if (!answer) {
            Bound("the character server's answer");
            return;
        }
        std::printf("connected %u\n", answer->GetResult());
        if (answer->GetResult() == kNoCharacter && fStep == kConnected) {
            nSwitch::tSwitch::Instance()->Send(
                *tAddressMgr::Instance()->GetCharacterRelayAddress(), 3,
                tCharacterRequest(fOwn, kCreateAnswer, fLogOn, "Commander " + fLogOn, "", fRace, false));
            Next(kCreated);
            return;
        }
        // Right after the creation another message of the character server to the log-on
        // relay can take the connection answer's place (seen under load as result 0): the
        // connection is asked again, a few times.
        if (answer->GetResult() != kIdle && answer->GetResult() != kOnLine && fStep == kLoggedOn &&
            ++fAskedAgain <= kAskAgain) {
            Connect(kLoggedOn);
            return;
        }
        if (answer->GetResult() != kIdle && answer->GetResult() != kOnLine) {
            std::printf("no character for %s\n", fLogOn.c_str());
            End(1);
        }
        // The answer of a character on line holds no character: the creation's names it.
        // The client's objects are named after the account it logged on with; the player
        // relay fetches the rest of the character and its supply dock information.
        const tClientCharacter connected = answer->GetCharacter();
        auto* character = new tClientCharacter(connected);
        if (!connected.GetID().IsValid())
            character->SetID(fCreatedID);
        character->SetLogonName(fLogOn);
        ProgramPlayer().SetCharacter(character);
        GameInfo().SetGameType(4);
        gCampaignStartFlag = true;
        std::printf("logged on %s\n", fLogOn.c_str());
        std::fflush(stdout);
        if (!PushIfCurrent("PanelMgr")) {
            std::printf("\"PanelMgr\" refused\n");
            End(1);
        }
        fStep = kInCampaign;
    }

    void Finish()
    {
        if (gCampaignServerManager != nullptr && !gCampaignServerManager->IsFullyDown()) {
            Bound("the stack's shutdown");
            return;
        }
        delete gCampaignServerManager;
        gCampaignServerManager = nullptr;
        if (fSink != nullptr && fSink->RequestDelete(nullptr))
            delete fSink;
        fSink = nullptr;
        std::printf("campaign down\n");
        std::fflush(stdout);
        tGameStateMgr::Quit();
    }

    void Next(eStep step)
    {
        fStep = step;
        fSince = std::chrono::steady_clock::now();
    }

    void Bound(const char* what)
    {
        if (std::chrono::steady_clock::now() - fSince < kBound)
            return;
        std::printf("waited too long for %s\n", what);
        End(1);
    }

    [[noreturn]] static void End(int code)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ThrowApplicationQuit(code);
    }

    eStep fStep = kStart;
    std::chrono::steady_clock::time_point fSince = std::chrono::steady_clock::now();
    std::string fLogOn;
    uint32_t fRace = 0;
    int32_t fAskedAgain = 0;
    nDatabase::tID fCreatedID;
    tLogOnSink* fSink = nullptr;
    tRefPtr<nSwitch::tAddress> fOwn;
};

tCampaignStartState gCampaignStartState;

}  // namespace
