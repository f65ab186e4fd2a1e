/*
 * Drives the script's command primitives against a fake host and checks both halves of their
 * effect. A test fills a command record, runs it, and reads the results from the returned record.
 * Effects outside the record are read from the host: fDone logs its calls as text, fOrders holds
 * what the AI was given, and fQueue.fSent holds the messages. These lists grow through a test, so
 * an expected list covers everything since the start or the last clear, and the order of the runs
 * matters.
 */
#include "missions/ScriptCommands.h"

#include "missions/testing/ScriptCommandTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nScriptCommandTest::tFakeCommandHost;
using nScriptCommandTest::tSentMessage;
using tStrings = std::vector<std::string>;

constexpr int32_t kShip = 5;
constexpr int32_t kOther = 6;

// The code arrives unsigned because kSignCode, 0x80000000, is above the int32 maximum; the cast
// keeps its bits.
tScriptInfo Command(uint32_t kind, int32_t entity = kShip)
{
    tScriptInfo c;
    c.fKind = int32_t(kind);
    c.fEntityID = entity;
    return c;
}

class ScriptCommandsTest : public ::testing::Test {
protected:
    // The two ships form a 3-4-5 triangle scaled by 100: centres 500 apart, less the radii 5 and
    // 15, leave 480 units, the 48 tenths that the distance tests expect. The map entries go from
    // an object's kind and value to its column and row.
    ScriptCommandsTest()
    {
        fHost.Entity(kShip).fPosition = tVector3(0, 0, 0);
        fHost.Entity(kShip).fRadius = 5;
        fHost.Entity(kOther).fPosition = tVector3(300, 400, 0);
        fHost.Entity(kOther).fRadius = 15;
        fHost.Entity(kOther).fOwner = 2;
        fHost.fMap.fObjects[{18, 5}] = {7, 2};
        fHost.fMap.fObjects[{3, 1}] = {3, 4};
    }
    // Works on a copy, so the caller's record keeps its arguments and can be run again; what a
    // primitive wrote shows only in the returned record.
    tScriptInfo Run(tScriptInfo c)
    {
        fCommands.Execute(c);
        return c;
    }
    // The debriefing of a team: its reset, a line and a status of 1; the status command
    // is given back.
    tScriptInfo Debrief(int32_t team, const char* text)
    {
        // fInt[0] is the sub-code and keeps the record's default for the first run, the reset. The
        // three steps send the ids 70, 71 and 72 in that order.
        tScriptInfo debrief = Command(0x20000000);
        debrief.fPlayerID = team;
        Run(debrief);
        debrief.fInt[0] = 1;
        debrief.fText = text;
        Run(debrief);
        debrief.fInt[0] = 2;
        debrief.fInt[1] = 1;
        Run(debrief);
        return debrief;
    }
    std::vector<uint8_t> SentIds() const
    {
        std::vector<uint8_t> ids;
        for (const tSentMessage& m : fHost.fQueue.fSent)
            ids.push_back(m.fId);
        return ids;
    }
    tFakeCommandHost fHost;
    tScriptCommands fCommands{fHost};
};

TEST(ScriptMapSymbols, CharactersNameTheirObjects)
{
    // Both letter ranges count from 'G': 'Z' gives 19, while 'g' lies 32 characters after 'G' and
    // so starts at 32. 'F', just before the range, names nothing, and neither does the zero
    // character.
    const std::vector<std::tuple<char, int32_t, int32_t>> cases = {
        {'G', 17, 0}, {'Z', 17, 19}, {'g', 18, 32}, {'z', 18, 51}, {'@', 8, 10}, {'0', 8, 0},
        {'9', 8, 9},  {'{', 0, -1},  {'?', 1, 0},   {'C', 1, 0},   {'&', 1, 1},  {'c', 1, 1},
        {',', 2, 0},  {'b', 2, 1},   {'$', 3, 0},   {'f', 4, 0},   {'~', 5, 0},  {'E', 6, 0},
        {'!', 7, 0},  {')', 7, 1},   {'(', 7, 2},   {'[', 9, 0},   {']', 9, 1},  {'A', 9, 1},
        {'*', 9, 2},  {'>', 10, 0},  {'d', 10, 1},  {'#', 11, 0},  {'F', 0, -1}, {'\0', 0, -1}};
    for (const auto& [c, kind, value] : cases) {
        const nScriptCommands::tMapSymbol symbol = nScriptCommands::DecodeMapSymbol(uint8_t(c));
        EXPECT_EQ(symbol.fKind, kind) << c;
        EXPECT_EQ(symbol.fValue, value) << c;
    }
}

