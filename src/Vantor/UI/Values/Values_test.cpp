/*
 * Tests of the value layer, from notifiers and values up to actions, connectors and reconnectors.
 * Small notifiees record the codes they are told, and the tests check how many changes arrived, in
 * which order, and which notifier each notifiee ends up attached to. The connector tests go
 * through the process-wide registry, so their fixture clears the names it lists after each test.
 */
#include "Vantor/UI/Values/Action.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "Vantor/UI/Values/SubRangeInt.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// The shared log of tags, set only by the order test; while it is null, tagged notifiees keep just
// their own codes.
std::vector<int>* gHeard = nullptr;

// An unnamed notifiee: it has no stored name, so a reconnector passes it on without remembering
// it.
class tTagged : public tNotifiee {
public:
    explicit tTagged(int tag = 0) : fTag(tag) {}
    void mOnNotify(int32_t code) override
    {
        fCodes.push_back(code);
        if (code == tNotifier::kChanged && gHeard != nullptr)
            gHeard->push_back(fTag);
    }
    // Counts kChanged alone, so codes of other kinds do not disturb the expected numbers.
    int Changes() const
    {
        int n = 0;
        for (int32_t c : fCodes)
            n += c == tNotifier::kChanged ? 1 : 0;
        return n;
    }
    int fTag;
    std::vector<int32_t> fCodes;
};

// A notifiee with a stored name, which a reconnector can remember and move.
class tNamed : public tVisNotifiee {
public:
    void mOnNotify(int32_t code) override { fCodes.push_back(code); }
    std::vector<int32_t> fCodes;
};

class ConnectorTest : public testing::Test {
protected:
    // The registry outlives each test. A name that is not registered just answers false, so one
    // list serves all the tests.
    void TearDown() override
    {
        for (const char* name : {"a", "app", "panel", "screen"})
            UnregisterConnector(name);
    }
};

}  // namespace

