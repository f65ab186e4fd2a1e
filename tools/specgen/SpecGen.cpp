/*
 * Turns text blocks that describe ships and fighters into the two tables the game reads, with a
 * checksum for each. ReadBlocks checks each line as it comes and keeps the values by title;
 * Generate then lays them out as table rows and feeds the same cells to the table readers' own
 * functions, so the records behind the checksums and class files match the written text. Fighters
 * are done before ships because the ship checksum takes in theirs. Errors go through FailAt with
 * file and line, and Run writes its output only after everything has been made.
 */
#include "tools/specgen/SpecGen.h"

#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecColumns.h"
#include "entity/specs/SpecCodes.h"
#include "platform/Crc32.h"
#include "platform/TextCase.h"
#include "tools/common/ToolSupport.h"
#include "tools/specgen/CampaignTables.h"
#include "tools/specgen/ClassAssets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace nSpecgen {
namespace {

using nTools::FailAt;

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// The place an error is reported at. It refers to the file's name without a copy, so it must not
// outlive the input the name belongs to.
struct tWhere {
    const std::string& fFile;
    int fLine;
};

bool IsWeapon(const tShipSpecColumn& column)
{
    return column.fRule == tColumnRule::kWeapon;
}

// The longest text a text column keeps.
std::size_t TextCapacity(const std::string& title)
{
    // One less than the record's array, which leaves room for the closing zero.
    if (title == "Class" || title == "Refit Base Class")
        return sizeof tShipSpecs{}.fClassName - 1;
    if (title == "refits")
        return sizeof tShipSpecs{}.fRefits - 1;
    return 255;
}

// Checks a text against the field's size and the table's own syntax. A comma inside is fine, so
// "A,B" passes while "A," does not. Blanks at the ends aren't looked for, as ReadBlocks has
// trimmed them already.
void CheckText(std::string_view text, std::size_t capacity, const std::string& what, const tWhere& at)
{
    if (text.size() > capacity)
        FailAt(at.fFile, at.fLine,
               what + " is " + std::to_string(text.size()) + " characters, " + std::to_string(capacity) + " at most");
    // The table cuts cells at tabs and trims blanks and commas from their ends.
    if (text.find_first_of("\t\r\n") != std::string_view::npos ||
        (!text.empty() && (text.front() == ',' || text.back() == ',')))
        FailAt(at.fFile, at.fLine, what + " \"" + std::string(text) + "\" holds what the table would cut");
}

// The number has to take up the whole text, so "1.5x" fails on where the parser stopped. Since
// from_chars also accepts "inf" and "nan", finiteness is tested apart, and "1e39" is refused
// because it fits a double but not a float.
void CheckReal(std::string_view text, const std::string& what, const tWhere& at)
{
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || stop != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        FailAt(at.fFile, at.fLine, what + " \"" + std::string(text) + "\" is not a finite number");
}

// The lookup's fallback of -1 marks a name that isn't in the list, as no index is negative.
template <std::size_t N>
void CheckName(std::string_view text, const std::array<const char*, N>& names, const std::string& what,
               const tWhere& at)
{
    if (LookupName(text, names, -1) < 0)
        FailAt(at.fFile, at.fLine, "unknown " + what + " \"" + std::string(text) + "\"");
}

void CheckWeaponCode(std::string_view text, const tWhere& at)
{
    if (LookupWeaponCode(text) < 0)
        FailAt(at.fFile, at.fLine, "unknown weapon \"" + std::string(text) + "\"");
}

void CheckArcCode(std::string_view text, const tWhere& at)
{
    if (LookupArcCode(text) < 0)
        FailAt(at.fFile, at.fLine, "unknown arc \"" + std::string(text) + "\"");
}

// A class's model path: its file's stem names the class's pictures in the scene text, so
// the path is folders and a file of letters, digits, '-' and '_' with one extension,
// apart by '/' or '\\'; empty for a class without a model.
void CheckModelPath(const std::string& shipClass, std::string_view path, const tWhere& at)
{
    if (path.empty())
        return;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the file.
    std::string_view file = path.substr(path.find_last_of("/\\") + 1);
    // The first dot parts stem and extension. "TCA.old.mod" gives the extension "old.mod", whose
    // dot fails the character test below, and that is how a second extension is refused.
    const std::size_t dot = file.find('.');
    const std::string_view stem = file.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
    const bool named = std::all_of(path.begin(), path.end(),
                                   [](char c) { return IsSceneNameChar(c) || c == '/' || c == '\\' || c == '.'; });
    if (!named || stem.empty() || extension.empty() ||
        !std::all_of(extension.begin(), extension.end(), IsSceneNameChar))
        FailAt(at.fFile, at.fLine,
               shipClass + ": Geometry \"" + std::string(path) +
                   "\" must be a path of folders and a model file named by letters, digits, "
                   "'-' and '_', with one extension");
}

// The cell text of a column, checked as its reader takes it.
void CheckCell(const tShipSpecColumn& column, const std::string& value, const tWhere& at)
{
    const std::string& title = column.fTitle;
    // The rule decides first, because a column with a rule of its own is read by that and not by
    // its kind. Columns whose rule says nothing about the text leave this switch and are checked
    // by kind below.
    switch (column.fRule) {
    case tColumnRule::kRace:
        return CheckName(value, kRaceNames, "race", at);
    case tColumnRule::kHullType:
        return CheckName(value, kHullTypeNames, "hull type", at);
    case tColumnRule::kClassType:
        return CheckName(value, kClassTypeNames, "class type", at);
    case tColumnRule::kSpecialRole:
        return CheckName(value, kSpecialRoleNames, "special role", at);
    case tColumnRule::kTurnMode:
        return CheckName(value, kTurnModeNames, "turn mode", at);
    case tColumnRule::kFighterType:
        return CheckText(value, kFighterTypeSize - 1, title, at);
    // These cells are whole numbers whatever the column's kind says.
    case tColumnRule::kShield:
    case tColumnRule::kFighterBay:
    case tColumnRule::kRLWarp:
        nTools::ParseNumber(value, kMin32, kMax32, title, at.fFile, at.fLine);
        return;
    case tColumnRule::kWeapon:
    case tColumnRule::kNum:
    case tColumnRule::kArc:
    case tColumnRule::kPlain:
        break;
    }
    switch (column.fKind) {
    case tColumnKind::kInteger:
        nTools::ParseNumber(value, kMin32, kMax32, title, at.fFile, at.fLine);
        return;
    case tColumnKind::kReal:
        return CheckReal(value, title, at);
    case tColumnKind::kText:
        return CheckText(value, TextCapacity(title), title, at);
    // No check at this point: what is wrong with such a cell comes out when Generate applies it,
    // and is then reported at the block's first line.
    case tColumnKind::kCustom:
    case tColumnKind::kIndexed:
        break;
    }
}

// One column of the written table. Since "Num" and "Arc" are single columns in the game's list but
// occur once per mount here, the mount number tells them apart; it is 0 for the others.
struct tHeaderColumn {
    const tShipSpecColumn* fColumn;  // null for the cloak's boxes, a column the game's reader ignores
    int32_t fMount;                  // the weapon mount a "Num" or "Arc" belongs to
};

// The title of the cloak's boxes: no column of the game's, so the game's reader skips its
// cells, which the campaign loader reads as the cloak's box count.
constexpr const char* kCloakBoxesTitle = "Cloak Boxes";

// The columns that the campaign loader has no place for; they follow its last.
bool FollowsTheLoadersColumns(const tShipSpecColumn& column)
{
    static const std::set<std::string> kTitles = {
        "Suicide Base",     "Suicide Max",     "ScatterPack Base", "ScatterPack Max",
        "Wild Weasel Base", "Wild Weasel Max", "Full Name",        "refits"};
    return kTitles.count(column.fTitle) != 0;
}

// The game's reader takes the columns in any order; the mission scripts' campaign loader
// reads the same table by word positions (the first 150 words of a row). So the columns
// stand in the loader's order: the cloak's boxes before the first mount, each mount as
// "Num", weapon, "Arc" (count, type, arc), and the columns the loader has no place for
// after the user-interface name.
std::vector<tHeaderColumn> Header()
{
    // For the first mount this gives "Cloak Boxes", "Num", the weapon's title, "Arc", and for
    // later mounts the last three. Generate and HeaderTitles both go by this list, so titles and
    // cells can't drift apart.
    std::vector<tHeaderColumn> header;
    std::vector<tHeaderColumn> following;
    const tShipSpecColumn* num = FindShipSpecColumn("Num");
    const tShipSpecColumn* arc = FindShipSpecColumn("Arc");
    bool mounts = false;
    for (const tShipSpecColumn& column : ShipSpecColumns()) {
        // Compared by address, so the loop has to refer to the table's own columns and not to
        // copies. The two are left out here because they are added beside each weapon.
        if (&column == num || &column == arc)
            continue;
        if (FollowsTheLoadersColumns(column)) {
            following.push_back({&column, 0});
        } else if (IsWeapon(column)) {
            if (!mounts)
                header.push_back({nullptr, 0});
            mounts = true;
            header.push_back({num, column.fIndex1});
            header.push_back({&column, 0});
            header.push_back({arc, column.fIndex1});
        } else {
            header.push_back({&column, 0});
        }
    }
    header.insert(header.end(), following.begin(), following.end());
    return header;
}

// The cells a name column holds as the tables name them: the campaign loader compares
// names exactly where the game's reader ignores letter case.
std::string TableName(const tShipSpecColumn& column, const std::string& cell)
{
    // Finds the name's index and gives the list's own spelling for it. A cell that isn't in the
    // list comes back as it is, which includes the empty cell of a title not given.
    const auto named = [&](const auto& names) {
        const int32_t index = LookupName(cell, names, -1);
        return index < 0 ? cell : std::string(names[std::size_t(index)]);
    };
    switch (column.fRule) {
    case tColumnRule::kRace:
        return named(kRaceNames);
    case tColumnRule::kClassType:
        return named(kClassTypeNames);
    case tColumnRule::kSpecialRole:
        return named(kSpecialRoleNames);
    case tColumnRule::kTurnMode:
        return named(kTurnModeNames);
    default:
        return cell;
    }
}

// A block's values by title or field name. A ship's weapon has its three cells under
// its own title and under "Num <mount>" and "Arc <mount>".
struct tBlock {
    // The line that opens the block, used for errors that concern the block as a whole.
    int fLine = 0;
    std::string fName;
    std::map<std::string, std::string> fEntries;
};

// Refuses a second block of one name and a block without a value it needs.
void CheckBlock(const tBlock& block, const std::string& file, std::set<std::string>& names, const std::string& kind,
                const std::vector<std::string>& needed)
{
    if (!names.insert(block.fName).second)
        FailAt(file, block.fLine, kind + " \"" + block.fName + "\" given twice");
    for (const std::string& name : needed) {
        if (block.fEntries.count(name) == 0)
            FailAt(file, block.fLine, "a " + kind + " needs " + name);
    }
}

// Checks one "title = value" line and stores it. "Class", "Num" and "Arc" are refused as titles
// because their values come from the block's first line and from the weapon lines.
void ReadShipLine(tBlock& block, std::string_view title, std::string_view value, const tWhere& at)
{
    const tShipSpecColumn* column = FindShipSpecColumn(title);
    if (column == nullptr || column->fRule == tColumnRule::kNum || column->fRule == tColumnRule::kArc ||
        column->fTitle == "Class")
        FailAt(at.fFile, at.fLine, "unknown title \"" + std::string(title) + "\"");
    // Entries are kept under the column's own title, not the text of the line, so the test holds
    // for whatever spelling the column lookup accepts.
    if (block.fEntries.count(column->fTitle) != 0)
        FailAt(at.fFile, at.fLine, "title \"" + std::string(title) + "\" given twice");
    if (!IsWeapon(*column)) {
        CheckCell(*column, std::string(value), at);
        // Beyond the text check, as the model's file name goes on into the scene text as the name
        // of pictures.
        if (column->fTitle == "Geometry")
            CheckModelPath(block.fName, value, at);
        block.fEntries[column->fTitle] = value;
        return;
    }
    // A weapon line fills three cells. "Dis1 2 FA" for mount 3 stores "Dis1" under the weapon's
    // title, "2" under "Num 3" and "FA" under "Arc 3".
    const std::vector<std::string> words = nTools::SplitWords({at.fLine, std::string(value)}, at.fFile);
    if (words.size() != 3)
        FailAt(at.fFile, at.fLine, column->fTitle + " takes \"type count arc\"");
    CheckWeaponCode(words[0], at);
    nTools::ParseNumber(words[1], 0, kMax32, "weapon count", at.fFile, at.fLine);
    CheckArcCode(words[2], at);
    // Generate builds the same keys from title and mount number. If one side changed alone, the
    // cells would be taken as not given and come out empty.
    const std::string mount = std::to_string(column->fIndex1);
    block.fEntries[column->fTitle] = words[0];
    block.fEntries["Num " + mount] = words[1];
    block.fEntries["Arc " + mount] = words[2];
}

// The field names of a fighter block, in line order, with what each holds.
enum class tFighterField { kRace, kNumber, kText, kMount };

// The list of accepted names, built on the first call and shared afterwards. A mount's name
// carries its number, as in "fMount 1".
const std::vector<std::pair<std::string, tFighterField>>& FighterFields()
{
    static const std::vector<std::pair<std::string, tFighterField>> fields = [] {
        std::vector<std::pair<std::string, tFighterField>> f = {{"fRace", tFighterField::kRace},
                                                                {"fMaxSpeed", tFighterField::kNumber}};
        for (int32_t m = 1; m <= kFighterMounts; ++m)
            f.push_back({"fMount " + std::to_string(m), tFighterField::kMount});
        for (const char* name : {"fHitPoints", "fADD_6", "fColumn26", "fMaxEcm", "fMaxEccm", "fBPV", "fSquadronValue1",
                                 "fFirstYearAvailable", "fColumn32", "fSquadronValue2"})
            f.push_back({name, tFighterField::kNumber});
        f.push_back({"fUIName", tFighterField::kText});
        f.push_back({"fGeometryFileName", tFighterField::kText});
        return f;
    }();
    return fields;
}

// Fighter cells are words of a line, so a blank inside would move the cells after it and an empty
// one can't be told from a missing one.
void CheckWord(std::string_view text, const std::string& what, const tWhere& at)
{
    if (text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string_view::npos || text.size() > kFighterTextSize)
        FailAt(at.fFile, at.fLine,
               what + " \"" + std::string(text) + "\" must be one word of 1 to " + std::to_string(kFighterTextSize) +
                   " characters");
}

void ReadFighterField(tBlock& block, std::string_view name, std::string_view value, const tWhere& at)
{
    const auto& fields = FighterFields();
    // Field names are compared exactly, letter case included.
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    if (field == fields.end())
        FailAt(at.fFile, at.fLine, "unknown field \"" + std::string(name) + "\"");
    if (block.fEntries.count(field->first) != 0)
        FailAt(at.fFile, at.fLine, "field \"" + std::string(name) + "\" given twice");
    switch (field->second) {
    case tFighterField::kRace:
        CheckName(value, kRaceNames, "race", at);
        break;
    case tFighterField::kNumber:
        nTools::ParseNumber(value, kMin32, kMax32, field->first, at.fFile, at.fLine);
        break;
    case tFighterField::kText:
        CheckWord(value, field->first, at);
        break;
    // The count comes first here, unlike in a ship's weapon line, where the type does. The four
    // words are checked one by one but stored as one text, which FighterLine splits again.
    case tFighterField::kMount: {
        const std::vector<std::string> words = nTools::SplitWords({at.fLine, std::string(value)}, at.fFile);
        if (words.size() != 4)
            FailAt(at.fFile, at.fLine, field->first + " takes \"count type arc shots\"");
        nTools::ParseNumber(words[0], 0, kMax32, "weapon count", at.fFile, at.fLine);
        CheckWeaponCode(words[1], at);
        CheckArcCode(words[2], at);
        nTools::ParseNumber(words[3], 0, 255, "shots", at.fFile, at.fLine);
        break;
    }
    }
    block.fEntries[field->first] = value;
}

// The file lists run in step with the block lists: entry i names the input that block i came from.
// They point into the inputs, which therefore have to stay in place until Generate is done.
struct tBlocks {
    std::vector<tBlock> fShips;
    std::vector<tBlock> fFighters;
    std::vector<const std::string*> fShipFiles;
    std::vector<const std::string*> fFighterFiles;
};

// Walks the lines with one state: outside a block a line must open one, inside it must be "end" or
// "title = value". Whether a block has all it needs is left to CheckBlock.
void ReadBlocks(const tInput& input, tBlocks& blocks)
{
    enum class tIn { kNothing, kShip, kFighter } in = tIn::kNothing;
    for (const nTools::tLine& line : nTools::SplitLines(input.fText)) {
        if (nTools::IsComment(line.fText))
            continue;
        const tWhere at{input.fFile, line.fNumber};
        const std::string_view text = nPlatform::TrimBlanks(line.fText);
        if (in == tIn::kNothing) {
            // The first blank parts the kind from the name. A lone "ship" gives an empty name,
            // which is refused below.
            const std::size_t blank = text.find(' ');
            const std::string_view kind = text.substr(0, blank);
            const std::string_view name =
                blank == std::string_view::npos ? std::string_view{} : nPlatform::TrimBlanks(text.substr(blank));
            if (kind == "ship") {
                CheckText(name, TextCapacity("Class"), "class name", at);
                if (name.empty())
                    FailAt(at.fFile, at.fLine, "a ship block needs its class name");
                // The line number is kept because errors found later, in Generate, are reported
                // here.
                blocks.fShips.push_back({line.fNumber, std::string(name), {}});
                blocks.fShipFiles.push_back(&input.fFile);
                in = tIn::kShip;
            } else if (kind == "fighter") {
                CheckWord(name, "fighter name", at);
                blocks.fFighters.push_back({line.fNumber, std::string(name), {}});
                blocks.fFighterFiles.push_back(&input.fFile);
                in = tIn::kFighter;
            } else {
                FailAt(at.fFile, at.fLine, "expected \"ship <class>\" or \"fighter <name>\"");
            }
            continue;
        }
        if (text == "end") {
            in = tIn::kNothing;
            continue;
        }
        // The first '=' divides the line, so the value may hold further ones. It may also be
        // empty, as in "Geometry =", and it is then up to the column's check to accept it.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            FailAt(at.fFile, at.fLine, "expected \"title = value\" or \"end\"");
        const std::string_view name = nPlatform::TrimBlanks(text.substr(0, equals));
        const std::string_view value = nPlatform::TrimBlanks(text.substr(equals + 1));
        if (in == tIn::kShip)
            ReadShipLine(blocks.fShips.back(), name, value, at);
        else
            ReadFighterField(blocks.fFighters.back(), name, value, at);
    }
    // The input ran out inside a block, so the error points at the last line.
    if (in != tIn::kNothing)
        FailAt(input.fFile, static_cast<int>(nTools::SplitLines(input.fText).size()), "block without \"end\"");
}

// Measures a record by streaming it into a scratch buffer. It works on a copy, so the caller's
// record stays as it was.
uint32_t StreamSize(tShipSpecs spec)
{
    tFieldStream stream(64 * 1024);
    spec.Stream(stream, tFieldStream::kWrite);
    return stream.GetWriteLength();
}

std::string FighterLine(const tBlock& block)
{
    auto field = [&block](const std::string& name, const std::string& fallback) {
        const auto found = block.fEntries.find(name);
        return found != block.fEntries.end() ? found->second : fallback;
    };
    // A number left out takes the value a fresh record has, so a new default in tFighterSpec
    // reaches the table without a change here.
    const tFighterSpec defaults;
    std::vector<std::string> words = {field("fRace", ""), block.fName, field("fMaxSpeed", "0")};
    for (int32_t m = 1; m <= kFighterMounts; ++m) {
        // A mount not given: no weapons, no code (the reader's type 0 and arc -1).
        for (const std::string& word :
             nTools::SplitWords({0, field("fMount " + std::to_string(m), "0 - - 255")}, "defaults"))
            words.push_back(word);
    }
    // These values and the names below run in step and in the order of the table's columns. A new
    // number has to go into both at the same index, and into FighterFields.
    const int32_t numbers[] = {
        defaults.fHitPoints, defaults.fADD_6,         defaults.fColumn26,       defaults.fMaxEcm,
        defaults.fMaxEccm,   defaults.fBPV,           defaults.fSquadronValue1, defaults.fFirstYearAvailable,
        defaults.fColumn32,  defaults.fSquadronValue2};
    const char* names[] = {"fHitPoints", "fADD_6",          "fColumn26",           "fMaxEcm",   "fMaxEccm",
                           "fBPV",       "fSquadronValue1", "fFirstYearAvailable", "fColumn32", "fSquadronValue2"};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        words.push_back(field(names[i], std::to_string(numbers[i])));
    words.push_back(field("fUIName", block.fName));
    // CheckBlock has already insisted on race and model, so their empty fallbacks do not come into
    // play in Generate.
    words.push_back(field("fGeometryFileName", ""));
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i)
        line += (i > 0 ? "\t" : "") + words[i];
    return line;
}

}  // namespace