TEST(ScriptCommandValues, FloatsTruncateSafely)
{
    EXPECT_EQ(nScriptCommands::Truncate(2.9f), 2);
    // Rounds toward zero; a floor would give -3.
    EXPECT_EQ(nScriptCommands::Truncate(-2.9f), -2);
    EXPECT_EQ(nScriptCommands::Truncate(NAN), 0);
    EXPECT_EQ(nScriptCommands::Truncate(INFINITY), 2147483647);
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign applies.
    EXPECT_EQ(nScriptCommands::Truncate(-1e20f), -2147483647 - 1);
    EXPECT_FLOAT_EQ(nScriptCommands::Gap(tVector3(0, 0, 0), 5, tVector3(300, 400, 0), 15), 48.0f);
    // The centres are 500 apart but the radii add up to 600, so the raw gap of -100 is reported as
    // 0.
    EXPECT_EQ(nScriptCommands::Gap(tVector3(0, 0, 0), 300, tVector3(300, 400, 0), 300), 0.0f);
}

TEST_F(ScriptCommandsTest, MapObjectsAreFoundAndPlaced)
{
    tScriptInfo find = Command(0x80);
    find.fInt[0] = 18;
    find.fInt[1] = 5;
    EXPECT_EQ(std::make_pair(Run(find).fX, Run(find).fY), std::make_pair(7, 2));
    // A missing object and a missing map differ: the first writes -1 to both coordinates, the
    // second leaves the record alone, which the 9 set below makes visible.
    find.fInt[1] = 6;
    EXPECT_EQ(std::make_pair(Run(find).fX, Run(find).fY), std::make_pair(-1, -1)) << "absent";
    fHost.fHasMap = false;
    find.fX = 9;
    EXPECT_EQ(Run(find).fX, 9) << "no map: nothing written";
    fHost.fHasMap = true;
    tScriptInfo place = Command(0x40);
    // The bit above the low byte must not matter: the character decoded is still 'g', kind 18 and
    // value 32. The row -4 is handed to the map unchanged.
    place.fInt[0] = 0x100 | 'g';
    place.fX = 3;
    place.fY = -4;
    Run(place);
    ASSERT_EQ(fHost.fMap.fPlaced.size(), 1u);
    EXPECT_EQ(fHost.fMap.fPlaced[0], (std::array<int32_t, 4>{18, 32, 3, -4}));
}

TEST_F(ScriptCommandsTest, OrdersGoToTheAIWhereTheShipIsDriven)
{
    using tKind = tScriptOrder::tKind;
    tScriptInfo clear = Command(0x1000);
    clear.fInt[0] = 0;
    // The order to clear must still reach the AI when the entity to pair with does not exist; only
    // the pairing is dropped.
    clear.fInt[2] = 99;  // no such entity
    Run(clear);
    ASSERT_EQ(fHost.fOrders.size(), 1u);
    EXPECT_EQ(fHost.fOrders[0].second.fKind, tKind::kClearCurrentOrders);
    EXPECT_TRUE(fHost.fDone.empty()) << "no pairing";
    clear.fInt[2] = kOther;
    clear.fInt[1] = 3;
    Run(clear);
    EXPECT_EQ(fHost.fDone, (tStrings{"pair 5 6 3"}));

    // A patrol of twelve way points takes ten, each cell less one in column and row.
    std::vector<uint32_t> cells;
    // A way point packs its column in the low 16 bits and its row in the high 16, both counted
    // from 1. The first is column 1, row 2, so cell (0, 1) and point (0, 100); the tenth has
    // column 10 and lands at 900.
    for (uint32_t i = 1; i <= 12; ++i)
        cells.push_back(i | ((i + 1) << 16));
    tScriptInfo patrol = Command(0x1000);
    patrol.fInt[0] = 3;
    patrol.fInt[1] = 4;
    patrol.fInt[2] = 12;
    patrol.fFloat[0] = 2.5f;
    // The record holds only the address, so cells must stay alive and unresized for as long as
    // patrol is run.
    nScriptApi::SetDataPointer(patrol, cells.data());
    fHost.fOrders.clear();
    // The 2.5 comes back as 25. Because patrol itself still holds 2.5, the later run expects 25
    // again and not 250.
    EXPECT_EQ(Run(patrol).fFloat[0], 25.0f);
    ASSERT_EQ(fHost.fOrders.size(), 1u);
    const tScriptOrder& order = fHost.fOrders[0].second;
    EXPECT_EQ(order.fKind, tKind::kHelmPatrol);
    ASSERT_EQ(order.fPoints.size(), 10u);
    EXPECT_EQ(order.fPoints[0].fX, 0.0f);
    EXPECT_EQ(order.fPoints[0].fY, 100.0f);
    EXPECT_EQ(order.fPoints[9].fX, 900.0f);
    // The order keeps the count the script asked for, 12, although it carries ten points.
    EXPECT_EQ(order.fInts[1], 12);
    EXPECT_EQ(order.fFloat, 25.0f);

    // Not driven here: the record changes alike, the AI hears nothing.
    fHost.Entity(kShip).fDriven = false;
    fHost.fOrders.clear();
    EXPECT_EQ(Run(patrol).fFloat[0], 25.0f);
    tScriptInfo option = Command(0x1000);
    option.fInt[0] = 9;
    Run(option);
    EXPECT_TRUE(fHost.fOrders.empty());
    // Only the earlier pairing is in the log, so the option left no trace on the host either.
    EXPECT_EQ(fHost.fDone, (tStrings{"pair 5 6 3"}));
}

