// A campaign process killed at any moment of its turns leaves its automatic save whole:
// the records and the campaign description of one and the same save.
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/testing/CampaignFixture.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "platform/ReplaceFolder.h"
#include "platform/testing/ProcessTestSupport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nAsyncDatabaseProcedure::tAsyncDatabaseSingle;

constexpr int kRounds = 8;

struct tDurabilityCase {
    const char* fName;
    bool fExchangeRefused;  // the saves go through two renames
    int fKills;
};

void PrintTo(const tDurabilityCase& c, std::ostream* out)
{
    *out << c.fName;
}

// The child: makes the campaign (saved once), says so, then each round writes "gen N"
// into the description and the first character's name and locks and unlocks the turn
// (a save from the fourth turn break on).
int RunCampaign(nPlatform::tChildLink& parent)
{
    auto* database = new tAsyncDatabaseSingle();  // never destroyed: the process is killed
    if (!database->IsOpen())
        return 2;
    tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
    database->SetCampaignInfoListener([manager](const tCampaignInfo& info) { manager->SetCurrentCampaignInfo(info); });
    tServCharacter character;
    character.SetCharacterName("gen 0");
    database->AddCharacter(&character);
    if (!parent.mSend(1))
        return 3;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string generation = "gen " + std::to_string(round);
        std::vector<tCampaignInfo> infos;
        database->GetCampaignInfo(infos, false);
        infos.at(0).SetDescription(generation);
        database->UpdateCampaignInfo(&infos[0]);
        tServCharacter held;
        database->GetCharacter(character.GetID(), &held, false);
        held.SetCharacterName(generation);
        database->UpdateCharacter(held);

        tCampaignInfo turn;
        database->LockCurrentTurn(turn);
        tCurrentTime time = turn.GetCurrentTime();
        time.SetTurn(uint32_t(round));
        turn.SetCurrentTime(time);
        database->UpdateCampaignInfo(&turn);
    }
    return 0;
}

// What the save under the root holds; fails the test when it is not whole.
void CheckSave(const std::string& root, int* generations)
{
    tVQXFileDatabaseMgr manager;
    manager.ScanDatabases(root);
    const std::vector<nDatabase::tFileDatabaseMgr::tDatabaseInfo*> saves = manager.GetDatabases(false);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]->fName, "Auto Save");
    for (const auto& entry : fs::directory_iterator(root + "/saves")) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(nDatabase::IsTemporaryFileName(name)) << name;
        EXPECT_EQ(name.find(nPlatform::kOldFolderMarker), std::string::npos) << name;
    }
    ASSERT_EQ(manager.GetCampaignList().size(), 1u);
    const std::string described = manager.GetCampaignList()[0].GetDescription();

    nDatabase::tDatabase* database = manager.OpenDatabase(*saves[0]);
    ASSERT_NE(database, nullptr);
    nDatabase::tQuery<tCampaignInfo> everyCampaign;
    std::vector<tCampaignInfo> infos;
    database->Select(everyCampaign, infos);
    nDatabase::tQuery<tServCharacter> everyCharacter;
    std::vector<tServCharacter> characters;
    database->Select(everyCharacter, characters);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].GetDescription(), described);
    // The character is added after the first save: a save of a later round has it.
    if (described == "A tiny campaign") {
        EXPECT_TRUE(characters.empty() || characters[0].GetCharacterName() == "gen 0");
    } else {
        ASSERT_EQ(characters.size(), 1u);
        EXPECT_EQ(characters[0].GetCharacterName(), described);
        generations[std::stoi(described.substr(4))] += 1;
    }
    manager.CloseDatabase();
}

class CampaignDurabilityTest : public testing::TestWithParam<tDurabilityCase> {
protected:
    void TearDown() override { nPlatform::SetFolderExchangeRefused(false); }
};

TEST_P(CampaignDurabilityTest, AKillAtAnyMomentLeavesTheAutomaticSaveWhole)
{
    nPlatform::SetFolderExchangeRefused(GetParam().fExchangeRefused);
    nCampaignTest::tCampaignFolder folder;
    const std::string root = folder / "db";
    // How long the child's rounds take here, so that the kills spread across them.
    std::chrono::microseconds runTime{0};
    {
        nPlatform::tChildProcess child(RunCampaign);
        ASSERT_TRUE(child.mStarted());
        char byte = 0;
        ASSERT_TRUE(child.mLink().mReceive(byte));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(child.mWait().mExitedWith(0));
        runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    }
    int generations[kRounds + 1] = {};
    CheckSave(root, generations);
    ASSERT_EQ(generations[kRounds], 1) << "the last round's save is the one left";

    std::mt19937 random(2024);
    int whole[kRounds + 1] = {};
    for (int kill = 0; kill < GetParam().fKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        fs::remove_all(root);
        nPlatform::tChildProcess child(RunCampaign);
        ASSERT_TRUE(child.mStarted());
        char byte = 0;
        ASSERT_TRUE(child.mLink().mReceive(byte));
        // Not a wait for an event: the moment of the kill, spread over the child's rounds.
        const long micros = std::uniform_int_distribution<long>(0, long(runTime.count()))(random);
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        child.mKill();
        child.mWait();
        CheckSave(root, whole);
        tVQXFileDatabaseMgr::ResetInstance();
    }
    std::string seen;
    for (int round = 0; round <= kRounds; ++round)
        seen += " " + std::to_string(whole[round]);
    std::printf("rounds of %ld us; saves of each generation left by the kills:%s\n", long(runTime.count()),
                seen.c_str());
}

const tDurabilityCase kDurabilityCases[] = {
    {"Exchange", false, 30},
    {"TwoRenames", true, 15},
};

INSTANTIATE_TEST_SUITE_P(Ways, CampaignDurabilityTest, testing::ValuesIn(kDurabilityCases),
                         [](const testing::TestParamInfo<tDurabilityCase>& info) { return info.param.fName; });

}  // namespace
