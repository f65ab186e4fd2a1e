// The texts and numbers the ship information panel publishes for its current class.
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "ui/ShipUI.h"
#include "ui/UIControlHelpers.h"
#include "ui/UITextFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A string-table key is the first characters of a field.
constexpr std::size_t kKeyLength = 15;
// A class's first year is an offset from this one: 5 gives the date 2268.
constexpr int32_t kYearBase = 2263;
constexpr int32_t kMaxTurnClass = 5;
constexpr float kMaxMoveClass = 5.0f;
// The position in the list is the number sent to the profile control, VCA being 1, so the order
// matters.
constexpr const char* kProfileNames[] = {"VDN", "VCA", "VCL", "VFF", "VDD", "VBC", "VBB", "VFA"};

std::string FieldText(const char* field, std::size_t size)
{
    // The search for the end stops at the field's size, so a text that fills its field without a
    // terminator is not read past it.
    return std::string(field, strnlen(field, size));
}

// A designation of the string table, as the ship names hold it.
std::string DesignationText(const tString& text)
{
    char buffer[256];
    const int32_t n = text.mCopyChars(buffer, static_cast<int32_t>(sizeof buffer));
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool HasEntry(const char* key, int32_t variant)
{
    // The availability test comes first, as the instance is used only when there is one.
    return tStrManagerPart::IsAvailable() && tStrManagerPart::Instance()->mIsVariant(key, variant);
}

// Gives an empty text when the string table or the variant is absent, so a caller can use the
// result untested.
tString Entry(const std::string& key, int32_t variant)
{
    tString out;
    if (HasEntry(key.c_str(), variant))
        LookupUIString(key.c_str(), variant, out);
    return out;
}

// Formats variant n of the entry with the tags set so far; empty when it does not expand.
tString Formatted(tFormatStr& format, const char* key, int32_t n)
{
    tString out;
    if (!tStrManagerPart::IsAvailable())
        return out;
    try {
        format.mFormatVariant(out, key, n);
    } catch (const eFormatException&) {
        // A new text is returned because out may hold part of the line when the exception comes.
        return tString();
    }
    return out;
}

// The variant of the full name's entry: some classes name a variant by a word of the name.
int32_t FullNameVariant(const std::string& fullName)
{
    // An empty word is found at position 0 of any name, so without the first test a blank
    // designation would match.
    auto Has = [&](const std::string& word) { return !word.empty() && fullName.find(word) != std::string::npos; };
    if (fullName.starts_with("Battlecruiser (")) {
        // Variant 0 is the plain name, so designation d selects variant d + 1: "Battlecruiser
        // (Scout)" with "Scout" as designation 0 gives 1. The lower designation wins when both
        // words occur.
        for (int32_t d = 0; d < 2; ++d)
            if (HasEntry("VesselDesignations", d) && Has(DesignationText(Entry("VesselDesignations", d))))
                return d + 1;
        return 0;
    }
    if (fullName.starts_with("Battle Destroye"))
        return Has("Leader") ? 1 : 0;
    if (fullName.starts_with("Battle Commando"))
        return Has("Raider") ? 1 : 0;
    return 0;
}

int32_t MoveClass(float moveCost)
{
    const float scaled = moveCost * 2.5f + 0.5f;
    // std::clamp lets a NaN through, and converting one to an integer is undefined.
    if (std::isnan(scaled))
        return 0;
    // A cost below any the tables hold stays within the integers.
    return static_cast<int32_t>(std::clamp(scaled, -1.0e9f, kMaxMoveClass));
}

int32_t Sum(std::initializer_list<int32_t> values)
{
    // Added in 64 bits, so large table values end at the 32-bit limits and do not overflow.
    int64_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void AppendLine(tString& text, const tString& line)
{
    text += line;
    text += "\n";
}

// Each line has its own formatter, so no tag carries over from another. An entry that does not
// expand still leaves its line break.
void AppendIntLine(tString& text, int32_t variant, const char* tag, int32_t value)
{
    tFormatStr format;
    format.mAddIntTag(tag, value);
    AppendLine(text, Formatted(format, "VesselStats", variant));
}

}  // namespace

void tShipUI::mUpdateTexts()
{
    tShipUIValues& values = ShipUIValues();
    // The index is wrapped before it picks the class name.
    mWrapIndex();
    const std::string className = mClassName(fIndex);
    if (fLibraryMode == 0) {
        values.fShipIndex.Set(fIndex);
        values.fVariantText.Set(tString("HULL TYPE: " + className));
        return;
    }
    tShipSpecs spec;
    // For an unknown class the values published before stay as they are.
    if (!ShipSpecManager().FindSpec(className.c_str(), spec))
        return;
    mUpdateLibraryTexts(spec);
}

void tShipUI::mUpdateLibraryTexts(const tShipSpecs& spec)
{
    tShipUIValues& values = ShipUIValues();
    const std::string className = FieldText(spec.fClassName, sizeof spec.fClassName);
    // Drops the two characters of the race prefix: "V-Kestrel" becomes "Kestrel".
    const tString designation(className.size() > 2 ? className.substr(2) : std::string());

    // The name.
    const std::string fullName = FieldText(spec.fFullName, sizeof spec.fFullName);
    // Serves both lines of the name; the refit and date tags are added after the first line is
    // formatted.
    tFormatStr names;
    names.mAddCharTag("designation", designation);
    names.mAddCharTag("ShipFullName", Entry(fullName.substr(0, kKeyLength), FullNameVariant(fullName)));
    tString name = Formatted(names, "VesselShipName", 0);
    name += "\n";
    // Refit keys are upper case in the string table, so "dawn" looks up "DAWN".
    std::string refits = FieldText(spec.fRefits, sizeof spec.fRefits).substr(0, kKeyLength);
    std::transform(refits.begin(), refits.end(), refits.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    names.mAddCharTag("RefitName", Entry(refits.empty() ? std::string("NoShipName") : refits, 0));
    names.mAddIntTag("Date", Sum({spec.fFirstYearAvailable, kYearBase}));
    name += Formatted(names, "VesselShipName", 1);
    values.fVesselName.Set(name);

    // The numbers.
    if (fRace == 0) {
        const std::string uiName = FieldText(spec.fUIName, sizeof spec.fUIName);
        // A UI name outside the list sends nothing, and the control keeps its former value.
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kProfileNames)); ++i)
            if (uiName == kProfileNames[i]) {
                SetControlValue(kProfileControl, i);
                break;
            }
    }
    // The cap is for the control alone; the statistics below show the full turn mode, such as 7.
    SetControlValue(kTurnControl, std::min(spec.fTurnMode, kMaxTurnClass));
    SetControlValue(kMoveCostControl, MoveClass(spec.fMoveCost));

    // The statistics.
    tString stats;
    {
        tFormatStr format;
        format.mAddCharTag("designation", designation);
        AppendLine(stats, Formatted(format, "VesselStats", 0));
    }
    AppendIntLine(stats, 1, "bpv", spec.fBPV);
    {
        char written[64];
        std::snprintf(written, sizeof written, "%1.2f", static_cast<double>(spec.fMoveCost));
        tFormatStr format;
        format.mAddCharTag("moveratio", written);
        AppendLine(stats, Formatted(format, "VesselStats", 2));
    }
    AppendIntLine(stats, 3, "turningclass", spec.fTurnMode);
    AppendIntLine(stats, 4, "crew", spec.fTotalCrew);
    AppendIntLine(stats, 5, "marines", spec.fBoardingPartiesBase);
    stats += "\n";
    AppendIntLine(stats, 6, "warp", Sum({spec.fLeftWarp, spec.fRightWarp, spec.fCenterWarp}));
    AppendIntLine(stats, 7, "impulse", spec.fImpulse);
    AppendIntLine(stats, 8, "auxiliary", spec.fAPR);
    AppendIntLine(stats, 9, "engine",
                  Sum({spec.fLeftWarp, spec.fRightWarp, spec.fCenterWarp, spec.fImpulse, spec.fAPR}));
    // The tag must be spelled as in the string table's text, which has %battary%.
    AppendIntLine(stats, 10, "battary", spec.fBattery);
    stats += "\n";
    AppendIntLine(stats, 11, "transporters", spec.fTransporters);
    AppendIntLine(stats, 12, "tractors", spec.fTractors);
    AppendIntLine(stats, 13, "shuttles", spec.fShuttlesGenBase);
    AppendIntLine(stats, 14, "fighters",
                  Sum({spec.GetFighterBay(0), spec.GetFighterBay(1), spec.GetFighterBay(2), spec.GetFighterBay(3)}));
    stats += "\n";
    if (spec.fCloakCost > 0)
        AppendIntLine(stats, 15, "cloaking", spec.fCloakCost);
    // Types run upwards and those without weapons get no line; 3 weapons of type 7 give "3 of 7"
    // with the text "%count% of %shipNdx%".
    for (int32_t t = 0; t < kWeaponTypes; ++t) {
        if (mGetWeaponCount(t) <= 0)
            continue;
        tFormatStr format;
        format.mAddIntTag("count", mGetWeaponCount(t));
        format.mAddIntTag("shipNdx", t);
        AppendLine(stats, Formatted(format, "WeaponCount", 0));
    }
    values.fVesselStats.Set(stats);

    // Facings count from 1 and the array from 0. The stored strength is half the shown one, and
    // the doubling is done in 64 bits so that it cannot overflow.
    for (int32_t facing = 1; facing <= static_cast<int32_t>(values.fShields.size()); ++facing)
        values.fShields[static_cast<size_t>(facing - 1)].Set(
            tString(std::to_string(2 * int64_t{spec.GetShield(facing)})));
}