TEST_F(ScriptCommandsTest, DestinationOfAMapObjectStepsTheColumn)
{
    tScriptInfo c = Command(0x2000);
    c.fX = 4;
    c.fY = -1;
    c.fInt[1] = 0x20;
    // The 4 is stepped to 5, written back, and used as the value of the object looked up.
    EXPECT_EQ(Run(c).fX, 5);
    ASSERT_EQ(fHost.fOrders.size(), 1u);
    EXPECT_EQ(fHost.fOrders[0].second.fKind, tScriptOrder::tKind::kDestination);
    EXPECT_EQ(fHost.fOrders[0].second.fPoints[0].fX, 700.0f) << "object (18, 5) lies on cell (7, 2)";
    EXPECT_EQ(fHost.fDone, (tStrings{"destination 5 700 200", "notify 5 32"}));
    // A ship of another player: its owner is told.
    c = Command(0x2000, kOther);
    c.fX = -1;
    c.fY = -1;
    c.fInt[0] = 3;
    Run(c);
    // One message in all: the first ship's destination sent none, and this one goes to player 2,
    // who owns kOther. The 3 in fInt[0] travels as 3000.
    ASSERT_EQ(fHost.fQueue.fSent.size(), 1u);
    const tSentMessage& sent = fHost.fQueue.fSent[0];
    EXPECT_EQ(sent.fId, tNetMsgId::kSetFinalDestination);
    EXPECT_EQ(sent.fPlayer, 2);
    EXPECT_EQ(sent.fFields, (std::vector<double>{0, kOther, 3000, 0}));
}

TEST_F(ScriptCommandsTest, DistancesAreGapsInTenths)
{
    tScriptInfo ships = Command(0x1);
    ships.fInt[0] = 0x100;
    ships.fInt[1] = kOther;
    EXPECT_FLOAT_EQ(Run(ships).fFloat[0], 48.0f);
    // Two map objects, without a ship.
    fHost.fMap.fObjects[{2, 2}] = {0, 0};
    // Object (3, 1) lies on cell (3, 4) and object (2, 2) on (0, 0), again 500 units apart. The 20
    // units taken off equal the radii of the ships standing at those points.
    tScriptInfo objects = Command(0x1, 0);
    objects.fInt[0] = 0x80;
    objects.fInt[1] = 3;
    objects.fInt[2] = 1;
    objects.fInt[3] = 2;
    objects.fInt[4] = 2;
    EXPECT_FLOAT_EQ(Run(objects).fFloat[0], 48.0f) << "cell (3, 4) against (0, 0), each with the radius found there";
    // Tracking a point already within a wanted gap given negative stores the negated
    // distance.
    tScriptInfo track = Command(0x400);
    track.fInt[0] = 8;
    track.fFloat[0] = -100.0f;
    track.fX = 3;
    track.fY = 4;
    Run(track);
    // The wanted gap is multiplied by ten and 10 is added: 100 becomes 1010, stored negative
    // because the point is only 500 away, and 1.0 becomes 20.
    EXPECT_EQ(fHost.fDone, (tStrings{"track 5 300 -1010.000000", "notify 5 8"}));
    track.fFloat[0] = 1.0f;
    fHost.fDone.clear();
    Run(track);
    EXPECT_EQ(fHost.fDone, (tStrings{"track 5 300 20.000000", "notify 5 8"}));
}

