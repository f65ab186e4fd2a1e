// The per-field setters of the weapon and internal-system status values: each stores its
// field and tells the observers only of a change.
#include "ui/ValueIntStat.h"
#include "ui/ValueWeaponStat.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nValueStatSetters {

// Counts kChanged alone, so a code sent for attaching or detaching does not disturb the expected
// number.
struct tChangeCounter : tNotifiee {
    void mOnNotify(int32_t code) override { fChanges += code == tNotifier::kChanged ? 1 : 0; }
    int fChanges = 0;
};

// One setter case. fSet acts on a new value, and fExpect edits a default record into the expected
// one, so comparing whole records also shows that no other field moved.
struct tWeaponCase {
    const char* fName;
    std::function<void(tValueWeaponStat&)> fSet;
    int fNotifications;
    std::function<void(tWeaponStat&)> fExpect;
};

class WeaponStatSetters : public testing::TestWithParam<tWeaponCase> {};

TEST_P(WeaponStatSetters, StoreTheirFieldAndNotifyOnlyOfAChange)
{
    const tWeaponCase& c = GetParam();
    tValueWeaponStat value;
    tChangeCounter counter;
    value.mAttach(&counter);
    c.fSet(value);
    EXPECT_EQ(counter.fChanges, c.fNotifications);
    tWeaponStat expected;
    c.fExpect(expected);
    EXPECT_EQ(value.Get(), expected);
    // The counter is declared after the value and so is destroyed first; detaching it keeps the
    // value from holding a pointer to a dead observer.
    value.mDetach(&counter);
}

// For cases whose record must still equal the default one.
void Unchanged(tWeaponStat&) {}

// The "Kept" cases set a field to its default (-1, 13, 1.0 or 0) and expect silence. The float
// cases separate storing from notifying: 1.0 to 0.5 does both, while 1.0 to 0.999995 is stored
// without a notification.
const tWeaponCase kWeaponCases[] = {
    {"TypeChanged", [](tValueWeaponStat& v) { v.SetWeaponType(23); }, 1, [](tWeaponStat& s) { s.fWeaponType = 23; }},
    {"TypeKept", [](tValueWeaponStat& v) { v.SetWeaponType(-1); }, 0, Unchanged},
    {"StateChanged", [](tValueWeaponStat& v) { v.SetState(4); }, 1, [](tWeaponStat& s) { s.fState = 4; }},
    {"StateKept", [](tValueWeaponStat& v) { v.SetState(13); }, 0, Unchanged},
    {"SelectedTwice",
     [](tValueWeaponStat& v) {
         // The second call finds the flag already 1, so two calls give one notification.
         v.SetSelected(1);
         v.SetSelected(1);
     },
     1, [](tWeaponStat& s) { s.fSelected = 1; }},
    {"BearsChanged", [](tValueWeaponStat& v) { v.SetHighlight(1); }, 1, [](tWeaponStat& s) { s.fHighlight = 1; }},
    {"HealthCodeChanged", [](tValueWeaponStat& v) { v.SetDisplayMode(3); }, 1,
     [](tWeaponStat& s) { s.fDisplayMode = 3; }},
    {"FirstAndLastCharge",
     [](tValueWeaponStat& v) {
         // Indices 0 and 4 are the two ends of the five charges; each differs from its default 0,
         // hence two notifications.
         v.SetBarrelCharge(0, 0.5f);
         v.SetBarrelCharge(4, 0.25f);
     },
     2,
     [](tWeaponStat& s) {
         s.fBarrelCharge[0] = 0.5f;
         s.fBarrelCharge[4] = 0.25f;
     }},
    {"ChargeOutsideTheRecord",
     [](tValueWeaponStat& v) {
         // The nearest indices outside the five charges; the setter's range check drops both
         // before anything is written.
         v.SetBarrelCharge(-1, 0.5f);
         v.SetBarrelCharge(5, 0.5f);
     },
     0, Unchanged},
    {"ChargeMovedBelowTheStepIsStoredSilently", [](tValueWeaponStat& v) { v.SetBarrelCharge(2, 0.000001f); }, 0,
     [](tWeaponStat& s) { s.fBarrelCharge[2] = 0.000001f; }},
    {"FullChargeChanged", [](tValueWeaponStat& v) { v.SetFullCharge(4.0f); }, 1,
     [](tWeaponStat& s) { s.fFullCharge = 4.0f; }},
    {"FullChargeKept", [](tValueWeaponStat& v) { v.SetFullCharge(1.0f); }, 0, Unchanged},
    {"StageCountChanged", [](tValueWeaponStat& v) { v.SetBarrelCount(3); }, 1,
     [](tWeaponStat& s) { s.fBarrelCount = 3; }},
    {"FractionMovedByTheStep", [](tValueWeaponStat& v) { v.SetChargeFraction(0.5f); }, 1,
     [](tWeaponStat& s) { s.fChargeFraction = 0.5f; }},
    {"FractionMovedBelowTheStep", [](tValueWeaponStat& v) { v.SetChargeFraction(0.999995f); }, 0,
     [](tWeaponStat& s) { s.fChargeFraction = 0.999995f; }},
    {"BeamFlagChanged", [](tValueWeaponStat& v) { v.SetA3ArcCode(1); }, 1, [](tWeaponStat& s) { s.fA3ArcCode = 1; }},
    {"ArcCodeChanged", [](tValueWeaponStat& v) { v.SetFiringArc(21); }, 1, [](tWeaponStat& s) { s.fFiringArc = 21; }},
    {"ArcCodeKept", [](tValueWeaponStat& v) { v.SetFiringArc(0); }, 0, Unchanged},
    {"FirstAndLastGroup",
     [](tValueWeaponStat& v) {
         // The ends of the ten groups. The repeated call for group 9 changes nothing, so three
         // calls give two notifications.
         v.SetGroup(0, 1);
         v.SetGroup(9, 1);
         v.SetGroup(9, 1);
     },
     2,
     [](tWeaponStat& s) {
         s.fGroups[0] = 1;
         s.fGroups[9] = 1;
     }},
    {"GroupOutsideTheRecord",
     [](tValueWeaponStat& v) {
         // One below and one above the valid group indices 0 to 9.
         v.SetGroup(-1, 1);
         v.SetGroup(10, 1);
     },
     0, Unchanged},
};

