#pragma once
// The single-player campaign's race choice "New_VRace": the scroll arrows step through
// the first eight races (the portrait and logo show the race number), "Continue" goes on
// to the single-player campaign selector. Main thread only.
#include "entity/specs/ShipEnums.h"
#include "states/FrontEndScreen.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <cstdint>

namespace tState_Namespace_Race {

class tState_Race : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "New_VRace";

    enum : uint32_t {
        kScrollRight = 0x10000,
        kScrollLeft = 0x10001,
        kExitGame = 0x10004,
        kContinue = 0x10005,
        kGoBack = 0x104,
        kConfirmQuit = 0x10006,
        kCancelQuit = 0x10007,
    };

    tState_Race();
    static tState_Race& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    int32_t mRaceNumber() const { return fRaceNumber.Get(); }

private:
    void SetRaceNumber(int32_t number);

    tValue<int32_t> fRaceNumber;
    tValueI<tString> fVersion;
};

}  // namespace tState_Namespace_Race