TEST_F(ScriptCommandsTest, GameEventsAndTheControlValue)
{
    for (int32_t sub : {0, 1, 2}) {
        tScriptInfo c = Command(0x20);
        c.fInt[0] = sub;
        Run(c);
    }
    tScriptInfo ask = Command(0x20);
    ask.fInt[0] = 7;
    // The answer replaces the sub-code in fInt[0].
    EXPECT_EQ(Run(ask).fInt[0], 77);
    EXPECT_EQ(fHost.fDone, (tStrings{"event 65553 0 0", "event 65551 0 0", "event 65552 0 0"})) << "7 queues none";
}

TEST_F(ScriptCommandsTest, TimersSettingsSoundsAndPlayerValues)
{
    tScriptInfo timer = Command(0x200);
    timer.fInt[0] = 3;
    timer.fInt[1] = 1;
    timer.fInt[2] = 2;
    timer.fInt[3] = 3;
    timer.fFloat[0] = 10.0f;
    Run(timer);
    // Sub-codes 3 and 4 start timers that differ in their clock, 1 and 0. Both carry the same
    // three numbers, and the single call with 5 turns both off.
    timer.fInt[0] = 4;
    Run(timer);
    ASSERT_EQ(fHost.fTimers.Timers().size(), 2u);
    EXPECT_EQ(fHost.fTimers.Timers()[0].fClock, 1);
    EXPECT_EQ(fHost.fTimers.Timers()[1].fClock, 0);
    timer.fInt[0] = 5;
    Run(timer);
    EXPECT_FALSE(fHost.fTimers.Timers()[0].fActive);
    EXPECT_FALSE(fHost.fTimers.Timers()[1].fActive);
    timer.fInt[0] = 0;
    // The end delay is stored as a whole number, so 7.9 becomes 7.
    timer.fFloat[0] = 7.9f;
    Run(timer);
    EXPECT_EQ(fHost.fSetup->fEndDelay, 7);

    fHost.fSettings["Debug^Level"] = 4;
    tScriptInfo setting = Command(0x800);
    setting.fText = "Debug^Level";
    EXPECT_EQ(Run(setting).fInt[0], 4);
    setting.fText = "Debug";
    EXPECT_EQ(Run(setting).fInt[0], 0);

    tScriptInfo sound = Command(0x8);
    sound.fInt[0] = 12;
    sound.fInt[1] = 1;
    Run(sound);
    Run(sound);  // a second loop without stopping the first
    // With fInt[2] set, the sound is stopped before the new one plays. The log shows a single
    // stop, so one of the two loops begun above is never stopped.
    sound.fInt[2] = 1;
    Run(sound);
    sound.fInt[1] = 2;
    EXPECT_EQ(Run(sound).fInt[0], 1);
    EXPECT_EQ(fHost.fDone, (tStrings{"play 12 -1", "play 12 -1", "stop 2", "play 12 -1"}));

    const tScriptInfo values = Run(Command(0x10));
    EXPECT_EQ((std::vector<int32_t>{values.fInt[0], values.fInt[1], values.fInt[2]}), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(ScriptCommandsTest, MessagesGoToTheirPlayers)
{
    fHost.fTeamPlayers[2] = 4;
    tScriptInfo button = Command(0x4);
    button.fInt[1] = 1;
    button.fInt[2] = -1;
    button.fInt[4] = 2;
    const char* pointer = "local";
    nScriptApi::SetDataPointer(button, pointer);
    Run(button);
    button.fInt[4] = 3;  // no player: the host
    Run(button);
    button.fInt[4] = 20;  // no such team
    Run(button);
    // With -1 here the message goes to player 0, everyone, and the team is not consulted: fInt[4]
    // still holds the invalid 20 that sent nothing a moment ago.
    button.fInt[1] = -1;
    Run(button);
    ASSERT_EQ(fHost.fQueue.fSent.size(), 3u);
    EXPECT_EQ(fHost.fQueue.fSent[0].fPlayer, 4);
    EXPECT_EQ(fHost.fQueue.fSent[1].fPlayer, 1);
    EXPECT_EQ(fHost.fQueue.fSent[2].fPlayer, 0) << "to all";
    // An address means something only in the process that set it, so the field is sent as 0.
    EXPECT_EQ(fHost.fQueue.fSent[0].fFields[2], 0.0) << "the data slot stays off the wire";

    tScriptInfo relation = Command(0x40000);
    relation.fInt[0] = 6;
    relation.fInt[1] = 1;
    relation.fInt[2] = 2;
    relation.fInt[3] = 9;
    relation.fFloat[0] = 0.5f;
    Run(relation);
    // The wire order differs from the record's: fInt[1] and fInt[2] come first, then fInt[0].
    EXPECT_EQ(fHost.fQueue.fSent.back().fFields, (std::vector<double>{1, 2, 6, 9, 0.5}));

    fHost.fQueue.fSent.clear();
    const tScriptInfo debrief = Debrief(2, "Well done[2]Return");
    fHost.fIsHost = false;
    Run(debrief);
    // The text makes three line messages, an empty piece before the two words' pieces, hence 71
    // three times. The status run again on a guest adds nothing.
    EXPECT_EQ(SentIds(), (std::vector<uint8_t>{70, 71, 71, 71, 72}));
    EXPECT_EQ(fHost.fQueue.fSent[2].fText, "Well done");
    EXPECT_EQ(fHost.fQueue.fSent[3].fText, "Return");
    EXPECT_EQ(fHost.fQueue.fSent[4].fFields[0], 1.0);
}

// A team that two humans play: each of them gets the debriefing's reset, lines and
// status; the comm button goes to the team's first player only.
TEST_F(ScriptCommandsTest, EveryPlayerOfATeamGetsItsDebriefing)
{
    fHost.fTeamPlayers[0] = 1;
    fHost.fMoreTeamPlayers[0] = {2};
    Debrief(0, "Held");
    tScriptInfo button = Command(0x4);
    button.fInt[1] = 1;
    button.fInt[2] = -1;
    button.fInt[4] = 0;
    Run(button);
    std::vector<std::pair<int32_t, int32_t>> sent;
    for (const auto& message : fHost.fQueue.fSent)
        sent.emplace_back(message.fId, message.fPlayer);
    // Each message goes to both players before the next one is sent. The reset, two line pieces
    // and the status make four messages, eight with two players, and the button adds one.
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{
                        {70, 1}, {70, 2}, {71, 1}, {71, 2}, {71, 1}, {71, 2}, {72, 1}, {72, 2}, {69, 1}}));
    EXPECT_EQ(fHost.fQueue.fSent[4].fText, "Held");
    EXPECT_EQ(fHost.fQueue.fSent[5].fText, "Held");
}

