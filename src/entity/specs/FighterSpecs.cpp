/*
 * Turns the text of the fighter table into records and builds squadron ship specifications from
 * them. Load cuts the text into lines, ReadFighterLine fills the cells of one line and hands its
 * words in order to ReadFields, and each valid record is hashed and, in a full load, kept.
 * FindSquadronSpec parses a squadron name, looks up the record and lets MakeSquadronSpec apply the
 * count. The manager's records, checksum and loaded flag are shared by its queries, which load the
 * table when they first need it.
 */
#include "entity/specs/FighterSpecs.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/SpecCodes.h"
#include "entity/specs/SpecFile.h"
#include "entity/specs/SpecNumbers.h"
#include "platform/Folders.h"

namespace {

constexpr std::string_view kFighterSpecsWhiteSpace = " \t\n\v\f\r";

// An empty cell between two tabs reads as 0.
std::string FillEmptyCells(std::string_view line)
{
    std::string filled;
    filled.reserve(line.size() + 16);
    for (std::size_t i = 0; i < line.size(); ++i) {
        filled += line[i];
        // SplitWords takes a run of tabs as one gap, so without the 0 each later field would move
        // one place left. "a", three tabs and "b" become a, 0, 0, b.
        if (line[i] == '\t' && i + 1 < line.size() && line[i + 1] == '\t')
            filled += '0';
    }
    return filled;
}

// The words are views into text, which must outlive them.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(kFighterSpecsWhiteSpace, at)) != std::string_view::npos) {
        // The last word has no white space after it; the minimum turns npos into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of(kFighterSpecsWhiteSpace, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// A cursor over the words of one line. Each read takes the next word, and when none is left it
// returns false and leaves the field as it was, so defaults survive a short line.
class tWords {
public:
    explicit tWords(std::vector<std::string_view> words) : fWords(std::move(words)) {}

    bool Text(std::string& field)
    {
        if (fAt >= fWords.size())
            return false;
        field.assign(fWords[fAt++].substr(0, kFighterTextSize));
        return true;
    }
    bool Code(std::string_view& field)
    {
        if (fAt >= fWords.size())
            return false;
        field = fWords[fAt++];
        return true;
    }
    bool Number(int32_t& field)
    {
        if (fAt >= fWords.size())
            return false;
        // A word that is no number is still used up, but the field keeps its former value.
        bool read = false;
        const int32_t value = ParseSpecLong(fWords[fAt++], 0, &read);
        if (read)
            field = value;
        return read;
    }

private:
    std::vector<std::string_view> fWords;
    std::size_t fAt = 0;
};

// Reads 35 words: race, name and speed, four for each of the five mounts, ten numbers, UI name and
// model. The first missing or unreadable one ends the reading, and the fields after it keep their
// defaults.
bool ReadFields(tWords& words, tFighterSpec& spec)
{
    std::string_view code;
    if (!words.Code(code))
        return false;
    spec.fRace = LookupName(code, kRaceNames, 0);
    if (!words.Text(spec.fName) || !words.Number(spec.fMaxSpeed))
        return false;
    for (tShipSpecs::tWeaponMount& mount : spec.fMount) {
        if (!words.Number(mount.fNumber) || !words.Code(code))
            return false;
        const int32_t type = LookupWeaponCode(code);
        // An unknown weapon code becomes type 0, while a mount that is not reached keeps its
        // default of -1.
        mount.fWeaponType = type < 0 ? 0 : type;
        if (!words.Code(code))
            return false;
        mount.fArc = LookupArcCode(code);
        // Number fills an int32_t, so the count passes through a local before it is narrowed: 300
        // is kept as 44.
        int32_t shots = mount.fNumberOfShots;
        if (!words.Number(shots))
            return false;
        // Kept in one byte, as the mount holds it.
        mount.fNumberOfShots = static_cast<uint8_t>(shots);
    }
    // The order of this list is the column order of the table. fDroneControl has no column and
    // keeps its default.
    for (int32_t* field : {&spec.fHitPoints, &spec.fADD_6, &spec.fColumn26, &spec.fMaxEcm, &spec.fMaxEccm, &spec.fBPV,
                           &spec.fSquadronValue1, &spec.fFirstYearAvailable, &spec.fColumn32, &spec.fSquadronValue2}) {
        if (!words.Number(*field))
            return false;
    }
    return words.Text(spec.fUIName) && words.Text(spec.fGeometryFileName);
}

}  // namespace

