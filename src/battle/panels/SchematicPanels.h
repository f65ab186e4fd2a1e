#pragma once
// The ship schematics of control areas 5 (the player's ship) and 7 (its target): scenes
// of the cast named by the shown ship (a horizontals scene, a hull scene with the shield
// facings, a weapons scene with one button per mount; an empty scene without a ship),
// shown from the area's base template inside its owner. Each owns its schematic shadow,
// whose values the scenes' controls reach through the schematic's reconnector under the
// name prefix ("PlayerSchem", "OtherShip"). The player's schematic also selects weapons,
// keeps weapon groups, switches the firing arcs and opens the shields panel. The battle
// interface makes both at its layout step, passes them the events it does not handle,
// updates them every frame and resets them when the player's ship changes. Main thread
// only.
#include "Vantor/UI/Values/Connector.h"
#include "app/GameEvent.h"

#include <cstdint>
#include <memory>
#include <string>

class tEntityShip;
class tObjBase;
namespace tState_Namespace_Tactical {
struct tBattlePanelRegistry;
}
class tShadowBase;
class tVarButtonGroup;

namespace nSchematics {

inline constexpr uint32_t kAddToGroup = 0x10055;
inline constexpr uint32_t kRemoveFromGroup = 0x10056;
inline constexpr uint32_t kClearFacingSelection = 0x100D6;
inline constexpr uint32_t kA5Weapons = 0x100D7;
inline constexpr uint32_t kA5Internals = 0x100D8;
inline constexpr uint32_t kArcsOn = 0x100DA;
inline constexpr uint32_t kArcsOff = 0x100DB;
inline constexpr uint32_t kSelectAll = 0x100DC;
inline constexpr uint32_t kShieldPanel = 0x100DD;
inline constexpr uint32_t kStoreGroup = 0x100DF;
inline constexpr uint32_t kSelectGroup = 0x100E0;
inline constexpr uint32_t kA7Weapons = 0x100F0;
inline constexpr uint32_t kA7Internals = 0x100F1;
inline constexpr uint32_t kObserverOff = 0x100FF;
inline constexpr uint32_t kObserverOn = 0x10100;
// The update's throttle.
inline constexpr double kUpdateInterval = 201234.0;
inline constexpr double kUpdateTurnFactor = 105991.0;
inline constexpr size_t kSceneNameLimit = 72;
inline constexpr size_t kNameLimit = 60;

}  // namespace nSchematics

class tSchematicPanel {
public:
    tSchematicPanel();
    // Hides "systemicons" and the schematic's scenes; the shadow goes with it.
    virtual ~tSchematicPanel();
    tSchematicPanel(const tSchematicPanel&) = delete;
    tSchematicPanel& operator=(const tSchematicPanel&) = delete;

    // True when the schematic took the event.
    virtual bool HandleEvent(const tGameEvent& event) = 0;
    virtual void Update() = 0;
    virtual void Show();
    virtual void HideCurrent();
    virtual void HideAll();
    virtual void Rebuild();
    // The player's ship changed: the next update rebuilds.
    void Reset();
    // The weapons and empty scenes move to the template's places.
    void SetTemplate(const std::string& templateName);
    void SetWeaponsSceneName(const std::string& name) { fWeaponsScene = name.substr(0, nSchematics::kSceneNameLimit); }
    void SetEmptySceneName(const std::string& name) { fEmptyScene = name.substr(0, nSchematics::kSceneNameLimit); }

    int32_t GetHullType() const { return fHullType; }
    int32_t GetRace() const { return fRace; }
    int32_t GetMode() const { return fMode; }
    const std::string& HorizontalsScene() const { return fHorizontalsScene; }
    const std::string& HullScene() const { return fHullScene; }
    const std::string& WeaponIconsScene() const { return fWeaponIconsScene; }
    const std::string& WeaponsScene() const { return fWeaponsScene; }
    const std::string& EmptyScene() const { return fEmptyScene; }
    const std::string& TemplateName() const { return fTemplate; }
    tShadowBase* Shadow() const { return fShadow.get(); }
    tReconnector& Reconnector() { return fReconnector; }

protected:
    // Takes the shadow of the kind and hands it to the reconnector under the prefix.
    void TakeShadow(int32_t kind, const char* prefix);
    // The throttle of the update: true when the shadow runs now.
    bool UpdateDue();
    // The base rebuild when the owner is placed, then the controls read their values anew.
    void RebuildAndRefresh();

    int32_t fHullType = -1;
    int32_t fRace = -2;
    int32_t fMode = 0;
    tObjBase* fOwner = nullptr;
    const char* fPrefix = "";
    std::string fWeaponsScene;
    std::string fTemplate;
    std::string fEmptyScene;
    const char* fArcRadio = nullptr;
    std::string fHorizontalsScene;
    std::string fHullScene;
    std::string fWeaponIconsScene;
    bool fBuilt = false;
    bool fEmptyShown = false;
    std::unique_ptr<tShadowBase> fShadow;
    tReconnector fReconnector;
    // The ship the shadow watched at the last rebuild (-1 none) and the update stamp.
    int32_t fSubjectId = -1;
    double fStamp = 0.0;

private:
    // Clears the shadow's panels and the script lookup's pointers to them.
    void ForgetGroups();
    uint32_t TemplateIndex() const;
};

class tArea5Schematic : public tSchematicPanel {
public:
    explicit tArea5Schematic(tObjBase* owner);
    bool HandleEvent(const tGameEvent& event) override;
    void Update() override;
    void Rebuild() override;
};

class tArea7Schematic : public tSchematicPanel {
public:
    explicit tArea7Schematic(tObjBase* owner);
    bool HandleEvent(const tGameEvent& event) override;
    void Update() override;
    void Rebuild() override;
};

// The module the battle interface drives through its registry: the weapons scene names
// with the size suffix, both schematics and their life.
void SetArea5SceneName(const std::string& weapons);
void SetArea7SceneNames(const std::string& weapons, const std::string& empty);
// Makes both schematics inside the owner (null: none).
void MakeSchematics(tObjBase* owner);
void DeleteSchematics();
tArea5Schematic* Area5Schematic();
tArea7Schematic* Area7Schematic();
// Fills the registry's schematic members; the battle panels' registration calls it at
// start.
void RegisterSchematics(tState_Namespace_Tactical::tBattlePanelRegistry& registry);
