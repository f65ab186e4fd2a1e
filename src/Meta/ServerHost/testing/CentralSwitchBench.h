#pragma once
// Test support: this process as the central switch of campaign server processes on
// loopback, on an unlimited pool, with stand-ins published under the notification
// server's and the server manager's names and an asker whose answers are kept; and the
// settings of a servers node that runs the database server over an empty root.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/WON/WONInterSwitchServer.h"
#include "common/Thread/ThreadPool.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace nServerHostTest {

using nPlatform::tSpawnedProgram;

// The last lines of a log, for a failure's message.
inline std::string LogEnd(const std::string& log)
{
    return log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
}

// Reads lines until one starts with the prefix; the last line read ("(output ended)"
// when the program ended first). Not a timing check: past the hang guard the program is
// stuck for good; it is killed, so that its output ends, and the answer names the line
// that did not come, which no caller takes for the line it waits for.
inline std::string ReadUntil(tSpawnedProgram& program, const std::string& prefix, int guardSeconds = 300)
{
    std::future<std::string> read = std::async(std::launch::async, [&program, &prefix] {
        std::string line;
        for (int lines = 0; lines < 2000 && program.mReadLine(line); ++lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string("(output ended)");
    });
    if (read.wait_for(std::chrono::seconds(guardSeconds)) != std::future_status::ready) {
        program.mKill();
        read.get();
        return "(hang guard: no line \"" + prefix + "\" within " + std::to_string(guardSeconds) + " s)";
    }
    return read.get();
}

// This process as the central switch on an unlimited pool, with the stand-ins.
class tCentral {
public:
    // Without the notification server's stand-in where a servers node runs the real one.
    explicit tCentral(std::vector<nSwitch::tAdmissionDecision> admissions, bool notifyStandIn = true)
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(0);
        fListener = tRefPtr<tWONInterSwitchServer>(new tWONInterSwitchServer(
            tRefPtr<nSwitch::tLinkAdmission>(new nServerTest::tOrderedAdmission(std::move(admissions))), 0, false,
            "127.0.0.1"));
        nSwitch::tSwitch::SetupCentral(tRefPtr<nSwitch::tInterSwitchServer>(fListener.Get()),
                                       nSwitch::tSwitch::kDefaultHeartbeatSeconds);
        tAddressMgr::Instance()->Init();
        fAsker = new nServerTest::tFakeRelay("Database asker");
        if (notifyStandIn)
            fNotify = new nServerTest::tFakeRelay(" *~Server~* tNotifyRelayS");
        fManager = new nServerTest::tFakeRelay(" *~Server~* tServerManager");
    }
    ~tCentral()
    {
        for (nServerTest::tFakeRelay* fake : {fAsker, fNotify, fManager})
            if (fake != nullptr && fake->RequestDelete(nullptr))
                delete fake;
        tAddressMgr::Instance()->Reset();
        nSwitch::tSwitch::BeginShutdown();
        nSwitchTest::WaitUntil([] { return nSwitch::tSwitch::Shutdown(); }, "the switch's shutdown");
        nSwitchTest::WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "idle pool threads");
        tAddressMgr::ResetInstance();
    }

    uint16_t Port() { return fListener->GetPort(); }

    // The database's address once it is published (looked up afresh).
    tRefPtr<nSwitch::tAddress> Database()
    {
        tAddressMgr::Instance()->Init();
        tRefPtr<nSwitch::tAddress> address = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
        nSwitchTest::WaitUntil([&] { return !address->IsTemporary(); }, "the database's name");
        return address;
    }

    static constexpr uint32_t kUnreadable = 0xFFFFFFFFu;

    // Sends the request under the id with a return message ID of its own; its answer
    // (with result kUnreadable when it does not read).
    template <class tAnswer>
    tAnswer Ask(const tRefPtr<nSwitch::tAddress>& database, uint32_t id,
                const std::function<nSwitch::tRequestWithResponse&(uint32_t)>& request)
    {
        const uint32_t answerID = ++fLastAnswerID;
        nSwitch::tSwitchAccess::Get().Send(*database, id, request(answerID));
        tAnswer answer;
        std::string bytes;
        nSwitchTest::WaitUntil([&] { return Received(answerID, bytes); }, "the database's answer");
        if (!nServerTest::ReadRecord(bytes, answer))
            answer.SetResult(kUnreadable);
        return answer;
    }

    // Creates a character of the name, its account of the same name, through
    // the database's create (14); the answer as Ask gives it.
    nStoredProcedureArguments::tCharacterRequest::tCharacterResponse
    CreateCharacter(const tRefPtr<nSwitch::tAddress>& database, const std::string& name)
    {
        using nStoredProcedureArguments::tCharacterRequest;
        tCharacterRequest request;
        return Ask<tCharacterRequest::tCharacterResponse>(
            database, 14, [&](uint32_t answerID) -> nSwitch::tRequestWithResponse& {
                request = tCharacterRequest(fAsker->GetAddress(), answerID, name, name, "", 0, false);
                return request;
            });
    }

    nServerTest::tFakeRelay& Asker() { return *fAsker; }
    nServerTest::tFakeRelay& Notify() { return *fNotify; }
    nServerTest::tFakeRelay& Manager() { return *fManager; }

    // The bytes of the answer under the message ID, once it came.
    bool Received(uint32_t answerID, std::string& bytes)
    {
        for (const nServerTest::tReceived& received : fAsker->Received())
            if (received.fMessageID == answerID) {
                bytes = received.fBytes;
                return true;
            }
        return false;
    }

