/*
 * Exercises the shadows with real values on both ends: a subject is changed, and the test checks
 * what reached the target, the named text or the radio control, and how many notifications it
 * took. Two helpers do the watching: one records the codes a value sends, the other registers a
 * text value under a name and counts the writes to it. Since attaching a mirror copies at once,
 * most cases set target and name first; those that do it the other way round check what a late
 * target receives. The radio case alone needs an open stage, so it has its own fixture.
 */
#include "ui/Shadows.h"

#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace nShadowsTest {
namespace {

// Records the codes its value sends.
class tCodes : public tNotifiee {
public:
    // Attaching already sends code 1, so fCodes is never empty after construction. Changes()
    // counts only code 3 and is not affected by it.
    explicit tCodes(tNotifier& value) { value.mAttach(this); }
    void mOnNotify(int32_t code) override { fCodes.push_back(code); }
    int Changes() const { return static_cast<int>(std::count(fCodes.begin(), fCodes.end(), tNotifier::kChanged)); }
    std::vector<int32_t> fCodes;
};

tMinMaxFloat& Ranged(tMinMaxFloat& value, float minimum, float maximum, float now)
{
    // The range comes first, or the old range could clamp the value.
    value.mSetRange(minimum, maximum);
    value.mSetValue(now);
    return value;
}

// A text value registered with the app connector under a name for the test's length.
class tNamedText {
public:
    // The members are built before this body runs, so the recorder is attached before the name can
    // be found. The destructor body likewise takes the name out while the value still exists.
    explicit tNamedText(const char* name) : fName(name) { UISetNamedObject(&fValue, fName); }
    ~tNamedText() { UITakeOwnNamedObject(&fValue, fName); }
    std::string Text() const
    {
        std::string out;
        // Narrows one character at a time, which is enough for the plain ASCII texts used here.
        for (int32_t i = 0; i < fValue.mGetText().mLength(); ++i)
            out.push_back(static_cast<char>(fValue.mGetText()[i]));
        return out;
    }
    // The first code recorded is the recorder's own attach, so it is taken off the count.
    int Writes() const { return static_cast<int>(fCodes.fCodes.size()) - 1; }

    // A start text that no shadow writes, so a missed write shows up in the comparison. fCodes is
    // declared after this member because its initializer attaches to it.
    tValueI<tString> fValue{"(unset)"};
    tString fName;
    tCodes fCodes{fValue};
};

}  // namespace

TEST(Shadows, AMirrorFillsANewTargetAtOnceWhileADragBarLeavesItsTargetAlone)
{
    tMinMaxFloat subject;
    Ranged(subject, 0.0f, 31.0f, 2.5f);
    tMinMaxFloat mirrored;
    tMinMaxFloat dragged;
    Ranged(dragged, 0.0f, 1.0f, 0.25f);
    tShadowFloat mirror;
    mirror.SetTarget(&mirrored);
    // The copy happens inside this call, which is why the target is set on the line before.
    mirror.SetSubject(&subject);
    EXPECT_EQ(mirrored.mGetMin(), 0.0f);
    EXPECT_EQ(mirrored.mGetMax(), 31.0f);
    EXPECT_EQ(mirrored.GetFloatValue(), 2.5f);
    tShadowDragBar bar;
    bar.SetTarget(&dragged);
    bar.SetSubject(&subject);
    // Neither range nor value came across: the subject's maximum of 31.0 would have replaced the
    // 1.0.
    EXPECT_EQ(dragged.mGetMax(), 1.0f);
    EXPECT_EQ(dragged.GetFloatValue(), 0.25f) << "attaching a write-back never writes";
    EXPECT_EQ(bar.GetSubject(), &subject);
}

