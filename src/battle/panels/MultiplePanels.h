#pragma once
// The area-6 panels of the selected weapons of the player's ship: the generic panel
// ("A6_MULTIPLE": off line, armed, overloaded) and the eight family panels, which show
// their family's single-weapon scene and set every selected weapon of the family at once.
// No weapon list is kept: each loop walks the ship's 25 mounts again, so weapons
// selected meanwhile take part at once; orders go only to the ship driven here. Main
// thread only.
#include "battle/panels/Area6Panel.h"

#include <array>
#include <cstdint>

struct tWeaponPanelKind;

class tMultiplePanel : public tArea6Panel {
public:
    static constexpr uint32_t kMultiStatus = 0x100A5;

    tMultiplePanel();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override { RefreshChoice(); }
    // Sets the panel's radio from the selected weapons' states.
    virtual void RefreshChoice();
    // The selected weapon after previous in mount order (null: the first); null at the
    // end. On the player's ship (driven: only when driven here).
    virtual tBaseWeapon* NextSelected(tBaseWeapon* previous, bool driven = false);

    // 0 off line, 2 in mode 1 or 8, else 1.
    static int32_t WeaponState(const tBaseWeapon& weapon);

protected:
    tShipSystems* Systems(bool driven) const;

private:
    int32_t fCursor = 0;
};

// One family of weapons as its multi panel sees it.
struct tMultiFamily {
    const tWeaponPanelKind* fKind = nullptr;
    int32_t fFirstType = 0;
    int32_t fLastType = 0;
    std::array<const char*, 4> fGauges{};
};

class tFamilyPanel : public tMultiplePanel {
public:
    explicit tFamilyPanel(const tMultiFamily& family) : fFamily(family) {}
    void HandleEvent(const tGameEvent& event) override;
    void PickGauges() override;
    void RefreshChoice() override;
    tBaseWeapon* NextSelected(tBaseWeapon* previous, bool driven = false) override;

protected:
    // The common choice of the family's selected weapons (0 when they differ or none).
    int32_t CommonChoice();
    void CarryOut(int32_t choice);
    const tMultiFamily& fFamily;
};

class tMultiDisruptorPanel : public tFamilyPanel {
public:
    tMultiDisruptorPanel();
};
class tMultiQXLPanel : public tFamilyPanel {
public:
    tMultiQXLPanel();
};
class tMultiFusionPanel : public tFamilyPanel {
public:
    tMultiFusionPanel();
};
class tMultiVortanePanel : public tFamilyPanel {
public:
    tMultiVortanePanel();
};
class tMultiLumenarPanel : public tFamilyPanel {
public:
    tMultiLumenarPanel();
};
class tMultiQuellonPanel : public tFamilyPanel {
public:
    tMultiQuellonPanel();
};

// The selected QRBs: the single panel's choices (Vessori rotation included) and their
// common radius shown.
class tMultiQRBPanel : public tFamilyPanel {
public:
    tMultiQRBPanel();
    void HandleEvent(const tGameEvent& event) override;
    void RefreshChoice() override;
};

class tMultiPlasmaPanel : public tFamilyPanel {
public:
    tMultiPlasmaPanel();
    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void RefreshChoice() override;
    bool IsInterceptor() const { return fInterceptor; }

private:
    const char* StatusRadio() const;
    bool fInterceptor = false;
};

// The family of a weapon's system type for the choice of the multi panel (41: mixed).
int32_t MultiFamilyOf(int32_t type);