TEST_F(ScriptCommandsTest, SignCodeSubCodes)
{
    tScriptInfo c = Command(nScriptCommands::kSignCode, 0);
    c.fInt[0] = 2;
    // Compares addresses, so the script must be given the host's own text and not a copy.
    EXPECT_EQ(nScriptApi::DataPointer(Run(c)), fHost.fScriptText.c_str());
    c.fInt[0] = 16;
    const tScriptInfo location = Run(c);
    EXPECT_EQ(std::make_pair(location.fX, location.fY), std::make_pair(21, 22));
    c.fInt[0] = 32;
    EXPECT_EQ(Run(c).fInt[1], 6);
    c.fInt[0] = 4;
    c.fPlayerID = 2;
    c.fFloat[0] = 3.7f;
    c.fFloat[3] = 1.0f;
    Run(c);
    ASSERT_EQ(fHost.fRecords.size(), 1u);
    EXPECT_EQ(fHost.fRecords[0].fTeam, 2);
    EXPECT_EQ(fHost.fRecords[0].fMissionName, "");
    EXPECT_EQ(fHost.fRecords[0].fValue1, 3);
    EXPECT_TRUE(fHost.fRecords[0].fFlag2);
    // Sub-code 8 sends 78 while the entity is still 0; sub-code 1 sends 63 aimed at the ship set
    // below.
    c.fInt[0] = 8;
    Run(c);
    c.fInt[0] = 1;
    c.fEntityID = kShip;
    Run(c);
    EXPECT_EQ(SentIds(), (std::vector<uint8_t>{78, 63}));
    EXPECT_EQ(fHost.fQueue.fSent[1].fTarget, kShip);
}

TEST_F(ScriptCommandsTest, ShipPrimitivesNeedAShip)
{
    fHost.Entity(8).fShip = false;
    // Entity 8 exists but is no ship. The last code matches no primitive as a whole, though it
    // shares bits with some. The values -3 and 77 would reveal a write to the record.
    for (uint32_t kind : {0x10000u, 0x1000u, 0x100u, 0x400000u, 0x8000000u, 0x12345u}) {
        tScriptInfo c = Command(kind, 8);
        c.fFloat[0] = -3.0f;
        c.fX = 77;
        const tScriptInfo after = Run(c);
        EXPECT_EQ(after.fFloat[0], -3.0f) << kind;
        EXPECT_EQ(after.fX, 77) << kind;
    }
    EXPECT_TRUE(fHost.fDone.empty());
    EXPECT_TRUE(fHost.fQueue.fSent.empty());
}

