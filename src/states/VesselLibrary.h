#pragma once
// The vessel library "VesselLibrary": the race page ("New_VRace") with the empire's
// portrait, logo and voice-over text, then the ship browser page ("VesselLibrary") that
// pages through the empire's classes of one hull type with the ship information panel in
// library mode. Only classes the ship table knows and that are first available no later
// than the game's year are shown. Another screen may ask for one class
// (SetRequestedShipClass): the library then opens on it, under the class's race for as
// long as it is current. Enter and Escape walk back one scene each.
#include "entity/specs/ShipEnums.h"
#include "states/FrontEndScreen.h"
#include "ui/ShipUI.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tState_Namespace_VesselLibrary {

// Hull types in the order of the hull-type arrows; the arrows wrap at kHullTypeWrap.
inline constexpr std::array<int32_t, 8> kHullTypeOrder = {kHullFF, kHullCL, kHullCA, kHullDN,
                                                          kHullBT, kHullBS, kHullSB, kHullF};
inline constexpr int32_t kHullTypeWrap = 5;
// The position of a hull type in that order; -1 for one not in it.
int32_t HullTypePosition(int32_t hullType);
int32_t NextHullPosition(int32_t position);
int32_t PreviousHullPosition(int32_t position);
// The ship table has a class of the race (a record race) and hull type (a ship hull type).
bool HasClassesFor(int32_t race, int32_t hullType);
// The ship table knows the class and it is first available no later than the year.
bool IsClassAvailable(const std::string& className, int32_t year);

class tState_VesselLibrary : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "VesselLibrary";
    static constexpr const char* kRaceScene = "New_VRace";
    static constexpr const char* kHullScene = "shipHull";
    static constexpr const char* kIconsScene = "systemicons";
    static constexpr const char* kTemplate = "HULL_TEMPLATE";
    static constexpr const char* kRaceInfoText = "RaceInfoText";
    static constexpr int32_t kHullTypeControl = 0x10005;
    static constexpr int32_t kPreviousControl = 0x10001;
    static constexpr int32_t kNextControl = 0x10002;
    static constexpr int32_t kMaxHullTypeSteps = 4;
    static constexpr int32_t kNoSavedRace = -2;

    tState_VesselLibrary();
    static tState_VesselLibrary& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override { return kScene; }
    void FilterKeyDown(tGameEvent& event) override;

    int32_t mGetRaceValue() const { return fRaceValue.Get(); }
    int32_t mGetHullType() const { return fHullType; }
    // The panel while the library is current; null otherwise.
    const tShipUI* mGetBrowser() const { return fBrowser ? &*fBrowser : nullptr; }
    // The class the panel shows; empty without one.
    std::string mGetShownClass() const;
    // Test support: no confirmation, no sub-scenes, no panel, no saved race.
    void mResetForTesting();

private:
    void mShowRaceText();
    void mShowRacePage();
    void mShowHullPage();
    void mShowShipPage(int32_t hullType);
    void mLoadBrowser(int32_t hullType);
    // The number of available classes the panel lists; the class arrows are disabled
    // when exactly one is.
    int32_t mCountAvailable();
    // Steps the panel by one class in the direction until an available one shows (at
    // most once round); false when none is.
    bool mStepToAvailable(int32_t direction, bool stepFirst);
    void mStepHullType(bool next);
    // A page without an available class shows no picture and no class texts, rather
    // than the first listed class's picture beside the texts of the class shown before.
    void mShowNoClass();
    void mOpenRequested(const std::string& className);
    void mGoBack();
    void mSetCurrentScene(const char* scene);

    int32_t fHullType = 0;
    tValue<int32_t> fRaceValue;
    std::optional<tShipUI> fBrowser;
    int32_t fSavedRace = kNoSavedRace;
};

}  // namespace tState_Namespace_VesselLibrary
