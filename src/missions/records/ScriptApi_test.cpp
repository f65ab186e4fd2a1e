/*
 * Exercises the plug-in interface from the host's side: a small script object is called through
 * its base class, and the accessors and records that cross the boundary are checked on plain
 * values. The script records the few calls the tests look at and ignores the rest. The remaining
 * tests need no script: they cover the pointer slot, the network game words of a description and
 * the starting values of a request and a drawing.
 */
#include "missions/records/ScriptApi.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// A script that only answers its slots, reached through the base as the host reaches it.
class tAnsweringScript final : public tMissionScriptObject {
public:
    void Initialize() override { ++fCalls; }
    void SetupMission(tMissionSetup*) override {}
    void BeginMission() override {}
    void StartBattle() override {}
    void BecameHost() override {}
    bool AIShipCreated(int32_t, int32_t, int32_t shipId, int32_t) override { return shipId > 0; }
    void HandleEvent(tScriptInfo* event) override { fLastKind = event->fKind; }
    const tMissionDescription* GetDescription() override { return &fDescription; }
    bool AcceptVersion(float version) override { return version == kScriptInterfaceVersion; }
    // A team answers 6 towards itself and 0 towards another.
    int32_t GetTeamRelation(int32_t a, int32_t b) override { return a == b ? 6 : 0; }
    void SetCommandCallback(tScriptCommandCallback) override {}
    void SetCreateShipCallback(tCreateShipCallback) override {}
    void SetMessageCallback(tInGameMessageCallback) override {}
    void SetRandomCallback(tRandomCallback) override {}
    void SetQueryCallback(tQueryCallback) override {}
    void TeamDescriptionReceived(const tTeamDescription*) override {}
    void ShipDescriptionReceived(const tShipDescription*) override {}

    tMissionDescription fDescription;
    int32_t fCalls = 0;
    int32_t fLastKind = 0;
};

TEST(ScriptApiTest, TheObjectIsDrivenThroughItsBase)
{
    tAnsweringScript script;
    // The base has a protected, non-virtual destructor, so the object is owned as its own type and
    // only used through this reference.
    tMissionScriptObject& object = script;
    object.Initialize();
    tScriptInfo event;
    event.fKind = 0x40;
    object.HandleEvent(&event);
    // Not overridden here, so the empty body of the base runs and the call count stays at 1.
    object.Reserved7();
    EXPECT_EQ(script.fCalls, 1);
    EXPECT_EQ(script.fLastKind, 0x40);
    EXPECT_TRUE(object.AcceptVersion(22.0f));
    EXPECT_FALSE(object.AcceptVersion(21.0f));
    EXPECT_EQ(object.GetTeamRelation(3, 3), 6);
    EXPECT_EQ(object.GetDescription(), &script.fDescription);
}

TEST(ScriptApiTest, TheDataSlotHoldsAPointer)
{
    tScriptInfo info;
    // The eight bytes of a new slot are zero, which reads back as a null pointer.
    EXPECT_EQ(nScriptApi::DataPointer(info), nullptr);
    const char* text = "Flasher";
    nScriptApi::SetDataPointer(info, text);
    // Compares addresses, not characters: the slot carries the pointer itself.
    EXPECT_EQ(nScriptApi::DataPointer(info), text);
    nScriptApi::SetDataPointer(info, nullptr);
    EXPECT_EQ(nScriptApi::DataPointer(info), nullptr);
}

TEST(ScriptApiTest, ANetworkGamesFleetSizeAndMostPlayersAreTheFirstTwoWords)
{
    tMissionDescription d;
    EXPECT_EQ(nScriptApi::ShipsPerPlayer(d), 0);
    // On a description that is not const the accessor returns a reference, so this assignment
    // writes the first of the eight words.
    nScriptApi::ShipsPerPlayer(d) = 3;
    EXPECT_EQ(d.fEightWords[0], 3);
    // A word outside 2 to 6 gives the playable team count, kept to 2 to 6.
    tTeamSpec playable;
    playable.fPlayerCount = 1;
    struct tCase {
        int32_t fWord;
        int32_t fPlayableTeams;
        int32_t fExpected;
    };
    // A word of 4 wins even with no teams. 7 is out of range, so nine teams are counted and cut to
    // 6; with -1 the single team is raised to 2.
    for (const tCase& c : {tCase{4, 0, 4}, tCase{2, 5, 2}, tCase{6, 1, 6}, tCase{0, 0, 2}, tCase{0, 3, 3},
                           tCase{1, 5, 5}, tCase{7, 9, 6}, tCase{-1, 1, 2}}) {
        // A new description for each case, so teams added earlier do not count again.
        tMissionDescription m;
        nScriptApi::SetMaxPlayers(m, c.fWord);
        for (int32_t i = 0; i < c.fPlayableTeams; ++i)
            m.AddTeam(playable);
        EXPECT_EQ(m.fEightWords[1], c.fWord);
        EXPECT_EQ(nScriptApi::MaxPlayers(m), c.fExpected) << c.fWord << " " << c.fPlayableTeams;
    }
}

TEST(ScriptApiTest, ARequestStartsAsItsEntryAndNoResult)
{
    tScriptShipRequest request;
    EXPECT_EQ(request.fEntry, tScriptShipEntry{});
    EXPECT_EQ(request.fResultClassType, 0);
    EXPECT_EQ(request.fShipNameCopy, nullptr);
    tScriptDrawing drawing;
    EXPECT_EQ(drawing.fCount, 0);
    EXPECT_EQ(drawing.fStyle, 0u);
}

}  // namespace