TEST_F(ScriptCommandsTest, ShipStateReadsAndWrites)
{
    EXPECT_FLOAT_EQ(Run(Command(0x400000)).fFloat[0], 75.0f);
    EXPECT_EQ(Run(Command(0x100000)).fInt[0], 42);
    EXPECT_STREQ(static_cast<const char*>(nScriptApi::DataPointer(Run(Command(0x80000)))), "Cruiser");
    // Cells are 100 units wide and the fraction is dropped: 250 and 120 give column 2 and row 1.
    fHost.Entity(kShip).fPosition = tVector3(250, 120, 0);
    const tScriptInfo cell = Run(Command(0x100));
    EXPECT_EQ(std::make_pair(cell.fX, cell.fY), std::make_pair(2, 1));
    tScriptInfo name = Command(0x200000);
    // The placeholder reaches the host unexpanded, and the ship's id is left in the set-up's
    // message value.
    nScriptApi::SetDataPointer(name, "[PLAYER_NAME]'s");
    Run(name);
    EXPECT_EQ(fHost.fSetup->fMessageValue, kShip);
    tScriptInfo officer = Command(0x2000000);
    officer.fInt[0] = 2;
    officer.fInt[2] = 9;
    EXPECT_EQ(Run(officer).fInt[2], 12);
    // The record still holds 9 in fInt[2], so the 0 expected next has to be written by the call.
    officer.fInt[0] = 6;
    EXPECT_EQ(Run(officer).fInt[2], 0) << "no such officer: zero";
    // A 6 in fInt[1] takes the text as the officer's name; the 3 used afterwards is itself the
    // rank.
    officer.fInt[1] = 6;
    officer.fText = "Vara";
    Run(officer);
    officer.fInt[1] = 3;
    Run(officer);
    tScriptInfo target = Command(0x8000000);
    // fInt[0] picks the property, 2 or 16 in the log, and fInt[1] switches it on or off.
    target.fInt[1] = 1;
    Run(target);
    target.fInt[0] = 1;
    target.fInt[1] = 0;
    Run(target);
    EXPECT_EQ(fHost.fDone, (tStrings{"name 5 <[PLAYER_NAME]'s>", "officer name 6 Vara", "officer rank 6 3",
                                     "property 5 2 on", "property 5 16 off"}));
    EXPECT_EQ(SentIds(), (std::vector<uint8_t>{61, 62}));
}

TEST_F(ScriptCommandsTest, SpeedControlAndTheEndOfTheMission)
{
    tScriptInfo speed = Command(0x8000);
    // With -1 the rate is set on the ship, 1.5 becoming 15, and nothing is sent; with 0 a message
    // aimed at the ship is queued with a delay.
    speed.fInt[0] = -1;
    speed.fFloat[0] = 1.5f;
    Run(speed);
    speed.fInt[0] = 0;
    Run(speed);
    ASSERT_EQ(fHost.fQueue.fSent.size(), 1u);
    EXPECT_EQ(fHost.fQueue.fSent[0].fDelay, 300.0);
    EXPECT_EQ(fHost.fQueue.fSent[0].fTarget, kShip);
    tScriptInfo control = Command(0x4000, kOther);
    control.fInt[0] = -1;
    Run(control);
    EXPECT_EQ(fHost.fQueue.fSent[1].fPlayer, 2);
    EXPECT_EQ(fHost.fQueue.fSent[1].fDelay, 0.0);
    control.fInt[0] = 0;
    Run(control);
    control.fInt[0] = 3;
    Run(control);
    fHost.fIsHost = false;
    Run(control);
    fHost.fIsHost = true;
    // Ending the mission names no ship: both ships are notified and then stood down, one after the
    // other, and 79 is the last message.
    Run(Command(0x40000000, 0));
    EXPECT_EQ(fHost.fDone, (tStrings{"speed rate 5 15.000000", "take 6", "release 6", "notify 5 0", "stand down 5",
                                     "notify 6 0", "stand down 6"}));
    EXPECT_EQ(SentIds(), (std::vector<uint8_t>{1, 81, 79}));
}

}  // namespace
