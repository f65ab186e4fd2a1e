#pragma once
// The area-6 panels of one weapon. Each fills its state radio from the weapon (choice 1
// off line, then one choice per firing mode) and turns the radio's command into orders
// to the weapon of the ship driven here: choice 1 takes it off line; a higher choice asks
// for the panel's alert level, arms the weapon (on line, its firing mode applied again)
// and sets that choice's mode (the Lumenar panel keeps the mode). A choice below 1 or
// past the radio's modes does nothing. Main thread only.
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PlayerShadow.h"

#include <array>
#include <cstdint>

// What one kind of single-weapon panel is made of.
struct tWeaponPanelKind {
    int32_t fScene = 0;
    void (tPlayerShadow::*fSelect)(tBaseWeapon*) = nullptr;
    const char* fRadio = nullptr;
    uint32_t fCommand = 0;
    // The firing modes of choices 2, 3 and 4; fModeCount of them (0: armed, mode kept).
    std::array<uint8_t, 3> fModes{};
    int32_t fModeCount = 0;
    int32_t fAlertLevel = 2;
    // Gauges 2 to 4 (null: none).
    std::array<const char*, 3> fGauges{};
};

// The common state radio of a weapon panel.
class tWeaponStatusPanel : public tArea6Panel {
public:
    tWeaponStatusPanel(tBaseWeapon& weapon, const tWeaponPanelKind& kind);
    void HandleEvent(const tGameEvent& event) override;
    // Mount index 0 shows the first gauge only, 1 two, 2 three, any other all four.
    void PickGauges() override;

    // The radio's choice for the weapon's state.
    static int32_t ChoiceOf(const tBaseWeapon& weapon, const tWeaponPanelKind& kind);

protected:
    // Carries out a choice of the radio on the weapon driven here.
    void CarryOut(int32_t choice);
    const tWeaponPanelKind& fKind;
};

class tDisruptorPanel : public tWeaponStatusPanel {
public:
    explicit tDisruptorPanel(tBaseWeapon& weapon);
};
class tAMDPanel : public tWeaponStatusPanel {
public:
    explicit tAMDPanel(tBaseWeapon& weapon);
};
class tQXLPanel : public tWeaponStatusPanel {
public:
    explicit tQXLPanel(tBaseWeapon& weapon);
};
class tFusionPanel : public tWeaponStatusPanel {
public:
    explicit tFusionPanel(tBaseWeapon& weapon);
};
class tVortanePanel : public tWeaponStatusPanel {
public:
    explicit tVortanePanel(tBaseWeapon& weapon);
};
class tLumenarPanel : public tWeaponStatusPanel {
public:
    explicit tLumenarPanel(tBaseWeapon& weapon);
};
class tQuellonPanel : public tWeaponStatusPanel {
public:
    explicit tQuellonPanel(tBaseWeapon& weapon);
};

// The plasma launcher: a status radio for ordinary launchers and one for interceptors,
// the warhead size radio (choice 1 F, 2 G, 3 S, 4 R; only the sizes the launcher holds
// enabled) and the pseudo torpedo.
class tPlasmaPanel : public tWeaponStatusPanel {
public:
    static constexpr uint32_t kPlasmaType = 0x100A9;
    static constexpr uint32_t kPlasmaStatus = 0x100AA;
    static constexpr uint32_t kFirePseudo = 0x100AB;

    explicit tPlasmaPanel(tBaseWeapon& weapon);
    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void RefreshChoices();
    bool IsInterceptor() const { return fInterceptor; }

private:
    const char* StatusRadio() const;
    bool fInterceptor = false;
};

// The QRB: its radio chooses the field radius 0 to 3 (choices 1 to 4) or off line (5);
// a Vessori player's radio is rotated by one (off line first).
class tQRBPanel : public tArea6Panel {
public:
    static constexpr uint32_t kQRBRadius = 0x1009F;

    explicit tQRBPanel(tBaseWeapon& weapon);
    void HandleEvent(const tGameEvent& event) override;
    void PickGauges() override;

    static int32_t QRBChoiceFromRadius(int32_t raw, int32_t race);
    static int32_t QRBRadiusFromChoice(int32_t choice, int32_t race);
};

// The drone rack: the fire-all option (the control shows the flag inverted), the
// missile and rack texts, gauges by the rack's mount number.
class tMissilePanel : public tArea6Panel {
public:
    static constexpr uint32_t kFireNumber = 0x1009E;

    explicit tMissilePanel(tIndividualShipSystem& system);
    void HandleEvent(const tGameEvent& event) override;
    void PickGauges() override;
};

class tEmptyPanelA6 : public tArea6Panel {
public:
    tEmptyPanelA6();
};

namespace nWeaponPanels {
extern const tWeaponPanelKind kDisruptor, kAMD, kQXL, kFusion, kVortane, kLumenar, kQuellon, kPlasma;
}  // namespace nWeaponPanels
