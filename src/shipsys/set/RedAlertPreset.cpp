/*
 * Moves a ship's combat settings between the live system set, the preset's fields and the player's
 * INI file. Capturing fills the fields from the set and saving writes them to the section of the
 * ship's class; loading reads them back and applying puts them into force. Weapon modes and
 * warheads travel as single letters, so the letter functions and the switch that applies them must
 * stay inverse to each other. Values from the file are kept raw in the fields and are held to
 * their ranges only when applied.
 */
#include "shipsys/set/RedAlertPreset.h"

#include "Vantor/Base/Ini/INIFile.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kMaxClassName = 31;

// Power classes in the order the preset keeps their priorities.
constexpr int32_t kRedAlertPresetEngineClass = 1;
constexpr int32_t kWeaponClass = 0;
constexpr int32_t kRedAlertPresetShieldClass = 4;
constexpr int32_t kTractorClass = 3;
constexpr int32_t kElectronicWarfareClass = 2;
// The controls show 5 less the priority.
constexpr int32_t kPriorityControlBase = 5;

// Weapon types the letters single out.
constexpr int32_t kQuellonType = 11;
constexpr int32_t kFusionType = 14;
constexpr int32_t kQXLType = 23;
constexpr int32_t kQRBType = 24;
constexpr int32_t kLastPlasmaLauncherType = 4;

// ECM and ECCM from the file are held to what a sensor rating can use: the sensors'
// sums of the two must never leave 32 bits.
constexpr int32_t kMaxWarfarePoints = 0xFFFF;

// Compares plain ASCII ranges, so the answer depends neither on the locale nor on whether char is
// signed. Brackets and line breaks fall outside the set.
bool IsClassNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-';
}

// Lets a letter typed in lower case in the file count as its capital; other characters pass
// unchanged.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Truncated toward zero and held to 32 bits; not a number gives 0.
int32_t Truncated(double value)
{
    // This test comes first because a NaN fails both comparisons below and would reach the cast,
    // whose result is then undefined.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// A priority outside a byte is one the set refuses (above 5), not its low byte.
uint8_t AsPriority(int32_t priority)
{
    // 256 would become priority 0 through a plain cast; here 256, 300 and -1 all become 255.
    return priority >= 0 && priority <= 0xFF ? static_cast<uint8_t>(priority) : 0xFF;
}

// The longest stem used, of 22 characters, with the longest 32-bit number and the terminator takes
// 34 bytes, so 48 hold every key.
std::string NumberedKey(const char* stem, int32_t number)
{
    char key[48];
    std::snprintf(key, sizeof key, "%s%i", stem, number);
    return key;
}

// Passes the current value as the default, which keeps a setting whose key is missing. Negative
// numbers survive the trip through the unsigned type: -1 goes in as 0xFFFFFFFF and comes out as
// -1.
int32_t ReadInt(tINISection& section, const char* key, int32_t current)
{
    return static_cast<int32_t>(section.mGetLong(key, static_cast<uint32_t>(current)));
}

// The first character of the value; an empty or missing value keeps the letter.
void ReadLetter(tINISection& section, const std::string& key, char& letter)
{
    // The current letter is handed over as the default text; a letter of 0 makes that text empty.
    const char current[2] = {letter, '\0'};
    char buffer[2] = {};
    section.mGetText(key.c_str(), current, buffer, 1);
    letter = buffer[0];
}

bool WriteLetter(tINISection& section, const std::string& key, char letter)
{
    // A letter of 0 becomes an empty text, as for the warhead of a weapon that has no load letter.
    const char text[2] = {letter, '\0'};
    return section.mSetText(key.c_str(), text);
}

// The letter a weapon on line in that mode is saved with; 0 for a mode without one.
char LetterOfMode(uint8_t mode)
{
    // The cases mirror the switch in ApplyWeapon: a letter added here needs its counterpart there,
    // or a saved mode would not come back.
    switch (mode) {
    case 0:
        return 'N';
    case 1:
        return 'V';
    case 2:
        return 'U';
    case 3:
        return 'P';
    case 7:
        return 'Z';
    case 8:
        return 'E';
    case 10:
        return 'D';
    default:
        return 0;
    }
}

// A load outside 0 to 3 gives 'N', which LoadOfLetter reads as -1, so applying it leaves the
// launcher's load alone.
char LetterOfLoad(int32_t load)
{
    static constexpr char kLetters[] = {'R', 'S', 'G', 'F'};
    return load >= 0 && load < 4 ? kLetters[load] : 'N';
}

// The load a warhead letter names, -1 for none.
int32_t LoadOfLetter(char letter)
{
    switch (Upper(letter)) {
    case 'R':
        return 0;
    case 'S':
        return 1;
    case 'G':
        return 2;
    case 'F':
        return 3;
    default:
        return -1;
    }
}

// Type 0 takes every load, 1 loads 1 to 3, 2 loads 2 and 3, 3 and 4 load 3 only.
bool TakesLoad(int32_t weaponType, int32_t load)
{
    // Any type above 4 takes no load, so a warhead letter in the file has no effect on a weapon
    // that is not one of these launchers.
    switch (weaponType) {
    case 0:
        return load >= 0 && load <= 3;
    case 1:
        return load >= 1 && load <= 3;
    case 2:
        return load >= 2 && load <= 3;
    case 3:
    case 4:
        return load == 3;
    default:
        return false;
    }
}

}  // namespace

