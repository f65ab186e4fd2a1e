// The entity parameter editor: the texts' parsing, binding an entity by a pick with the
// editor key, writing back, and what it leaves alone.
#include "battle/screen/EntityParamEditor.h"

#include "Vantor/UI/Values/ConnectManager.h"
#include "app/GameStateMgr.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityFakes.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEntityParamEditorTest {

using namespace tState_Namespace_Tactical;

// Parsing skips leading white space, takes one sign and reads digits up to the first other
// character. Thus "12abc" gives 12, while "- 5" gives 0 because the blank after the sign ends the
// number before a digit.
TEST(EntityParamEditor, ParsesAsTheCLibraryDoesButHoldsTheLimits)
{
    struct tCase {
        const char* fText;
        int32_t fValue;
    };
    // Texts beyond the range are held at the nearest limit: 99999999999 is above 2147483647 and
    // gives INT_MAX. Both limits are also given as texts and must come out unchanged.
    for (const tCase& c : {tCase{"12abc", 12}, tCase{"", 0}, tCase{" -7", -7}, tCase{"99999999999", INT_MAX},
                           tCase{"-99999999999", INT_MIN}, tCase{"\t+42", 42}, tCase{"abc", 0},
                           tCase{"2147483647", INT_MAX}, tCase{"-2147483648", INT_MIN}, tCase{"- 5", 0}})
        EXPECT_EQ(ParseEditorInteger(c.fText), c.fValue) << '"' << c.fText << '"';
    EXPECT_EQ(ParseEditorInteger(nullptr), 0);
}

// Enters the battle first, because the holder under test exists only while the battle screen is
// up.
class EntityParams : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        EnterBattle();
        ASSERT_NE(State().GetEntityParamHolder(), nullptr);
    }
    tEntityParamHolder& Holder() { return *State().GetEntityParamHolder(); }
    // Text i goes to field i, and fields past the end of the list keep what they had. This changes
    // only the shown texts; the entity is written when event 0x1010A is dispatched.
    void Edit(const std::vector<const char*>& texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            Holder().Connector().Text(static_cast<int32_t>(i)).Set(tString(texts[i]));
    }
    // A text without characters may give a null pointer, from which a std::string must not be
    // built, so it is read as empty.
    std::string Shown(int32_t index)
    {
        const char* chars = Holder().Connector().Text(index).mGetText().mGetChars();
        return chars != nullptr ? chars : "";
    }
};