TEST(Shadows, ADraggedValueReachesTheShipOnceAndTheMirrorSendsNothingMore)
{
    struct tCase {
        float fShipMaximum;
        float fShipAfter;
        int fPublishedChanges;
    };
    // With room for 6.0 the mirror's copy back changes nothing; a ship range ending at
    // 5.0 clamps, and the mirror then pulls the published maximum and value back to 5.0.
    for (const tCase& c : {tCase{10.0f, 6.0f, 1}, tCase{5.0f, 5.0f, 3}}) {
        SCOPED_TRACE(c.fShipMaximum);
        tMinMaxFloat ship;
        Ranged(ship, 0.0f, c.fShipMaximum, 4.0f);
        tMinMaxFloat published;
        tShadowFloat mirror;
        // The two shadows form a ring: ship to published through the mirror, published back to
        // ship through the bar. It comes to rest because setting a bounded float to the value it
        // already holds notifies nobody.
        mirror.SetTarget(&published);
        mirror.SetSubject(&ship);
        tShadowDragBar bar;
        bar.SetSubject(&published);
        bar.SetTarget(&ship);
        ASSERT_EQ(published.GetFloatValue(), 4.0f);
        // The published value's range is the ship's; the control may ask for more.
        published.mSetMax(10.0f);
        // The recorders are attached after the setup, so they count only what the one set to 6.0
        // causes.
        tCodes shipCodes(ship);
        tCodes publishedCodes(published);
        published.mSetValue(6.0f);
        EXPECT_EQ(ship.GetFloatValue(), c.fShipAfter);
        EXPECT_EQ(shipCodes.Changes(), 1);
        // Three changes in the clamped case: the 6.0 itself, then the maximum going from 10.0 to
        // 5.0, then the value going to 5.0.
        EXPECT_EQ(publishedCodes.Changes(), c.fPublishedChanges);
        EXPECT_EQ(published.GetFloatValue(), c.fShipAfter);
    }
}

TEST(Shadows, IntegerAndPlainFloatMirrorsNotifyOnEverySetAlsoAnUnchangedOne)
{
    tValue<int32_t> count(4);
    tValue<int32_t> shownCount;
    tCodes countCodes(shownCount);
    tShadowInt intShadow;
    intShadow.SetTarget(&shownCount);
    intShadow.SetSubject(&count);
    EXPECT_EQ(shownCount.Get(), 4);
    count.SetAndNotify(4);
    count.SetAndNotify(5);
    EXPECT_EQ(shownCount.Get(), 5);
    // The shown count is set to 4 by the attach, to 4 again, then to 5. These plain values have no
    // check for equality, unlike the bounded ones.
    EXPECT_EQ(countCodes.Changes(), 3) << "attach, unchanged, changed";

    tValue<float> power(1.5f);
    tValue<float> shownPower;
    tCodes powerCodes(shownPower);
    tShadowFloatV floatShadow;
    floatShadow.SetTarget(&shownPower);
    floatShadow.SetSubject(&power);
    power.SetAndNotify(1.5f);
    EXPECT_EQ(shownPower.Get(), 1.5f);
    // One for the attach and one for the unchanged 1.5.
    EXPECT_EQ(powerCodes.Changes(), 2);

    // A subject of another kind is skipped; without a target nothing is copied.
    tValue<float> otherKind(3.0f);
    // This also takes the shadow off count. So the later 9 reaches only the loose shadow, which
    // has no target, and the shown count stays at 5.
    intShadow.SetSubject(&otherKind);
    otherKind.SetAndNotify(7.0f);
    tShadowInt loose;
    loose.SetSubject(&count);
    count.SetAndNotify(9);
    EXPECT_EQ(shownCount.Get(), 5);
    EXPECT_EQ(countCodes.Changes(), 3);
}

