/*
 * Shows the hull and weapons scenes of one ship class at a time, from the classes listed for a
 * race and hull type. mSetup fills the list and starts at its first class; mPrevious and mNext
 * step the index, which mWrapIndex brings back into range before a class is read. The class's spec
 * yields the scene names, the weapon totals and the button pictures. The names of scenes on show
 * are remembered so that the next class can hide them. The constructor registers the shared
 * ShipUIValues by name and the destructor withdraws them.
 */
#include "ui/ShipUI.h"

#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipSpecLabel.h"
#include "ui/SystemButtons.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/WeaponButtons.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kDesignWidth = 640;
constexpr int32_t kDesignHeight = 480;
constexpr const char* kLibrarySuffix = "_VL";
constexpr const char* kShieldsScene = "SHIELDS_VL";
constexpr const char* kShieldsTemplate = "SHIELDS_TEMPLATE";

// Indexed by weapon type, so the order matters; several types share a picture, as types 2 to 5 do
// "DISRUPTOR". An initializer shorter than kWeaponTypes would still compile and leave null entries
// at the end.
constexpr const char* kWeaponPictures[tShipUI::kWeaponTypes] = {"QUELLON",
                                                                "QUELLONFIGHTER",
                                                                "DISRUPTOR",
                                                                "DISRUPTOR",
                                                                "DISRUPTOR",
                                                                "DISRUPTOR",
                                                                "DISRUPTORFIGHTER",
                                                                "FUSION",
                                                                "FUSIONFIGHTER",
                                                                "VORTANE",
                                                                "VORTANEFIGHTER",
                                                                "PLASMA_R",
                                                                "PLASMA_S",
                                                                "PLASMA_G",
                                                                "PLASMA_F",
                                                                "PLASMA_I",
                                                                "PLASMA_D",
                                                                "QRB",
                                                                "QXL",
                                                                "SHUTTLE_BAY_A5",
                                                                "FIGHTERS_A5",
                                                                "MISSILE_A",
                                                                "MISSILE_B",
                                                                "MISSILE_C",
                                                                "MISSILE",
                                                                "MISSILE",
                                                                "MISSILE_F",
                                                                "MISSILE_G",
                                                                "MISSILE",
                                                                "MISSILE",
                                                                "MISSILE",
                                                                "QRB",
                                                                "QRB",
                                                                "LUMENAR_1",
                                                                "LUMENAR_2",
                                                                "LUMENAR_3",
                                                                "LUMENAR_G",
                                                                "LUMENAR_4",
                                                                "AMD_A",
                                                                "AMD_B",
                                                                "ICON_1"};

// Holds a function instead of a pointer, so building the table does not touch the shared values;
// they are reached when a tShipUI registers them.
struct tNamedValue {
    const char* fName;
    tNotifier* (*fValue)();
};

template <class tField>
tNotifier* Field(tField tShipUIValues::*field)
{
    return &(ShipUIValues().*field);
}

const tNamedValue kNamedValues[] = {
    {"ShipIndex", [] { return Field(&tShipUIValues::fShipIndex); }},
    {"VariantText", [] { return Field(&tShipUIValues::fVariantText); }},
    {"VesselStats", [] { return Field(&tShipUIValues::fVesselStats); }},
    {"VesselName", [] { return Field(&tShipUIValues::fVesselName); }},
    {"cVesselProfile", [] { return Field(&tShipUIValues::fVesselProfile); }},
    {"cTurnClass", [] { return Field(&tShipUIValues::fTurnClass); }},
    {"cMoveCost", [] { return Field(&tShipUIValues::fMoveCost); }},
};

// Facings count from 0 but the names from 1: facing 0 is "Shield1".
std::string ShieldValueName(size_t facing)
{
    return "Shield" + std::to_string(facing + 1);
}

// Shows the scene at the template's own placeholder ("t%" and the template's name) in
// the parent, or without a template at the scene's placeholder of the resolution's
// template, moved by half the screen's size beyond the design size when the screen is
// larger.
tVisObject* ShowPanelScene(const std::string& name, const tString& templateName, tObjBase* parent)
{
    tUIStage* stage = GetGameUIStage();
    if (stage == nullptr)
        return nullptr;
    const int32_t index = templateName.mLength() > 0 ? stage->mResolveSceneName(templateName) : 0;
    const uint32_t templateScene = index > 0 ? static_cast<uint32_t>(index) : 0;
    int32_t width = 0, height = 0;
    stage->mGetScreenSize(width, height);
    const tString scene(name);
    // Both sides must exceed the design size: 1024 by 768 is centered, 800 by 480 is not.
    if (width > kDesignWidth && height > kDesignHeight)
        return UIShowSceneAtOwnerCentered(scene, templateName, parent, templateScene, nullptr, kDesignWidth,
                                          kDesignHeight);
    return UIShowSceneAtOwner(scene, templateName, parent, templateScene, nullptr);
}

