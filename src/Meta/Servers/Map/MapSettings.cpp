/*
 * Holds the map server's tuning values in arrays indexed by the key enums, with tables here giving
 * each key's text and default. The constructor fills in the defaults, Load writes over those the
 * settings define, and the getters copy values out under the lock. Tension lists are kept per
 * empire number, while full names go through FullNameSlot, because one empire has none.
 */
#include "Meta/Servers/Map/MapSettings.h"

#include "Meta/Servers/RulesModeKeys.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadState.h"

namespace {

struct tIntKey {
    const char* fKey;
    int32_t fDefault;
};
struct tFloatKey {
    const char* fKey;
    float fDefault;
};

#define QV_MAP_KEY_ROW(name, key, value) {key, value},
// The macro lists that build these tables also build the enums, so an enum value is its own row
// number and a key is added in one place.
constexpr tIntKey kIntKeys[] = {QV_MAP_INT_KEYS(QV_MAP_KEY_ROW)};
constexpr tFloatKey kFloatKeys[] = {QV_MAP_FLOAT_KEYS(QV_MAP_KEY_ROW)};
#undef QV_MAP_KEY_ROW
static_assert(std::size(kIntKeys) == tMapSettings::kIntCount);
static_assert(std::size(kFloatKeys) == tMapSettings::kFloatCount);

constexpr const char* kStartingTensionsSection = "MetaMap/PoliticalTension/StartingTensions/";
// The position is the empire's number, so QEH is 6 and Monster 9. An entry too few would compile
// and leave a null pointer at the end.
constexpr std::array<const char*, tMapSettings::kStartingTensionEmpires> kTensionEmpires = {
    "Vehlani", "Draketh", "Sevrani", "Pardaxi", "Vessori", "Ruvash", "QEH", "Tovashi", "Marauth", "Monster"};
// In the slot order FullNameSlot answers: Marauth is slot 8, Crysthen (empire 10) slot 9 and
// NeutralRace (empire 15) slot 14.
constexpr std::array<const char*, tMapSettings::kFullNameCount> kFullNameKeys = {
    "MetaMap/FullEmpireNames/Vehlani",  "MetaMap/FullEmpireNames/Draketh", "MetaMap/FullEmpireNames/Sevrani",
    "MetaMap/FullEmpireNames/Pardaxi",  "MetaMap/FullEmpireNames/Vessori", "MetaMap/FullEmpireNames/Ruvash",
    "MetaMap/FullEmpireNames/QEH",      "MetaMap/FullEmpireNames/Tovashi", "MetaMap/FullEmpireNames/Marauth",
    "MetaMap/FullEmpireNames/Crysthen", "MetaMap/FullEmpireNames/PXR",     "MetaMap/FullEmpireNames/QYR",
    "MetaMap/FullEmpireNames/Ostrakai", "MetaMap/FullEmpireNames/Nevra",   "MetaMap/FullEmpireNames/NeutralRace"};

void ReadList(const tSettings& settings, const std::string& section, tMapSettings::tList& list)
{
    // Emptied first, so nothing from an earlier Load remains if the section is now missing or
    // shorter.
    list = {};
    settings.GetIntValues(section, &list.fValues, &list.fNames);
}

}  // namespace

// The defaults are set here and not in Load, so getters answer them before any Load, and a second
// Load would start from the values of the first.
tMapSettings::tMapSettings() : fLock(tThreadState::Instance()->GetValue())
{
    for (size_t i = 0; i < fInts.size(); ++i)
        fInts[i] = kIntKeys[i].fDefault;
    for (size_t i = 0; i < fFloats.size(); ++i)
        fFloats[i] = kFloatKeys[i].fDefault;
}

tMapSettings::~tMapSettings() = default;

