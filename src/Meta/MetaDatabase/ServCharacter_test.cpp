/*
 * Pins down the character record: its defaults, its bytes in each version, its SQL texts and the
 * rules of its setters, lists and assignment. The stream tests build the expected bytes by hand,
 * compare them with what a character writes, and read them back into a record that holds other
 * values, so a kept field can be told from a read one. The rules are small functions in a table,
 * run one by one through a parameterized test. Starting prestige is remembered for the whole
 * process, so the test that changes it has to reset that state to see the new number.
 */
#include "Meta/MetaDatabase/ServCharacter.h"

#include "Meta/MetaDatabase/ProcessState.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/StampClock.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;

// Lets a long layout be put together group by group, in stream order, so that a version can leave
// out a group.
void Append(tBytes& bytes, const std::string& hex)
{
    const tBytes more = Hex(hex);
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A default human without starting prestige, logged on last at 0x01020304 (flags 0).
tBytes DefaultHuman()
{
    // The base's 8 bytes, LastLoggedOn, the counts of open bids and cached ships, the name's
    // length and the rating. Numbers are little-endian: DC050000 is 0x05DC, the starting rating
    // 1500.
    tBytes bytes = Hex("00000000 00000000 04030201 00000000 00000000 00000000 DC050000");
    // Both prestige values, battles played and the last result; then the location, MoveCompletes
    // and the move destination. A hex not set is two times -1, hence the runs of FF.
    Append(bytes, "00000000 00000000 00000000 00000000 | FFFFFFFF FFFFFFFF | 00000000 | FFFFFFFF FFFFFFFF");
    // Slot, medals, political control 15, rank, race and Flags. Flags start at offset 84, and a
    // computer character's body ends behind them at 88.
    Append(bytes, "FFFFFFFF 00000000 0F000000 FFFFFFFF 00000000 10000000");
    // The 40 bytes only a human has: four empty texts or lists, the next mission's score, two
    // unset hexes and the prepared missions id.
    Append(bytes, "00000000 00000000 00000000 00000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000");
    return bytes;
}

// The constructor stamps the clock's time; a fixed stamp with four different bytes also shows
// their order in the stream.
tServCharacter DefaultAt0x01020304()
{
    tServCharacter character;
    character.SetLastLoggedOn(0x01020304u);
    return character;
}

// Runs inside a folder whose server settings give the starting prestige.
class ServCharacterSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The working folder belongs to the whole process, so it is kept here for TearDown to put
        // back.
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        WritePrestige("250");
    }
    void TearDown() override
    {
        // The folder member is destroyed only after TearDown, when the process has already left
        // it. Dropping the settings instance keeps this profile from reaching later tests.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    void WritePrestige(const char* prestige)
    {
        // The Name, the section and the entry together make up the key the character asks for,
        // Character/General/StartingPrestige.
        fFolder.Write("Profiles/Character.gf",
                      std::string("Name = Character\r\n[General]\r\nStartingPrestige = ") + prestige + "\r\n");
        tServerSettings::Instance()->SelectProfile("None");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_F(ServCharacterSettingsTest, ANewCharacterHasTheDefaultsAndTheStartingPrestigeReadOnce)
{
    const tServCharacter character;
    EXPECT_EQ(character.GetLastLoggedOn(), nRecordTest::kStampTime);
    EXPECT_EQ(character.GetFlags(), 16u);
    EXPECT_TRUE(character.IsAvailable());
    EXPECT_TRUE(character.IsHuman());
    EXPECT_FALSE(character.IsLoggedOn());
    EXPECT_FALSE(character.IsMustPlay());
    EXPECT_EQ(character.GetRating(), 1500u);
    EXPECT_EQ(character.GetRank(), -1);
    EXPECT_EQ(character.GetPoliticalControl(), 15);
    EXPECT_EQ(character.GetMissionSlotIdx(), -1);
    // An unset hex is (-1, -1), which lies outside every map, so a new character also has no move
    // destination.
    for (const tHexPoint& hex : {character.GetLocation(), character.GetHomeWorldLocation(),
                                 character.GetLastMustPlayLocation(), character.GetMoveDestination()})
        EXPECT_EQ(hex, tHexPoint(-1, -1));
    EXPECT_TRUE(character.GetMissionsPlayed()->empty());
    EXPECT_TRUE(character.GetShipCache()->empty());
    EXPECT_TRUE(character.GetOpenShipBids().empty());
    EXPECT_EQ(character.GetCurrentPrestige(), 250);
    EXPECT_EQ(character.GetLifetimePrestige(), 250);
    EXPECT_EQ(character.GetVersion(), 4);
    // The first character has already fetched 250, so the new file goes unnoticed until the
    // process state is reset; only then does a new character start with 300.
    WritePrestige("300");
    EXPECT_EQ(tServCharacter().GetCurrentPrestige(), 250);
    nMetaDatabase::ResetProcessState();
    EXPECT_EQ(tServCharacter().GetLifetimePrestige(), 300);
    EXPECT_TRUE(tServCharacter(true).IsAI());
}

// Runs without the settings folder of the fixture above, so the key is not found and the value
// falls back to 0.
TEST(ServCharacterTest, WithoutTheSettingTheStartingPrestigeIsZero)
{
    const tServCharacter character;
    EXPECT_EQ(character.GetCurrentPrestige(), 0);
    EXPECT_EQ(character.GetLifetimePrestige(), 0);
}

struct tFlagCase {
    const char* fName;
    uint32_t fFlags;
    bool fHuman;
};

class ServCharacterHumanTest : public testing::TestWithParam<tFlagCase> {};

TEST_P(ServCharacterHumanTest, HumanWithoutAIBaseAIOrDeath)
{
    tServCharacter character;
    character.SetFlags(GetParam().fFlags);
    EXPECT_EQ(character.IsHuman(), GetParam().fHuman);
}

// IsHuman tests the bits 0x4, 0x8 and 0x400 together. 0x392 is 0x200, 0x100, 0x80, 0x10 and 0x2,
// none of those three, so it still counts as human; each of the last three cases sets just one of
// them.
const tFlagCase kFlagCases[] = {
    {"Plain", 0x10, true},  {"LoggedOnMustPlay", 0x392, true}, {"AI", 0x4, false}, {"BaseAI", 0x8, false},
    {"Dead", 0x400, false},
};

INSTANTIATE_TEST_SUITE_P(Flags, ServCharacterHumanTest, testing::ValuesIn(kFlagCases),
                         [](const testing::TestParamInfo<tFlagCase>& info) { return info.param.fName; });

TEST(ServCharacterTest, TheMissionStatesExcludeEachOther)
{
    tServCharacter character;
    // All three mission states at once (0x70) among other bits. Setting one clears the three and
    // puts back its own: 0x7F2 becomes 0x782, then 0x7A2 for in a mission. The other bits have to
    // come through unchanged.
    character.SetFlags(0x7F2);
    character.SetInMission();
    EXPECT_EQ(character.GetFlags(), 0x7A2u);
    character.SetHostingMission();
    EXPECT_EQ(character.GetFlags(), 0x7C2u);
    character.SetAvailable();
    EXPECT_EQ(character.GetFlags(), 0x792u);
    // Busy is no bit of its own but the absence of the available bit.
    EXPECT_FALSE(character.IsBusy());
    character.SetLoggedOn(false);
    EXPECT_FALSE(character.IsLoggedOn());
}

TEST(ServCharacterTest, ADefaultHumanStreamsEveryField)
{
    const tServCharacter character = DefaultAt0x01020304();
    const tBytes golden = DefaultHuman();
    // 88 bytes up to and including Flags, then 40 for a human. A field added to the stream without
    // a change here shows up first in this size.
    ASSERT_EQ(golden.size(), 128u);
    EXPECT_EQ(nStreamTest::Written(character, 0), golden);
    tServCharacter back;
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(nRecordTest::SameServCharacterFields(character, back));
    nStreamTest::ExpectEveryCutThrows<tServCharacter>(golden, 8);
}

TEST(ServCharacterTest, AnAIEndsAfterFlagsAndItsReaderKeepsItsHumanFields)
{
    tServCharacter character = DefaultAt0x01020304();
    character.SetAI(true);
    tBytes golden = DefaultHuman();
    // Cuts off the human part behind Flags; the byte at 84 then becomes 0x14, available (0x10)
    // plus computer character (0x4).
    golden.resize(88);
    golden[84] = 0x14;
    EXPECT_EQ(nStreamTest::Written(character, 0), golden);
    // A reader full of human values shows which fields the shorter body touches: the name and the
    // ship cache become empty like the source's, while those after Flags stay as they were.
    const auto reader = nRecordTest::FilledServCharacter();
    auto& back = dynamic_cast<tServCharacter&>(*reader);
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(back.IsAI());
    EXPECT_EQ(back.GetWONLogon(), "pilot'1");
    EXPECT_EQ(back.GetMissionsPlayed()->size(), 2u);
    EXPECT_EQ(back.GetIPAddress(), "10.0.0.7");
    EXPECT_EQ(back.GetNextMissionTitle(), "Escort");
    EXPECT_EQ(back.GetNextMissionScore(), 0xFFFFFFF0u);
    EXPECT_EQ(back.GetHomeWorldLocation(), tHexPoint(2, 3));
    EXPECT_EQ(back.GetLastMustPlayLocation(), tHexPoint(4, 4));
    EXPECT_EQ(back.GetPreparedMissionsID(), tID(31));
    EXPECT_EQ(back.GetCharacterName(), "");
    EXPECT_TRUE(back.GetShipCache()->empty());
    nStreamTest::ExpectEveryCutThrows<tServCharacter>(golden, 8);
}

// A human's layout of the version, with version bytes on every framed object (input
// flags 4): one open bid (40), a move to (5, 5) completing at 7, prepared missions 31.
tBytes VersionBytes(uint8_t version)
{
    tBytes bytes = {version};
    Append(bytes, "00 00000000 00000000");
    if (version >= 2)
        Append(bytes, "04030201");
    // The count 1, the version byte of the one id, and the id itself: 0x28 is 40.
    if (version >= 1)
        Append(bytes, "01000000 00 28000000");
    Append(bytes, "00000000 00000000 DC050000 00000000 00000000 00000000 00000000 00 FFFFFFFF FFFFFFFF");
    // MoveCompletes, then the hex with its own version byte. The group sits between the location
    // and the slot, not at the end, so a reader that misjudges the version puts every later field
    // in the wrong place.
    if (version >= 3)
        Append(bytes, "07000000 00 05000000 05000000");
    Append(bytes, "FFFFFFFF 00000000 0F000000 FFFFFFFF 00000000 10000000");
    Append(bytes, "00000000 00000000 00000000 00000000 00000000 00 FFFFFFFF FFFFFFFF 00 FFFFFFFF FFFFFFFF");
    if (version >= 4)
        Append(bytes, "00 1F000000");
    return bytes;
}

struct tVersionCase {
    const char* fName;
    uint8_t fVersion;
    bool fStamped;  // LastLoggedOn the stamp clock's time at reading
    bool fBidsRead;
    bool fMoveRead;
    uint32_t fPrepared;
};

class ServCharacterVersionTest : public testing::TestWithParam<tVersionCase> {};

TEST_P(ServCharacterVersionTest, ReadsItsVersionsLayoutAndWritesTheCurrent)
{
    const tVersionCase& c = GetParam();
    tServCharacter reader;
    // Each field that some version lacks starts with a value found in no layout, so that read,
    // kept and reset can be told apart.
    reader.SetLastLoggedOn(5);
    reader.AddOpenShipBid(tID(50));
    reader.SetMoveCompletes(99);
    reader.SetMoveDestination(tHexPoint(8, 8));
    reader.SetPreparedMissionsID(tID(77));
    const tBytes bytes = VersionBytes(c.fVersion);
    EXPECT_EQ(nStreamTest::ReadInto(reader, bytes, 4), bytes.size());
    // Missing fields are not treated alike: LastLoggedOn is stamped anew and the prepared missions
    // id becomes 0 instead of staying 77, whereas the open bids and the move keep what the reader
    // held.
    EXPECT_EQ(reader.GetLastLoggedOn(), c.fStamped ? nRecordTest::kStampTime : 0x01020304u);
    EXPECT_EQ(reader.GetOpenShipBids(), std::vector<tID>{tID(c.fBidsRead ? 40 : 50)});
    EXPECT_EQ(reader.GetMoveCompletes(), c.fMoveRead ? 7u : 99u);
    EXPECT_EQ(reader.GetMoveDestination(), c.fMoveRead ? tHexPoint(5, 5) : tHexPoint(8, 8));
    EXPECT_EQ(reader.GetPreparedMissionsID(), tID(c.fPrepared));
    // Rating and Flags lie behind the optional groups, so their right values show that reading
    // stayed in step.
    EXPECT_EQ(reader.GetRating(), 1500u);
    EXPECT_EQ(reader.GetFlags(), 16u);
    // Reading an older layout does not turn the record into that version; the next write is
    // version 4 again, seen here in the leading version byte.
    EXPECT_EQ(reader.GetVersion(), 4);
    EXPECT_EQ(nStreamTest::Written(reader, 1).front(), 4);
    nStreamTest::ExpectEveryCutThrows<tServCharacter>(bytes, 4);
}

// Version 1 brings the bids but no stamp, and version 0 neither; the move comes with version 3 and
// the prepared missions id with version 4.
const tVersionCase kVersionCases[] = {
    {"Version4", 4, false, true, true, 31}, {"Version3", 3, false, true, true, 0},
    {"Version2", 2, false, true, false, 0}, {"Version1", 1, true, true, false, 0},
    {"Version0", 0, true, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Versions, ServCharacterVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<tVersionCase>& info) { return info.param.fName; });

TEST(ServCharacterTest, AnUnknownVersionReadsNothingAfterTheBase)
{
    const auto reader = nRecordTest::FilledServCharacter();
    auto& character = dynamic_cast<tServCharacter&>(*reader);
    const auto expected = nRecordTest::FilledServCharacter();
    const tBytes bytes = VersionBytes(5);
    // The record's version byte, the nested version byte and the base's 8 bytes make 10. The rest
    // is left unread, as its layout is not known.
    EXPECT_EQ(nStreamTest::ReadInto(character, bytes, 4), 10u);
    EXPECT_TRUE(nRecordTest::SameServCharacter(*expected, character));
    EXPECT_EQ(character.GetVersion(), 4);
}

TEST(ServCharacterTest, AListCountBeyondTheBytesLeftThrowsBeforeReserving)
{
    // The open bids' count at 12, the ship cache's at 16, the missions' at 92.
    for (const std::size_t at : {12u, 16u, 92u}) {
        SCOPED_TRACE(at);
        tBytes bytes = DefaultHuman();
        // Four FF bytes make the count 4294967295, far more entries than the bytes left could
        // hold.
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = 0xFF;
        tServCharacter back;
        EXPECT_THROW(nStreamTest::ReadInto(back, bytes, 8), nException::tOutOfBounds);
    }
}

TEST(ServCharacterTest, SqlTextsOfADefaultCharacter)
{
    // The lists go into the SQL text as streamed bytes in hex, so the output flags are set to a
    // known state first. An empty list is then its zero count alone: size 4 and the text
    // '00000000'.
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    tServCharacter character = DefaultAt0x01020304();
    character.Attach(tID(2));
    std::ostringstream values;
    character.WriteSQLValues(values, true);
    // The order is that of the table's columns, not of the stream. 16909060 is 0x01020304 in
    // decimal.
    EXPECT_EQ(values.str(), "Values( 2, '1969-12-31 19:00:00', 0, '', 16909060, 4, '00000000', '', '', 0, -1, -1, "
                            "-1, -1, 0, 4, '00000000', '', 4, '00000000', 0, -1, 15, 16, 0, -1, -1, 1500, 0, 0, 0, "
                            "0, -1, 0, -1, -1 )");
    std::ostringstream assignments;
    character.WriteSQLAssignments(&assignments, true);
    // Only the character's own columns appear; the base's are left out. The double spaces before
    // the three list sizes are part of the compared text.
    EXPECT_EQ(assignments.str(),
              "WONLogon='', LastLoggedOn=16909060,  MissionsPlayedVectorSize=4, MissionsPlayedVector='00000000', "
              "IPAddress='', NextMissionTitle='', NextMissionScore=0, HomeWorldLocationX=-1, HomeWorldLocationY=-1, "
              "LastMustPlayLocationX=-1, LastMustPlayLocationY=-1, PreparedMissionsID=0,  OpenShipBidsSize=4, "
              "OpenShipBids='00000000', CharacterName='',  ShipCacheVectorSize=4, ShipCacheVector='00000000', "
              "CharacterRace=0, CharacterRank=-1, CharacterPoliticalControl=15, Flags=16, "
              "CharacterLastBattleResult=0, CharacterLocationX=-1, CharacterLocationY=-1, CharacterRating=1500, "
              "Medals=0, CharacterCurrentPrestige=0, CharacterLifetimePrestige=0, CharacterBattlesPlayed=0, "
              "MissionSlotIdx=-1, MoveCompletes=0, MoveDestinationX=-1, MoveDestinationY=-1");
    // An apostrophe must be doubled, or it would end the SQL text early. A negative prestige is
    // written as the unsigned number with the same bits, so -1 becomes 4294967295.
    character.SetCharacterName("O'Neil");
    character.SetCurrentPrestige(-1);
    std::ostringstream named;
    character.WriteSQLAssignments(&named, true);
    EXPECT_NE(named.str().find("CharacterName='O''Neil', "), std::string::npos) << named.str();
    EXPECT_NE(named.str().find("CharacterCurrentPrestige=4294967295, "), std::string::npos) << named.str();
}

struct tRuleCase {
    const char* fName;
    std::function<void()> fCheck;
};

// Googletest finds this by argument lookup and names the case in a failure message instead of
// dumping the bytes of the function object.
void PrintTo(const tRuleCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ServCharacterRuleTest : public testing::TestWithParam<tRuleCase> {};

TEST_P(ServCharacterRuleTest, Holds)
{
    GetParam().fCheck();
}

// Only the id, the BPV and the flags matter to the rules; flag bit 0 makes the ship a base.
tShip Ship(uint32_t id, int32_t bpv, int32_t flags = 0)
{
    return nRecordTest::CacheShip(id, bpv, 6, "CL", "S" + std::to_string(id), flags);
}

// Id and BPV of each entry in list order: the BPV tells apart two entries of the same ship.
std::vector<std::pair<uint32_t, uint32_t>> CacheOf(const tServCharacter& character)
{
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (const tServCharacter::tShipCache& entry : *character.GetShipCache())
        entries.emplace_back(entry.GetID().Get(), entry.GetBPV());
    return entries;
}

const tRuleCase kRuleCases[] = {
    {"AnAISourceKeepsTheHumanOnlyFields",
     [] {
         const auto target = nRecordTest::FilledServCharacter();
         auto& character = dynamic_cast<tServCharacter&>(*target);
         // Name, rating, Flags and ship cache come from the computer source; its stamp of 3 must
         // not arrive, nor its empty log-on name.
         tServCharacter source(true);
         source.SetCharacterName("Bot");
         source.SetLastLoggedOn(3);
         source.SetRating(900);
         character = source;
         EXPECT_EQ(character.GetWONLogon(), "pilot'1");
         EXPECT_EQ(character.GetLastLoggedOn(), 0x01020304u);
         EXPECT_EQ(character.GetMissionsPlayed()->size(), 2u);
         EXPECT_EQ(character.GetIPAddress(), "10.0.0.7");
         EXPECT_EQ(character.GetPreparedMissionsID(), tID(31));
         EXPECT_EQ(character.GetHomeWorldLocation(), tHexPoint(2, 3));
         EXPECT_EQ(character.GetCharacterName(), "Bot");
         EXPECT_EQ(character.GetRating(), 900u);
         EXPECT_TRUE(character.IsAI());
         EXPECT_TRUE(character.GetShipCache()->empty());
     }},
    {"AHumanSourceCopiesEverything",
     [] {
         const auto source = nRecordTest::FilledServCharacter();
         // The target starts as a computer character, which must not matter: the source's Flags
         // decide what is copied. The copy made afterwards equals it as well, since a human
         // source's stamp replaces the new one.
         tServCharacter character(true);
         character = dynamic_cast<const tServCharacter&>(*source);
         EXPECT_TRUE(nRecordTest::SameServCharacter(*source, character));
         const tServCharacter copy(character);
         EXPECT_TRUE(nRecordTest::SameServCharacter(*source, copy));
     }},
    {"MovingResetsTheLastMustPlayHex",
     [] {
         tServCharacter character;
         character.SetLocation(tHexPoint(1, 1));
         character.SetMustPlay(true);
         EXPECT_EQ(character.GetLastMustPlayLocation(), tHexPoint(1, 1));
         // Setting the hex it already stands on succeeds but is no move, so the must-play mark for
         // this stay survives.
         EXPECT_TRUE(character.SetLocation(tHexPoint(1, 1)));
         EXPECT_EQ(character.GetLastMustPlayLocation(), tHexPoint(1, 1));
         EXPECT_TRUE(character.SetLocation(tHexPoint(2, 1)));
         EXPECT_EQ(character.GetLocation(), tHexPoint(2, 1));
         EXPECT_EQ(character.GetLastMustPlayLocation(), tHexPoint(-1, -1));
     }},
    {"MustPlayOncePerStay",
     [] {
         tServCharacter character;
         character.SetLocation(tHexPoint(3, 3));
         character.SetMustPlay(true);
         EXPECT_TRUE(character.IsMustPlay());
         // Clearing the bit leaves the last must-play hex at (3, 3). As that is still the
         // location, the second request is refused; the move to (3, 4) resets the hex and opens a
         // new stay.
         character.SetMustPlay(false);
         character.SetMustPlay(true);
         EXPECT_FALSE(character.IsMustPlay());
         character.SetLocation(tHexPoint(3, 4));
         character.SetMustPlay(true);
         EXPECT_TRUE(character.IsMustPlay());
     }},
    {"NeverMustPlayWithABase",
     [] {
         tServCharacter character;
         character.SetLocation(tHexPoint(3, 3));
         // Flags 1 marks the cached ship as a base, and one such entry is enough to keep the
         // must-play bit off.
         character.AddShipToCache(Ship(4, 100, 1));
         EXPECT_TRUE(character.HasBaseShip());
         character.SetMustPlay(true);
         EXPECT_FALSE(character.IsMustPlay());
     }},
    {"PrestigeSubtractionStopsAtZero",
     [] {
         tServCharacter character;
         character.SetCurrentPrestige(40);
         character.SetLifetimePrestige(40);
         // A negative amount adds: -5 is less than 40, so the result is 45. Taking 45 from 45 is
         // not less, so the result is set to 0. Lifetime prestige takes no part.
         character.SubtractCurrentPrestige(-5);
         EXPECT_EQ(character.GetCurrentPrestige(), 45);
         character.SubtractCurrentPrestige(45);
         EXPECT_EQ(character.GetCurrentPrestige(), 0);
         EXPECT_EQ(character.GetLifetimePrestige(), 40);
         character.SetCurrentPrestige(10);
         // 10 plus 2147483648 would not fit into 32 signed bits, so the result stops at
         // 2147483647.
         character.SubtractCurrentPrestige(std::numeric_limits<int32_t>::min());
         EXPECT_EQ(character.GetCurrentPrestige(), std::numeric_limits<int32_t>::max());
     }},
    {"RatingAndBattlesStopAtTheirEnds",
     [] {
         tServCharacter character;
         // 1500 - 2000 would be below zero and stops at 0; 0xFFFFFFF0 + 100 would wrap round and
         // stops at the largest value. Both calls still return true when they stop at an end.
         EXPECT_TRUE(character.AddRating(-2000));
         EXPECT_EQ(character.GetRating(), 0u);
         character.SetRating(0xFFFFFFF0u);
         character.AddRating(100);
         EXPECT_EQ(character.GetRating(), 0xFFFFFFFFu);
         character.SetBattlesPlayed(0xFFFFFFFFu);
         EXPECT_TRUE(character.IncrementBattlesPlayed());
         EXPECT_EQ(character.GetBattlesPlayed(), 0xFFFFFFFFu);
     }},
    {"AnOpenBidIsListedOnce",
     [] {
         tServCharacter character;
         character.AddOpenShipBid(tID(7));
         character.AddOpenShipBid(tID(7));
         EXPECT_EQ(character.GetOpenShipBids().size(), 1u);
         EXPECT_TRUE(character.HasOpenShipBid(tID(7)));
         // Removing an id that is not listed leaves the list alone.
         character.RemoveOpenShipBid(tID(8));
         character.RemoveOpenShipBid(tID(7));
         EXPECT_TRUE(character.GetOpenShipBids().empty());
     }},
    {"CacheRemovalsAndUpdates",
     [] {
         tServCharacter character;
         character.AddShipToCache(Ship(1, 10));
         character.AddShipToCache(Ship(2, 20));
         // Adding does not look for an entry of the same ship, so ship 1 is listed twice. The
         // update changes only the first, from 10 to 99, while the removal takes both.
         character.AddShipToCache(Ship(1, 11));
         character.UpdateShipInCache(Ship(1, 99));
         EXPECT_EQ(CacheOf(character), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 99}, {2, 20}, {1, 11}}));
         character.UpdateShipInCache(Ship(3, 30));
         EXPECT_EQ(CacheOf(character).size(), 3u);
         EXPECT_FALSE(character.IsShipInCache(tID(3)));
         character.RemoveShipFromCache(tID(1));
         EXPECT_EQ(CacheOf(character), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 20}}));
         character.ClearShipCache();
         EXPECT_FALSE(character.IsShipInCache(tID(2)));
     }},
    {"TheSixNeighboursByColumnAndRow",
     [] {
         tServCharacter character;
         // From (4, 5) the hexes in the columns beside it are in rows 4 and 5, those in its own
         // column in rows 4 and 6. The map sorts by column, then row, which gives the order
         // expected below.
         character.SetLocation(tHexPoint(4, 5));
         std::vector<tHexPoint> hexes;
         for (const auto& [key, hex] : character.GetNeighbourHexes()) {
             EXPECT_EQ(key, std::make_pair(hex.GetColumn(), hex.GetRow()));
             hexes.push_back(hex);
         }
         EXPECT_EQ(hexes, (std::vector<tHexPoint>{{3, 4}, {3, 5}, {4, 4}, {4, 6}, {5, 4}, {5, 5}}));
     }},
    {"MedalsAndTheMoveDestination",
     [] {
         tServCharacter character;
         // 0x5 is two medals, 0x4 and 0x1; removing one leaves the other. HasMedal is true as soon
         // as one bit of the mask is set.
         character.AddMedals(0x5);
         character.RemoveMedals(0x1);
         EXPECT_TRUE(character.HasMedal(0x4));
         EXPECT_FALSE(character.HasMedal(0x1));
         EXPECT_FALSE(character.HasMoveDestination());
         // Column 0 and row 0 are a real hex, so (0, 0) counts as a destination where the unset
         // (-1, -1) does not.
         character.SetMoveDestination(tHexPoint(0, 0));
         EXPECT_TRUE(character.HasMoveDestination());
     }},
};

