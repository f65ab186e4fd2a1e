#pragma once
// Test support of the missions library: a string table with the computer players'
// names ("AIPlayers", "Computer 0" to "Computer 4") and the rank names ("RaceRanks",
// "Rank 0" to "Rank 39") loaded into a string manager of a part sandbox, and ship
// specifications of chosen race, class type and name.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace nMissionsTest {

inline std::u16string Variants(const char* key, const char* prefix, int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += std::string(i == 0 ? std::string("|") + key : "|") + "|" + prefix + " " + std::to_string(i) + "\n";
    return std::u16string(text.begin(), text.end());
}

// The table lives while the object does.
class tStringTable {
public:
    tStringTable()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        nTestFiles::WriteUtf16(fFolder / "strings.txt",
                               Variants("AIPlayers", "Computer", 5) + Variants("RaceRanks", "Rank", 40));
        tPart::mSelectAll();
        tPart::mStartAll();
        EXPECT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
    }
    ~tStringTable() { tPart::mStopAll(); }

private:
    nPlatform::tTestFolder fFolder;
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
};

inline tShipSpecs Spec(int32_t race, int32_t classType, const std::string& name)
{
    tShipSpecs spec;
    spec.fRaceType = race;
    spec.fClassType = classType;
    std::strncpy(spec.fClassName, name.c_str(), sizeof spec.fClassName - 1);
    return spec;
}

inline std::string Text(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

}  // namespace nMissionsTest

#include "missions/GameInfo.h"
#include "missions/NameLists.h"
#include "missions/SetupScript.h"
#include "missions/records/MissionDescription.h"
#include "network/NetFilm.h"

#include <memory>
#include <vector>

namespace nMissionsTest {

// The mission-script manager as the announcement sees it: a description of three team
// specs (announced words 100, 101, 102), the teams marked scripted in order, and the
// class types of a name-list.
class tFakeTeamHost : public tScriptTeamHost {
public:
    tFakeTeamHost()
    {
        for (int32_t i = 0; i < 3; ++i) {
            tTeamSpec team;
            team.fAnnouncedWord = 100 + i;
            fDescription.AddTeam(team);
        }
    }
    const tMissionDescription* SelectedDescription() override { return &fDescription; }
    void SetTeamScripted(int32_t team, int32_t race) override { fScripted.push_back({team, race}); }
    int32_t LookupClassType(const tString& className) override { return fLists.FindClassType(className); }

    tMissionDescription fDescription;
    std::vector<std::pair<int32_t, int32_t>> fScripted;
    tNameLists fLists;
};

// The catalogue and the session controller's start, recording what they were asked.
class tFakeCatalogue : public tSetupCatalogue, public tSetupMissionStarter {
public:
    void RefreshCatalogue() override { fCalls.push_back("Refresh"); }
    std::string FindFileByTitle(const char* title, int32_t type) override
    {
        fCalls.push_back("Find " + std::string(title) + " " + std::to_string(type));
        return title == fTitle ? fFile : std::string();
    }
    void ScheduleMission(const std::string& file) override { fCalls.push_back("Schedule " + file); }
    void TakeScheduledMission() override
    {
        fCalls.push_back("Take");
        fSelected = true;
    }
    std::string SelectByChecksum(uint16_t checksum) override
    {
        fCalls.push_back("Checksum " + std::to_string(checksum));
        fSelected = checksum == fChecksum;
        return fSelected ? fFile : std::string();
    }
    bool HasSelectedMission() override { return fSelected; }
    void StartWithSetup(const tMissionSetup& setup) override
    {
        fCalls.push_back("Start");
        fStarted = std::make_unique<tMissionSetup>(setup);
    }
    void StartSetupMission(const char* mapName) override { fCalls.push_back("Mission " + std::string(mapName)); }

    std::string fTitle = "Skirmish";
    std::string fFile = "skirmish.scr";
    uint16_t fChecksum = 0x1234;
    bool fSelected = false;
    std::vector<std::string> fCalls;
    std::unique_ptr<tMissionSetup> fStarted;
};

// A film recorder that notes the recordings started ("Record mission map type") and
// stays idle, so that every start reaches it.
class tFakeFilm : public tNetFilm {
public:
    explicit tFakeFilm(std::vector<std::string>& calls) : fCalls(calls) {}
    tState mState() const override { return kIdle; }
    void mWriteRecord(const uint8_t*, uint32_t) override {}
    bool mReadRecord(uint8_t*, uint32_t, uint32_t&) override { return false; }
    bool mAtEnd() const override { return true; }
    bool mStartRecording(const char* file, const char* mission, const char* map, uint32_t type) override
    {
        fFile = file;
        fCalls.push_back("Record " + std::string(mission) + " " + map + " " + std::to_string(type));
        return true;
    }

    std::vector<std::string>& fCalls;
    std::string fFile;
};

}  // namespace nMissionsTest
