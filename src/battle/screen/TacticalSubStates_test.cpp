/*
 * Checks lookup, guarded and forced changes and the input answers of the battle's sub-states
 * against the program-wide registry. A local sub-state with settable answers joins that registry
 * while its scope lasts, on top of the two static ones, and leaves it at the scope's end. The
 * managers are local and start with no current sub-state.
 */
#include "battle/screen/TacticalSubStates.h"

#include <gtest/gtest.h>
#include <string>

namespace nTacticalSubStatesTest {

using namespace tState_Namespace_Tactical;

// A sub-state of the test that answers as told.
class tTold : public tTacticalSubState {
public:
    const char* GetName() const override { return "Told"; }
    bool CanEnter() override { return fEnter; }
    bool CanLeave() override { return fLeave; }
    bool IsBusy() override { return false; }
    bool HandleKey(tGameEvent&) override { return false; }
    bool HandleEvent(tGameEvent&) override { return false; }
    bool HandleMouse(tGameEvent&) override { return false; }
    bool fEnter = true;
    bool fLeave = true;
};

TEST(TacticalSubStates, FindIgnoresCaseAndTheHeadIsTheOneConstructedLast)
{
    tTacticalSubStateMan manager;
    EXPECT_EQ(manager.FindSubState("standard"), &tStandardTacticalSubState::Instance());
    EXPECT_EQ(manager.FindSubState("HETCOMMAND"), &tHETTacticalSubState::Instance());
    EXPECT_EQ(tTacticalSubState::RegistryHead(), &tStandardTacticalSubState::Instance());
    EXPECT_EQ(manager.FindSubState("x"), nullptr);
    EXPECT_EQ(manager.FindSubState(nullptr), nullptr);
    {
        // The inner scope ends told's life before the last two checks: its destructor must put the
        // head back on "Standard", otherwise the walk would follow a link into a dead object.
        tTold told;
        EXPECT_EQ(tTacticalSubState::RegistryHead(), &told);
        EXPECT_EQ(manager.FindSubState("told"), &told);
    }
    EXPECT_EQ(tTacticalSubState::RegistryHead(), &tStandardTacticalSubState::Instance()) << "unlinked";
    EXPECT_EQ(manager.FindSubState("told"), nullptr);
}

TEST(TacticalSubStates, RequestIsGuardedAndForceIsNot)
{
    tTacticalSubStateMan manager;
    tTold told;
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_TRUE(manager.RequestSubState("Told"));
    EXPECT_EQ(manager.GetCurrent(), &told);

    // The refusal comes from the current sub-state before the name is looked up, so fLeave has to
    // be true again before the unknown name can be tested by itself.
    told.fLeave = false;
    EXPECT_FALSE(manager.RequestSubState("Standard")) << "the current one cannot be left";
    EXPECT_EQ(manager.GetCurrent(), &told);
    told.fLeave = true;
    EXPECT_FALSE(manager.RequestSubState("nothing")) << "an unknown name";
    EXPECT_EQ(manager.GetCurrent(), &told);
    EXPECT_TRUE(manager.RequestSubState("Standard"));
    told.fEnter = false;
    EXPECT_FALSE(manager.RequestSubState("Told")) << "it cannot be entered";
    EXPECT_EQ(manager.GetCurrent(), &tStandardTacticalSubState::Instance());

    // told refuses both to be entered and to be left here, yet the forced change makes it current
    // and the next one drops it for null.
    told.fLeave = false;
    manager.ForceSubState("Told");
    EXPECT_EQ(manager.GetCurrent(), &told);
    manager.ForceSubState("x");
    EXPECT_EQ(manager.GetCurrent(), nullptr);
}

TEST(TacticalSubStates, NeitherSubStateTakesInput)
{
    for (tSState* state : {static_cast<tSState*>(&tStandardTacticalSubState::Instance()),
                           static_cast<tSState*>(&tHETTacticalSubState::Instance())}) {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        EXPECT_TRUE(state->CanEnter());
        EXPECT_TRUE(state->CanLeave());
        EXPECT_FALSE(state->IsBusy());
        EXPECT_FALSE(state->HandleKey(event));
        EXPECT_FALSE(state->HandleEvent(event));
        EXPECT_FALSE(state->HandleMouse(event));
    }
}

}  // namespace nTacticalSubStatesTest