TEST(Notifier, TellsInAttachOrderAlsoForDescendingAddresses)
{
    // An array's elements lie at ascending addresses; attaching from the back gives
    // descending ones.
    auto notifiees = std::make_unique<tTagged[]>(5);
    for (int i = 0; i < 5; ++i)
        notifiees[i].fTag = i;
    tValue<int32_t> value;
    for (int i = 4; i >= 0; --i)
        value.mAttach(&notifiees[i]);
    value.mAttach(&notifiees[2]);  // held once
    std::vector<int> heard;
    gHeard = &heard;
    value.Set(1);
    // Reset before the local log goes out of scope; a later change would otherwise write to a
    // vector that is gone.
    gHeard = nullptr;
    // Tags follow the attach order, 4 first. A set sorted by address would tell 0 first, and a
    // second entry for element 2 would add a sixth tag.
    EXPECT_EQ(heard, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(value.mGetNotifiees().size(), 5u);
}

// Detaching during a notification changes the list being walked: the walk must neither tell a
// notifiee that has left nor skip one behind it.
TEST(Notifier, ANotifieeMayDetachItselfOrAnotherWhileTold)
{
    struct tLeaver : tNotifiee {
        tNotifiee* fOther = nullptr;
        int fTold = 0;
        void mOnNotify(int32_t code) override
        {
            if (code != tNotifier::kChanged)
                return;
            ++fTold;
            Detach();
            if (fOther != nullptr)
                fOther->Detach();
        }
    };
    tValue<int32_t> value;
    tLeaver leaver;
    tTagged other(7);
    tTagged last(8);
    leaver.fOther = &other;
    // The leaver goes first, so that it can remove the second notifiee before its turn and the
    // third shows that the walk continues.
    value.mAttach(&leaver);
    value.mAttach(&other);
    value.mAttach(&last);
    value.Set(3);
    EXPECT_EQ(leaver.fTold, 1);
    EXPECT_EQ(other.Changes(), 0);  // detached before its turn
    EXPECT_EQ(last.Changes(), 1);
    EXPECT_EQ(leaver.mGetNotifier(), nullptr);
    // Of the three attached, only the last remains.
    EXPECT_EQ(value.mGetNotifiees().size(), 1u);
}

// A plain value does not compare: setting 4 over 4 twice, once by each method, gives two
// notifications.
TEST(Value, Int32SetNotifiesEvenWhenUnchanged)
{
    // Checked while compiling: Get returns exactly int32_t, and a min-max integer can be used
    // through the plain value's interface.
    static_assert(std::is_same_v<decltype(std::declval<tValue<int32_t>>().Get()), int32_t>);
    static_assert(std::is_base_of_v<tValue<int32_t>, tMinMaxInt>);
    tValue<int32_t> value(4);
    tTagged watcher;
    value.mAttach(&watcher);
    value.Set(4);
    value.SetAndNotify(4);
    EXPECT_EQ(watcher.Changes(), 2);
    EXPECT_EQ(value.Get(), 4);
}

// Setting through a reference to the base shows that Set is overridden: the range's clamping
// applies even where the caller knows only a plain value.
TEST(Value, MinMaxIntSetIsTheClampedSetAndNotifiesOnlyOnChange)
{
    tMinMaxInt range;
    tValue<int32_t>& plain = range;
    tTagged watcher;
    range.mAttach(&watcher);
    // The default range ends at 1, so 5 becomes 1 and notifies; the next 1 changes nothing; -5
    // becomes 0 and notifies. That makes two changes from three calls.
    plain.Set(5);
    EXPECT_EQ(range.mGetValue(), 1);
    plain.Set(1);
    plain.Set(-5);
    EXPECT_EQ(range.mGetValue(), 0);
    EXPECT_EQ(watcher.Changes(), 2);
}

TEST(Value, MinMaxIntMinAboveMaxRaisesTheMaxAndMovesTheValue)
{
    tMinMaxInt range;
    range.mSetRange(0, 10);
    range.mSetValue(3);
    tTagged watcher;
    range.mAttach(&watcher);
    // The new minimum 20 lies above the maximum 10 and the value 3, so both are pulled up to 20
    // and the range shrinks to a single number.
    range.mSetMin(20);
    EXPECT_EQ(range.mGetMin(), 20);
    EXPECT_EQ(range.mGetMax(), 20);
    EXPECT_EQ(range.mGetValue(), 20);
    EXPECT_EQ(watcher.Changes(), 3);  // the nested mSetMax and mSetValue, then mSetMin
    // The same minimum again moves nothing, so the count stays at 3.
    range.mSetMin(20);
    EXPECT_EQ(watcher.Changes(), 3);
}

TEST(Value, SubRangeNotifiesAChangedSize)
{
    tSubRangeInt range;
    tTagged watcher;
    range.mAttach(&watcher);
    // The size goes from 0 to 10 and notifies once; the repeated 10 is dropped.
    range.mSetSubRange(10);
    range.mSetSubRange(10);
    EXPECT_EQ(range.mGetSubRange(), 10);
    EXPECT_EQ(watcher.Changes(), 1);
}

// Unlike the min-max integer, a string value notifies for an equal text too: two assignments of
// "two" count as two changes.
TEST(Value, StringValueNotifiesEveryAssignment)
{
    tValueI<tString> text("one");
    tTagged watcher;
    text.mAttach(&watcher);
    text.Set("two");
    text.Set("two");
    tString out;
    text.GetValue(out);
    EXPECT_TRUE(out == "two");
    EXPECT_EQ(watcher.Changes(), 2);
}

TEST(Action, GlobalActionRunsItsFunctionAndTheBaseAnswersZero)
{
    tActionBase base(3);
    EXPECT_EQ(base.mExecute(1, 2), 0);
    EXPECT_EQ(base.mGetArgument(), 3);
    // A lambda without captures converts to the plain function pointer the action stores.
    tGlobalAction add([](int32_t a, int32_t b) { return a + b; });
    EXPECT_EQ(add.mExecute(20, 22), 42);
    tActionUser user;
    add.mAttach(&user);
    EXPECT_EQ(user.mGetAction(), &add);
}

TEST_F(ConnectorTest, DottedNamesReachTheConnectorOfTheirFirstPart)
{
    // Notes each value name as it arrives, then lets the base do the real lookup.
    struct tRecording : tConnector {
        std::vector<std::string> fValueNames;
        void mConnect(tNotifiee* notifiee, const tString& valueName) override
        {
            fValueNames.push_back(valueName.mGetChars());
            tConnector::mConnect(notifiee, valueName);
        }
    };
    tRecording a;
    RegisterConnector(&a, "a");
    tTagged n;
    tConnectManager manager;
    // The table is empty, so both calls attach nothing, yet they answer true because connector "a"
    // exists.
    EXPECT_TRUE(manager.mConnect(&n, "a.b.c"));
    EXPECT_TRUE(manager.mConnect(&n, "a"));
    EXPECT_EQ(a.fValueNames, (std::vector<std::string>{"b.c", ""}));
    EXPECT_FALSE(manager.mConnect(&n, "nobody.value"));
    EXPECT_EQ(n.mGetNotifier(), nullptr);
}

TEST_F(ConnectorTest, AnUnregisteredValueAttachesNothing)
{
    tConnector app;
    tMinMaxInt volume;
    app.SetNamedValue(&volume, "volume");
    RegisterConnector(&app, "app");
    tTagged n;
    tConnectManager manager;
    // The connector is found but the value is not: the answer is true and the notifiee stays
    // unattached.
    EXPECT_TRUE(manager.mConnect(&n, "app.loudness"));
    EXPECT_EQ(n.mGetNotifier(), nullptr);
    EXPECT_TRUE(manager.mConnect(&n, "app.volume"));
    EXPECT_EQ(n.mGetNotifier(), &volume);
    // A rise from 0 to 1, within the default range, so exactly one change reaches the notifiee.
    volume.mSetValue(1);
    EXPECT_EQ(n.Changes(), 1);
}

TEST_F(ConnectorTest, ADestroyedConnectorLeavesTheRegistryAndOwnedObjectsGoWithIt)
{
    // Declared outside the block so that it outlives the panel and can be checked afterwards.
    tTagged n;
    {
        tConnector panel;
        auto* owned = new tMinMaxInt;
        panel.mOwn(owned);
        panel.SetNamedValue(owned, "v");
        RegisterConnector(&panel, "panel");
        EXPECT_TRUE(tConnectManager().mConnect(&n, "panel.v"));
        EXPECT_EQ(n.mGetNotifier(), owned);
    }
    // The panel deleted its notifier, and that released the notifiee instead of leaving it a
    // dangling pointer.
    EXPECT_EQ(n.mGetNotifier(), nullptr);
    EXPECT_EQ(FindConnector("panel"), nullptr);
    EXPECT_FALSE(tConnectManager().mConnect(&n, "panel.v"));
}

TEST_F(ConnectorTest, AReconnectorMovesItsNamedNotifieesToANewTarget)
{
    tConnector first;
    tConnector second;
    tMinMaxInt one;
    tMinMaxInt two;
    tMinMaxInt otherOne;
    tMinMaxInt otherTwo;
    // Both targets use the same value names for different objects, so the attached address tells
    // which target a notifiee follows.
    first.SetNamedValue(&one, "one");
    first.SetNamedValue(&two, "two");
    second.SetNamedValue(&otherOne, "one");
    second.SetNamedValue(&otherTwo, "two");
    tReconnector screen;
    RegisterConnector(&screen, "screen");
    screen.mSetTarget(&first);

    tNamed a;
    tNamed b;
    tTagged plain;
    EXPECT_TRUE(a.mConnectByName("screen.one"));
    EXPECT_TRUE(b.mConnectByName("screen.two"));
    // Connected through the manager directly, so the reconnector passes it on but keeps no record
    // of it.
    EXPECT_TRUE(tConnectManager().mConnect(&plain, "screen.one"));
    EXPECT_EQ(a.mGetNotifier(), &one);
    EXPECT_EQ(b.mGetNotifier(), &two);
    EXPECT_EQ(screen.mGetNotifiees().size(), 2u);  // only named ones are remembered

    screen.mSetTarget(&second);
    EXPECT_EQ(a.mGetNotifier(), &otherOne);
    EXPECT_EQ(b.mGetNotifier(), &otherTwo);
    // Not remembered, so it stays with the first target's value and is the one notifiee left
    // there.
    EXPECT_EQ(plain.mGetNotifier(), &one);
    EXPECT_EQ(one.mGetNotifiees().size(), 1u);

    {
        tNamed gone;
        gone.mConnectByName("screen.one");
        // The two from before and the new one, which is attached to the second target's "one"
        // beside the first notifiee.
        EXPECT_EQ(screen.mGetNotifiees().size(), 3u);
    }
    EXPECT_EQ(screen.mGetNotifiees().size(), 2u);  // a destroyed notifiee disconnects by its name
    EXPECT_EQ(otherOne.mGetNotifiees().size(), 1u);
}

// A refresh has to be visible without any change of the value, so the test compares the number of
// codes received, of whatever kind.
TEST_F(ConnectorTest, AReconnectorsRefreshConnectsItsNotifieesAgainToTheSameTarget)
{
    tConnector shadow;
    tMinMaxInt value;
    shadow.SetNamedValue(&value, "Weapon1");
    tReconnector schematic;
    schematic.mSetTextParameter("PlayerSchem");
    // The empty name is ignored and the earlier registration stands.
    schematic.mSetTextParameter("");
    EXPECT_EQ(FindConnector("PlayerSchem"), &schematic);
    schematic.mSetTarget(&shadow);
    tNamed button;
    ASSERT_TRUE(button.mConnectByName("PlayerSchem.Weapon1"));
    const size_t seen = button.fCodes.size();
    schematic.mSetTarget(&shadow);
    EXPECT_EQ(button.fCodes.size(), seen);  // the same target: nothing moves
    schematic.mRefresh();
    EXPECT_GT(button.fCodes.size(), seen);  // read anew
    EXPECT_EQ(button.mGetNotifier(), &value);
    // The notifiee detached before it attached again, so the value holds it once.
    EXPECT_EQ(value.mGetNotifiees().size(), 1u);
}