tRedAlertPreset::tRedAlertPreset(tShipSystems& systems) : fSystems(systems) {}

// An empty answer means the name is refused; loading and saving both stop on it before they open
// the file.
std::string tRedAlertPreset::SectionOf(const std::string& className)
{
    if (className.empty() || className.size() > static_cast<size_t>(kMaxClassName))
        return {};
    if (!std::all_of(className.begin(), className.end(), IsClassNameChar))
        return {};
    return className;
}

bool tRedAlertPreset::WritePresetInt(tINISection& section, const char* key, int32_t value)
{
    return section.mSetLong(key, static_cast<uint32_t>(value));
}

// The override is dropped first, so each early return leaves it off although a new preset starts
// with it on. The other fields keep their values unless the section exists and switches the
// override on.
void tRedAlertPreset::LoadPreset()
{
    fOverride = false;
    const std::string name = SectionOf(fSystems.GetServices().GetShipClassName());
    if (name.empty())
        return;
    tINIFile* file = OpenINIFile(kFileName);
    // Nothing was opened, so there is nothing to release; past this point the single release at
    // the end must be reached.
    if (file == nullptr)
        return;
    // The look-up leaves the file as it is: the release writes nothing.
    if (tINISection* section = file->mFindSection(name.c_str())) {
        // The default of 0 makes a section without this key count as switched off.
        fOverride = ReadInt(*section, "RedAlertOverride", 0) != 0;
        if (fOverride)
            ReadFields(*section);
    }
    file->mRelease();
}

// Reads without checking ranges; ApplyPreset and AsPriority deal with values the file should not
// hold. Each field is its own default, so a partly filled section changes just the keys it has.
void tRedAlertPreset::ReadFields(tINISection& section)
{
    fEnginePriority = ReadInt(section, "RedAlertEnginePriority", fEnginePriority);
    fWeaponPriority = ReadInt(section, "RedAlertWeaponPriority", fWeaponPriority);
    fShieldPriority = ReadInt(section, "RedAlertShieldPriority", fShieldPriority);
    fTractorPriority = ReadInt(section, "RedAlertTractorPriority", fTractorPriority);
    fElectronicWarfarePriority = ReadInt(section, "RedAlertEWPriority", fElectronicWarfarePriority);
    fShieldReinforcement = ReadInt(section, "RedAlertShieldReinforcement", fShieldReinforcement);
    for (int32_t place = 0; place < kShieldPlaces; ++place) {
        bool& reinforce = fReinforceShield[static_cast<size_t>(place)];
        // Keys count from 1 and places from 0: place 0 is stored as RedAlertShield1.
        const std::string key = NumberedKey("RedAlertShield", place + 1);
        reinforce = ReadInt(section, key.c_str(), reinforce ? 1 : 0) != 0;
    }
    fECM = ReadInt(section, "RedAlertECM", fECM);
    fECCM = ReadInt(section, "RedAlertECCM", fECCM);
    fSpeed = ReadInt(section, "RedAlertSpeed", fSpeed);
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot)
        ReadLetter(section, NumberedKey("RedAlertWeapon", slot + 1), fWeaponLetter[static_cast<size_t>(slot)]);
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot)
        ReadLetter(section, NumberedKey("RedAlertProjectileType", slot + 1), fWarheadLetter[static_cast<size_t>(slot)]);
    fLumenarRate = ReadInt(section, "RedAlertLumenarCap", fLumenarRate);
    fQRBRate = ReadInt(section, "RedAlertQRBCap", fQRBRate);
    fQRBRadius = ReadInt(section, "RedAlertQRBRadius", fQRBRadius);
}

