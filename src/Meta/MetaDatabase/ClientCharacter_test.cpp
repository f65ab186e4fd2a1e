/*
 * Checks a character's byte layout, its copy rules, its exploring and its locking. The stream
 * tests start from bytes written out by hand or from a filled character and compare what is read
 * back. The copy tests set apart the routes into a character, since assignment keeps the target's
 * mission slot while a server record brings its own. The address tests replace the process-wide
 * host look-ups, and the last test runs two assignments against each other on two threads.
 */
#include "Meta/MetaDatabase/ClientCharacter.h"

#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/testing/ValueSets.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "platform/Socket.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using nDatabase::tID;
using nStreamTest::tBytes;

// A default character by hand (flags 0): the texts and numbers, three hexes, an empty
// ship list, a default map hex, medals and the AI byte.
tBytes DefaultCharacter()
{
    // The bars part the groups and add no bytes: 16 for three empty texts and the id, 28 for seven
    // numbers, 24 for three hexes, 4 for the ship count, 64 for the map hex and 5 for medals and
    // AI, 141 in all. Numbers are little-endian, so the rating 1500, or 0x5DC, stands as DC050000.
    return nRecordTest::Hex("00000000 00000000 00000000 00000000 | 00000000 00000000 FFFFFFFF DC050000 "
                            "00000000 00000000 FFFFFFFF | FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF | "
                            "00000000 | 00000000 00000000 00000000 00000000 0B000000 00000000 00000000 00000000 "
                            "00000000 00000000 00000000 00000000 0000000000000000 0000000000000000 | 00000000 00");
}

TEST(ClientCharacterTest, ADefaultCharacterStreamsAndReadsBackEqual)
{
    const tClientCharacter character;
    const tBytes golden = DefaultCharacter();
    ASSERT_EQ(golden.size(), 141u);
    EXPECT_EQ(nStreamTest::Written(character, 0), golden);
    EXPECT_EQ(character.GetTeam(), -1);
    EXPECT_EQ(character.GetSpinCount(), tVQXThreadState::Instance()->GetValue());
    tClientCharacter back;
    // Makes the target differ first; two untouched default characters would compare equal even if
    // nothing were read.
    back.SetCharacterName("x");
    // The result is the number of bytes used, so this also shows that nothing is left over.
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(nRecordTest::SameClientCharacter(character, back));
    nStreamTest::ExpectEveryCutThrows<tClientCharacter>(golden, 8);
}

TEST(ClientCharacterTest, AFilledCharacterReadsBackEqualUnderEitherFlags)
{
    const auto character = nRecordTest::FilledClientCharacter();
    // Each pair holds the flags for writing and for reading. Only the first spells out its type,
    // and the list takes its element type from it.
    for (const auto& [output, input] : {std::pair<uint32_t, uint32_t>{0, 8}, {3, 7}}) {
        SCOPED_TRACE(output);
        const tBytes bytes = nStreamTest::Written(*character, output);
        // A new target each round, so the second cannot pass on values left by the first.
        tClientCharacter back;
        EXPECT_EQ(nStreamTest::ReadInto(back, bytes, input), bytes.size());
        EXPECT_TRUE(nRecordTest::SameClientCharacter(*character, back));
        nStreamTest::ExpectEveryCutThrows<tClientCharacter>(bytes, input);
    }
}

TEST(ClientCharacterTest, AShipCountBeyondTheBytesLeftThrowsBeforeReserving)
{
    tBytes bytes = DefaultCharacter();
    // The ship count follows 16 + 28 + 24 = 68 bytes, so bytes 68 to 71 hold it, and it becomes
    // 4294967295.
    for (std::size_t i = 68; i < 72; ++i)
        bytes[i] = 0xFF;
    tClientCharacter back;
    // The exact type matters: had the list tried to reserve that many entries first, a different
    // exception would come out.
    EXPECT_THROW(nStreamTest::ReadInto(back, bytes, 8), nException::tOutOfBounds);
}

TEST(ClientCharacterTest, MedalIndicesWrapAtThirtyTwo)
{
    tClientCharacter character;
    character.SetMedals(0x2);
    // 33 modulo 32 is 1, and 0x2 has bit 1 set. Index 32 wraps to bit 0, which is clear.
    EXPECT_TRUE(character.HasMedal(33));
    EXPECT_TRUE(character.HasMedal(1));
    EXPECT_FALSE(character.HasMedal(32));
}

TEST(ClientCharacterTest, AssignmentKeepsTheSlotAndTheExploredHexes)
{
    const auto source = nRecordTest::FilledClientCharacter();
    // A mark on the source alone, to show below that explored hexes do not travel with assignment.
    source->MarkHexExplored(9, 9);
    tClientCharacter target;
    target.SetTeam(3);
    target.MarkHexExplored(1, 2);
    target = *source;
    EXPECT_TRUE(nRecordTest::SameClientCharacterButSlot(*source, target));
    EXPECT_EQ(target.GetTeam(), 3);
    EXPECT_TRUE(target.IsHexExplored(1, 2));
    EXPECT_FALSE(target.IsHexExplored(9, 9));
    // The current hex does come over with assignment, whereas CopyServCharacter leaves it as it
    // was.
    EXPECT_EQ(target.GetCurrentHex()->GetTerrainType(), 64u);
    const tClientCharacter copy(*source);
    EXPECT_TRUE(nRecordTest::SameClientCharacterButSlot(*source, copy));
    // The copy starts with no slot and assignment keeps that, whatever slot the source has.
    EXPECT_EQ(copy.GetTeam(), -1);
}

