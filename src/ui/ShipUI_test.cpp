/*
 * Runs the panel against a small ship table on disk and a cast built in memory, then checks the
 * scenes on the stage, the published values and the numbers sent to the controls. The base fixture
 * loads both before each test and clears the ship table afterwards, and a derived fixture adds the
 * string table that library mode takes its texts from. Expected picture and scene numbers follow
 * from the order in which members are added to the cast, so a member put in between moves the
 * later ones.
 */
#include "ui/ShipUI.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "platform/testing/FolderTestSupport.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipUITestSupport.h"
#include "ui/SystemButtons.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShipUITestCases {

using nCastTest::Narrow;

using nShipUITest::PanelShipTable;
using nWidgetTest::SceneAsset;

// A value button of the class, bound by the name (empty: a picture template).
std::unique_ptr<tAsset> Button(const char* name, const char* className, const char* target)
{
    // The single image, member 1, serves as the normal sprite of every button made here, so tests
    // tell pictures apart by asset id and not by image.
    auto button = std::make_unique<tValueBtnAsset>(10, 0);
    button->fName = name;
    button->fClassName = className;
    button->fTargetName = target;
    button->fSprites.fNormal = {1};
    return button;
}

// A control with a value, as the value buttons have.
class tStatControl : public tVisObject {
public:
    int32_t GetValue() override { return fValue; }
    void SetCommand(int32_t value) override { fValue = value; }
    // Starts at -1, which none of the tests expects, so a control the panel never reached shows
    // up.
    int32_t fValue = -1;
};

