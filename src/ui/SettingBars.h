#pragma once
// The setting bars: drag bars whose player changes reach the game. The ship-speed,
// game-speed and simulation-rate bars send battle messages (the game clock itself is
// never written here), the ambient-light, volume and scroll-speed bars apply their
// setting at once, whether or not it changed. Some own values they register by name;
// the "Desire" values are process-wide and fill their range and value when a bar is
// made. A bar takes a name out only while the name map holds its own value under it.
// Main thread only.
#include "ui/DragBar.h"
#include "ui/WidgetServices.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

// The five process-wide desired values, by name in the order game speed, sound volume,
// music volume, voice volume, scroll speed.
enum class tDesire : int32_t { kGameSpeed, kSoundVolume, kMusicVolume, kVoiceVolume, kScrollSpeed };
inline constexpr int32_t kDesireCount = 5;
tMinMaxFloat& DesireValue(tDesire which);
const char* DesireName(tDesire which);
void RegisterDesireValues();
void UnregisterDesireValues();
// Range 0.0 to 1.0 and value 0.0 again, as at program start.
void ResetDesireValues();

class tShipSpeedBar : public tDragBar {
public:
    static constexpr double kOrderDelay = kShipOrderDelay;
    void mSetValue(float value) override;
    void mUserSetValue(float value) override;
};

class tGameSpeedBar : public tDragBar {
public:
    tGameSpeedBar();
    ~tGameSpeedBar() override;
    void mPlaceThumb() override;
    void mUserSetValue(float value) override;
    void mLoadFromAsset(int32_t assetId) override;
    tValue<int32_t>& mGetGameSpeed() { return fGameSpeed; }

private:
    tValue<int32_t> fGameSpeed;
};

class tTurnRateBar : public tDragBar {
public:
    tTurnRateBar();
    ~tTurnRateBar() override;
    void mPlaceThumb() override;
    void mUserSetValue(float value) override;

private:
    tValue<float> fTurnRate;
    tMinMaxFloat fDesire;
};

class tChargeRateBar : public tDragBar {
public:
    tChargeRateBar();
    ~tChargeRateBar() override;
    void mPlaceThumb() override;
    void mUserSetValue(float value) override;

private:
    tMinMaxFloat fDesire;
    tValue<float> fChargeRate;
};

class tAmbientLightBar : public tDragBar {
public:
    tAmbientLightBar();
    ~tAmbientLightBar() override;
    void mUserSetValue(float value) override;

private:
    tMinMaxFloat fLight;
    tValue<float> fDisplay;
};

// The volume and scroll-speed bars: a global "Desire" value filled when made; the
// setting applied after every player change.
class tGlobalSettingBar : public tDragBar {
public:
    ~tGlobalSettingBar() override;
    void mUserSetValue(float value) override;

protected:
    explicit tGlobalSettingBar(tDesire which) : fWhich(which) {}
    virtual void mApply(float value) = 0;

private:
    tDesire fWhich;
};

class tSoundVolBar : public tGlobalSettingBar {
public:
    tSoundVolBar();

protected:
    void mApply(float value) override;
};

class tMusicVolBar : public tGlobalSettingBar {
public:
    tMusicVolBar();

protected:
    void mApply(float value) override;
};

class tVoiceVolBar : public tGlobalSettingBar {
public:
    tVoiceVolBar();

protected:
    void mApply(float value) override;
};

class tScrollSpeedBar : public tGlobalSettingBar {
public:
    tScrollSpeedBar();

protected:
    void mApply(float value) override;
};