INSTANTIATE_TEST_SUITE_P(Rules, ServCharacterRuleTest, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<tRuleCase>& info) { return info.param.fName; });

TEST(ShipCacheTest, AnEntryOfAnIntactShip)
{
    const tServCharacter::tShipCache entry(nRecordTest::CacheShip(9, 120, 6, "CL", "Ke'vos", 0));
    EXPECT_EQ(entry.GetHealth(), 1.0f);
    EXPECT_EQ(entry.GetHealthPercent(), 100.0f);
    EXPECT_FALSE(entry.IsBase());
    // Id 9, BPV 120 (0x78), class type 6, then each text behind its length, with the health 1.0 as
    // a float between them and the flags last. That is the least size of 28 plus 2 and 6
    // characters, 36 bytes.
    const tBytes golden = Hex("09000000 78000000 06000000 02000000 434C 0000803F 06000000 4B6527766F73 00000000");
    EXPECT_EQ(nStreamTest::Written(entry, 0), golden);
    tServCharacter::tShipCache back;
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(back == entry);
    nStreamTest::ExpectEveryCutThrows<tServCharacter::tShipCache>(golden, 8);
    const tServCharacter::tShipCache damaged = nRecordTest::FilledShipCache();
    // Health is 1 minus the damage fraction, so 0.75 stands for a quarter damaged.
    EXPECT_EQ(damaged.GetHealth(), 0.75f);
}

}  // namespace