void tFighterSpec::AddToCRC(nPlatform::tCrc32& crc) const
{
    // Thirteen numbers of 4 bytes and five mounts of 13 make 52 + 65 = 117. The order is part of
    // the checksum; the name, UI name and model do not enter it.
    for (int32_t value : {fRace, fMaxSpeed, fHitPoints, fADD_6, fColumn26, fMaxEcm, fMaxEccm, fBPV, fSquadronValue1,
                          fFirstYearAvailable, fColumn32, fSquadronValue2, fDroneControl})
        crc.AddU32(static_cast<uint32_t>(value));
    // Added field by field, so that no padding of the struct is hashed.
    for (const tShipSpecs::tWeaponMount& mount : fMount) {
        crc.AddU32(static_cast<uint32_t>(mount.fNumber));
        crc.AddU32(static_cast<uint32_t>(mount.fWeaponType));
        crc.AddU32(static_cast<uint32_t>(mount.fArc));
        crc.Add(&mount.fNumberOfShots, 1);
    }
}

bool ReadFighterLine(std::string_view line, tFighterSpec& spec)
{
    // A C string ends at its first NUL.
    line = line.substr(0, std::min(line.find('\0'), kFighterLineSize));
    // The split words point into this string, so it has to live until ReadFields has copied them
    // into the record.
    const std::string filled = FillEmptyCells(line);
    std::vector<std::string_view> split = SplitWords(filled);
    if (split.empty())
        return false;
    tWords words(std::move(split));
    ReadFields(words, spec);
    // The result of ReadFields does not decide validity: a line cut short after its speed still
    // sums to 2 from the default hit points and BPV. The 64-bit sum cannot overflow, and values of
    // opposite sign may cancel to 0.
    const int64_t sum =
        int64_t{spec.fHitPoints} + spec.fADD_6 + spec.fColumn26 + spec.fMaxEcm + spec.fMaxEccm + spec.fBPV;
    return sum != 0;
}

void ParseSquadronName(std::string_view name, std::string& fighter, int32_t& count)
{
    const std::size_t colon = name.find(':');
    // A colon in first place is part of the name, so ":F" is one fighter called ":F".
    if (colon != std::string_view::npos && colon > 0) {
        fighter.assign(name.substr(0, colon));
        // Only one character is looked at: "F:12" gives 1, and "F:" gives 0.
        const char digit = colon + 1 < name.size() ? name[colon + 1] : '\0';
        count = digit >= '0' && digit <= '9' ? digit - '0' : 0;
        return;
    }
    fighter.assign(name);
    count = name.empty() ? 0 : 1;
}

std::string tFighterSpecMgr::TablePath() const
{
    return (fFolder.empty() ? nPlatform::CurrentFolder() : fFolder) + "/" + kTablePath;
}

bool tFighterSpecMgr::Load(bool checksumOnly)
{
    // Set before the file is opened, so a missing table is not tried again at every query; only
    // another Load or a Reset leads to a new attempt.
    fLoaded = true;
    // Done before the read, so a failed load leaves checksum 0, with the records as they were.
    ResetChecksum();
    std::string text;
    if (!ReadSpecFile(TablePath(), text))
        return false;
    if (!checksumOnly)
        fRecords.clear();
    std::size_t at = 0;
    int32_t lineNumber = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        // For a last line without a line feed this passes the end of the text and ends the loop.
        at = end + 1;
        // Two header lines.
        if (++lineNumber <= 2)
            continue;
        tFighterSpec spec;
        if (!ReadFighterLine(line, spec))
            continue;
        spec.AddToCRC(fCrc);
        // Taken after each valid record; a table without one keeps the 0 of the reset.
        fChecksum = fCrc.Value();
        if (!checksumOnly)
            fRecords.push_back(std::move(spec));
    }
    return true;
}

void tFighterSpecMgr::ResetChecksum()
{
    fChecksum = 0;
    fCrc.Restart();
}

void tFighterSpecMgr::EnsureLoaded()
{
    if (!fLoaded)
        Load(false);
}

uint32_t tFighterSpecMgr::GetChecksum()
{
    EnsureLoaded();
    return fChecksum;
}

bool tFighterSpecMgr::HasChanged()
{
    EnsureLoaded();
    // Load overwrites fChecksum, so the old value is saved first. The new one stays, while the
    // records remain those of the last full load; a second call on the same file therefore returns
    // false.
    const uint32_t before = fChecksum;
    if (!Load(true))
        return true;
    return fChecksum != before;
}

