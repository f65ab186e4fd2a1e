/*
 * Connects setting bars to what they control: a user's move becomes a network message, a sound
 * manager call or a widget service call. Constructors fill a value's range from the current
 * setting, and named notifier objects let other UI parts find and follow these values. Some values
 * are members of their bar, while the desire values sit in one static array that outlives the
 * bars. Destructors therefore detach the bar first and then clear the listeners of its values.
 */
#include "ui/SettingBars.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "sound/SndMgr.h"
#include "ui/Flasher.h"
#include "ui/UIControlHelpers.h"
#include "ui/WidgetServices.h"

#include <array>
#include <cmath>

namespace {

// Indexed by tDesire, in step with Desires(), so the order must follow the enumerators.
constexpr std::array<const char*, kDesireCount> kDesireNames = {
    "DesireGameSpeed", "DesireSoundVolume", "DesireMusicVolume", "DesireVoiceVolume", "DesireScrollSpeed"};

std::array<tMinMaxFloat, kDesireCount>& Desires()
{
    static std::array<tMinMaxFloat, kDesireCount> values;
    return values;
}

void Publish(tNotifier& value, const char* name)
{
    UISetNamedObject(&value, tString(name));
}

void Withdraw(tNotifier& value, const char* name)
{
    // Listeners go first, so none is left attached to a value that its bar is about to destroy.
    value.mDetachAll();
    UITakeOwnNamedObject(&value, tString(name));
}

void FillRange(tMinMaxFloat& value, float minimum, float maximum, float current)
{
    value.mSetRange(minimum, maximum);
    value.mSetValue(current);
}

// Volumes are whole percentages: the value truncated within the int range.
int32_t Percent(float value)
{
    return BarTruncate(value);
}

// Both simulation rates go in one message; the bar's own part is its value.
void QueueRates(float turning, float firing)
{
    tNetMsg_kSetTurningAndFiringSpeed body;
    body.fTurnRate = turning;
    body.fChargeRate = firing;
    WidgetQueueMsg(body, static_cast<uint8_t>(tNetMsgId::kSetTurnAndFireSpeed), -1, 0.0);
}

}  // namespace

tMinMaxFloat& DesireValue(tDesire which)
{
    return Desires()[static_cast<size_t>(which)];
}

const char* DesireName(tDesire which)
{
    return kDesireNames[static_cast<size_t>(which)];
}

void RegisterDesireValues()
{
    for (int32_t i = 0; i < kDesireCount; ++i)
        Publish(Desires()[static_cast<size_t>(i)], kDesireNames[static_cast<size_t>(i)]);
}

void UnregisterDesireValues()
{
    // Only the names are withdrawn here; listeners stay attached until ResetDesireValues or a
    // bar's destructor detaches them.
    for (int32_t i = 0; i < kDesireCount; ++i)
        UITakeOwnNamedObject(&Desires()[static_cast<size_t>(i)], tString(kDesireNames[static_cast<size_t>(i)]));
}

void ResetDesireValues()
{
    for (tMinMaxFloat& value : Desires()) {
        // Detached before the range and value change, so former listeners do not hear of the
        // reset.
        value.mDetachAll();
        value.mSetRange(0.0f, 1.0f);
        value.mSetValue(0.0f);
    }
}

// Ship speed.

void tShipSpeedBar::mSetValue(float value)
{
    const float old = fValue;
    tDragBar::mSetValue(value);
    // Compares with what the base class stored, not with the argument, so a request that leaves
    // the bar where it was does not answer the flash.
    if (fValue == old)
        return;
    if (SpeedGaugeFlashing() != 0)
        WidgetPostScriptEvent(kAnsweredFlashEvent);
    // Clearing the state means one flash is answered by one event, however many changes follow.
    SpeedGaugeFlashing() = 0;
}

void tShipSpeedBar::mUserSetValue(float value)
{
    const float old = fValue;
    // Goes through the override above, so a user's move also answers a flashing gauge. The order
    // is sent only for a real change, with a notifier attached, a session and a ship id of at
    // least 1.
    mSetValue(value);
    if (fValue == old || mGetNotifier() == nullptr)
        return;
    if (WidgetSessionState() == 0)
        return;
    const int32_t ship = WidgetPlayerShipId();
    if (ship < 1)
        return;
    tNetMsg_kAdjustSpeed body;
    body.fSpeed = fValue;
    WidgetQueueMsg(body, static_cast<uint8_t>(tNetMsgId::kAdjustSpeedAbs), ship, kOrderDelay);
}

