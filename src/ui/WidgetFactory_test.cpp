/*
 * Checks the widget class table against the framework's live registry, which is already filled
 * when the tests start. The tests share that process-wide registry and the late creator slots, so
 * they only try late registrations that must be refused and leave both unchanged for one another.
 */
#include "ui/WidgetFactory.h"

#include "Vantor/UI/Values/ConnectManager.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(WidgetFactory, TheFiftySixNamesAreRegisteredInTableOrder)
{
    // Written out separately from the table, so adding, renaming or moving a row has to be
    // repeated here.
    const std::vector<std::string> expected = {
        "Gauge",          "VGauge",       "CaptureGauge",   "VarButton",     "WeapButton",     "A3WeapStatus",
        "RepairButton",   "ArcButton",    "A3WpPnlBtn",     "ShieldButton",  "HitNRunButton",  "ShuttleButton",
        "TransButton",    "TransGauge",   "VBtnGrp",        "TallyBtn",      "FlashBtn",       "FlashPToggle",
        "FlashWeaponBtn", "FlashVarBtn",  "TallyGroup",     "MarineGrp",     "FleetEntry",     "VQXRadio",
        "MultiSelGrp",    "NonSelectBtn", "QuickChargeBtn", "DragBar",       "ShipSpeedBar",   "AmbientLightBar",
        "PushToggle",     "DisToggle",    "MultiStateText", "MultiStateSel", "GameSpeedBar",   "TurnRateBar",
        "ChargeRateBar",  "SoundVolBar",  "MusicVolBar",    "VoiceVolBar",   "ScrollSpeedBar", "SpeedGauge",
        "PowerGauge",     "SystemGauge",  "A3_2DMapCntl",   "MetaMapCntl",   "MouseOverBtn",   "CloakBtn",
        "DropList",       "QTRect",       "FireButton",     "HKEntry",       "HKButton",       "VQXPushBtn",
        "VQXStatic",      "VQXText"};
    std::vector<std::string> names;
    std::vector<std::string> standIns;
    for (const tWidgetClass& entry : WidgetClasses()) {
        names.emplace_back(entry.fName);
        // The static connector registered every name when the program started.
        EXPECT_EQ(FindCreator(entry.fName), entry.fCreator) << entry.fName;
        // Collecting names rather than counting them makes a failure show which widget gained or
        // lost its own creator.
        if (IsStandInCreator(entry.fCreator))
            standIns.emplace_back(entry.fName);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(WidgetClasses().size(), kWidgetClassCount);
    // Which widgets still wait for their own class.
    const std::vector<std::string> waiting = {"MetaMapCntl"};
    EXPECT_EQ(standIns, waiting);
}

TEST(WidgetFactory, StaticAndTextShareOneCreatorAndAStandInLeavesTheObjectToTheKind)
{
    // Equal pointers are expected because both rows use the same Make instantiation.
    EXPECT_EQ(FindCreator("VQXStatic"), FindCreator("VQXText"));
    // Indices 54 and 55 are the last two of the 56 rows, "VQXStatic" and "VQXText"; the
    // std::string makes this compare text rather than addresses.
    EXPECT_EQ(std::string(WidgetClasses()[54].fClass), WidgetClasses()[55].fClass);
    EXPECT_EQ(CallCreator("MetaMapCntl"), nullptr) << "the stage makes the asset kind's object";
    EXPECT_EQ(FindConnector(tVQXAppConnector::kName), AppConnector());
}

TEST(WidgetFactory, ALateCreatorIsRefusedForANameWithARealCreatorOrNoEntry)
{
    const tCreatorFunc gauge = FindCreator("Gauge");
    // The three refusals differ: a row with a real creator, a name without a row, and a null
    // creator for a name that would otherwise be accepted.
    EXPECT_FALSE(RegisterLateWidgetClass("Gauge", [] { return static_cast<tObjBase*>(nullptr); }));
    EXPECT_FALSE(RegisterLateWidgetClass("NoSuchWidget", [] { return static_cast<tObjBase*>(nullptr); }));
    EXPECT_FALSE(RegisterLateWidgetClass("MetaMapCntl", nullptr));
    EXPECT_EQ(FindCreator("Gauge"), gauge);
    EXPECT_EQ(FindCreator("NoSuchWidget"), nullptr);
    EXPECT_TRUE(IsStandInCreator(FindCreator("MetaMapCntl")));
}
