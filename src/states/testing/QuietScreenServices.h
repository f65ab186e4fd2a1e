#pragma once
// Stand-ins of the screens' UI and player record that do nothing but keep the player's
// race, for the programs that drive a screen without a stage (fuzz targets, benchmarks).
#include <cstdint>
#include <string>

#include "states/FrontEndServices.h"
#include "states/ScreenUI.h"

namespace nScreenTest {

// Every scene exists; a UI string is its key.
class tQuietUI : public tScreenUI {
public:
    bool mShowSceneAt(const char*, bool, const tControlTableEntry*, int32_t, int32_t) override { return true; }
    bool mHideScene(const char*) override { return true; }
    void mUnloadScene(const char*) override {}
    void mHideLoadedScene(const char*) override {}
    void mShowLoadedScene(const char*) override {}
    void mBindCommandToControl(int32_t, const char*) override {}
    void mReleaseControlByName(const char*) override {}
    int32_t mGetTemplateControlValue(const char*, const char*) override { return 0; }
    void mSetTemplateControlValue(const char*, const char*, int32_t) override {}
    void mSendControlText(int32_t, const std::string&) override {}
    void mBindTextToControl(const char*) override {}
    void mUnbindTextFromControl(const char*) override {}
    std::string mLookupUIString(const char* key) override { return key; }
    void mDrawCentredText(tGLSurface*, const std::string&, int32_t, int32_t) override {}
};

class tQuietPlayer : public tFrontEndPlayer {
public:
    explicit tQuietPlayer(int32_t race = 0) : fRace(race) {}
    int32_t mGetUIType() override { return 0; }
    void mSetUIType(int32_t) override {}
    void mSetPlayMode(int32_t) override {}
    void mSetApplySavedShipStates(bool) override {}
    void mSetShipId(int32_t, int32_t) override {}
    int32_t mGetRace() override { return fRace; }
    void mSetRace(int32_t race) override { fRace = race; }
    int32_t mGetAcademyScore(int32_t, int32_t) override { return 0; }
    int32_t fRace;
};

}  // namespace nScreenTest
