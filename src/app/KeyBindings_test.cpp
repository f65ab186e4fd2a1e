/*
 * Drives the binding table with faked key states and a recorded queue, so no game-state manager is
 * needed. The tests cover which bindings replace each other, how modifiers choose among them, the
 * alternate mode and held keys. The last two check the key name tables and their switch of
 * language, a process-wide setting that the fixture resets after each test.
 */
#include "app/KeyBindings.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "app/KeyNames.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nKeyBindingsTest {

// Key and modifier states the test sets, and the events the table queues.
struct tFakeKeys {
    std::set<int32_t> fDown;
    bool fShift = false;
    bool fControl = false;
    std::vector<tGameEvent> fQueued;

    // The functions capture this object's address, so it must outlive the table and stay where it
    // is. In return, a change to fShift or fDown is seen by the table's next call.
    tKeyState State()
    {
        return {[this](int32_t key) { return fDown.count(key) != 0; }, [this] { return fShift; },
                [this] { return fControl; },
                [this](const tGameEvent& event) {
                    fQueued.push_back(event);
                    return true;
                }};
    }
};

class KeyBindingsTest : public ::testing::Test {
protected:
    // The language test changes the character set for the whole process; without the reset, later
    // tests would get German names.
    void TearDown() override { ResetASCIICharacterSet(); }
    // The command and data the key translates to; (0, -1) when it stays a key.
    std::pair<uint32_t, int32_t> Translate(uint32_t key)
    {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = static_cast<int32_t>(key);
        if (!fTable.mTranslate(event))
            return {0, -1};
        return {event.fType, event.fKey};
    }

    tFakeKeys fKeys;
    // Must come after fKeys, which its initializer uses: members are built in the order they are
    // declared.
    tKeyBindings fTable{fKeys.State()};
};

TEST_F(KeyBindingsTest, AKeyBoundWithBothModesZeroReplacesEveryBindingOfThatKey)
{
    fTable.mAddBinding('a', 0x10001, 1, 0, 1);
    fTable.mAddBinding('a', 0x10002, 2, 1, 2);
    // Control 0 and Shift 2 fit the first binding (1, 0), which goes. The second (2, 1) stays,
    // since its Shift mode 1 excludes 2. The next call, with both modes 0, then clears the two
    // that remain.
    fTable.mAddBinding('a', 0x10003, 0, 2, 3);
    fTable.mAddBinding('a', 0x10004, 0, 0, 4);
    ASSERT_EQ(fTable.mGetMain().size(), 1u);
    EXPECT_EQ(fTable.mGetMain().front().fCommand, 0x10004u);
}

TEST_F(KeyBindingsTest, ControlMode1LeavesABindingOfControlMode2)
{
    fTable.mAddBinding('a', 0x10001, 2, 0, 1);
    fTable.mAddBinding('a', 0x10002, 1, 0, 2);
    ASSERT_EQ(fTable.mGetMain().size(), 2u);
    EXPECT_EQ(Translate('a'), std::make_pair(0x10001u, 1)) << "Control up";
    fKeys.fControl = true;
    EXPECT_EQ(Translate('a'), std::make_pair(0x10002u, 2)) << "Control down";
    // Replaces only 0x10002, whose Control mode is also 1. The one with mode 2 stays, hence still
    // two bindings.
    fTable.mAddBinding('a', 0x10003, 1, 0, 3);
    EXPECT_EQ(fTable.mGetMain().size(), 2u) << "an equal mode replaces";
}

TEST_F(KeyBindingsTest, BindingACommandToANewKeyRemovesItsOldBinding)
{
    fTable.mAddBinding('a', 0x10001, 0, 0, 7);
    fTable.mAddBinding('a', 0x10001, 0, 0, 8);
    fTable.mAddBinding('b', 0x10001, 0, 0, 7);
    EXPECT_EQ(Translate('a'), std::make_pair(0x10001u, 8)) << "other data stays";
    EXPECT_EQ(Translate('b'), std::make_pair(0x10001u, 7));
    // Left are 'a' with data 8 and 'b' with data 7.
    EXPECT_EQ(fTable.mGetMain().size(), 2u);
    EXPECT_EQ(fTable.mGetKeyName(0x10001, 7), "b");
    EXPECT_EQ(fTable.mGetKeyName(0x10001, 9), std::nullopt);
    fTable.mAddBinding('c', 0, 0, 0, 8);
    // With any other command this would remove the binding of 'c', as command and data are the
    // same.
    fTable.mAddBinding('d', 0, 0, 0, 8);
    EXPECT_EQ(Translate('c'), std::make_pair(0u, 8)) << "command 0 keeps the others";
}

