/*
 * Drives the setting bars the way a player's drag does, by calling mUserSetValue directly, and
 * reads the outcome from the fixture's recording services: queued battle messages, posted events,
 * and the session state and player ship the tests set by hand. Bars that load the slider asset
 * find their value by the connection name in it, so that value is registered under its name before
 * the bar loads. The volume, scroll-speed and ambient-light bars are checked through the global
 * settings they write instead. The last case covers which bar's value the name map holds when two
 * bars register the same name.
 */
#include "ui/SettingBars.h"

#include "ui/Flasher.h"
#include "ui/UIControlHelpers.h"
#include "ui/VQXAppConnector.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SettingBarsTest : public nWidgetTest::WidgetTest {
protected:
    // Opens a single slider asset holding the given connection name; a bar picks it up afterwards
    // with mLoadFromAsset(1).
    void OpenSlider(const char* connection)
    {
        std::vector<std::unique_ptr<tAsset>> assets;
        assets.push_back(Slider(100, 0, connection));
        OpenAssets(std::move(assets));
    }
    // Null when nothing is registered under the name. The result is the base type, so a test that
    // reads the value casts it to the type the bar registers.
    static tNotifier* Named(const char* name) { return AppConnector()->FindNamedObject(tString(name)); }
};

TEST_F(SettingBarsTest, TheGameSpeedBarRestsOnWholeStepsAndSendsOnlyInASession)
{
    RegisterDesireValues();
    OpenSlider("Quorvane.DesireGameSpeed");
    tGameSpeedBar bar;
    bar.mLoadFromAsset(1);
    ASSERT_EQ(bar.mGetNotifier(), &DesireValue(tDesire::kGameSpeed));
    EXPECT_EQ(bar.mGetMinimum(), 1.0f);
    EXPECT_EQ(bar.mGetMaximum(), 11.0f);
    struct tCase {
        float fTo;
        int32_t fSpeed;
    };
    // The speed rests on the nearest whole step with halves going up: 6.4 gives 6 and 6.5 gives 7.
    // The nearest step to 0.2 would be 0, which lies below the minimum, so it ends at 1.
    for (const tCase& c : {tCase{6.4f, 6}, tCase{6.5f, 7}, tCase{0.2f, 1}}) {
        bar.mUserSetValue(c.fTo);
        EXPECT_EQ(bar.mGetFloatValue(), static_cast<float>(c.fSpeed)) << c.fTo;
        EXPECT_EQ(bar.mGetGameSpeed().Get(), c.fSpeed);
    }
    EXPECT_TRUE(fServices.fQueued.empty()) << "no session, no message";
    fServices.fSessionState = 2;
    // The loop left the bar at 1, so 4.0 is a real change. Sending needs both a change and a
    // session, and the repeated 4.0 below lacks the first.
    bar.mUserSetValue(4.0f);
    ASSERT_EQ(fServices.fQueued.size(), 1u);
    EXPECT_EQ(fServices.fQueued[0].fId, tNetMsgId::kSetGameSpeed);
    EXPECT_EQ(fServices.fQueued[0].fTarget, -1);
    EXPECT_EQ(fServices.fQueued[0].fDelay, 0.0);
    EXPECT_EQ(fServices.fQueued[0].fFirst, 4.0f);
    bar.mUserSetValue(4.0f);
    EXPECT_EQ(fServices.fQueued.size(), 1u) << "the same value again sends nothing";
    // The map holds the bar's own member, not a copy, so whoever looks up the name sees later
    // changes.
    EXPECT_EQ(Named("GameSpeed"), &bar.mGetGameSpeed());
}