// The titles in table order. "Num" and "Arc" repeat for each mount without its number, so a cell's
// mount follows from its place.
std::vector<std::string> HeaderTitles()
{
    std::vector<std::string> titles;
    for (const tHeaderColumn& column : Header())
        titles.push_back(column.fColumn != nullptr ? column.fColumn->fTitle : kCloakBoxesTitle);
    return titles;
}

tTables Generate(const std::vector<tInput>& inputs)
{
    tBlocks blocks;
    // All inputs are read before any row is made, so a block may stand in any file and repeated
    // names are found across files.
    for (const tInput& input : inputs)
        ReadBlocks(input, blocks);
    tTables tables;

    // Fighters first: the ship table's checksum ends with theirs.
    std::set<std::string> fighterNames;
    nPlatform::tCrc32 fighterCrc;
    // Two lines stand before the first fighter, and Dump counts on that when it skips them.
    tables.fFighterList = "Race\tName\tSpeed\t5 x (Count Weapon Arc Shots)\tHitPoints\tADD_6\t-\tECM\tECCM\tBPV\t"
                          "Value1\tYear\t-\tValue2\tUI\tGeometry\n"
                          "# made by specgen\n";
    for (std::size_t i = 0; i < blocks.fFighters.size(); ++i) {
        const tBlock& block = blocks.fFighters[i];
        const tWhere at{*blocks.fFighterFiles[i], block.fLine};
        CheckBlock(block, at.fFile, fighterNames, "fighter", {"fRace", "fGeometryFileName"});
        const std::string line = FighterLine(block);
        // The record is read back from the finished line and not filled from the block, so it
        // holds what a reader of the table gets.
        tFighterSpec spec;
        if (!ReadFighterLine(line, spec))
            FailAt(at.fFile, at.fLine, "fHitPoints to fBPV sum to 0: the table would skip the fighter");
        // One checksum runs over the fighters in the order of their blocks, so moving a block
        // changes it even when no value does.
        spec.AddToCRC(fighterCrc);
        tables.fFighters.push_back(spec);
        tables.fFighterList += line + "\n";
    }
    // Without fighters the checksum is a plain 0, not the value of an empty run.
    tables.fFighterChecksum = tables.fFighters.empty() ? 0 : fighterCrc.Value();

    const std::vector<tHeaderColumn> header = Header();
    std::vector<std::string> headerCells = HeaderTitles();
    // Closes the row of titles; it has no column in the header list and no cell in the rows.
    headerCells.push_back("End");
    // The campaign loader skips two lines, the game's reader every cell before "Race".
    std::string shipList = "# made by specgen\n";
    for (const std::string& cell : headerCells)
        shipList += cell + "\t";
    shipList += "\n";
    std::set<std::string> classNames;
    nPlatform::tCrc32 shipCrc;
    for (std::size_t i = 0; i < blocks.fShips.size(); ++i) {
        const tBlock& block = blocks.fShips[i];
        const tWhere at{*blocks.fShipFiles[i], block.fLine};
        CheckBlock(block, at.fFile, classNames, "ship", {"Race", "Class Type"});
        tShipSpecs spec;
        // Handed to each cell of this ship and new for the next one, so nothing about a mount
        // carries over between ships.
        tMountScratch scratch;
        std::string why;
        std::string row;
        for (std::size_t c = 0; c < header.size(); ++c) {
            const tHeaderColumn& column = header[c];
            // The tab alone leaves the cell empty. There is no column to apply it to, so the
            // record isn't touched.
            if (column.fColumn == nullptr) {
                row += "\t";
                continue;
            }
            const std::string& title = column.fColumn->fTitle;
            // Mount 3's count gives "Num 3", most columns give their plain title, and "Class"
            // gives an empty key, which means the block's name.
            const std::string key = column.fMount > 0  ? title + " " + std::to_string(column.fMount)
                                    : title == "Class" ? std::string()
                                                       : title;
            std::string cell = key.empty() ? block.fName : std::string();
            if (!key.empty()) {
                // A title not given leaves an empty cell, which is still applied and written so
                // that the cells after it keep their places.
                const auto found = block.fEntries.find(key);
                if (found != block.fEntries.end())
                    cell = TableName(*column.fColumn, found->second);
            }
            // A race of a blank is none of the loader's; it skips the row by its first word.
            if (c < std::size_t(nMetaSpecTable::kShipLineMaxTokens) && column.fColumn->fRule != tColumnRule::kRace &&
                cell.find_first_of(" \v\f") != std::string::npos)
                FailAt(at.fFile, at.fLine,
                       (key.empty() ? "the class name" : key) + " \"" + cell +
                           "\" holds a blank: the campaign loader reads a row's first " +
                           std::to_string(nMetaSpecTable::kShipLineMaxTokens) + " cells as words");
            // Applies the very text that goes into the row, and gives the reason in the last
            // argument when the cell can't be taken.
            if (!ApplyShipSpecCell(*column.fColumn, cell.c_str(), spec, scratch, why))
                FailAt(at.fFile, at.fLine, why);
            row += (c > 0 ? "\t" : "") + cell;
        }
        // Measured once all cells are in, as the size depends on the record as a whole.
        const uint32_t size = StreamSize(spec);
        if (size > kMaxSpecStream)
            FailAt(at.fFile, at.fLine,
                   "the record streams to " + std::to_string(size) + " bytes, " + std::to_string(kMaxSpecStream) +
                       " at most");
        spec.AddToCRC(shipCrc);
        tables.fShips.push_back(spec);
        shipList += row + "\n";
    }
    // The fighters' checksum goes in last, after all ships, so a changed fighter also changes the
    // ship table's checksum.
    shipCrc.AddU32(tables.fFighterChecksum);
    tables.fShipChecksum = shipCrc.Value();
    tables.fShipList = std::move(shipList);
    return tables;
}

