// Test program Quorvane2CampaignStart: the game program without its front end, whose
// first state ("CampaignStartProgram", named so beside the front end's "startup", which
// the campaign's screens bring along) starts the single-player campaign's server stack in this
// process (profile "SinglePlayer", no campaign server entry), creates and logs on the
// character of QV_CAMPAIGN_LOGON (default "alice", race QV_CAMPAIGN_RACE, default 0)
// through the client's log-on controller (tCharacterLogOnCtlrC, kept as the process's
// log-on controller: a log-on, and when the account has no character a creation after
// which the character server logs it on), puts the logged-on character's ID and log-on
// name in the player record and pushes the panel manager "PanelMgr" as a single-player
// campaign, whose player relay fetches the whole character and its supply dock
// information. Its log (the client's and the servers' lines) goes to
// "CampaignStart.log" in its folder. Popped back, it waits for the stack to be down,
// prints "campaign down" and quits. Each wait is bounded (60 s): past it the program prints
// what it waited for and ends with status 1.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/ServerHost/CampaignServers.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "Vantor/UI/App/Application.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/Log.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// The probe of QV_CAMPAIGN_PROBE (CampaignProbe.cpp).
void InstallCampaignProbeIfAsked();

namespace {

constexpr auto kBound = std::chrono::seconds(60);
// The program's log, in its folder.
constexpr const char* kLogFile = "CampaignStart.log";

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

class tCampaignStartState : public tGameState {
public:
    static constexpr const char* kName = "CampaignStartProgram";

    tCampaignStartState() { tGameStateMgr::SetFirstStateName(kName); }
    const char* GetName() const override { return kName; }

    bool Enter() override
    {
        if (fStep == kInCampaign)
            fStep = kDown;
        return true;
    }

    void Update() override
    {
        switch (fStep) {
        case kStart:
            Start();
            break;
        case kServers:
            if (gCampaignServerManager->AreServersRegistered()) {
                Controller().LogOn(fLogOn, "", "", "127.0.0.1", tCharacterLogOnCtlrC::kLogOnSeconds);
                Next(kConnected);
            } else {
                Bound("the servers' registration");
            }
            break;
        case kConnected:
            TakeLogOn();
            break;
        case kCreated:
            TakeCreation();
            break;
        case kLoggedOn:
            TakeCreatedLogOn();
            break;
        case kInCampaign:
            break;
        case kDown:
            Finish();
            break;
        }
    }

private:
    enum eStep { kStart, kServers, kConnected, kCreated, kLoggedOn, kInCampaign, kDown };

    static tCharacterLogOnCtlrC& Controller() { return *static_cast<tCharacterLogOnCtlrC*>(gCharacterLogOnCtlr); }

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
            std::printf("launch %s %u/%u\n", info.fServerName.c_str(), unsigned(info.fIndex) + 1,
                        unsigned(info.fCount));
        });
        if (gCampaignServerManager->GetWatchdogs().empty()) {
            std::printf("no campaign server to launch\n");
            End(1);
        }
        if (tServerWatchdog* failed = gCampaignServerManager->FindFailedServer()) {
            std::printf("%s did not launch\n", failed->GetServerName().c_str());
            End(1);
        }
        // The local character record names the account the client's objects are named after.
        auto* local = new tClientCharacter;
        local->SetLogonName(fLogOn);
        ProgramPlayer().SetCharacter(local);
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = new tCharacterLogOnCtlrC();
        Next(kServers);
    }

    // The log-on's status once it is no longer waiting; none while it waits.
    std::optional<uint32_t> Settled(const char* what)
    {
        const uint32_t status = Controller().GetLogOnStatus();
        if (status != tCharacterLogOnCtlrC::kWaiting)
            return status;
        if (Controller().GetRemainingSeconds() <= 0.0) {
            std::printf("the log-on's time ran out\n");
            End(1);
        }
        Bound(what);
        return std::nullopt;
    }

    void TakeLogOn()
    {
        const std::optional<uint32_t> status = Settled("the character server's answer");
        if (!status)
            return;
        std::printf("connected %u\n", *status);
        if (*status == tCharacterLogOnCtlrC::kNoCharacter) {
            Controller().CreateCharacter(fLogOn, "Commander " + fLogOn, "", fRace,
                                         tCharacterLogOnCtlrC::kCreateSeconds);
            Next(kCreated);
            return;
        }
        LoggedOn(*status);
    }

    void TakeCreation()
    {
        const uint32_t created = Controller().GetCreateStatus();
        if (created == tCharacterLogOnCtlrC::kCreating) {
            Bound("the character's creation");
            return;
        }
        std::printf("character created %u\n", created);
        if (created != tCharacterLogOnCtlrC::kCreated) {
            std::printf("no character for %s\n", fLogOn.c_str());
            End(1);
        }
        Next(kLoggedOn);
    }

    // The character server logs a new character on by itself.
    void TakeCreatedLogOn()
    {
        if (const std::optional<uint32_t> status = Settled("the created character's log-on"))
            LoggedOn(*status);
    }

    void LoggedOn(uint32_t status)
    {
        const tClientCharacter character = Controller().GetCharacter();
        if (status != tCharacterLogOnCtlrC::kLoggedOn || !character.GetID().IsValid()) {
            std::printf("no character for %s (status %u)\n", fLogOn.c_str(), status);
            End(1);
        }
        // The client's objects are named after the account it logged on with; the player
        // relay fetches the rest of the character and its supply dock information.
        auto* local = new tClientCharacter;
        local->SetID(character.GetID());
        local->SetLogonName(fLogOn);
        ProgramPlayer().SetCharacter(local);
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
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = nullptr;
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
};

tCampaignStartState gCampaignStartState;

}  // namespace
