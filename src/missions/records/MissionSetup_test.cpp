/*
 * Checks the set-up record through its public fields and setters: its default state, copying, the
 * cutting of its texts, and the constructor order of the team description it holds. The records
 * are made on the heap and each test builds its own, so no state passes between tests. One helper
 * holds the expected defaults of a ship entry and serves both entry arrays as well as an entry
 * built alone.
 */
#include "missions/records/MissionSetup.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

void ExpectDefaultEntry(const tScriptShipEntry& e)
{
    EXPECT_EQ(e.fClassName, nullptr);
    EXPECT_EQ(e.fShipName, nullptr);
    EXPECT_EQ(e.fClassType, -1);
    EXPECT_EQ(e.fBPV, 0);
    EXPECT_EQ(e.fMapX, -1);
    EXPECT_EQ(e.fMapY, -1);
    EXPECT_EQ(e.fFacingX, -1);
    EXPECT_EQ(e.fFacingY, -1);
    EXPECT_EQ(e.fOwner, -1);
    EXPECT_EQ(e.fAIControl, -1);
    EXPECT_FALSE(e.fCopyMode);
    EXPECT_FALSE(e.fExtraFlag);
    EXPECT_EQ(e.fExtraWord, -1);
    // Unlike its neighbours, which start at -1, this word starts at -2.
    EXPECT_EQ(e.fScriptWord, -2);
    EXPECT_EQ(e.GetStartIndex(), 20);
}

TEST(MissionSetupRecord, DefaultHasEmptyTextsZeroWordsAndDefaultEntries)
{
    const auto setup = std::make_unique<tMissionSetup>();
    EXPECT_EQ(setup->GetName(), "");
    EXPECT_EQ(setup->GetText2(), "");
    EXPECT_EQ(setup->GetTitle(), "");
    for (int32_t word : setup->fZeroWords)
        EXPECT_EQ(word, 0);
    for (const tScriptShipEntry& e : setup->fShipEntries)
        ExpectDefaultEntry(e);
    for (const tScriptShipEntry& e : setup->fPendingShips)
        ExpectDefaultEntry(e);
    ExpectDefaultEntry(tScriptShipEntry());
}

TEST(MissionSetupRecord, ACopyIsEqualFieldByFieldAndIndependent)
{
    auto a = std::make_unique<tMissionSetup>();
    a->SetName("alpha");
    a->SetTitle("The Title");
    a->SetText2("second");
    a->fWordsB[17] = 9;
    a->fShipEntries[2].fClassName = "CA";
    a->fTeamDescriptions[19] = tTeamDescription(19, 5, 1, 77, 3);
    a->fPendingShips[59].SetStartIndex(4);
    a->fFlag = true;
    a->fWord13 = -8;
    auto b = std::make_unique<tMissionSetup>();
    *b = *a;
    EXPECT_TRUE(*b == *a);
    EXPECT_EQ(b->GetTitle(), "The Title");
    EXPECT_EQ(b->fTeamDescriptions[19].fTeamSpecWord, 77u);
    EXPECT_EQ(b->fPendingShips[59].GetStartIndex(), 4);
    // The source changes after the copy in a text, a queued entry and a word array; the copy must
    // keep the old values, so none of the three may share storage.
    a->SetTitle("changed");
    a->fPendingShips[59].SetStartIndex(5);
    a->fWordsB[17] = 1;
    EXPECT_EQ(b->GetTitle(), "The Title");
    EXPECT_EQ(b->fPendingShips[59].GetStartIndex(), 4);
    EXPECT_EQ(b->fWordsB[17], 9);
    EXPECT_FALSE(*b == *a);
}

TEST(MissionSetupRecord, TextsAreCutTo79CharactersWithTheTerminator)
{
    auto setup = std::make_unique<tMissionSetup>();
    const std::string hundred(100, 'x');
    setup->SetTitle(hundred.c_str());
    EXPECT_EQ(setup->GetTitle(), hundred.substr(0, 79));
    // Of the hundred characters, indexes 0 to 78 keep an x and index 79, the last of the field,
    // holds the terminator.
    EXPECT_EQ(setup->fTitle[79], '\0');
    setup->SetTitle("short");
    EXPECT_EQ(setup->GetTitle(), "short");
    // Index 5 is the new terminator; index 6 held an x from the longer title, so it is zero only
    // when the setter clears the rest.
    EXPECT_EQ(setup->fTitle[6], '\0');  // the old characters are cleared
    setup->SetName(nullptr);
    EXPECT_EQ(setup->GetName(), "");
    // A field without a terminator reads to its end.
    std::fill(std::begin(setup->fText2), std::end(setup->fText2), 'y');
    EXPECT_EQ(setup->GetText2(), std::string(80, 'y'));
}

TEST(MissionSetupRecord, TeamDescriptionTakesItsFiveValuesInOrder)
{
    // Five different values, so two arguments stored in each other's place would fail.
    const tTeamDescription d(1, 2, 3, 4, 5);
    EXPECT_EQ(d.fTeam, 1u);
    EXPECT_EQ(d.fRace, 2u);
    EXPECT_EQ(d.fFlag, 3u);
    EXPECT_EQ(d.fTeamSpecWord, 4u);
    EXPECT_EQ(d.fSecondValue, 5u);
    const tShipDescription s;
    // These names start as empty texts, not null as in a ship entry; a null pointer would fail
    // this comparison.
    EXPECT_STREQ(s.fClassName, "");
    EXPECT_STREQ(s.fShipName, "");
}

}  // namespace
