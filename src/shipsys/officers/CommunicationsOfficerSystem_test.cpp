/*
 * Checks the message log and the hail table through the officer's public methods. Each test gets a
 * fresh officer on fake ship services, feeds it messages or hails and then reads the joined log
 * text, the two hail lines, the records or the script events the fake collected. The cases cover
 * the limits: the caps per kind and on shown messages, the derived fifth filter, the choice of
 * slot, the refresh of the selection and a full table.
 */
#include "shipsys/officers/CommunicationsOfficerSystem.h"

#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// Empty text becomes an empty string without a call to mGetChars.
std::string Text(const tString& text)
{
    return text.mLength() > 0 ? std::string(text.mGetChars()) : std::string();
}

class CommunicationsTest : public testing::Test {
protected:
    std::string Log() { return Text(fComms.LogTextValue().mGetText()); }
    std::string LineA() { return Text(fComms.HailLineAValue().mGetText()); }
    std::string LineB() { return Text(fComms.HailLineBValue().mGetText()); }

    // Members are built in this order: the owner takes the services and the officer takes the
    // owner, so neither can move up.
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    tCommunicationsOfficerSystem fComms{&fOwner, nullptr, nullptr, 1};
};

}  // namespace

TEST_F(CommunicationsTest, StartsAsAnOfficerWithAnEmptyLogAndNoHail)
{
    EXPECT_EQ(fComms.GetKind(), kKindCommunicationsOfficer);
    EXPECT_EQ(fComms.GetHealth(), 128);
    EXPECT_EQ(fComms.GetMessageCount(), 0);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(fComms.GetHailDisplayMode(), 0);
    EXPECT_EQ(fComms.GetSelectedHailShip(), 0);
    for (int32_t kind = 0; kind < 4; ++kind)
        EXPECT_TRUE(fComms.GetMessageFilter(kind)) << kind;
    EXPECT_FALSE(fComms.GetMessageFilter(4));
}

TEST_F(CommunicationsTest, TheNineteenthMessageOfAKindRemovesTheOldestOfThatKindOnly)
{
    fComms.AddMessage(1, tString("first of one"));
    for (int32_t i = 0; i < 18; ++i)
        fComms.AddMessage(2, tString(("two " + std::to_string(i)).c_str()));
    fComms.AddMessage(1, tString("second of one"));
    EXPECT_EQ(fComms.GetMessageCount(), 20);
    // The 19th of kind 2 pushes out "two 0", so the total stays at 20 and the older message of
    // kind 1 survives.
    fComms.AddMessage(2, tString("two 18"));
    EXPECT_EQ(fComms.GetMessageCount(), 20);
    EXPECT_EQ(fComms.GetMessageCountOfKind(2), 18);
    EXPECT_EQ(fComms.GetMessageCountOfKind(1), 2);
    ASSERT_EQ(fComms.GetMessages().size(), 20u);
    EXPECT_EQ(Text(fComms.GetMessages().front().fText), "first of one");
    EXPECT_EQ(Text(std::next(fComms.GetMessages().begin())->fText), "two 1");
    // The latest 18 shown, oldest first.
    std::string expected;
    // Sixteen texts, "two 2" to "two 17", plus the two below make the 18 shown; "two 1" is still
    // stored but no longer shown.
    for (int32_t i = 2; i < 18; ++i)
        expected += "...two " + std::to_string(i);
    expected += "...second of one...two 18";
    EXPECT_EQ(Log(), expected);
}

TEST_F(CommunicationsTest, KindFourShowsOnlyWhenTheOtherFourFiltersAreOff)
{
    fComms.AddMessage(4, tString("alpha"));
    fComms.AddMessage(4, tString("beta"));
    // Stored but hidden, as the default filter has kinds 0 to 3 on.
    EXPECT_EQ(Log(), "");
    fComms.SetMessageFilter(false, false, false, false);
    EXPECT_TRUE(fComms.GetMessageFilter(4));
    EXPECT_EQ(Log(), "...alpha...beta");
    fComms.SetMessageFilter(false, true, false, false);
    EXPECT_FALSE(fComms.GetMessageFilter(4));
    EXPECT_EQ(Log(), "");
}

TEST_F(CommunicationsTest, AMessageOfAnUnknownKindIsIgnored)
{
    fComms.AddMessage(0, tString("kept"));
    // 5 and -1 lie just outside the valid range on either side.
    fComms.AddMessage(5, tString("five"));
    fComms.AddMessage(-1, tString("minus"));
    EXPECT_EQ(fComms.GetMessageCount(), 1);
    EXPECT_EQ(Log(), "...kept");
    EXPECT_EQ(fComms.GetMessageCountOfKind(5), 0);
}