// Clears the caller's string as well, so an empty name means there is nothing to hide and a second
// call does nothing.
void HideNamedScene(std::string& name)
{
    if (!name.empty())
        UIHideScene(tString(name));
    name.clear();
}

// A picture for a button of the weapons scene and, for a weapon button, its count.
void ShowPicture(tVarImageBtn* button, const char* picture, int32_t count)
{
    if (button == nullptr)
        return;
    const tString name(picture);
    // The static type is only tVarImageBtn, so the casts find which setter fits; a button of
    // neither kind takes the template picture.
    if (auto* weapon = dynamic_cast<tWeaponButtonBase*>(button)) {
        weapon->mSetPicture(&name);
        weapon->mSetCount(count);
    } else if (auto* system = dynamic_cast<tSystemButton*>(button)) {
        system->mSetPicture(&name);
    } else {
        button->mSetTemplatePicture(name);
    }
    button->mSetBlank(0);
}

}  // namespace

// Built at the latest in the first tShipUI constructor, so even a static tShipUI is destroyed
// before it, and the registered addresses hold until then.
tShipUIValues& ShipUIValues()
{
    static tShipUIValues values;
    return values;
}

tShipUI::tShipUI()
{
    for (const tNamedValue& named : kNamedValues)
        UISetNamedObject(named.fValue(), tString(named.fName));
    for (size_t i = 0; i < ShipUIValues().fShields.size(); ++i)
        UISetNamedObject(&ShipUIValues().fShields[i], tString(ShieldValueName(i)));
}

// Withdraws by name, walking the same table and name function as the constructor, so both must
// keep agreeing on the names. The objects stay in ShipUIValues.
tShipUI::~tShipUI()
{
    for (const tNamedValue& named : kNamedValues)
        UITakeNamedObject(tString(named.fName), false);
    for (size_t i = 0; i < ShipUIValues().fShields.size(); ++i)
        UITakeNamedObject(tString(ShieldValueName(i)), false);
}

const char* tShipUI::WeaponPicture(int32_t type)
{
    return type >= 0 && type < kWeaponTypes ? kWeaponPictures[type] : nullptr;
}

// An index outside the list gives an empty string; a name that fills its slot ends at the slot's
// size.
std::string tShipUI::mClassName(int32_t n) const
{
    if (n < 0 || n >= fCount)
        return {};
    const auto& slot = fClassNames[static_cast<size_t>(n)];
    return std::string(slot.data(), strnlen(slot.data(), slot.size()));
}

int32_t tShipUI::mGetWeaponCount(int32_t type) const
{
    return type >= 0 && type < kWeaponTypes ? fWeaponCounts[static_cast<size_t>(type)] : 0;
}

void tShipUI::mSetup(int32_t race, int32_t hullType, const tString& templateName, tObjBase* parent)
{
    fRace = race;
    fHullType = hullType;
    fTemplate = templateName;
    fParent = parent;
    fIndex = 0;
    fClassNames = {};
    // Passes the slots as one flat block, so their row size must stay kClassNameWidth.
    fCount = ShipSpecManager().ListClassNames(race, hullType, fClassNames[0].data(), kMaxClasses, kClassNameWidth);
    // No class for this race: race 0's classes of the same hull type stand in, while fRace keeps
    // the requested race.
    if (fCount == 0)
        fCount = ShipSpecManager().ListClassNames(0, hullType, fClassNames[0].data(), kMaxClasses, kClassNameWidth);
    if (fParent == nullptr && fTemplate.mLength() == 0)
        return;
    mShowHullScene();
    mShowWeaponsScene(nullptr);
    // The shields scene has a fixed name that does not depend on the class, so it is shown here
    // and mRefreshScenes leaves it alone.
    if (fLibraryMode != 0) {
        HideNamedScene(fShieldsScene);
        if (ShowPanelScene(kShieldsScene, tString(kShieldsTemplate), fParent) != nullptr)
            fShieldsScene = kShieldsScene;
    }
}

// With 3 classes, -1 becomes 2 and 3 becomes 0. An empty list always gives 0, which is no listed
// class, so the scene methods test fCount first.
void tShipUI::mWrapIndex()
{
    if (fIndex < 0)
        fIndex = fCount > 0 ? fCount - 1 : 0;
    else if (fIndex >= fCount)
        fIndex = 0;
}