// Game speed.

tGameSpeedBar::tGameSpeedBar()
{
    Publish(fGameSpeed, "GameSpeed");
    Publish(DesireValue(tDesire::kGameSpeed), DesireName(tDesire::kGameSpeed));
    // The steps run from 1 to 11, starting at the speed now in force.
    FillRange(DesireValue(tDesire::kGameSpeed), 1.0f, 11.0f, static_cast<float>(WidgetGameSpeedStep()));
}

tGameSpeedBar::~tGameSpeedBar()
{
    // The bar lets go before the values it may be attached to lose their listeners and names.
    Detach();
    fGameSpeed.mDetachAll();
    Withdraw(DesireValue(tDesire::kGameSpeed), DesireName(tDesire::kGameSpeed));
    UITakeOwnNamedObject(&fGameSpeed, tString("GameSpeed"));
}

void tGameSpeedBar::mPlaceThumb()
{
    if (std::isfinite(fValue)) {
        // Rounds to a whole step before the base class places the thumb: 3.6 becomes 4, and 0.2
        // becomes 0 and is raised to 1. Values that are not finite skip this.
        fValue = static_cast<float>(BarTruncate(fValue + 0.5f));
        if (fValue < 1.0f)
            fValue = 1.0f;
    }
    tDragBar::mPlaceThumb();
    fGameSpeed.Set(BarTruncate(fValue));
}

void tGameSpeedBar::mUserSetValue(float value)
{
    const float old = fValue;
    mSetValue(value);
    if (fValue == old || mGetNotifier() == nullptr)
        return;
    // Without a session no message goes out, but the published speed below still follows the bar.
    if (WidgetSessionState() != 0) {
        tNetMsg_kSetGameSpeed body;
        body.fSpeed = fValue;
        WidgetQueueMsg(body, static_cast<uint8_t>(tNetMsgId::kSetGameSpeed), -1, 0.0);
    }
    fGameSpeed.Set(BarTruncate(fValue));
}

void tGameSpeedBar::mLoadFromAsset(int32_t assetId)
{
    tDragBar::mLoadFromAsset(assetId);
    // Set after the base class has loaded, so these limits replace whatever it put there.
    fMinimum = 1.0f;
    fMaximum = 11.0f;
    tMinMaxFloat& desire = DesireValue(tDesire::kGameSpeed);
    desire.mSetValue(static_cast<float>(WidgetGameSpeedStep()));
    Publish(fGameSpeed, "GameSpeed");
    // This is the user path, so a load that changes the value with a notifier attached and a
    // session present also queues the speed message.
    mUserSetValue(desire.GetFloatValue());
    // Needed because mUserSetValue returns early when the value did not change.
    fGameSpeed.Set(BarTruncate(desire.GetFloatValue()));
}

// Simulation rates.

tTurnRateBar::tTurnRateBar()
{
    Publish(fTurnRate, "TurnRate");
    Publish(fDesire, "DesireTurnRate");
    FillRange(fDesire, 0.1f, 5.0f, WidgetTurnRate());
    // Gives the published rate its value before the bar is first moved.
    fTurnRate.Set(fDesire.GetFloatValue());
}

tTurnRateBar::~tTurnRateBar()
{
    Detach();
    Withdraw(fTurnRate, "TurnRate");
    Withdraw(fDesire, "DesireTurnRate");
}

void tTurnRateBar::mPlaceThumb()
{
    tDragBar::mPlaceThumb();
    // Keeps the published rate in step when the thumb is placed by something other than a user's
    // move.
    fTurnRate.Set(fValue);
}

void tTurnRateBar::mUserSetValue(float value)
{
    const float old = fValue;
    mSetValue(value);
    if (fValue == old || mGetNotifier() == nullptr)
        return;
    // The message carries both rates, so the current charge rate is read back and sent along
    // unchanged.
    QueueRates(fValue, WidgetChargeRate());
    fTurnRate.Set(fValue);
}