// Gives the records as text for reading or comparing: each ship streamed in text form, an empty
// line, then the fighter lines without their two heading lines.
std::string Dump(const tTables& tables)
{
    std::string text;
    for (tShipSpecs spec : tables.fShips) {
        tFieldStream stream(64 * 1024);
        spec.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
        text.append(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    }
    text += "\n";
    for (const nTools::tLine& line : nTools::SplitLines(tables.fFighterList)) {
        if (line.fNumber > 2)
            text += line.fText + "\n";
    }
    return text;
}

// Reads the options, makes the tables and writes what was asked for. It returns 0 when done and 2
// for a wrong command line; failures further down leave as errors, not as a return value.
int Run(const std::vector<std::string>& args, std::ostream& out)
{
    // The campaign tables have a command line of their own, so the whole list is handed on before
    // any option is read.
    if (std::find(args.begin(), args.end(), "--campaign") != args.end())
        return RunCampaign(args, out);
    bool dump = false;
    bool presets = false;
    bool groups = false;
    std::string root;
    std::string scenes;
    std::string checkRoot;
    std::string checkScenes;
    std::vector<tInput> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dump") {
            dump = true;
        } else if (args[i] == "--presets") {
            presets = true;
        } else if (args[i] == "--weapongroups") {
            groups = true;
        } else if (args[i] == "--root" && i + 1 < args.size()) {
            root = args[++i];
        } else if (args[i] == "--scenes" && i + 1 < args.size()) {
            scenes = args[++i];
        } else if (args[i] == "--check" && i + 2 < args.size()) {
            checkRoot = args[++i];
            checkScenes = args[++i];
        } else {
            // Whatever isn't an option with all its values counts as an input file and is read at
            // once.
            inputs.push_back({args[i], nTools::ReadWholeFile(args[i])});
        }
    }
    // The check counts as a writing mode here, although alone it writes nothing. Equal flags mean
    // that both a dump and another mode were asked for, or neither, and both cases get the usage
    // text. Presets and weapon groups go into the data folder and so need --root.
    const bool writes = !root.empty() || !scenes.empty() || !checkRoot.empty();
    if (inputs.empty() || dump == writes || ((presets || groups) && root.empty())) {
        out << "usage: specgen <blocks.txt>... --root <data folder> [--presets] [--weapongroups]\n"
               "       specgen <blocks.txt>... --scenes <folder>\n"
               "       specgen <blocks.txt>... --check <data folder> <scene folder>\n"
               "       specgen --dump <blocks.txt>...\n";
        return 2;
    }
    const tTables tables = Generate(inputs);
    if (dump) {
        out << Dump(tables);
        return 0;
    }
    // Runs ahead of all output: a missing file throws here, and the output folders stay as they
    // were.
    if (!checkRoot.empty())
        CheckClassAssets(tables.fShips, checkRoot, checkScenes);
    // Every output is made before the first is written.
    std::vector<tNamedText> outputs;
    if (!root.empty()) {
        outputs.emplace_back(root + "/assets/specs/ftrlist.txt", tables.fFighterList);
        outputs.emplace_back(root + "/assets/specs/shiplist.txt", tables.fShipList);
    }
    if (presets)
        outputs.emplace_back(root + "/assets/WeaponGroups/wqsb.ini", WriteRedAlertPresets(tables.fShips));
    // The writers give names relative to their folder, and the folder is put in front here. The
    // texts are moved, as the list made for the loop is dropped after it.
    if (groups)
        for (tNamedText& file : WriteWeaponGroups(tables.fShips))
            outputs.emplace_back(root + "/assets/WeaponGroups/" + file.first, std::move(file.second));
    if (!scenes.empty())
        for (tNamedText& file : WriteClassScenes(tables.fShips))
            outputs.emplace_back(scenes + "/" + file.first, std::move(file.second));
    for (const tNamedText& file : outputs)
        nTools::WriteOutput(file.first, file.second);
    // The summary is about the two tables, which are written with --root alone; scenes and checks
    // finish without a word.
    if (root.empty())
        return 0;
    // Two counts of 20 digits would make 128 characters with the fixed text, so the line fits with
    // its closing zero.
    char line[160];
    std::snprintf(line, sizeof line,
                  "shiplist.txt: %zu classes, checksum 0x%08X\nftrlist.txt: %zu fighters, checksum 0x%08X\n",
                  tables.fShips.size(), tables.fShipChecksum, tables.fFighters.size(), tables.fFighterChecksum);
    out << line;
    return 0;
}

}  // namespace nSpecgen