void tMapSettings::Load()
{
    tOptexLock lock(&fLock);
    const tServerSettings& settings = *tServerSettings::Instance();
    // These keys end in process-wide switches, not in this object, so they outlive it.
    nServerRules::ApplyRulesModeKeys(settings);
    // Each call gets the address of a slot that already holds a value; a missing entry or one of
    // the wrong type leaves it as it was.
    for (size_t i = 0; i < fInts.size(); ++i)
        settings.GetInt(kIntKeys[i].fKey, &fInts[i]);
    for (size_t i = 0; i < fFloats.size(); ++i)
        settings.GetFloat(kFloatKeys[i].fKey, &fFloats[i]);
    ReadList(settings, "MetaMap/PoliticalTensionInc", fTensionInc);
    ReadList(settings, "MetaMap/PoliticalTensionDec", fTensionDec);
    // For empire 6 the section is "MetaMap/PoliticalTension/StartingTensions/QEH".
    for (size_t empire = 0; empire < fStartingTensions.size(); ++empire)
        ReadList(settings, std::string(kStartingTensionsSection) + kTensionEmpires[empire], fStartingTensions[empire]);
    for (size_t slot = 0; slot < fFullNames.size(); ++slot)
        settings.GetString(kFullNameKeys[slot], &fFullNames[slot]);
}

const char* tMapSettings::KeyOf(eInt key)
{
    // The key must be below kIntCount, as there is no range check. The table is constant, so no
    // lock is needed.
    return kIntKeys[key].fKey;
}

const char* tMapSettings::KeyOf(eFloat key)
{
    return kFloatKeys[key].fKey;
}

int32_t tMapSettings::GetInt(eInt key) const
{
    tOptexLock lock(&fLock);
    // The enum's own end marker, kIntCount, is a possible argument and answers 0.
    return key < kIntCount ? fInts[key] : 0;
}

float tMapSettings::GetFloat(eFloat key) const
{
    tOptexLock lock(&fLock);
    return key < kFloatCount ? fFloats[key] : 0.0f;
}

tMapSettings::tValues tMapSettings::GetValues() const
{
    tOptexLock lock(&fLock);
    // Both arrays are copied under one lock, so a Load cannot fall between two of the values.
    return {fInts, fFloats};
}

std::vector<std::string> tMapSettings::GetPoliticalTensionIncNames() const
{
    tOptexLock lock(&fLock);
    // Name i belongs to value i of the matching values getter. Each getter takes the lock for
    // itself, so the pairing holds for two calls with no Load between them.
    return fTensionInc.fNames;
}

std::vector<int32_t> tMapSettings::GetPoliticalTensionIncValues() const
{
    tOptexLock lock(&fLock);
    return fTensionInc.fValues;
}

std::vector<std::string> tMapSettings::GetPoliticalTensionDecNames() const
{
    tOptexLock lock(&fLock);
    return fTensionDec.fNames;
}

std::vector<int32_t> tMapSettings::GetPoliticalTensionDecValues() const
{
    tOptexLock lock(&fLock);
    return fTensionDec.fValues;
}

std::vector<std::string> tMapSettings::GetStartingTensionNames(int32_t empire) const
{
    tOptexLock lock(&fLock);
    // Checked before the cast, since a negative number would turn into a huge index.
    if (empire < 0 || empire >= kStartingTensionEmpires)
        return {};
    return fStartingTensions[static_cast<size_t>(empire)].fNames;
}

std::vector<int32_t> tMapSettings::GetStartingTensionValues(int32_t empire) const
{
    tOptexLock lock(&fLock);
    if (empire < 0 || empire >= kStartingTensionEmpires)
        return {};
    return fStartingTensions[static_cast<size_t>(empire)].fValues;
}

// Closes the gap left by empire 9, which has no full name: 8 gives 8, 10 gives 9, 14 gives 13 and
// 15 gives 14. Empire 9, negative numbers and those above 15 give -1.
int32_t tMapSettings::FullNameSlot(int32_t empire)
{
    constexpr int32_t kMonster = 9;
    if (empire >= 0 && empire < kMonster)
        return empire;
    if (empire > kMonster && empire < kNeutralEmpire)
        return empire - 1;
    return empire == kNeutralEmpire ? kFullNameCount - 1 : -1;
}

std::string tMapSettings::GetFullEmpireName(int32_t empire) const
{
    tOptexLock lock(&fLock);
    const int32_t slot = FullNameSlot(empire);
    // An empire without a slot and a name the settings do not define both answer an empty string.
    return slot < 0 ? std::string() : fFullNames[static_cast<size_t>(slot)];
}