// Fields whose source is absent, such as the shields of a set without a shield group, keep what
// they held. The letters of a slot without a weapon are cleared instead, because 0 is how
// WriteFields knows that the slot is empty.
void tRedAlertPreset::CapturePreset()
{
    fEnginePriority = fSystems.GetPriority(kRedAlertPresetEngineClass);
    fWeaponPriority = fSystems.GetPriority(kWeaponClass);
    fShieldPriority = fSystems.GetPriority(kRedAlertPresetShieldClass);
    fTractorPriority = fSystems.GetPriority(kTractorClass);
    fElectronicWarfarePriority = fSystems.GetPriority(kElectronicWarfareClass);
    if (const tMinMaxFloat* shields = fSystems.DesiredPowerForShieldsValue())
        fShieldReinforcement = Truncated(shields->GetFloatValue());
    if (const tShieldGroup* group = fSystems.GetShieldGroup()) {
        for (int32_t place = 0; place < kShieldPlaces; ++place) {
            // A place without a shield is recorded as not reinforced.
            const tShieldSystem* shield = group->GetShield(place);
            fReinforceShield[static_cast<size_t>(place)] = shield != nullptr && shield->IsReinforced();
        }
    }
    if (const tSensorGroupSystem* sensors = fSystems.GetSensorGroup()) {
        fECM = Truncated(sensors->GetECM());
        fECCM = Truncated(sensors->GetECCM());
    }
    if (const tMinMaxFloat* speed = fSystems.DesiredSpeedValue())
        fSpeed = Truncated(speed->GetFloatValue());

    tWeaponMaker* maker = GetWeaponMaker();
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot) {
        char& letter = fWeaponLetter[static_cast<size_t>(slot)];
        char& warhead = fWarheadLetter[static_cast<size_t>(slot)];
        tBaseWeapon* weapon = fSystems.GetWeapon(kFirstPresetWeapon + slot);
        const tIndividualShipSystem* system = fSystems.GetSystem(kFirstPresetWeapon + slot);
        if (weapon == nullptr || system == nullptr || maker == nullptr) {
            // With 0 in place, WriteFields sets neither key of this slot, so what the section
            // already holds for it is not overwritten.
            letter = 0;
            warhead = 0;
            continue;
        }
        if (!system->IsOnLine()) {
            // The warhead letter, the mode and the radius are not read from a weapon that is off
            // line; the letter keeps its earlier value.
            letter = 'O';
            continue;
        }
        const int32_t type = maker->GetWeaponType(*weapon);
        // There is one radius for the whole preset, so with several such weapons on line the one
        // in the highest slot decides.
        if (type == kQRBType)
            fQRBRadius = maker->GetRadiusSetting(*weapon);
        // A weapon on line in a mode without a letter keeps the letter it had.
        if (const char byMode = LetterOfMode(system->GetMode()); byMode != 0)
            letter = byMode;
        // Only launchers of types 0 to 4 have a load to record; other weapons leave their warhead
        // letter as it was.
        if (type >= 0 && type <= kLastPlasmaLauncherType)
            warhead = LetterOfLoad(maker->GetLoad(*weapon));
    }
    // Rates are kept as whole percent, cut and not rounded: 0.5 becomes 50, while 0.29 held as a
    // float is slightly below it, gives 28.999999 and becomes 28.
    fLumenarRate = Truncated(static_cast<double>(fSystems.GetDesiredLumenarRate()) * 100.0);
    if (const tMinMaxFloat* rate = fSystems.DesiredQRBRateValue())
        fQRBRate = Truncated(static_cast<double>(rate->GetFloatValue()) * 100.0);
}

// The outcome is worked out before the release, because the section belongs to the open file. The
// release follows both success and failure.
bool tRedAlertPreset::SavePreset()
{
    const std::string name = SectionOf(fSystems.GetServices().GetShipClassName());
    if (name.empty())
        return false;
    tINIFile* file = OpenOrCreateINIFile(kFileName);
    if (file == nullptr)
        return false;
    tINISection* section = file->mGetSection(name.c_str(), true);
    // Every key is set first; the file is then written once.
    const bool saved = section != nullptr && WriteFields(*section) && file->mSave();
    file->mRelease();
    return saved;
}