TEST_F(EntityParams, ABoundEntityShowsAndTakesItsParameters)
{
    // The name leads to the reconnector, not to the texts themselves. Binding an entity then
    // points the reconnector at the holder's connector, as checked below.
    EXPECT_EQ(FindConnector(tString(tEntityParamHolder::kConnectorName)), &Holder().Reconnector());
    fServices.fEntityParams[5] = {1, 2, 3, 4, 5, 6};
    fServices.fEntityParams[6] = {60, 61, 62, 63, 64, 65};
    Holder().SetEntity(5);
    EXPECT_EQ(Shown(0), "1");
    EXPECT_EQ(Shown(5), "6");
    EXPECT_EQ(Holder().Reconnector().mGetTarget(), &Holder().Connector());
    Holder().SetEntity(6);
    EXPECT_EQ(Shown(0), "60") << "a second entity replaces the first";
    Edit({"12abc", "", " -7", "99999999999", "8", "9"});
    State().Dispatch([] {
        tGameEvent event;
        event.fType = 0x1010A;
        return event;
    }());
    // The write goes to entity 6, the last one bound, and parses each text: "12abc" becomes 12,
    // the empty text 0 and 99999999999 INT_MAX. Entity 5 was bound earlier and must keep its
    // values.
    EXPECT_EQ(fServices.fEntityParams[6], (std::array<int32_t, 6>{12, 0, -7, INT_MAX, 8, 9}));
    EXPECT_EQ(fServices.fEntityParams[5], (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(EntityParams, NothingIsWrittenWithoutACarrierOrInANetworkGame)
{
    tGameEvent apply;
    apply.fType = 0x1010A;
    Edit({"1", "1", "1", "1", "1", "1"});
    State().Dispatch(apply);
    EXPECT_TRUE(fServices.fEntityParams.empty()) << "no entity bound";
    // Entity 9 has no entry in the table, and applying must not create one, so the table has to
    // stay empty.
    Holder().SetEntity(9);
    State().Dispatch(apply);
    EXPECT_TRUE(fServices.fEntityParams.empty()) << "an entity without the parameters";

    fServices.fEntityParams[5] = {1, 2, 3, 4, 5, 6};
    Holder().SetEntity(5);
    Edit({"7", "7", "7", "7", "7", "7"});
    // Entity 5 is bound and has parameters, so the network flag alone can hold back the sevens.
    fServices.fNetworkGame = true;
    State().Dispatch(apply);
    EXPECT_EQ(fServices.fEntityParams[5], (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
}

// The editor on the entities themselves: only one with the influence bit shows and
// takes its parameters, and only in a local game.
TEST_F(EntityParams, EditsTheInfluenceOfAnEntityThatCarriesIt)
{
    nEntityTest::tWorld world;
    auto* carrier = new nEntityTest::tProbeEntity(5);
    carrier->AddClassification(kEntityInfluence);
    carrier->SetInfluence({1, 2, 3, 4, 5, 6});
    // This entity has influence values but lacks the bit, so a refusal must come from the bit and
    // not from missing data.
    auto* other = new nEntityTest::tProbeEntity(6);
    other->SetInfluence({9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(world.fManager.AddEntity(carrier));
    ASSERT_TRUE(world.fManager.AddEntity(other));
    fServices.fEntityMgr = &world.fManager;
    // From here the editor works on the entities in the manager instead of the table the tests
    // above fill.
    fServices.fEntityParamsOfEntities = true;
    tGameEvent apply;
    apply.fType = 0x1010A;

    Holder().SetEntity(5);
    EXPECT_EQ(Shown(2), "3");
    Edit({"10", "-20", "30x", "", "50", "60"});
    State().Dispatch(apply);
    EXPECT_EQ(carrier->GetInfluence(), (std::array<int32_t, 6>{10, -20, 30, 0, 50, 60}));

    Holder().SetEntity(6);
    // The texts typed for entity 5 are still shown. Applying them now must not write 10, -20 and
    // the rest into entity 6, which keeps its nines.
    EXPECT_EQ(Shown(0), "10") << "an entity without the bit shows nothing of its own";
    State().Dispatch(apply);
    EXPECT_EQ(other->GetInfluence(), (std::array<int32_t, 6>{9, 9, 9, 9, 9, 9}));

    Holder().SetEntity(5);
    Edit({"7", "7", "7", "7", "7", "7"});
    fServices.fNetworkGame = true;
    State().Dispatch(apply);
    EXPECT_EQ(carrier->GetInfluence(), (std::array<int32_t, 6>{10, -20, 30, 0, 50, 60})) << "a network game";
    // The world is local to this test, so the entity is unbound and the manager pointer cleared
    // before both are destroyed.
    Holder().SetEntity(-1);
    fServices.fEntityMgr = nullptr;
}

// Leaving the battle must remove both the holder and its registered name; a name left behind would
// lead a later lookup to a connector that is gone.
TEST_F(EntityParams, TheHolderLeavesWithTheScreen)
{
    ASSERT_TRUE(tGameStateMgr::SwitchState(fFirst.get()));
    EXPECT_EQ(State().GetEntityParamHolder(), nullptr);
    EXPECT_EQ(FindConnector(tString(tEntityParamHolder::kConnectorName)), nullptr);
}

}  // namespace nEntityParamEditorTest
