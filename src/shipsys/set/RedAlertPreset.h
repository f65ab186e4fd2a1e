#pragma once
// A Red Alert preset: the combat settings a player keeps per ship class and that come
// into force when the ship goes to red alert (power priorities, shield reinforcement,
// ECM and ECCM, desired speed, the modes and warheads of the weapons at hard points 49
// to 58, the capacitor rates and the field generators' radius).
//
// The presets live in "Assets/WeaponGroups/wqsb.ini" (through the file layer), one
// section per class name. Every call goes through the engine's shared object of that
// file, so a save is seen by the next load in the process. Loading never makes a
// section or writes the file; a save sets all its keys and writes the file once, by
// replacing it whole. A class name outside [A-Za-z0-9 _-]{1,31} is neither read nor
// written as a section: a specification row could otherwise inject sections into the
// player's file.
//
// A preset lives for one save or one red alert, bound to one system set: created,
// loaded or captured, then saved or applied, then deleted by its owner.
#include <array>
#include <cstdint>
#include <string>

class tINISection;
class tShipSystems;

class tRedAlertPreset {
public:
    static constexpr const char* kFileName = "Assets/WeaponGroups/wqsb.ini";
    // The weapons at hard points 49 to 58 carry a letter each.
    static constexpr int32_t kFirstPresetWeapon = 49;
    static constexpr int32_t kPresetWeapons = 10;
    static constexpr int32_t kShieldPlaces = 6;
    // The battle screen's priority controls (classes 1, 0, 4, 3, 2) and the event the
    // screen learns of an applied preset by.
    static constexpr int32_t kEngineControl = 65634;
    static constexpr int32_t kWeaponControl = 65635;
    static constexpr int32_t kShieldControl = 65636;
    static constexpr int32_t kTractorControl = 65637;
    static constexpr int32_t kElectronicWarfareControl = 65638;
    static constexpr uint32_t kAppliedEvent = 65813;

    // Bound to the set whose ship it is for; the construction values.
    explicit tRedAlertPreset(tShipSystems& systems);

    // Reads the class's section: the override first, the rest only when it is on. A
    // missing file, section or key leaves the values as they are.
    void LoadPreset();
    // Fills the values from the ship's current settings.
    void CapturePreset();
    // Writes the values into the class's section; false when nothing was written.
    bool SavePreset();
    // The set has a shield group holding its minimum charge.
    bool IsPresetReady() const;
    // Puts the values into force on the set and marks the preset applied.
    void ApplyPreset();
    // Sets an integer key in decimal; false when the section refuses it.
    static bool WritePresetInt(tINISection& section, const char* key, int32_t value);

    bool IsApplied() const { return fApplied; }
    bool IsOverride() const { return fOverride; }
    // The section name of a class: empty for a name outside [A-Za-z0-9 _-]{1,31}.
    static std::string SectionOf(const std::string& className);

private:
    void ReadFields(tINISection& section);
    bool WriteFields(tINISection& section) const;
    void ApplyWeapon(int32_t slot);

    tShipSystems& fSystems;
    bool fApplied = false;
    bool fOverride = true;
    int32_t fEnginePriority = 5;
    int32_t fWeaponPriority = 5;
    int32_t fShieldPriority = 5;
    int32_t fTractorPriority = 5;
    int32_t fElectronicWarfarePriority = 5;
    int32_t fShieldReinforcement = 0;
    std::array<bool, kShieldPlaces> fReinforceShield{};
    int32_t fECM = 0;
    int32_t fECCM = 0;
    int32_t fSpeed = 0;
    std::array<char, kPresetWeapons> fWeaponLetter{};
    std::array<char, kPresetWeapons> fWarheadLetter{};
    int32_t fLumenarRate = 100;
    int32_t fQRBRate = 100;
    int32_t fQRBRadius = 3;
};