// After the first refused key, written stays false and the short circuit skips every later set.
// SavePreset then does not write the file.
bool tRedAlertPreset::WriteFields(tINISection& section) const
{
    // Saving always switches the override on, since LoadPreset reads the other keys only when it
    // is set.
    bool written = WritePresetInt(section, "RedAlertOverride", 1);
    written = written && WritePresetInt(section, "RedAlertEnginePriority", fEnginePriority);
    written = written && WritePresetInt(section, "RedAlertWeaponPriority", fWeaponPriority);
    written = written && WritePresetInt(section, "RedAlertShieldPriority", fShieldPriority);
    written = written && WritePresetInt(section, "RedAlertTractorPriority", fTractorPriority);
    written = written && WritePresetInt(section, "RedAlertEWPriority", fElectronicWarfarePriority);
    written = written && WritePresetInt(section, "RedAlertShieldReinforcement", fShieldReinforcement);
    for (int32_t place = 0; place < kShieldPlaces; ++place)
        written = written && WritePresetInt(section, NumberedKey("RedAlertShield", place + 1).c_str(),
                                            fReinforceShield[static_cast<size_t>(place)] ? 1 : 0);
    written = written && WritePresetInt(section, "RedAlertECM", fECM);
    written = written && WritePresetInt(section, "RedAlertECCM", fECCM);
    written = written && WritePresetInt(section, "RedAlertSpeed", fSpeed);
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot) {
        const char letter = fWeaponLetter[static_cast<size_t>(slot)];
        // The slot had no weapon when the preset was captured, or no letter was ever read for it.
        if (letter == 0)
            continue;
        written = written && WriteLetter(section, NumberedKey("RedAlertWeapon", slot + 1), letter);
        written = written && WriteLetter(section, NumberedKey("RedAlertProjectileType", slot + 1),
                                         fWarheadLetter[static_cast<size_t>(slot)]);
    }
    // The cap and radius are written only if the set has a weapon of this kind in a preset slot.
    // Several such weapons set the same two values again, which changes nothing.
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot) {
        const tIndividualShipSystem* system = fSystems.GetSystem(kFirstPresetWeapon + slot);
        if (system == nullptr || !system->IsQRBKind())
            continue;
        written = written && WritePresetInt(section, "RedAlertQRBCap", fQRBRate);
        written = written && WritePresetInt(section, "RedAlertQRBRadius", fQRBRadius);
    }
    return written && WritePresetInt(section, "RedAlertLumenarCap", fLumenarRate);
}

bool tRedAlertPreset::IsPresetReady() const
{
    tShieldGroup* group = fSystems.GetShieldGroup();
    return group != nullptr && group->HasMinimumCharge();
}

