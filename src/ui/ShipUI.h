#pragma once
// The ship information panel of the ship-choosing screens: it pages through the ship
// classes of one race and hull type (race 0's when the race has none), shows the current
// class's hull and weapons scenes from the screen's template, and publishes the class's
// texts and numbers through named values the screen's controls are bound to. In library
// mode the full statistics are shown and the scene names end in "_VL".
// The named values are the program's; one panel registers them at a time. Main thread only.
#include "Vantor/Base/String/String.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <string>

class tObjBase;
class tShipSpecs;

// The values a panel publishes, under the names of their fields.
struct tShipUIValues {
    tValue<long> fShipIndex;
    tValueI<tString> fVariantText;
    tValueI<tString> fVesselStats;
    tValueI<tString> fVesselName;
    tValue<long> fVesselProfile;
    tValue<long> fTurnClass;
    tValue<long> fMoveCost;
    std::array<tValueI<tString>, 6> fShields;
};
tShipUIValues& ShipUIValues();

class tShipUI {
public:
    static constexpr int32_t kMaxClasses = 64;
    static constexpr int32_t kClassNameWidth = 32;
    static constexpr int32_t kWeaponTypes = 41;
    static constexpr int32_t kMounts = 25;
    // The controls the statistics go to.
    static constexpr int32_t kProfileControl = 65536;
    static constexpr int32_t kTurnControl = 65537;
    static constexpr int32_t kMoveCostControl = 65538;

    // Registers the named values.
    tShipUI();
    // Removes the named values; the scenes stay (mHideScenes hides them).
    virtual ~tShipUI();
    tShipUI(const tShipUI&) = delete;
    tShipUI& operator=(const tShipUI&) = delete;

    // Lists the classes and, when a parent or a template is given, shows the scenes.
    void mSetup(int32_t race, int32_t hullType, const tString& templateName, tObjBase* parent);
    // One class back or on, wrapping at both ends, and the scenes again.
    void mPrevious();
    void mNext();
    void mUpdateTexts();
    // The current class's weapons of a type 0 to 40; 0 for any other.
    int32_t mGetWeaponCount(int32_t type) const;
    void mHideScenes();
    // Shows the weapons scene of the named class.
    void mShowWeaponsScene(const char* className);

    void mSetLibraryMode(bool on) { fLibraryMode = on ? 1 : 0; }
    int32_t mGetIndex() const { return fIndex; }
    int32_t mGetCount() const { return fCount; }
    // The class name of slot n; empty past the count.
    std::string mClassName(int32_t n) const;
    const std::string& mGetHullScene() const { return fHullScene; }
    const std::string& mGetWeaponsScene() const { return fWeaponsScene; }
    const std::string& mGetShieldsScene() const { return fShieldsScene; }

    // The weapons scene's picture of a weapon type; null outside 0 to 40.
    static const char* WeaponPicture(int32_t type);

private:
    void mWrapIndex();
    void mRefreshScenes();
    void mShowHullScene();
    std::string mSceneName(const tShipSpecs& spec, const char* base) const;
    void mUpdateLibraryTexts(const tShipSpecs& spec);

    int32_t fRace = 0;
    int32_t fHullType = 0;
    std::array<std::array<char, kClassNameWidth>, kMaxClasses> fClassNames{};
    int32_t fIndex = 0;
    int32_t fCount = 0;
    tObjBase* fParent = nullptr;
    std::string fHullScene;
    std::string fWeaponsScene;
    std::string fShieldsScene;
    tString fTemplate;
    std::array<int32_t, kWeaponTypes> fWeaponCounts{};
    uint8_t fLibraryMode = 0;
};