TEST(Shadows, TheNumberTextsTruncateEachPartAndMarkNonFiniteValues)
{
    struct tCase {
        int fKind;  // 0 gauge, 1 float, 2 integer
        // A double holds the lowest 32-bit integer exactly, which a shared table needs; the two
        // float kinds narrow it to float before formatting.
        double fValue;
        const char* fText;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The rows sit where rounding or a plain integer conversion would differ: -2.75 gives "-2.7"
    // and not "-2.8", 0.99999 stays below "1.0", 12.05 keeps its inner zero, and 1e10 is beyond a
    // 32-bit integer.
    const tCase cases[] = {
        {0, 12.37, "12.3"},
        {0, 0.0, "0.0"},
        {0, 1e10, "10000000000.0"},
        {0, -2.75, "-2.7"},
        {0, 0.99999, "0.9"},
        {1, 12.05, "12.05"},
        {1, 3.5, "3.50"},
        {1, -1.5, "-1.50"},
        {1, 0.01, "0.01"},
        {2, -7, "-7"},
        {2, 0, "0"},
        {2, std::numeric_limits<int32_t>::min(), "-2147483648"},
        {0, std::nan(""), "???"},
        {0, inf, "???"},
        {1, -inf, "???"},
        {1, std::nan(""), "???"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fText);
        const float value = static_cast<float>(c.fValue);
        const std::string text = c.fKind == 0   ? nShadows::GaugeText(value)
                                 : c.fKind == 1 ? nShadows::FloatText(value)
                                                : nShadows::IntText(static_cast<int32_t>(c.fValue));
        EXPECT_EQ(text, c.fText);
    }
}

TEST(Shadows, TextShadowsWriteTheirNamedTextAndNothingForAnEmptyOrUnknownName)
{
    // Registered before any shadow attaches, because the attach already writes and a name not yet
    // known would be skipped.
    tNamedText gaugeText("MovementCost");
    tNamedText floatText("PowerBar");
    tNamedText intText("NumMines");
    tNamedText plainText("CommText");

    tMinMaxFloat cost;
    Ranged(cost, 0.0f, 100.0f, 12.37f);
    tShadowGaugeStr gauge;
    gauge.SetName("MovementCost");
    gauge.SetSubject(&cost);
    EXPECT_EQ(gaugeText.Text(), "12.3") << "a gauge text without target still writes";
    tMinMaxFloat mirrored;
    gauge.SetTarget(&mirrored);
    // The target was set after the attach, so it has received nothing so far. This one change
    // brings it the whole range as well as the value, and the text is written too.
    cost.mSetValue(40.0f);
    EXPECT_EQ(gaugeText.Text(), "40.0");
    EXPECT_EQ(mirrored.mGetMax(), 100.0f);
    EXPECT_EQ(mirrored.GetFloatValue(), 40.0f);
    gauge.ClearTarget();
    EXPECT_EQ(gauge.GetTarget(), nullptr);

    tValue<float> power(12.05f);
    tShadowFloatStr floatShadow;
    floatShadow.SetName("PowerBar");
    floatShadow.SetSubject(&power);
    EXPECT_EQ(floatText.Text(), "12.05");

    tValue<int32_t> mines(-7);
    tShadowIntStr intShadow;
    intShadow.SetName("NumMines");
    intShadow.SetSubject(&mines);
    EXPECT_EQ(intText.Text(), "-7");
    mines.SetAndNotify(3);
    EXPECT_EQ(intText.Text(), "3");

    tValueI<tString> message("Hail");
    tShadowTStr textShadow;
    textShadow.SetName("CommText");
    textShadow.SetSubject(&message);
    EXPECT_EQ(plainText.Text(), "Hail");

    // Taken before the two extra shadows attach, so a wrong write on their attach would be counted
    // as well. The 8 then notifies three shadows, and only the one with a registered name adds a
    // write.
    const int before = intText.Writes() + plainText.Writes();
    tShadowIntStr unnamed;
    unnamed.SetSubject(&mines);
    tShadowIntStr unknown;
    unknown.SetName("NoSuchText");
    unknown.SetSubject(&mines);
    mines.SetAndNotify(8);
    EXPECT_EQ(intText.Writes() + plainText.Writes(), before + 1) << "only the named shadow wrote";
}

TEST(Shadows, TransporterShadowPushesTheWholeRecordOnANewStateOnly)
{
    tMinMaxFloat level;
    Ranged(level, 1.0f, 40.0f, 10.0f);
    tValueTransporterStat stat;
    tCodes codes(stat);
    tShadowTrans shadow;
    // Attached before there is a target: the level and range go into the record and wait there,
    // which is why the first push further down already carries 10.0, 40.0 and 1.0.
    shadow.SetSubject(&level);
    EXPECT_EQ(codes.Changes(), 0) << "no target yet";
    shadow.SetTarget(&stat);
    shadow.SetState(-1);
    EXPECT_EQ(codes.Changes(), 0) << "the stored state pushes nothing";
    // The first state that differs from the initial -1, and so the first push.
    shadow.SetState(2);
    ASSERT_EQ(codes.Changes(), 1);
    const tTransData record = stat.Get();
    EXPECT_EQ(record.fState, 2);
    EXPECT_EQ(record.fLevel, 10.0f);
    EXPECT_EQ(record.fMaximum, 40.0f);
    EXPECT_EQ(record.fMinimum, 1.0f);
    shadow.SetState(2);
    EXPECT_EQ(codes.Changes(), 1);
    // A change of level pushes too, not just a new state, and the record keeps the state 2 set
    // earlier.
    level.mSetValue(20.0f);
    EXPECT_EQ(codes.Changes(), 2);
    EXPECT_EQ(stat.Get().fLevel, 20.0f);
    EXPECT_EQ(stat.Get().fState, 2);
}

TEST(Shadows, ASubjectDestroyedFirstLeavesTheShadowDetachedAndItsTargetAsItWas)
{
    struct tCountingShadow : tShadowFloat {
        // Records the code before passing it on, so the detach code, which the base ignores, is
        // seen as well.
        void mOnNotify(int32_t code) override
        {
            fCodes.push_back(code);
            tShadowFloat::mOnNotify(code);
        }
        std::vector<int32_t> fCodes;
    };
    tMinMaxFloat target;
    tCountingShadow shadow;
    shadow.SetTarget(&target);
    {
        // The inner scope destroys the subject while the shadow still watches it; the value's end
        // sends code 2 and clears the link.
        tMinMaxFloat subject;
        Ranged(subject, 0.0f, 8.0f, 6.0f);
        shadow.SetSubject(&subject);
    }
    EXPECT_EQ(shadow.fCodes, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(shadow.GetSubject(), nullptr);
    // The detach does not reset the target, which keeps the 6.0 copied on attach.
    EXPECT_EQ(target.GetFloatValue(), 6.0f);
    tMinMaxFloat next;
    Ranged(next, 0.0f, 8.0f, 3.0f);
    shadow.SetSubject(&next);
    EXPECT_EQ(target.GetFloatValue(), 3.0f);
    // A move to another subject tells the first one's leaving.
    tMinMaxFloat third;
    shadow.SetSubject(&third);
    // After the destroyed subject's pair come the attach to next, its detach, and the attach to
    // third.
    EXPECT_EQ(shadow.fCodes, (std::vector<int32_t>{1, 2, 1, 2, 1}));
    EXPECT_TRUE(next.mGetNotifiees().empty());
    shadow.SetSubject(nullptr);
    EXPECT_EQ(shadow.GetSubject(), nullptr);
}

// A mirror moved between subjects of either kind copies the changes of the float ones
// only, whichever it watched before.
TEST(Shadows, AMirrorMovedToASubjectOfAnotherKindCopiesNothingUntilItWatchesAFloatAgain)
{
    tMinMaxFloat target;
    tShadowFloat shadow;
    shadow.SetTarget(&target);
    tMinMaxFloat first;
    Ranged(first, 0.0f, 8.0f, 6.0f);
    shadow.SetSubject(&first);
    first.mSetValue(5.0f);
    EXPECT_EQ(target.GetFloatValue(), 5.0f);
    tMinMaxInt whole;
    whole.mSetRange(0, 10);
    // The attach makes the shadow look at the kind again. Had it kept the result from the first
    // subject, the integer's change would be read through a pointer to that other value.
    shadow.SetSubject(&whole);
    whole.mSetValue(7);
    EXPECT_EQ(target.GetFloatValue(), 5.0f);
    {
        tMinMaxFloat second;
        Ranged(second, 0.0f, 8.0f, 2.0f);
        shadow.SetSubject(&second);
        EXPECT_EQ(target.GetFloatValue(), 2.0f);
        second.mSetValue(3.0f);
        EXPECT_EQ(target.GetFloatValue(), 3.0f);
    }
    // The second subject was destroyed while watched, and its detach is not passed to the kind
    // check. The attach here is what replaces the remembered subject, so the 4 is not copied.
    shadow.SetSubject(&whole);
    whole.mSetValue(4);
    EXPECT_EQ(target.GetFloatValue(), 3.0f);
    shadow.SetSubject(&first);
    // The float subject is followed again: the attach brought back its 5.0, and this change brings
    // 1.0.
    first.mSetValue(1.0f);
    EXPECT_EQ(target.GetFloatValue(), 1.0f);
}

TEST(Shadows, NamesAreCutAtTheirLimits)
{
    // Longer than either limit, so both cuts show: 71 characters for text names, 72 for the scene
    // and for the control name.
    const std::string longName(100, 'n');
    tShadowIntStr text;
    text.SetName(longName);
    EXPECT_EQ(text.GetName().size(), 71u);
    tShadowGaugeStr gauge;
    gauge.SetName(longName);
    EXPECT_EQ(gauge.GetName().size(), 71u);
    tShadowMinMaxRadio radio;
    radio.SetNames(longName, longName, 1);
    EXPECT_EQ(radio.GetSceneName().size(), 72u);
    EXPECT_EQ(radio.GetControlName().size(), 72u);
}

class ShadowRadioTest : public nGlueTest::GlueTest {};

TEST_F(ShadowRadioTest, ARadioShadowSetsItsControlToTheValuePlusTheOffset)
{
    OpenCast({{"A6_SENSOR", true}, {"ECMRadio", false}});
    ASSERT_TRUE(UIShowScene("A6_SENSOR", nullptr));
    auto* radio = Add<tRadioGroup>(fStage.mFindObject(1), 2);
    for (int i = 0; i < 4; ++i)
        Add<tValueBtn>(radio, 0)->mSetMaxValue(1);
    tMinMaxInt setting;
    setting.mSetRange(0, 3);
    setting.mSetValue(2);
    tMinMaxInt copy;
    tShadowMinMaxRadio shadow;
    // Names and target are in place before the subject, since the attach writes both the copy and
    // the control.
    shadow.SetNames("A6_SENSOR", "ECMRadio", 1);
    shadow.SetTarget(&copy);
    shadow.SetSubject(&setting);
    // Setting 2 plus offset 1. The copy takes the plain 2, as the offset is added for the control
    // only.
    EXPECT_EQ(GetTemplateRadioValue("A6_SENSOR", "ECMRadio"), 3);
    EXPECT_EQ(copy.mGetMax(), 3);
    EXPECT_EQ(copy.mGetValue(), 2);
    setting.mSetValue(0);
    EXPECT_EQ(GetTemplateRadioValue("A6_SENSOR", "ECMRadio"), 1);
    // A control that is not on the stage is skipped; the target still follows.
    shadow.SetNames("A6_SENSOR", "Missing", 1);
    setting.mSetValue(1);
    EXPECT_EQ(copy.mGetValue(), 1);
    // The setting of 1 plus the offset would have shown as 2, so the 1 left from the step before
    // proves the old control was not touched under the new name.
    EXPECT_EQ(GetTemplateRadioValue("A6_SENSOR", "ECMRadio"), 1);
}

}  // namespace nShadowsTest