// Holds the world the panel needs: the ship table in a temporary folder, the cast, and pointers to
// the three statistics controls, which stay null until AddStatControls is called.
class ShipUITest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Other tests' stages may have let the widget classes go.
        RegisterWidgetClasses();
        // The ship manager is shared by the whole program, so classes left by an earlier test are
        // dropped before this table is loaded.
        ShipSpecManager().Reset();
        // The folder is set before loading because the path given to Load is relative to it.
        ShipSpecManager().SetProgramFolder(fShips.Path());
        fShips.Write("assets/specs/shiplist.txt", PanelShipTable());
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));

        // 1 image; 2-5 picture templates; 6-8 the weapons scenes' buttons; 9-13 scenes;
        // 14 a panel of the three statistics controls 15-17; 18 the screen's template; 19 the
        // library weapons scene's sensors button; 20-21 the panel's template with its
        // placeholder, 22-23 the shields' template with its placeholder, 24 the shields scene.
        tCastWriter writer;
        // Members are numbered from 1 in the order they are added, and the cells below refer to
        // these numbers.
        AddImages(writer, 1);
        for (const char* picture : {"FUSION", "LUMENAR_1", "PLASMA_R", "SENSORS"})
            writer.mAdd(Button(picture, "", ""));
        writer.mAdd(Button("w1", "VarButton", "Weapon1"));
        writer.mAdd(Button("w2", "VarButton", "Weapon2"));
        writer.mAdd(Button("w3", "VarButton", "Weapon3"));
        // Each cell starts with a member number, so 6, 7 and 8 are the buttons w1, w2 and w3 added
        // just above.
        const std::vector<tGroupCell> weapons = {{6, 0, 0, 0}, {7, 10, 0, 0}, {8, 20, 0, 0}};
        writer.mAdd(SceneAsset("HULL_VCA", ""));
        writer.mAdd(SceneAsset("WEAPONS_VCA", "VBtnGrp", weapons));
        writer.mAdd(SceneAsset("HULL_VCA_VL", ""));
        std::vector<tGroupCell> library = weapons;
        // Member 19, the sensors button, is added further down; the cell needs just its number,
        // which holds as long as the order of the additions does.
        library.push_back({19, 30, 0, 0});
        writer.mAdd(SceneAsset("WEAPONS_VCA_VL", "VBtnGrp", library));
        writer.mAdd(SceneAsset("HULL_DCL", ""));
        writer.mAdd(SceneAsset("Controls", ""));
        for (const char* control : {"Profile", "Turn", "Move"})
            writer.mAdd(Button(control, "", ""));
        writer.mAdd(SceneAsset("r800x600", ""));
        writer.mAdd(Button("sensors", "VarButton", "Sensors"));
        for (const char* name : {"HULL_TEMPLATE", "SHIELDS_TEMPLATE"}) {
            // The placeholder goes in before its template, since the template's cell needs the
            // number mAdd returns. Hull and weapons share the one at 40, 60; the shields have
            // theirs at 340, 60.
            auto placeholder = std::make_unique<tBoundAsset>(13, 1);
            placeholder->fName = std::string("t%") + name;
            placeholder->fWidth = 100;
            placeholder->fHeight = 100;
            const uint32_t id = writer.mAdd(std::move(placeholder));
            writer.mAdd(SceneAsset(name, "", {{id, name[0] == 'H' ? 40u : 340u, 60, 0}}));
        }
        writer.mAdd(SceneAsset("SHIELDS_VL", ""));
        OpenWriter(writer);
    }
    void TearDown() override
    {
        // The table goes first, while the base fixture is still set up.
        ShipSpecManager().Reset();
        WidgetTest::TearDown();
    }
    // The stage's object of the named member; null when none is there.
    tObjBase* SceneObject(const char* name)
    {
        // Only an index above 0 counts as a member, so an unknown name gives null and does not
        // reach the stage.
        const int32_t index = UIGetSceneIndex(tString(name));
        return index > 0 ? fStage.mFindObject(static_cast<uint32_t>(index)) : nullptr;
    }
    tVarImageBtn* WeaponButton(const tShipUI& panel, int32_t n)
    {
        // The cast gives null for a scene that is not on the stage as well as for one that is no
        // button group, so callers get null in both cases.
        auto* group = dynamic_cast<tVarButtonGroup*>(SceneObject(panel.mGetWeaponsScene().c_str()));
        return group != nullptr ? group->FindButton(tString("Weapon" + std::to_string(n))) : nullptr;
    }

    // The statistics controls under the ids the panel sets.
    void AddStatControls()
    {
        // The group and its controls carry the numbers of the cast's members 14 to 17, because the
        // table below finds each control by its member's name.
        auto* panel = new tVisGroup;
        panel->mSetAssetId(14);
        fStage.mAddChild(panel);
        for (size_t i = 0; i < fStats.size(); ++i) {
            fStats[i] = new tStatControl;
            // The order of fStats is that of the members: 15 is the profile, 16 the turn class and
            // 17 the move cost.
            fStats[i]->mSetAssetId(static_cast<int32_t>(15 + i));
            panel->mAddChild(fStats[i]);
        }
        // Ties each id the panel sends to the name of a control; the entry with the null name ends
        // the table.
        const tControlTableEntry table[] = {{tShipUI::kProfileControl, "Profile"},
                                            {tShipUI::kTurnControl, "Turn"},
                                            {tShipUI::kMoveCostControl, "Move"},
                                            {0, nullptr}};
        AppConnector()->RegisterSceneControls(panel, table);
    }

    nPlatform::tTestFolder fShips;
    std::array<tStatControl*, 3> fStats{};
};

TEST_F(ShipUITest, ARaceWithoutClassesOfTheHullListsRaceZerosAndPagingWraps)
{
    tShipUI panel;
    // Hull type 3 is the heavy cruiser, which race 1 lacks, so the two Vehlani classes are listed
    // in table order.
    panel.mSetup(1, 3, tString(""), nullptr);
    ASSERT_EQ(panel.mGetCount(), 2) << "the Draketh have no heavy cruiser";
    EXPECT_EQ(panel.mClassName(0), "V-Kestrel");
    EXPECT_EQ(panel.mClassName(1), "V-Osprey");
    EXPECT_EQ(panel.mGetHullScene(), "") << "no parent and no template: no scenes";

    // Each step starts where the last one ended. From 0, one back wraps to 1 and one on wraps to 0
    // again, so both ends of the two-class list are crossed.
    const struct {
        void (tShipUI::*fStep)();
        int32_t fIndex;
        const char* fText;
    } steps[] = {{&tShipUI::mPrevious, 1, "HULL TYPE: V-Osprey"},
                 {&tShipUI::mNext, 0, "HULL TYPE: V-Kestrel"},
                 {&tShipUI::mNext, 1, "HULL TYPE: V-Osprey"},
                 {&tShipUI::mNext, 0, "HULL TYPE: V-Kestrel"}};
    for (const auto& step : steps) {
        (panel.*step.fStep)();
        // The texts are published by this call, so it follows each step before the values are
        // read.
        panel.mUpdateTexts();
        EXPECT_EQ(panel.mGetIndex(), step.fIndex);
        EXPECT_EQ(ShipUIValues().fShipIndex.Get(), step.fIndex);
        EXPECT_EQ(Narrow(ShipUIValues().fVariantText.mGetText()), step.fText);
    }
    // The name finds the very object the panel publishes through, not a copy of it.
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("VariantText")), &ShipUIValues().fVariantText);
}