// GoogleTest builds the test names from fName, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WeaponStatSetters, testing::ValuesIn(kWeaponCases),
                         [](const testing::TestParamInfo<tWeaponCase>& info) { return std::string(info.param.fName); });

TEST(ValueIntStat, ANewValueHoldsTheDefaultRecord)
{
    const tValueIntStat value;
    EXPECT_EQ(value.Get().fSystemType, -1);
    EXPECT_EQ(value.Get().fState, 13);
    EXPECT_EQ(value.Get().fCondition, tInternalStat::kGood);
    EXPECT_EQ(value.Get().fHealthFraction, 1.0f);
}

TEST(ValueIntStat, EachSetterNotifiesOnlyOfAChange)
{
    // The setters are plain function pointers, which works because the lambdas capture nothing.
    // fExpected lists type, state, condition and health fraction in the order of the record, and
    // {} stands for the default record.
    struct tCase {
        const char* fName;
        void (*fSet)(tValueIntStat&);
        int fNotifications;
        tInternalStat fExpected;
    };
    const tCase cases[] = {
        {"type", [](tValueIntStat& v) { v.SetSystemType(72); }, 1, {72, 13, 0, 1.0f}},
        {"type kept", [](tValueIntStat& v) { v.SetSystemType(-1); }, 0, {}},
        {"state", [](tValueIntStat& v) { v.SetState(2); }, 1, {-1, 2, 0, 1.0f}},
        {"condition twice",
         [](tValueIntStat& v) {
             // Sets the same condition twice; only the step from kGood to kOutOfAction is a
             // change.
             v.SetCondition(tInternalStat::kOutOfAction);
             v.SetCondition(tInternalStat::kOutOfAction);
         },
         1,
         {-1, 13, 2, 1.0f}},
        {"health", [](tValueIntStat& v) { v.SetHealthFraction(0.5f); }, 1, {-1, 13, 0, 0.5f}},
        {"health below the step", [](tValueIntStat& v) { v.SetHealthFraction(0.999995f); }, 0, {-1, 13, 0, 0.999995f}},
    };
    for (const tCase& c : cases) {
        // Adds the case name to a failure message, since all cases share the checks below.
        SCOPED_TRACE(c.fName);
        // A new value and counter for each case, so no case starts from what another stored.
        tValueIntStat value;
        tChangeCounter counter;
        value.mAttach(&counter);
        c.fSet(value);
        EXPECT_EQ(counter.fChanges, c.fNotifications);
        EXPECT_EQ(value.Get(), c.fExpected);
        value.mDetach(&counter);
    }
}

TEST(ValueIntStat, SetCopiesTheRecordAndNotifiesEvenWhenEqual)
{
    tValueIntStat value;
    tChangeCounter counter;
    value.mAttach(&counter);
    // Writes back the record it already holds. This still counts, so together with the different
    // record below the total is 2, where a field setter would have stayed silent.
    value.mSet(value.Get());
    value.mSet({5, 1, tInternalStat::kPoor, 0.25f});
    EXPECT_EQ(counter.fChanges, 2);
    EXPECT_EQ(value.Get(), (tInternalStat{5, 1, tInternalStat::kPoor, 0.25f}));
    value.mDetach(&counter);
}

}  // namespace nValueStatSetters