void tShipUI::mRefreshScenes()
{
    // The index stays on a listed class even without scenes, since the texts read it.
    mWrapIndex();
    if (fParent == nullptr && fTemplate.mLength() == 0)
        return;
    mShowHullScene();
    mShowWeaponsScene(nullptr);
}

void tShipUI::mPrevious()
{
    --fIndex;
    mRefreshScenes();
}

void tShipUI::mNext()
{
    ++fIndex;
    mRefreshScenes();
}

// The label comes already cut to 63 characters, so the suffix can push it over again. A
// 60-character label takes "_VL" whole and reaches exactly 63.
std::string tShipUI::mSceneName(const tShipSpecs& spec, const char* base) const
{
    std::string name = BuildShipSpecLabel(spec, base);
    if (fLibraryMode != 0)
        name += kLibrarySuffix;
    if (name.size() > kShipSpecLabelLength)
        name.resize(kShipSpecLabelLength);
    return name;
}

void tShipUI::mShowHullScene()
{
    if (fCount == 0)
        return;
    // Hidden before the lookup, so when the class has no spec or its scene cannot be shown, the
    // previous class's hull does not remain. fHullScene is set only after a successful show.
    HideNamedScene(fHullScene);
    mWrapIndex();
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(fClassNames[static_cast<size_t>(fIndex)].data(), spec))
        return;
    const std::string name = mSceneName(spec, "HULL_");
    if (ShowPanelScene(name, fTemplate, fParent) != nullptr)
        fHullScene = name;
}

// A non-null className shows that class's weapons without moving fIndex to it; null takes the
// listed class. Either way nothing happens while the list is empty.
void tShipUI::mShowWeaponsScene(const char* className)
{
    if (fCount == 0)
        return;
    HideNamedScene(fWeaponsScene);
    mWrapIndex();
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(className != nullptr ? className : fClassNames[static_cast<size_t>(fIndex)].data(),
                                    spec))
        return;
    // The counts are the class's even when its scene is missing, so the texts never
    // show another class's weapons.
    fWeaponCounts = {};
    // Adds up mounts of the same type: numbers 1 and 3 on two mounts of type 2 give
    // fWeaponCounts[2] = 4, while each button below shows its own mount's number.
    for (int32_t m = 1; m <= kMounts; ++m) {
        const tShipSpecs::tWeaponMount mount = spec.GetWeaponMount(m);
        if (mount.fWeaponType >= 0 && mount.fWeaponType < kWeaponTypes) {
            int32_t& count = fWeaponCounts[static_cast<size_t>(mount.fWeaponType)];
            // Added in 64 bits and then clamped, since signed 32-bit overflow would be undefined:
            // INT32_MAX plus 1 stays INT32_MAX.
            count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + mount.fNumber, INT32_MIN, INT32_MAX));
        }
    }
    const std::string name = mSceneName(spec, "WEAPONS_");
    // A failed show returns null, and dynamic_cast of null is null, so the test below covers it.
    auto* group = dynamic_cast<tVarButtonGroup*>(ShowPanelScene(name, fTemplate, fParent));
    if (group == nullptr)
        return;
    fWeaponsScene = name;
    for (int32_t m = 1; m <= kMounts; ++m) {
        const tShipSpecs::tWeaponMount mount = spec.GetWeaponMount(m);
        tVarImageBtn* button = group->FindButton(tString("Weapon" + std::to_string(m)));
        // A type past the pictures keeps its button as it was.
        if (const char* picture = WeaponPicture(mount.fWeaponType); button != nullptr && picture != nullptr)
            ShowPicture(button, picture, mount.fNumber);
    }
    if (fLibraryMode == 0)
        return;
    // Sensors do not depend on the spec; the three below need a nonzero value in it, and otherwise
    // this method leaves their buttons alone.
    ShowPicture(group->FindButton(tString("Sensors")), "SENSORS", 0);
    if (spec.fTransporters != 0)
        ShowPicture(group->FindButton(tString("Transporter")), "TRANSPORTER", 0);
    if (spec.fTractors != 0)
        ShowPicture(group->FindButton(tString("Tractor")), "TRACTOR", 0);
    if (spec.fShuttleSize != 0)
        ShowPicture(group->FindButton(tString("Shuttle")), "SHUTTLE_BAY", 0);
}

// Race, class list and index are kept, so mRefreshScenes can bring hull and weapons back; the
// shields need mSetup again.
void tShipUI::mHideScenes()
{
    HideNamedScene(fHullScene);
    HideNamedScene(fWeaponsScene);
    HideNamedScene(fShieldsScene);
}