private:
    // The online library's threads carry the links (this process's core unless one runs).
    std::unique_ptr<WONAPI::WONAPICore> fCore{WONAPI::WONAPICore::Running() ? nullptr
                                                                            : new WONAPI::WONAPICore(true, true)};
    tRefPtr<tWONInterSwitchServer> fListener;
    nServerTest::tFakeRelay* fAsker = nullptr;
    nServerTest::tFakeRelay* fNotify = nullptr;
    nServerTest::tFakeRelay* fManager = nullptr;
    uint32_t fLastAnswerID = 100;
};

// A servers profile "Servers" under the folder: the database over "db", connected to
// the central switch at the port, the template "t/Frontier.mct"; its settings file.
// The profile's server setup: single-threaded, connected to the central switch at the
// port, the template "Frontier.mct", launching the servers named in order.
inline void WriteServerSetup(const nPlatform::tTestFolder& folder, uint16_t port,
                             const std::vector<std::string>& launch)
{
    const std::string n = "\r\n";
    std::string launched;
    for (const std::string& server : launch)
        launched += server + " = 1" + n;
    folder.Write("Profiles/Servers/ServerSetup.gf",
                 "Name = ServerSetup" + n + "[Settings]" + n + "SingleThreaded = 1" + n + "CreateCentralSwitch = 0" +
                     n + "CentralSwitchName = \"127.0.0.1:" + std::to_string(port) + "\"" + n +
                     "CampaignFile = \"Frontier.mct\"" + n + "[Launch]" + n + launched);
}

inline std::string WriteDatabaseSettings(const nPlatform::tTestFolder& folder, uint16_t port)
{
    const std::string n = "\r\n";
    folder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
    WriteServerSetup(folder, port, {"Database"});
    folder.Write("Profiles/Servers/Database.gf", "Name = Database" + n + "[FileDB]" + n + "Path = \"db\"" + n +
                                                     "AutoSaveFrequency = 1" + n + "AutoSaveOnExit = 0" + n);
    folder.Write("Profiles/Servers/Assets.gf", "Name = Assets" + n + "[Paths]" + n + "Campaigns = \"t/\"" + n);
    folder.Write("Profiles/Servers/Character.gf",
                 "Name = Character" + n + "[General]" + n + "PlayersMax = 10" + n + "PlayersLoggedOnMax = 10" + n);
    folder.Write("t/Frontier.mct", "Name = \"Frontier\"" + n + "Description = \"The frontier\"" + n + "Era = 0" + n);
    return folder / "ServerSettings.gf";
}

// The ship server's files of the sample data (its source folder and the tree the build
// makes): its settings, the campaign tables under "specs/" as the profile's assets name
// them, and the common settings with the empires' ship names.
inline void WriteSampleShipFiles(const nPlatform::tTestFolder& folder, const std::string& dataSource,
                                 const std::string& sampleData)
{
    const std::string n = "\r\n";
    folder.Write("Profiles/Servers/Assets.gf", "Name = Assets" + n + "[Paths]" + n + "Campaigns = \"t/\"" + n +
                                                   "[Files]" + n + "ShipSpecs = \"specs\\campaignships.txt\"" + n +
                                                   "FighterSpecs = \"specs\\campaignfighters.txt\"" + n);
    folder.Write("Profiles/Servers/Ship.gf", nPlatform::ReadFileText(dataSource + "/Profiles/Ship.gf"));
    folder.Write("CommonSettings.gf", nPlatform::ReadFileText(dataSource + "/CommonSettings.gf"));
    folder.Write("Common/ShipNames.gf", nPlatform::ReadFileText(dataSource + "/Common/ShipNames.gf"));
    for (const char* table : {"campaignships.txt", "campaignfighters.txt"})
        folder.Write(std::string("specs/") + table, nPlatform::ReadFileText(sampleData + "/assets/specs/" + table));
}

}  // namespace nServerHostTest