tChargeRateBar::tChargeRateBar()
{
    Publish(fDesire, "DesireChargeRate");
    Publish(fChargeRate, "ChargeRate");
    FillRange(fDesire, 0.1f, 5.0f, WidgetChargeRate());
    fChargeRate.Set(fDesire.GetFloatValue());
}

tChargeRateBar::~tChargeRateBar()
{
    Detach();
    Withdraw(fDesire, "DesireChargeRate");
    Withdraw(fChargeRate, "ChargeRate");
}

void tChargeRateBar::mPlaceThumb()
{
    tDragBar::mPlaceThumb();
    fChargeRate.Set(fValue);
}

void tChargeRateBar::mUserSetValue(float value)
{
    const float old = fValue;
    mSetValue(value);
    if (fValue == old || mGetNotifier() == nullptr)
        return;
    // The reverse of the turn rate bar: the current turn rate goes along with the new charge rate.
    QueueRates(WidgetTurnRate(), fValue);
    fChargeRate.Set(fValue);
}

// Ambient light.

tAmbientLightBar::tAmbientLightBar()
{
    Publish(fLight, "AmbientLight");
    Publish(fDisplay, "AmbientLightDigitalDisplay");
    FillRange(fLight, 0.1f, 0.5f, WidgetAmbientLight());
    fDisplay.Set(fLight.GetFloatValue());
}

tAmbientLightBar::~tAmbientLightBar()
{
    Detach();
    Withdraw(fLight, "AmbientLight");
    Withdraw(fDisplay, "AmbientLightDigitalDisplay");
}

void tAmbientLightBar::mUserSetValue(float value)
{
    tDragBar::mUserSetValue(value);
    // The base class gets the value in any case, but NaN or infinity goes no further. What is
    // applied and displayed is the argument, not fValue.
    if (!std::isfinite(value))
        return;
    WidgetSetAmbientLight(value);
    fDisplay.Set(value);
}

// Volumes and scroll speed.

tGlobalSettingBar::~tGlobalSettingBar()
{
    Detach();
    // The value is shared and outlives the bar, so only its listeners go; its name stays published
    // until UnregisterDesireValues.
    DesireValue(fWhich).mDetachAll();
}

void tGlobalSettingBar::mUserSetValue(float value)
{
    tDragBar::mUserSetValue(value);
    // Derived bars supply only mApply, which can count on a finite value but not on one within the
    // range.
    if (std::isfinite(value))
        mApply(value);
}

tSoundVolBar::tSoundVolBar() : tGlobalSettingBar(tDesire::kSoundVolume)
{
    // Starts the bar at the volume the sound manager has now, on a scale of 0 to 100.
    FillRange(DesireValue(tDesire::kSoundVolume), 0.0f, 100.0f, static_cast<float>(SndMgr()->mGetGlobalVolume()));
}

void tSoundVolBar::mApply(float value)
{
    // The fraction is dropped, not rounded: 72.9 sets 72.
    SndMgr()->mSetGlobalVolume(Percent(value));
}

tMusicVolBar::tMusicVolBar() : tGlobalSettingBar(tDesire::kMusicVolume)
{
    FillRange(DesireValue(tDesire::kMusicVolume), 0.0f, 100.0f, static_cast<float>(SndMgr()->mGetMusicVolume()));
}

void tMusicVolBar::mApply(float value)
{
    SndMgr()->mSetMusicVolume(Percent(value));
}

tVoiceVolBar::tVoiceVolBar() : tGlobalSettingBar(tDesire::kVoiceVolume)
{
    FillRange(DesireValue(tDesire::kVoiceVolume), 0.0f, 100.0f, static_cast<float>(SndMgr()->mGetVoiceVolume()));
}

void tVoiceVolBar::mApply(float value)
{
    SndMgr()->mSetVoiceVolume(Percent(value));
}

tScrollSpeedBar::tScrollSpeedBar() : tGlobalSettingBar(tDesire::kScrollSpeed)
{
    FillRange(DesireValue(tDesire::kScrollSpeed), 0.0f, 50.0f, WidgetScrollSpeed());
}

void tScrollSpeedBar::mApply(float value)
{
    // Passed on with its fraction, unlike the volumes.
    WidgetSetScrollSpeed(value);
}