TEST_F(ShipUITest, TheNamedValuesGoWithThePanel)
{
    {
        tShipUI panel;
        // A sample of the names, with the first and the last shield for the six. Three of them
        // begin with a "c" that the field names lack.
        for (const char* name : {"ShipIndex", "VesselStats", "VesselName", "cVesselProfile", "cTurnClass", "cMoveCost",
                                 "Shield1", "Shield6"})
            EXPECT_NE(AppConnector()->FindNamedObject(tString(name)), nullptr) << name;
    }
    // The block above has ended and the panel is destroyed, so its names must be gone.
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("ShipIndex")), nullptr);
    EXPECT_EQ(AppConnector()->FindNamedObject(tString("Shield6")), nullptr);
}

TEST_F(ShipUITest, TheScenesTakeTheUINameOrTheRaceLetterAndHullAndTheWeaponsTheirPictures)
{
    tShipUI panel;
    // With a parent given, the setup itself shows the scenes, and no template is needed.
    panel.mSetup(0, 3, tString(""), &fStage);
    EXPECT_EQ(panel.mGetHullScene(), "HULL_VCA");
    ASSERT_EQ(panel.mGetWeaponsScene(), "WEAPONS_VCA");
    EXPECT_NE(SceneObject("HULL_VCA"), nullptr);
    for (int32_t n : {1, 2, 3}) {
        tVarImageBtn* button = WeaponButton(panel, n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_FALSE(button->mIsBlank()) << n;
    }
    // Pictures are told by member number: FUSION was added second and LUMENAR_1 third.
    EXPECT_EQ(WeaponButton(panel, 1)->mGetAssetId(), 2) << "fusion";
    EXPECT_EQ(WeaponButton(panel, 2)->mGetAssetId(), 3) << "the first beam";
    // The first and third mounts both hold Fus, and their counts of 2 and 1 are added under one
    // type.
    EXPECT_EQ(panel.mGetWeaponCount(7), 3) << "two mounts of fusion cannons";
    EXPECT_EQ(panel.mGetWeaponCount(33), 3);
    // 41 is the first type past the end and -1 the last before the start; both give 0 and read
    // nothing outside the counts.
    EXPECT_EQ(panel.mGetWeaponCount(41), 0);
    EXPECT_EQ(panel.mGetWeaponCount(-1), 0);

    // The second class has no UI name and no such scenes: the old ones go, none is named.
    panel.mNext();
    // The cast has neither a HULL_VOS nor a WEAPONS_VOS, so both names stay empty and no scene of
    // the previous class remains.
    EXPECT_EQ(panel.mGetHullScene(), "");
    EXPECT_EQ(panel.mGetWeaponsScene(), "");
    EXPECT_EQ(SceneObject("HULL_VCA"), nullptr) << "hidden";
    // The second step wraps to the first class, whose scenes are shown anew.
    panel.mNext();
    EXPECT_EQ(panel.mGetHullScene(), "HULL_VCA");
    panel.mHideScenes();
    EXPECT_EQ(panel.mGetWeaponsScene(), "");
    EXPECT_EQ(panel.mGetHullScene(), "");
    EXPECT_EQ(SceneObject("HULL_VCA"), nullptr);

    tShipUI draketh;
    // Hull type 2 is the light cruiser. D-Talon has no UI name, so D and CL form the scene name.
    draketh.mSetup(1, 2, tString(""), &fStage);
    EXPECT_EQ(draketh.mGetHullScene(), "HULL_DCL") << "the race letter and the hull";

    // Samples across the table, with both ends of the range, 0 and 40, and the first value beyond
    // each.
    EXPECT_STREQ(tShipUI::WeaponPicture(0), "QUELLON");
    EXPECT_STREQ(tShipUI::WeaponPicture(5), "DISRUPTOR");
    EXPECT_STREQ(tShipUI::WeaponPicture(16), "PLASMA_D");
    EXPECT_STREQ(tShipUI::WeaponPicture(30), "MISSILE");
    EXPECT_STREQ(tShipUI::WeaponPicture(32), "QRB");
    EXPECT_STREQ(tShipUI::WeaponPicture(40), "ICON_1");
    EXPECT_EQ(tShipUI::WeaponPicture(41), nullptr);
    EXPECT_EQ(tShipUI::WeaponPicture(-1), nullptr);
}

// The engine's string table runs with the fixture's parts.
class ShipUILibraryTest : public ShipUITest {
protected:
    // As a member it exists before SetUp runs and until after TearDown, so the base fixture's work
    // is done with it in place.
    tgStrManager fStringParts;
};

TEST_F(ShipUILibraryTest, LibraryModeShowsTheStatisticsOfTheClass)
{
    // A line starting with one bar and a key opens an entry as variant 0, and each double bar adds
    // the next variant. VesselStats thus has 0 to 15, in the order the panel asks for them, from
    // the designation to the cloak.
    MakeFile("prog/shipui.txt", [] {
        const std::vector<uint8_t> bytes = nTestFiles::Utf16Bytes(
            u"|VesselShipName|%designation% %ShipFullName%\n||%RefitName% %Date%\n"
            u"|Battlecruiser (|Battlecruiser\n||Scout cruiser\n||Command cruiser\n"
            u"|VesselDesignations|Scout\n||Command\n|Cruiser|Cruiser\n"
            u"|DAWN|Dawn refit\n|NoShipName|No refit\n"
            u"|VesselStats|D %designation%\n||B %bpv%\n||M %moveratio%\n||T %turningclass%\n"
            u"||C %crew%\n||R %marines%\n||W %warp%\n||I %impulse%\n||A %auxiliary%\n||E %engine%\n"
            u"||Y %battary%\n||X %transporters%\n||Z %tractors%\n||S %shuttles%\n||F %fighters%\n"
            u"||K %cloaking%\n"
            u"|WeaponCount|%count% of %shipNdx%\n");
        // Built from the range of bytes, so the zero bytes of the UTF-16 text are kept.
        return std::string(bytes.begin(), bytes.end());
    }());
    // The texts are loaded before the panel looks them up; without them the lines would come out
    // empty.
    ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile(At("prog/shipui.txt").c_str(), false));

    tShipUI panel;
    // The mode is set before the setup, which forms the scene names and adds the "_VL".
    panel.mSetLibraryMode(true);
    panel.mSetup(0, 3, tString(""), &fStage);
    EXPECT_EQ(panel.mGetHullScene(), "HULL_VCA_VL");
    EXPECT_EQ(panel.mGetWeaponsScene(), "WEAPONS_VCA_VL");
    tVarImageBtn* sensors =
        dynamic_cast<tVarButtonGroup*>(SceneObject("WEAPONS_VCA_VL"))->FindButton(tString("Sensors"));
    ASSERT_NE(sensors, nullptr);
    EXPECT_FALSE(sensors->mIsBlank());
    // Member 5 is the fourth picture template, SENSORS.
    EXPECT_EQ(sensors->mGetAssetId(), 5) << "the sensors picture";
    // The controls have to be registered before the texts are updated, as the panel sends their
    // numbers during that call.
    AddStatControls();
    panel.mUpdateTexts();
    // "Scout" in the full name selects variant 1 of its entry, the refit "dawn" is looked up as
    // DAWN, and the year is 2263 + 5.
    EXPECT_EQ(Narrow(ShipUIValues().fVesselName.mGetText()), "Kestrel Scout cruiser\nDawn refit 2268");
    // Halving 15 cuts the fraction to 7, and doubling that for display gives 14; the even 8 of the
    // other shields comes back unchanged.
    EXPECT_EQ(Narrow(ShipUIValues().fShields[0].mGetText()), "14") << "15 is stored as 7";
    EXPECT_EQ(Narrow(ShipUIValues().fShields[1].mGetText()), "8");
    const std::string kestrel = Narrow(ShipUIValues().fVesselStats.mGetText());
    // Warp is 15 + 15 + 10 = 40, and the engine total adds impulse 4 and auxiliary 5 to make 49.
    // Shuttles and fighters are 0 because the table has no columns for them.
    EXPECT_EQ(kestrel, "D Kestrel\nB 125\nM 1.00\nT 7\nC 300\nR 10\n\nW 40\nI 4\nA 5\nE 49\nY 5\n\nX 3\nZ 2\nS 0\n"
                       "F 0\n\nK 12\n3 of 7\n3 of 33\n")
        << "the weapon lines in type order";
    EXPECT_EQ(fStats[0]->fValue, 1) << "VCA";
    EXPECT_EQ(fStats[1]->fValue, 5) << "turn mode 7, capped";
    EXPECT_EQ(fStats[2]->fValue, 3) << "move cost 1.0";

    panel.mNext();
    panel.mUpdateTexts();
    // An empty refit falls back to the NoShipName entry, and year 0 gives the base year itself.
    EXPECT_EQ(Narrow(ShipUIValues().fVesselName.mGetText()), "Osprey Cruiser\nNo refit 2263");
    const std::string osprey = Narrow(ShipUIValues().fVesselStats.mGetText());
    EXPECT_EQ(osprey.find("K "), std::string::npos) << "no cloak, no cloaking line";
    // With the cloaking line left out, the weapon lines follow directly on the blank line after
    // the fighters.
    EXPECT_NE(osprey.find("\n\n1 of 11\n"), std::string::npos) << osprey;
    EXPECT_EQ(osprey.find(" of 7"), std::string::npos) << "only this class's weapons";
    EXPECT_EQ(fStats[0]->fValue, 1) << "VOS is no profile: the control keeps its value";
    // Turn mode B is 2, below the cap, so it arrives unchanged.
    EXPECT_EQ(fStats[1]->fValue, 2);
    EXPECT_EQ(fStats[2]->fValue, 5) << "move cost 2.0";
}