TEST_F(KeyBindingsTest, ShiftModesChooseTheBinding)
{
    // The three modes, each with Shift up and down.
    const struct {
        uint32_t fMode;
        bool fShift;
        bool fMatches;
    } cases[] = {{0, false, true}, {0, true, true},  {1, false, false},
                 {1, true, true},  {2, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        // A new table for each case, so no binding of an earlier mode can answer.
        tKeyBindings table(fKeys.State());
        table.mAddBinding('x', 0x10005, 0, c.fMode, 5);
        fKeys.fShift = c.fShift;
        tGameEvent event;
        event.fKey = 'x';
        EXPECT_EQ(table.mTranslate(event), c.fMatches) << c.fMode << " " << c.fShift;
    }
}

TEST_F(KeyBindingsTest, InTheAlternateModeOnlyTheAlternateListTranslatesAndHeldKeysGiveNothing)
{
    fTable.mAddBinding('a', 0x10001, 0, 0, 1);
    fTable.mAddAlternateBinding('a', 0x20001, 0, 0, 2);
    fTable.mAddAlternateBinding('b', 0x20002, 0, 0, 3);
    fTable.mAddHeldBinding('h', 0x30001, 0, 0, 4);
    // The key is down, so an empty queue after the poll can only come from the alternate mode.
    fKeys.fDown = {'h'};
    EXPECT_TRUE(fTable.ToggleFlag());
    EXPECT_EQ(Translate('a'), std::make_pair(0x20001u, 2));
    EXPECT_EQ(Translate('b'), std::make_pair(0x20002u, 3));
    fTable.mPollHeldKeys();
    EXPECT_TRUE(fKeys.fQueued.empty());
    EXPECT_FALSE(fTable.ToggleFlag());
    EXPECT_EQ(Translate('a'), std::make_pair(0x10001u, 1));
    // 'b' is bound in the alternate list alone, and the main list does not fall back on it.
    EXPECT_EQ(Translate('b'), std::make_pair(0u, -1)) << "unbound keys stay keys";
}

TEST_F(KeyBindingsTest, HeldKeysQueueOneEventPerPollWhileDown)
{
    fTable.mAddHeldBinding(265, 0x30001, 0, 0, 4);
    // Control mode 1 needs Control down, which the fake leaves up, so two polls queue two events
    // and not four.
    fTable.mAddHeldBinding(267, 0x30002, 1, 0, 5);
    fKeys.fDown = {265, 267};
    fTable.mPollHeldKeys();
    fTable.mPollHeldKeys();
    ASSERT_EQ(fKeys.fQueued.size(), 2u) << "Control is up: only the first";
    EXPECT_EQ(fKeys.fQueued[0].fType, 0x30001u);
    EXPECT_EQ(fKeys.fQueued[0].fKey, 4);
    EXPECT_EQ(fKeys.fQueued[0].fX, 0);
    EXPECT_EQ(fKeys.fQueued[0].fModifiers, 0u);
    fKeys.fDown.clear();
    fTable.mPollHeldKeys();
    EXPECT_EQ(fKeys.fQueued.size(), 2u);
}

TEST_F(KeyBindingsTest, KeyNamesReadBothWays)
{
    const struct {
        const char* fName;
        uint32_t fCode;
    } english[] = {{"CNTRL", 284}, {"ctrl", 284},      {"Ctrl", 284},   {"q", 113}, {"SEMI", 59},
                   {"f12", 282},   {"BACKSPACE", 256}, {"Numdiv", 304}, {"", 0}};
    for (const auto& c : english)
        EXPECT_EQ(KeyCodeFromName(EnglishKeyNames(), c.fName), c.fCode) << c.fName;
    // Code 284 has two rows, CNTRL and CTRL, and the first one gives the name.
    EXPECT_EQ(KeyNameOf(EnglishKeyNames(), 284), "CNTRL");
    EXPECT_EQ(KeyNameOf(EnglishKeyNames(), 59), "SEMI");
    EXPECT_EQ(KeyNameOf(EnglishKeyNames(), 'Q'), "Q");
    EXPECT_EQ(KeyNameOf(GermanKeyNames(), 59), ";");
    // The literal is split because C is a hex digit too and would be read as part of the \x
    // escape.
    EXPECT_EQ(KeyNameOf(GermanKeyNames(), 256), "ZUR\xDC"
                                                "CK");
    EXPECT_EQ(KeyNameOf(GermanKeyNames(), 260), "LEERTASTE");
    EXPECT_EQ(KeyNameOf(GermanKeyNames(), 284), "CNTRL");
    EXPECT_EQ(KeyCodeFromName(GermanKeyNames(), "zur\xFC"
                                                "ck"),
              256u);
    // The German table has no such row, so the name falls back to its first character.
    EXPECT_EQ(KeyCodeFromName(GermanKeyNames(), "SEMI"), static_cast<uint32_t>('S'));
    EXPECT_EQ(EnglishKeyNames().size(), 51u);
    EXPECT_EQ(GermanKeyNames().size(), 50u);
}

TEST_F(KeyBindingsTest, TheCharacterSetSwitchChoosesTheLanguageOfNames)
{
    fTable.mAddBinding(256, 0x10001, 0, 0, 1);
    fTable.mAddBinding(';', 0x10002, 0, 0, 2);
    EXPECT_EQ(fTable.mGetKeyName(0x10001, 1), "BACKSPACE");
    EXPECT_EQ(fTable.mGetKeyName(0x10002, 2), "SEMI");
    SetASCIICharacterSet(1);
    // The bindings store codes, not names, so the switch takes effect without binding the keys
    // again.
    EXPECT_EQ(fTable.mGetKeyName(0x10001, 1), "ZUR\xDC"
                                              "CK");
    EXPECT_EQ(fTable.mGetKeyName(0x10002, 2), ";");
}

}  // namespace nKeyBindingsTest