TEST_F(SettingBarsTest, TheShipSpeedOrderGoesOnlyForTheLocalPlayersShipInASession)
{
    tMinMaxFloat speed;
    speed.mSetRange(0.0f, 10.0f);
    UISetNamedObject(&speed, "Speed");
    OpenSlider("Quorvane.Speed");
    tShipSpeedBar bar;
    bar.mLoadFromAsset(1);
    // Two refusals for different reasons: this call has no session, the next one has a session but
    // no player ship. The order goes out once both are there, addressed to ship 5.
    bar.mUserSetValue(3.0f);
    fServices.fSessionState = 1;
    bar.mUserSetValue(4.0f);
    EXPECT_TRUE(fServices.fQueued.empty()) << "player ship -1 and no session send nothing";
    fServices.fPlayerShip = 5;
    bar.mUserSetValue(6.0f);
    ASSERT_EQ(fServices.fQueued.size(), 1u);
    EXPECT_EQ(fServices.fQueued[0].fId, tNetMsgId::kAdjustSpeedAbs);
    EXPECT_EQ(fServices.fQueued[0].fTarget, 5);
    EXPECT_EQ(fServices.fQueued[0].fDelay, 250.0);
    EXPECT_EQ(fServices.fQueued[0].fFirst, 6.0f);
    // The order only asks for 6.0. The ship's value stays at 0.0 until something else sets it, as
    // the direct speed.mSetValue calls further down do.
    EXPECT_EQ(speed.GetFloatValue(), 0.0f) << "the bar writes nothing into its subject";

    EXPECT_TRUE(fServices.fEvents.empty());
    SpeedGaugeFlashing() = 1;
    bar.mUserSetValue(6.0f);
    EXPECT_TRUE(fServices.fEvents.empty()) << "an unchanged value posts nothing";
    EXPECT_EQ(SpeedGaugeFlashing(), 1);
    // This change comes from the subject, not the player. It posts one event with ten zero
    // arguments and clears the flashing flag, so the following move to 3.0 finds the flag at 0 and
    // posts nothing.
    speed.mSetValue(2.0f);
    ASSERT_EQ(fServices.fEvents.size(), 1u);
    EXPECT_EQ(fServices.fEvents[0].first, 32768u);
    EXPECT_EQ(fServices.fEvents[0].second, (std::array<int32_t, 10>{}));
    EXPECT_EQ(SpeedGaugeFlashing(), 0);
    speed.mSetValue(3.0f);
    EXPECT_EQ(fServices.fEvents.size(), 1u);
    // The value lives on the stack, so its name is taken out of the map before the test ends.
    UITakeNamedObject("Speed", false);
}

// A rate message always carries the pair turn rate, charge rate. The moved bar supplies its own
// half and the services supply the other, so the turn bar sends 3.0 with 2.5 and the charge bar
// sends 1.5 with 4.0. The second pair still holds 1.5 because recording the first message does not
// change the services' turn rate.
TEST_F(SettingBarsTest, EachRateBarSendsTheOtherRateUnchangedWithoutASession)
{
    fServices.fTurnRate = 1.5f;
    fServices.fChargeRate = 2.5f;
    OpenSlider("Quorvane.DesireTurnRate");
    {
        tTurnRateBar turn;
        turn.mLoadFromAsset(1);
        EXPECT_EQ(turn.mGetFloatValue(), 1.5f);
        turn.mUserSetValue(3.0f);
        tChargeRateBar charge;
        // This bar loads no asset, so its maximum is raised by hand to leave room for 4.0.
        charge.mSetMaximum(5.0f);
        ASSERT_TRUE(charge.mConnectByName(tString("Quorvane.DesireChargeRate")));
        EXPECT_EQ(charge.mGetFloatValue(), 2.5f);
        charge.mUserSetValue(4.0f);
        ASSERT_EQ(fServices.fQueued.size(), 2u);
        EXPECT_EQ(fServices.fQueued[0].fId, tNetMsgId::kSetTurnAndFireSpeed);
        EXPECT_EQ(fServices.fQueued[0].fTarget, -1);
        EXPECT_EQ((std::pair{fServices.fQueued[0].fFirst, fServices.fQueued[0].fSecond}), (std::pair{3.0f, 2.5f}));
        EXPECT_EQ((std::pair{fServices.fQueued[1].fFirst, fServices.fQueued[1].fSecond}), (std::pair{1.5f, 4.0f}));
        EXPECT_EQ(static_cast<tValue<float>*>(Named("TurnRate"))->Get(), 3.0f);
        EXPECT_EQ(static_cast<tValue<float>*>(Named("ChargeRate"))->Get(), 4.0f);
    }
    // Both bars have gone out of scope, and their destructors took out the names of the values
    // they owned.
    for (const char* name : {"TurnRate", "DesireTurnRate", "ChargeRate", "DesireChargeRate"})
        EXPECT_EQ(Named(name), nullptr) << name;
}

