#pragma once
// Test support of the mission-script host: data trees whose assets/scripts/ hold copies
// of the test plug-ins (a copy is a module of its own), script calls that keep what
// the test plug-ins report, and a film in the state a test sets.
#include "QvTestPaths.h"
#include "missions/MissionScriptMgr.h"
#include "missions/testing/TestMissionScriptKinds.h"
#include "network/NetFilm.h"
#include "platform/testing/FolderTestSupport.h"

#include <string>
#include <vector>

namespace nScriptHostTest {

// A film that only answers its state.
class tFilmState final : public tNetFilm {
public:
    tState mState() const override { return fState; }
    void mWriteRecord(const uint8_t*, uint32_t) override {}
    bool mReadRecord(uint8_t*, uint32_t, uint32_t&) override { return false; }
    bool mAtEnd() const override { return true; }
    tState fState = kIdle;
};

// A tree under folder/name holding the named test plug-ins, each copied to its second name.
inline std::string MakeTree(const nPlatform::tTestFolder& folder, const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& modules)
{
    folder.Write(name + "/assets/scripts/.keep", "");
    for (const auto& [from, to] : modules)
        folder.Write(name + "/assets/scripts/" + to,
                     nPlatform::ReadFileText(std::string(QV_TEST_SCRIPTS_DIR) + "/" + from));
    return folder / name;
}

class tReportedCalls : public tScriptCalls {
public:
    // Keeps the reports; every other command and request is kept and then carried out.
    void Command(tMissionScriptMgr& manager, tScriptInfo& command) override
    {
        if (command.fKind == nTestMissionScript::kReportKind) {
            fReports.emplace_back(command.fText != nullptr ? command.fText : "");
            return;
        }
        fCommands.push_back(command);
        tScriptCalls::Command(manager, command);
    }
    void CreateShip(tMissionScriptMgr& manager, tScriptShipRequest& request) override
    {
        fShips.push_back(request);
        tScriptCalls::CreateShip(manager, request);
    }

    // The slots called so far, as the last report gave them.
    std::string Slots() const { return fReports.empty() ? std::string() : fReports.back(); }

    std::vector<std::string> fReports;
    std::vector<tScriptInfo> fCommands;
    std::vector<tScriptShipRequest> fShips;
};

}  // namespace nScriptHostTest
