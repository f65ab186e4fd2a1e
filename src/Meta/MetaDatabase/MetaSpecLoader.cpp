/*
 * Loads the ship and fighter tables into rows kept in file order, and the ship names of each
 * empire from the common settings. Names are read on construction, rows only when a load is
 * called. Both table loads hand a per-line callback to one reader, which finds the file, drops
 * headers, blank lines and over-long lines, fills empty fields and passes the rest to the table
 * parser. A refused ship line is dropped, while a fighter line is kept with whatever was read. The
 * search parameters' comparison and streaming are here too.
 */
#include "Meta/MetaDatabase/MetaSpecLoader.h"

#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "common/DataStore/Encoding.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/CrtRand.h"
#include "platform/FileNames.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

// The last two arguments are integers that convert silently, so swapping them still compiles. The
// initialisers follow the members' declaration order, mask before selection.
tMetaSpecLoader::tCreateShipParams::tCreateShipParams(int32_t minBPV, int32_t maxBPV, int32_t minClassType,
                                                      int32_t maxClassType, int32_t selection, uint32_t specialRoleMask)
    : tStreamable(kVersion),
      fMinBPV(minBPV),
      fMaxBPV(maxBPV),
      fMinClassType(minClassType),
      fMaxClassType(maxClassType),
      fSpecialRoleMask(specialRoleMask),
      fSelection(selection)
{
}

tMetaSpecLoader::tCreateShipParams::~tCreateShipParams() = default;

bool tMetaSpecLoader::tCreateShipParams::operator==(const tCreateShipParams& other) const
{
    return fMinBPV == other.fMinBPV && fMaxBPV == other.fMaxBPV && fMinClassType == other.fMinClassType &&
           fMaxClassType == other.fMaxClassType && fSpecialRoleMask == other.fSpecialRoleMask &&
           fSelection == other.fSelection;
}

// The mask stays as it was, so a reused object carries its role mask into the next search.
void tMetaSpecLoader::tCreateShipParams::Set(int32_t minBPV, int32_t maxBPV, int32_t minClassType, int32_t maxClassType,
                                             int32_t selection)
{
    fMinBPV = minBPV;
    fMaxBPV = maxBPV;
    fMinClassType = minClassType;
    fMaxClassType = maxClassType;
    fSelection = selection;
}

// Six fields of four bytes make the 24 of kBodySize. ReadBody must keep this order, with the mask
// before the selection.
void tMetaSpecLoader::tCreateShipParams::WriteBody(nDataStore::tOutput& output) const
{
    output << fMinBPV << fMaxBPV << fMinClassType << fMaxClassType << fSpecialRoleMask << fSelection;
}

void tMetaSpecLoader::tCreateShipParams::ReadBody(nDataStore::tInput& input)
{
    input >> fMinBPV >> fMaxBPV >> fMinClassType >> fMaxClassType >> fSpecialRoleMask >> fSelection;
}

tMetaSpecLoader::tMetaSpecSettings::~tMetaSpecSettings() = default;

void tMetaSpecLoader::tMetaSpecSettings::Load()
{
    const tSettings* settings = tCommonSettings::Instance();
    for (int32_t race = 0; race < kRaceCount; ++race) {
        auto& [names, values] = fNames[std::size_t(race)];
        // Emptied first, so that a second Load does not start from the earlier lists.
        names.clear();
        values.clear();
        // The values are passed before the names, the reverse of their order in the pair.
        settings->GetStringValues(std::string("ShipNames/") + nMetaSpecTable::RaceName(race), &values, &names);
    }
}

const std::vector<std::string>& tMetaSpecLoader::tMetaSpecSettings::GetShipNames(int32_t race) const
{
    // A static list, so the reference returned for a race out of range (9, the monsters, or -1)
    // stays valid after the call.
    static const std::vector<std::string> kNone;
    return race >= 0 && race < kRaceCount ? fNames[std::size_t(race)].second : kNone;
}

const std::vector<std::string>& tMetaSpecLoader::tMetaSpecSettings::GetEntryNames(int32_t race) const
{
    static const std::vector<std::string> kNone;
    return race >= 0 && race < kRaceCount ? fNames[std::size_t(race)].first : kNone;
}