TEST(ClientCharacterTest, ExploringMarksTheSixNeighboursNotTheLocation)
{
    tClientCharacter character;
    character.SetLocation(tHexPoint(4, 5));
    // Asked before exploring, so that the later true answers are known to come from the call.
    EXPECT_FALSE(character.IsHexExplored(3, 4));
    character.ExploreNeighbourHexes();
    for (const auto& [column, row] : {std::pair{3, 4}, {3, 5}, {4, 4}, {4, 6}, {5, 4}, {5, 5}})
        EXPECT_TRUE(character.IsHexExplored(column, row)) << column << "," << row;
    EXPECT_FALSE(character.IsHexExplored(4, 5));
    // With the six hexes checked above, a size of six means there are no others.
    EXPECT_EQ(character.GetNeighbourHexes().size(), 6u);
}

TEST(ClientCharacterTest, MadeFromAServerRecord)
{
    const auto filled = nRecordTest::FilledServCharacter();
    // The cast to a reference throws std::bad_cast if the filled record is of another class, which
    // ends the test at once.
    auto& record = dynamic_cast<tServCharacter&>(*filled);
    record.Attach(tID(44));
    record.SetAI(true);
    const tClientCharacter character(record);
    EXPECT_TRUE(character.IsAI());
    EXPECT_EQ(character.GetID(), tID(44));
    EXPECT_EQ(character.GetLogonName(), "pilot'1");
    EXPECT_EQ(character.GetIPAddress(), "10.0.0.7");
    EXPECT_EQ(character.GetCharacterName(), "Kiri");
    // The slot comes from the record, where copying a character would have left -1.
    EXPECT_EQ(character.GetTeam(), 2);
    EXPECT_EQ(character.GetLocation(), tHexPoint(4, 5));
    EXPECT_EQ(character.GetHomeWorldLocation(), tHexPoint(2, 3));
    EXPECT_EQ(character.GetMoveDestination(), tHexPoint(5, 5));
    EXPECT_EQ(character.GetCurrentPrestige(), -12);
    EXPECT_EQ(character.GetMedals(), 0x80000001u);
    // Starts with an id that is not in the list, to show that GetShipIDs replaces the contents and
    // does not append.
    std::vector<tID> ids = {tID(1)};
    character.GetShipIDs(ids);
    EXPECT_EQ(ids, (std::vector<tID>{tID(9), tID(10)}));
    tClientCharacter ships;
    ships.SetShips({nRecordTest::CacheShip(3, 10, 6, "CL", "A", 0), nRecordTest::CacheShip(4, 10, 6, "CL", "B", 0)});
    ships.GetShipIDs(ids);
    EXPECT_EQ(ids, (std::vector<tID>{tID(3), tID(4)}));
}

// The host look-ups the test puts in place.
std::string gHostName;
bool gNameRead = true;

// Writes the name even when it answers false, so a test can pair a usable text with a failed read.
bool TestHostName(std::string& name)
{
    name = gHostName;
    return gNameRead;
}

// With resolution failing for any name, the outcome does not depend on the network of the test
// machine.
bool NoResolution(const std::string&, std::string&)
{
    return false;
}

class ClientCharacterAddressTest : public testing::Test {
protected:
    void SetUp() override { nPlatform::SetHostLookups(&TestHostName, &NoResolution); }
    // The look-ups are shared by the whole process; without this, later tests would go on calling
    // the two functions above.
    void TearDown() override { nPlatform::SetHostLookups(nullptr, nullptr); }
};

TEST_F(ClientCharacterAddressTest, ADottedHostNameOrZeros)
{
    tClientCharacter character;
    gHostName = "192.0.2.9";
    gNameRead = true;
    character.SetLocalIPAddress();
    EXPECT_EQ(character.GetIPAddress(), "192.0.2.9");
    // Not a dotted address, so it would have to be resolved; that fails and leaves zeros.
    gHostName = "deck-7";
    character.SetLocalIPAddress();
    EXPECT_EQ(character.GetIPAddress(), "0.0.0.0");
    gHostName = "192.0.2.9";
    // The text is a good address again, but the failed read counts and the result is still zeros.
    gNameRead = false;
    character.SetLocalIPAddress();
    EXPECT_EQ(character.GetIPAddress(), "0.0.0.0");
}

TEST(ClientCharacterTest, CrossedAssignmentsOnTwoThreadsEnd)
{
    const auto a = nRecordTest::FilledClientCharacter();
    tClientCharacter b;
    b.SetCharacterName("b");
    std::atomic<int> finished{0};
    // Many rounds make it likely that the two assignments overlap; a single round could pass by
    // luck.
    constexpr int kRounds = 10000;
    std::thread one([&] {
        for (int i = 0; i < kRounds; ++i)
            *a = b;
        // Counted only after the last round, so a value of 2 means that both loops have ended.
        ++finished;
    });
    std::thread two([&] {
        for (int i = 0; i < kRounds; ++i)
            b = *a;
        ++finished;
    });
    // A hang guard, not a speed check: a deadlock ends the run here.
    nSwitchTest::WaitUntil([&] { return finished.load() == 2; }, "the crossed assignments");
    // Both threads use locals of this test by reference and must be joined before those go;
    // destroying a joinable std::thread would also end the program.
    one.join();
    two.join();
    // Each ends with one of the two names (the parts are copied one lock at a time).
    for (const tClientCharacter* character : {a.get(), &b}) {
        // GetCharacterName answers a copy, so the text checked below is the test's own.
        const std::string name = character->GetCharacterName();
        EXPECT_TRUE(name == "Kiri" || name == "b") << name;
    }
}

}  // namespace