TEST_F(SettingBarsTest, VolumesAndSettingsApplyEveryTimeTruncatedToPercent)
{
    nWidgetTest::tRecordingVolumes volumes;
    SetSndMgr(&volumes);
    RegisterDesireValues();
    OpenSlider("");
    tSoundVolBar sound;
    tMusicVolBar music;
    tVoiceVolBar voice;
    tScrollSpeedBar scroll;
    tAmbientLightBar light;
    // Widens the bars so that a value such as 57.9 is not clamped before it is applied.
    for (tDragBar* bar : std::initializer_list<tDragBar*>{&sound, &music, &voice, &scroll, &light})
        bar->mSetMaximum(100.0f);
    sound.mUserSetValue(57.9f);
    // The repeat is deliberate: these bars do not filter unchanged values, so 57 is recorded
    // twice. The percent is cut, not rounded, which also turns 99.99 into 99.
    sound.mUserSetValue(57.9f);
    music.mUserSetValue(12.0f);
    voice.mUserSetValue(99.99f);
    EXPECT_EQ(volumes.fSound, (std::vector<int32_t>{57, 57}));
    EXPECT_EQ(volumes.fMusic, (std::vector<int32_t>{12}));
    EXPECT_EQ(volumes.fVoice, (std::vector<int32_t>{99}));
    scroll.mUserSetValue(40.0f);
    EXPECT_EQ(WidgetScrollSpeed(), 40.0f);
    light.mUserSetValue(0.45f);
    EXPECT_EQ(WidgetAmbientLight(), 0.45f);
    EXPECT_EQ(static_cast<tValue<float>*>(Named("AmbientLightDigitalDisplay"))->Get(), 0.45f);
    // The 100 set on the bar did not reach the process-wide value, which keeps the range it was
    // given when the bar was made.
    EXPECT_EQ(DesireValue(tDesire::kScrollSpeed).mGetMax(), 50.0f);
    EXPECT_TRUE(fServices.fQueued.empty());
    // The manager pointer is global and the recorder is local, so the pointer is cleared before
    // the recorder goes away.
    SetSndMgr(nullptr);
}

TEST_F(SettingBarsTest, TheDesireValuesRegisterInOrderAndABarLeavesASecondOnesNames)
{
    RegisterDesireValues();
    const char* names[] = {"DesireGameSpeed", "DesireSoundVolume", "DesireMusicVolume", "DesireVoiceVolume",
                           "DesireScrollSpeed"};
    // The enum's numbers serve as indexes here, so reordering tDesire without its names breaks
    // this loop.
    for (int32_t i = 0; i < kDesireCount; ++i) {
        EXPECT_EQ(DesireName(static_cast<tDesire>(i)), std::string(names[i]));
        EXPECT_EQ(Named(names[i]), &DesireValue(static_cast<tDesire>(i)));
    }
    UnregisterDesireValues();
    for (const char* name : names)
        EXPECT_EQ(Named(name), nullptr) << name;

    // The second bar registers its value over the first one's under the same name. Destroying the
    // first must then leave the name alone, since the map no longer holds the first bar's value.
    auto first = std::make_unique<tTurnRateBar>();
    tNotifier* firstRate = Named("TurnRate");
    tTurnRateBar second;
    tNotifier* secondRate = Named("TurnRate");
    EXPECT_NE(firstRate, secondRate);
    // An observer of the first bar's value is told it is gone.
    struct tWatcher : tNotifiee {
        void mOnNotify(int32_t code) override { fCodes.push_back(code); }
        std::vector<int32_t> fCodes;
    } watcher;
    firstRate->mAttach(&watcher);
    first.reset();
    // Code 1 came from the attach above, code 2 from the value's destruction along with its bar.
    EXPECT_EQ(watcher.fCodes, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Named("TurnRate"), secondRate) << "the second bar's registration stays";
}

}  // namespace