namespace {

// Reads the file's lines past the two header lines; each non-blank one goes to
// process (line, its number from 1). False when the file does not open.
template <class tProcess>
bool ReadTableLines(const std::string& path, tProcess process)
{
    // An empty path or a folder opens as a stream on some systems but is no table.
    const std::string resolved = nPlatform::ResolveFileName(nPlatform::ToSlashes(path));
    // With an error code the file check returns false for a missing path instead of throwing.
    std::error_code error;
    std::ifstream file;
    if (!path.empty() && std::filesystem::is_regular_file(resolved, error))
        file.open(resolved, std::ios::binary);
    if (!file.is_open() || !file) {
        nLog::ErrorStream << "Could not load the spec file named: " << path << nLog::EndMessage;
        return false;
    }
    // The extra parentheres around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        // Moved on before the skips below, which would otherwise loop on the same line. After a
        // last line without a line feed it passes the end and stops the loop.
        at = end + 1;
        if (number <= 2 || line.find_first_not_of(" \t\r\v\f") == std::string_view::npos)
            continue;
        // The file is opened in binary, so a carriage return counts towards the length.
        if (line.size() > nMetaSpecTable::kMaxLineLength) {
            nLog::ErrorStream << "Spec file " << path << ", line " << number << ": more than "
                              << nMetaSpecTable::kMaxLineLength << " characters; the line is skipped"
                              << nLog::EndMessage;
            continue;
        }
        process(nMetaSpecTable::FillEmptyFields(line), number);
    }
    return true;
}

}  // namespace

tMetaSpecLoader::tMetaSpecLoader() : fDraw(&nPlatform::CrtRand)
{
    fSettings.Load();
}

void tMetaSpecLoader::Load(const std::string& shipFile, const std::string& fighterFile)
{
    // A failed ship table does not stop the fighter table from loading. An empty fighter name
    // means no such table and is not reported.
    const bool shipsLoaded = LoadShipSpecs(shipFile);
    QV_VALIDATE_TEXT(shipsLoaded, "0");
    if (!fighterFile.empty()) {
        const bool fightersLoaded = LoadFighterSpecs(fighterFile);
        QV_VALIDATE_TEXT(fightersLoaded, "0");
    }
}

bool tMetaSpecLoader::LoadShipSpecs(const std::string& path)
{
    // Rows are appended and nothing is cleared, so a second load adds to the first.
    fShipSpecs.reserve(kShipRowsReserved);
    return ReadTableLines(path, [&](const std::string& line, int number) {
        tSpecEntry row;
        std::string reason;
        // There are three outcomes: a row is stored, a refusal with a reason is logged, and a line
        // without a reason (another race's) is dropped silently.
        if (nMetaSpecTable::ParseShipLine(line, row, reason) == nMetaSpecTable::tShipLine::kRow)
            fShipSpecs.push_back(std::move(row));
        else if (!reason.empty())
            nLog::ErrorStream << "Spec file " << path << ", line " << number << ": " << reason << "; the line"
                              << (row.fClassName.empty() ? std::string() : " of class \"" + row.fClassName + "\"")
                              << " is skipped" << nLog::EndMessage;
    });
}

bool tMetaSpecLoader::LoadFighterSpecs(const std::string& path)
{
    fFighterSpecs.reserve(kFighterRowsReserved);
    return ReadTableLines(path, [&](const std::string& line, int number) {
        tFighterSpecEntry row;
        std::string note;
        nMetaSpecTable::ParseFighterLine(line, row, note);
        if (!note.empty())
            nLog::GeneralStream << nLog::Warning << "Spec file " << path << ", line " << number << ": " << note
                                << "; the rest of the line keeps its reset values" << nLog::EndMessage;
        // Added even when the parser left a note: the fields before the bad token are kept.
        fFighterSpecs.push_back(std::move(row));
    });
}

const char* tMetaSpecLoader::ClassTypeName(int32_t classType)
{
    return nMetaSpecTable::ClassTypeName(classType);
}