bool tFighterSpecMgr::FindSquadronSpec(std::string_view name, tShipSpecs& out)
{
    std::string fighter;
    int32_t count = 0;
    ParseSquadronName(name, fighter, count);
    // Leaves before out is touched. An unknown fighter with a good count, in contrast, leaves the
    // values below in out.
    if (count < 1)
        return false;
    out.fBoardingPartiesBase = 0;
    out.fBoardingPartiesMax = 0;
    out.fMoveCost = 0.25f;
    out.fAcceration = 30;
    out.fCenterWarp = 100;
    out.fExtraDamage = 1;
    out.fScanners = 6;
    out.fSensors = 6;
    out.fTurnMode = 0;
    out.fHET = 0;
    out.fHETBreakDown = 0;
    out.fHullType = kHullFTR;
    EnsureLoaded();
    for (const tFighterSpec& record : fRecords) {
        // The comparison heeds case, and the first of several records with the same name wins.
        if (record.fName == fighter) {
            MakeSquadronSpec(record, fighter, count, out);
            return true;
        }
    }
    return false;
}

void tFighterSpecMgr::MakeSquadronSpec(const tFighterSpec& fighter, std::string_view name, int32_t count,
                                       tShipSpecs& out)
{
    const std::string className(name);
    out.SetClassName(className.c_str());
    out.fExtraDamage = count;
    // Only ADD_6, BPV and the extra damage follow the count; hit points, speed and ECM stay those
    // of one fighter. Three fighters of BPV 5 and hit points 2 give 15 and 2.
    out.fADD_6 = SaturatingTimes(count, fighter.fADD_6);
    out.fBPV = SaturatingTimes(count, fighter.fBPV);
    out.fRaceType = fighter.fRace;
    out.fDroneControl = 6;
    out.fFirstYearAvailable = fighter.fFirstYearAvailable;
    out.fLastYearAvailable = 999;
    out.SetGeometryFileName(fighter.fGeometryFileName.c_str());
    out.SetFullName(fighter.fName.c_str());
    out.SetUIName(fighter.fUIName.c_str());
    // The size test keeps the subtraction from wrapping on a short name. Without the ending, the
    // hull type stays as the caller set it.
    if (name.size() >= 2 && name.substr(name.size() - 2) == "SH")
        out.fHullType = kHullSHT;
    out.fFighterHitPoints = fighter.fHitPoints;
    out.fMaxEccm = fighter.fMaxEccm;
    out.fMaxEcm = fighter.fMaxEcm;
    out.fMaxSpeed = fighter.fMaxSpeed;
    out.fSquadronField1 = fighter.fSquadronValue1;
    out.fSquadronField2 = fighter.fSquadronValue2;
    // Six fighters and more would need mounts beyond the 25 a record has: those stay out.
    for (int32_t f = 0; f < count; ++f) {
        // Mounts are numbered from 1, five to a fighter: the first mount of the third fighter is 5
        // * 2 + 0 + 1 = 11.
        for (int32_t m = 0; m < kFighterMounts; ++m)
            out.SetWeaponMount(kFighterMounts * f + m + 1, fighter.fMount[m]);
    }
}

const std::vector<std::string>& tFighterSpecMgr::BuildFighterList(int32_t race, int32_t year, bool includeFighters,
                                                                  bool includePFs)
{
    // The returned reference is to this one list, which the next call refills; a caller that needs
    // both results must copy the first.
    fNames.clear();
    if (includeFighters) {
        EnsureLoaded();
        for (const tFighterSpec& record : fRecords) {
            if (record.fRace == race && record.fFirstYearAvailable <= year && record.fUIName != "0")
                fNames.push_back(record.fName);
        }
    }
    if (includePFs) {
        const tShipSpecManager& ships = ShipSpecManager();
        // The first null specification ends the walk.
        for (int32_t i = 0; const tShipSpecs* spec = ships.GetSpecByIndex(i); ++i) {
            if (spec->fClassType == kClassPF && spec->fFirstYearAvailable <= year && spec->fRaceType == race)
                fNames.push_back(spec->fClassName);
        }
    }
    return fNames;
}

const std::vector<tFighterSpec>& tFighterSpecMgr::GetRecords()
{
    EnsureLoaded();
    return fRecords;
}

void tFighterSpecMgr::Reset()
{
    ResetChecksum();
    fRecords.clear();
    fNames.clear();
    fFolder.clear();
    fLoaded = false;
}

tFighterSpecMgr& FighterSpecMgr()
{
    static tFighterSpecMgr manager;
    return manager;
}