// Works through the set in a fixed order: power, shields, sensors, speed, weapons, then the rates.
// The event is queued last, so whoever receives it finds the settings already given. Missing
// groups are passed over, and the preset still counts as applied.
void tRedAlertPreset::ApplyPreset()
{
    tShipServices& services = fSystems.GetServices();
    // Ties each power class to its field and to its control, so that all five are handled alike. A
    // priority of 5 shows as 0 on the control and a priority of 2 as 3.
    const struct {
        int32_t fClass;
        int32_t fPriority;
        int32_t fControl;
    } kPower[] = {
        {kRedAlertPresetEngineClass, fEnginePriority, kEngineControl},
        {kWeaponClass, fWeaponPriority, kWeaponControl},
        {kRedAlertPresetShieldClass, fShieldPriority, kShieldControl},
        {kTractorClass, fTractorPriority, kTractorControl},
        {kElectronicWarfareClass, fElectronicWarfarePriority, kElectronicWarfareControl},
    };
    for (const auto& power : kPower) {
        fSystems.SetPriority(power.fClass, AsPriority(power.fPriority));
        // The control shows what the preset asks, also where the set refuses the priority
        // and keeps its own.
        services.Presentation().SetControlValue(power.fControl, kPriorityControlBase - power.fPriority);
    }
    fSystems.SetDesiredPowerForShields(static_cast<float>(fShieldReinforcement));
    if (const tShieldGroup* group = fSystems.GetShieldGroup()) {
        for (int32_t place = 0; place < kShieldPlaces; ++place) {
            tShieldSystem* shield = group->GetShield(place);
            if (shield == nullptr)
                continue;
            // Both directions are requested, so a shield reinforced before the alert is let go
            // when the preset does not name it.
            if (fReinforceShield[static_cast<size_t>(place)])
                shield->RequestReinforce();
            else
                shield->RequestUnreinforce();
        }
    }
    if (tSensorGroupSystem* sensors = fSystems.GetSensorGroup()) {
        // A value of -5 from the file is asked for as 0 and 70000 as 65535.
        sensors->SetDesiredECM(std::clamp(fECM, 0, kMaxWarfarePoints));
        sensors->SetDesiredECCM(std::clamp(fECCM, 0, kMaxWarfarePoints));
    }
    // Zero, which is also the construction value, leaves the ship's desired speed alone instead of
    // stopping it.
    if (fSpeed > 0)
        fSystems.SetDesiredSpeed(static_cast<float>(fSpeed));
    for (int32_t slot = 0; slot < kPresetWeapons; ++slot)
        ApplyWeapon(slot);
    // Turns whole percent back into a fraction: 50 becomes 0.5.
    fSystems.SetDesiredLumenarRate(static_cast<float>(fLumenarRate * 0.01));
    fSystems.SetDesiredQRBRate(static_cast<float>(fQRBRate * 0.01));
    services.Presentation().QueueGameEvent(kAppliedEvent);
    fApplied = true;
}

// Works in three steps: the weapon letter chooses line and mode, plasma launchers then get their
// own treatment, and the warhead letter chooses the load last. The type limits which modes and
// loads are asked for, because the ship may carry other weapons than when the preset was saved.
void tRedAlertPreset::ApplyWeapon(int32_t slot)
{
    tBaseWeapon* weapon = fSystems.GetWeapon(kFirstPresetWeapon + slot);
    tIndividualShipSystem* system = fSystems.GetSystem(kFirstPresetWeapon + slot);
    tWeaponMaker* maker = GetWeaponMaker();
    if (weapon == nullptr || system == nullptr || maker == nullptr)
        return;
    const int32_t type = maker->GetWeaponType(*weapon);
    // Stays 0 unless the letter is 'E' or 'D', so a plasma launcher with 'N' or an unknown letter
    // goes to mode 0.
    uint8_t plasmaMode = 0;
    switch (Upper(fWeaponLetter[static_cast<size_t>(slot)])) {
    case 'N':
        system->SetOnLine();
        system->SetMode(0);
        if (type == kQRBType)
            maker->SetRadiusSetting(*weapon, fQRBRadius);
        break;
    case 'V':
        system->SetOnLine();
        system->SetMode(1);
        break;
    case 'U':
        system->SetOnLine();
        // Another type with this letter still comes on line but keeps its mode; 'P' and 'Z' below
        // work the same way.
        if (type == kQXLType)
            system->SetMode(2);
        break;
    case 'P':
        system->SetOnLine();
        if (type == kQuellonType)
            system->SetMode(3);
        break;
    case 'Z':
        system->SetOnLine();
        if (type == kFusionType)
            system->SetMode(7);
        break;
    case 'E':
        // Only noted here and used in the plasma block below. A weapon of another kind with 'E' or
        // 'D' is neither brought on line nor given a mode.
        plasmaMode = 8;
        break;
    case 'D':
        plasmaMode = 10;
        break;
    case 'O':
        system->SetOffLine();
        break;
    // An empty or unknown letter leaves line and mode alone, apart from the plasma rule below.
    default:
        break;
    }
    // A plasma launcher always ends on line, in the plasma mode its letter chose.
    if (system->IsPlasmaKind()) {
        system->SetOnLine();
        // Type 3 is left out: it comes on line but keeps the mode it has.
        if (type == 0 || type == 1 || type == 2 || type == 4)
            system->SetMode(plasmaMode);
    }
    // A letter the launcher cannot take is ignored: type 2 refuses 'S', load 1, but accepts 'G',
    // load 2.
    const int32_t load = LoadOfLetter(fWarheadLetter[static_cast<size_t>(slot)]);
    if (load >= 0 && TakesLoad(type, load))
        maker->SetLoad(*weapon, load);
}