TEST_F(CommunicationsTest, AHailOnlyInSlotOneShowsOnLineAAndIsAnsweredWithSlotOne)
{
    fServices.fShipID = 7;
    fServices.fOthers[40].fTeam = 3;
    fServices.fPlayerShipTeam = 5;
    fComms.SetHail(1, 40, 77, tString("Surrender"));
    fComms.SelectHailShip(40);
    EXPECT_EQ(fComms.GetCurrentHailMask(), 2);
    EXPECT_EQ(fComms.GetHailDisplayMode(), 1);
    EXPECT_EQ(LineA(), "Surrender");
    // Asks for slot 0, yet the event carries 77, the value held in slot 1, followed by ship 40,
    // its team 3 and the player's team 5.
    fComms.AnswerHail(0);
    ASSERT_EQ(fServices.fScriptEvents.size(), 1u);
    EXPECT_EQ(fServices.fScriptEvents[0].fEvent, 64u);
    EXPECT_EQ(fServices.fScriptEvents[0].fValues, (std::array<int32_t, 10>{77, 40, 3, 5, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CommunicationsTest, AHailIsAnsweredOnlyWhileTheSelectedShipExists)
{
    fComms.SetHail(0, 40, 1, tString("Hello"));
    fComms.SelectHailShip(40);
    // The hail is there, but ship 40 was never added to the fake world.
    fComms.AnswerHail(0);
    EXPECT_TRUE(fServices.fScriptEvents.empty());
    fComms.SelectHailShip(41);  // no record
    // The subscript alone adds the ship, so here the lacking hail record is what stops the answer.
    fServices.fOthers[41];
    fComms.AnswerHail(0);
    EXPECT_TRUE(fServices.fScriptEvents.empty());
}

TEST_F(CommunicationsTest, TwoHailsShowOnBothLinesAndTheSelectionFollowsChanges)
{
    // Selected before it has a record: each SetHail must refresh the panel without another
    // selection.
    fComms.SelectHailShip(40);
    fComms.SetHail(-1, 40, 1, tString("One"));
    EXPECT_EQ(fComms.GetHailDisplayMode(), 1);
    fComms.SetHail(-1, 40, 2, tString("Two"));
    EXPECT_EQ(fComms.GetHailDisplayMode(), 2);
    EXPECT_EQ(LineA(), "One");
    EXPECT_EQ(LineB(), "Two");
    // Both used: a third value has no slot.
    fComms.SetHail(-1, 40, 3, tString("Three"));
    EXPECT_EQ(fComms.FindHailRecord(40)->fValue, (std::array<int32_t, 2>{1, 2}));
    fComms.ClearHailShip(40);
    EXPECT_EQ(fComms.FindHailRecord(40), nullptr);
    EXPECT_EQ(fComms.GetHailDisplayMode(), 0);
    EXPECT_EQ(fComms.GetCurrentHailMask(), 0);
}

TEST_F(CommunicationsTest, AHailWithoutSlotWhoseValueIsHeldChangesNothing)
{
    fComms.SetHail(1, 40, 9, tString("Nine"));
    // Slot 0 is free, but value 9 already sits in slot 1, so the text is not stored a second time.
    fComms.SetHail(-1, 40, 9, tString("Again"));
    const auto* hail = fComms.FindHailRecord(40);
    ASSERT_NE(hail, nullptr);
    EXPECT_EQ(hail->fMask, 2);
    EXPECT_EQ(Text(hail->fText[1]), "Nine");
    EXPECT_EQ(hail->fText[0].mLength(), 0);
}

TEST_F(CommunicationsTest, ClearingSlotZeroKeepsTheRecordWhileSlotOneIsUsedAndClearingSlotOneFreesIt)
{
    fComms.SetHail(0, 40, 1, tString("One"));
    fComms.SetHail(1, 40, 2, tString("Two"));
    // Value -1 turns the search by value off and slot 0 counts.
    fComms.ClearHail(0, 40, -1);
    ASSERT_NE(fComms.FindHailRecord(40), nullptr);
    EXPECT_EQ(fComms.FindHailRecord(40)->fMask, 2);
    fComms.ClearHail(-1, 40, 2);  // by value: slot 1
    EXPECT_EQ(fComms.FindHailRecord(40), nullptr);
    // The freed record serves another ship.
    fComms.SetHail(0, 41, 5, tString("Five"));
    EXPECT_NE(fComms.FindHailRecord(41), nullptr);
}

TEST_F(CommunicationsTest, InvalidSlotsShipsAndAFullTableChangeNothing)
{
    fComms.SetHail(2, 40, 1, tString("bad slot"));
    EXPECT_EQ(fComms.FindHailRecord(40), nullptr);
    fComms.SetHail(0, 0, 1, tString("no ship"));
    fComms.SetHail(0, -1, 1, tString("free mark"));
    EXPECT_EQ(fComms.FindHailRecord(0), nullptr);
    EXPECT_EQ(fComms.FindHailRecord(-1), nullptr);
    // Ships 100 to 119 take all 20 records, so ship 120 finds none free.
    for (int32_t ship = 100; ship < 120; ++ship)
        fComms.SetHail(0, ship, ship, tString("hail"));
    fComms.SetHail(0, 120, 1, tString("twenty-first"));
    EXPECT_EQ(fComms.FindHailRecord(120), nullptr);
    EXPECT_NE(fComms.FindHailRecord(119), nullptr);
    // With value -1 nothing replaces slot 5, and the used slot 0 keeps its mask bit.
    fComms.ClearHail(5, 100, -1);
    EXPECT_EQ(fComms.FindHailRecord(100)->fMask, 1);
    fComms.ClearHail(0, 55, -1);  // a ship without record
    EXPECT_EQ(fComms.FindHailRecord(55), nullptr);
}