// With a template, the hull and weapons scenes show at the template's own placeholder and
// the shields at theirs, each moved by half the screen's size beyond 640 x 480.
TEST_F(ShipUITest, ATemplatesScenesShowAtItsPlaceholderShiftedByHalfTheSpareScreen)
{
    struct tCase {
        int32_t fWidth, fHeight, fShiftX, fShiftY;
    };
    // The shift is half the excess: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. The first case
    // has no excess and shows the bare placeholder positions.
    for (const tCase& c : {tCase{640, 480, 0, 0}, tCase{800, 600, 80, 60}, tCase{1024, 768, 192, 144}}) {
        // The size is set before the setup, because the scenes are placed during that call.
        fStage.fWidth = c.fWidth;
        fStage.fHeight = c.fHeight;
        tShipUI panel;
        panel.mSetLibraryMode(true);
        // The parent is null, so the template alone causes the scenes to be shown.
        panel.mSetup(0, 3, tString("HULL_TEMPLATE"), nullptr);
        const auto at = [&](const char* name) {
            const tObjBase* scene = SceneObject(name);
            // A missing scene gives -1, -1, which cannot match, since the smallest expected
            // position is 40, 60.
            return scene != nullptr ? std::array<int32_t, 2>{scene->mGetPosition().fX, scene->mGetPosition().fY}
                                    : std::array<int32_t, 2>{-1, -1};
        };
        // At 800 x 600 the hull is expected at 120, 120 and the shields at 420, 120.
        EXPECT_EQ(at("HULL_VCA_VL"), (std::array<int32_t, 2>{40 + c.fShiftX, 60 + c.fShiftY})) << c.fWidth;
        EXPECT_EQ(at("WEAPONS_VCA_VL"), (std::array<int32_t, 2>{40 + c.fShiftX, 60 + c.fShiftY})) << c.fWidth;
        EXPECT_EQ(at("SHIELDS_VL"), (std::array<int32_t, 2>{340 + c.fShiftX, 60 + c.fShiftY})) << c.fWidth;
        // Two steps pass through the class without scenes and back. The position must be the same
        // as before, so the shift may not add up from one showing to the next.
        panel.mNext();
        panel.mNext();
        EXPECT_EQ(at("HULL_VCA_VL"), (std::array<int32_t, 2>{40 + c.fShiftX, 60 + c.fShiftY})) << "paged back";
        // The panel's destructor leaves the scenes on the stage, so they are hidden here before
        // the next size is tried.
        panel.mHideScenes();
    }
}

}  // namespace nShipUITestCases
