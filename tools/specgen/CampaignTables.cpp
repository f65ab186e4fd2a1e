/*
 * Compiles text blocks describing campaign ships and fighters into the two tab-separated tables
 * the game's spec loader reads. ReadBlocks checks each cell against its column's kind, Line lays a
 * block out in column order with defaults filled in, and GenerateCampaign parses each line back
 * with the loader's own functions before accepting it. RunCampaign drives this from the command
 * line and then either writes the tables or prints the parsed rows as hex. The column lists are
 * shared by the checks, the layout and the header lines, so a change there reaches all three.
 * Errors go through FailAt or Fail, and the code after those calls relies on them not returning.
 */
#include "tools/specgen/CampaignTables.h"

#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/MetaSpecTable.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/TextCase.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace nSpecgen {
namespace {

using nTools::FailAt;

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
// Counts go to the ship's byte fields.
constexpr int64_t kMaxCount = 127;

// The kind fixes how many tokens a cell takes as well as how they are checked: three for a weapon,
// two for a bay, four for a group and one for the rest. A new kind needs its case in Cell.
enum class tCell { kNumber, kWord, kRace, kClassType, kSpecialRole, kTurnMode, kWeapon, kBay, kGroup, kFighterRace };

// An empty fDefault marks a column the block must give. Otherwise it is written with blanks
// between its tokens, which Line turns into tabs; defaults do not pass through Cell, so they must
// already have the right token count.
struct tColumn {
    std::string fTitle;
    tCell fCell;
    std::string fDefault;
};

// The ship line's columns in token order; the class (token 3) is the block's name.
const std::vector<tColumn>& ShipColumns()
{
    // Built once, on first use, and then shared by reference. The order is the file format:
    // inserting or moving a column shifts each later token. The 96 columns make 150 tokens,
    // because each of the 25 weapons takes three and each of the 4 bays two.
    static const std::vector<tColumn> columns = [] {
        std::vector<tColumn> c = {{"race", tCell::kRace, ""},
                                  {"hull type", tCell::kWord, "-"},
                                  {"class", tCell::kWord, ""},
                                  {"class type", tCell::kClassType, ""},
                                  {"BPV", tCell::kNumber, ""},
                                  {"special role", tCell::kSpecialRole, "-"},
                                  {"year first available", tCell::kNumber, "0"},
                                  {"year last available", tCell::kNumber, "999"},
                                  {"size class", tCell::kNumber, "3"},
                                  {"turn mode", tCell::kTurnMode, "D"},
                                  {"move cost", tCell::kWord, "1"}};
        for (const char* title :
             {"HET +2 turns and nimble", "HET breakdown", "stealth", "regular crew", "boarding parties base",
              "boarding parties max", "deck crews", "total crew", "min crew", "shield 1", "shields 2 and 6",
              "shields 3 and 5", "shield 4", "cloak", "cloak boxes"})
            c.push_back({title, tCell::kNumber, "0"});
        // 26 single-token columns come before, so weapon 1 fills tokens 27 to 29 and weapon 2
        // tokens 30 to 32. An unused slot still writes its three tokens to keep the later columns
        // in place.
        for (int slot = 1; slot <= 25; ++slot)
            c.push_back({"weapon " + std::to_string(slot), tCell::kWeapon, "0 - -"});
        for (const char* title :
             {"probes", "T-bombs base", "T-bombs max", "nuclear mines base", "nuclear mines max", "drone control",
              "ADD 6", "ADD 12", "shuttles size", "launch rate", "general shuttles base", "general shuttles max"})
            c.push_back({title, tCell::kNumber, "0"});
        for (int bay = 1; bay <= 4; ++bay)
            c.push_back({"fighter bay " + std::to_string(bay), tCell::kBay, "0 -"});
        for (const char* title : {"armor",
                                  "forward hull",
                                  "center hull",
                                  "aft hull",
                                  "cargo",
                                  "barracks",
                                  "repair",
                                  "left/right warp",
                                  "center warp",
                                  "impulse",
                                  "APR",
                                  "battery",
                                  "bridge",
                                  "security",
                                  "lab",
                                  "transporters",
                                  "tractors",
                                  "mech tractors",
                                  "special sensors",
                                  "sensors",
                                  "scanners",
                                  "explosion strength",
                                  "acceleration",
                                  "damage control",
                                  "extra damage",
                                  "ship cost"})
            c.push_back({title, tCell::kNumber, "0"});
        for (const char* title : {"refit base class", "geometry", "UI"})
            c.push_back({title, tCell::kWord, "-"});
        return c;
    }();
    return columns;
}

// The fighter line's columns in token order; the name (token 2) is the block's name. The 20
// columns make 35 tokens, as each of the five groups takes four.
const std::vector<tColumn>& FighterColumns()
{
    static const std::vector<tColumn> columns = [] {
        std::vector<tColumn> c = {
            {"race", tCell::kFighterRace, ""}, {"name", tCell::kWord, ""}, {"value 0", tCell::kNumber, "0"}};
        for (int group = 1; group <= 5; ++group)
            c.push_back({"group " + std::to_string(group), tCell::kGroup, "0 - - -1"});
        // A default-built entry supplies the defaults, so a value left out of a block reads back
        // as the one the entry starts with.
        const tFighterSpecEntry reset;
        for (int value = 1; value <= 10; ++value) {
            std::string title = "value " + std::to_string(value);
            // Column "value N" is fValues[N - 1]. The three slots with a meaning of their own are
            // titled after it, and their plain "value N" title is then not accepted in a block.
            if (value - 1 == tFighterSpecEntry::kBPVValue)
                title = "BPV";
            else if (value - 1 == tFighterSpecEntry::kYearFirstValue)
                title = "year first available";
            else if (value - 1 == tFighterSpecEntry::kYearLastValue)
                title = "year last available";
            c.push_back({title, tCell::kNumber, std::to_string(reset.fValues[std::size_t(value - 1)])});
        }
        c.push_back({"text 1", tCell::kWord, "-"});
        c.push_back({"text 2", tCell::kWord, "-"});
        return c;
    }();
    return columns;
}

// Exactly one of the 18 race names.
bool IsRaceName(std::string_view word)
{
    for (int32_t race = 0; race < nMetaSpecTable::kRaceNameCount; ++race)
        if (word == nMetaSpecTable::RaceName(race))
            return true;
    return false;
}

// Holds the file name by reference, so it must not outlive the input it was made from.
struct tWhere {
    const std::string& fFile;
    int fLine;
};

// A blank inside a word would become an extra token and shift the rest of the line. The length cap
// means that even 150 words of full length fill only three quarters of the longest line, before
// the tabs are counted.
void CheckWord(std::string_view word, const std::string& what, const tWhere& at)
{
    if (word.empty() || word.find_first_of(" \t\r\n\v\f") != std::string_view::npos ||
        word.size() > nMetaSpecTable::kMaxLineLength / 200)
        FailAt(at.fFile, at.fLine,
               what + " \"" + std::string(word) + "\" must be one word of 1 to " +
                   std::to_string(nMetaSpecTable::kMaxLineLength / 200) + " characters");
}

// Only the check matters here: the parsed value is dropped and the cell keeps the digits as they
// were typed.
void CheckNumber(std::string_view word, int64_t low, int64_t high, const std::string& what, const tWhere& at)
{
    nTools::ParseNumber(word, low, high, what, at.fFile, at.fLine);
}

// The cell's tokens, checked; answers them joined by tabs.
std::string Cell(const tColumn& column, std::string_view value, const tWhere& at)
{
    const std::string& title = column.fTitle;
    const std::vector<std::string> words = nTools::SplitWords({at.fLine, std::string(value)}, at.fFile);
    // Has to run before words is indexed, since an empty value may give no words at all.
    const auto expect = [&](std::size_t count, const char* form) {
        if (words.size() != count)
            FailAt(at.fFile, at.fLine, title + " takes \"" + form + "\"");
    };
    switch (column.fCell) {
    case tCell::kNumber:
        expect(1, "number");
        CheckNumber(words[0], kMin32, kMax32, title, at);
        break;
    case tCell::kWord:
        expect(1, "word");
        CheckWord(words[0], title, at);
        break;
    case tCell::kRace:
        expect(1, "race");
        if (nMetaSpecTable::ShipRaceOf(words[0]) < 0)
            FailAt(at.fFile, at.fLine, "unknown race \"" + words[0] + "\"");
        break;
    case tCell::kFighterRace:
        expect(1, "race");
        if (!IsRaceName(words[0]))
            FailAt(at.fFile, at.fLine, "unknown race \"" + words[0] + "\"");
        break;
    case tCell::kClassType:
        expect(1, "class type");
        if (nMetaSpecTable::ClassTypeOf(words[0]) < 0)
            FailAt(at.fFile, at.fLine, "unknown class type \"" + words[0] + "\"");
        break;
    case tCell::kSpecialRole:
        expect(1, "special role");
        // "-" stands for no role and is also the column's default, so it is let through before the
        // lookup.
        if (words[0] != "-" && nMetaSpecTable::SpecialRoleOf(words[0]) < 0)
            FailAt(at.fFile, at.fLine, "unknown special role \"" + words[0] + "\"");
        break;
    case tCell::kTurnMode:
        expect(1, "turn mode");
        // Either "AA" or a single letter from A to H, upper case only.
        if (words[0] != "AA" && (words[0].size() != 1 || words[0][0] < 'A' || words[0][0] > 'H'))
            FailAt(at.fFile, at.fLine, "unknown turn mode \"" + words[0] + "\"");
        break;
    // The count is limited to kMaxCount. The type and arc are only checked to be single words, not
    // looked up in a list.
    case tCell::kWeapon:
        expect(3, "count type arc");
        CheckNumber(words[0], 0, kMaxCount, "weapon count", at);
        CheckWord(words[1], "weapon type", at);
        CheckWord(words[2], "arc", at);
        break;
    case tCell::kBay:
        expect(2, "count type");
        CheckNumber(words[0], 0, kMaxCount, "fighter count", at);
        CheckWord(words[1], "fighter type", at);
        break;
    case tCell::kGroup:
        expect(4, "number text text number");
        CheckNumber(words[0], kMin32, kMax32, title, at);
        CheckWord(words[1], title, at);
        CheckWord(words[2], title, at);
        CheckNumber(words[3], kMin32, kMax32, title, at);
        break;
    }
    std::string cell;
    // The value "2 X Y" of a weapon column becomes "2", tab, "X", tab, "Y", whatever the spacing
    // between the words was.
    for (const std::string& word : words)
        cell += (cell.empty() ? "" : "\t") + word;
    return cell;
}

// One ship or fighter as read. fCells maps a title to its checked, tab-joined cell, so a block may
// give its titles in any order. fLine is the opening line, used for errors that concern the block
// as a whole.
struct tBlock {
    bool fShip = true;
    int fLine = 0;
    std::string fName;
    std::map<std::string, std::string> fCells;
};

// Reads one file as a two-state machine: outside a block only an opening line is accepted, inside
// one only "title = value" or "end". The name sets belong to the caller and span all inputs, so a
// name repeated in another file is caught too.
void ReadBlocks(const tInput& input, std::vector<tBlock>& blocks, std::set<std::string>& shipNames,
                std::set<std::string>& fighterNames)
{
    bool in = false;
    for (const nTools::tLine& line : nTools::SplitLines(input.fText)) {
        if (nTools::IsComment(line.fText))
            continue;
        const tWhere at{input.fFile, line.fNumber};
        const std::string_view text = nPlatform::TrimBlanks(line.fText);
        if (!in) {
            const std::size_t blank = text.find(' ');
            const std::string_view kind = text.substr(0, blank);
            // Without a blank after the keyword the name is empty, which CheckWord rejects.
            const std::string name(blank == std::string_view::npos ? std::string_view{}
                                                                   : nPlatform::TrimBlanks(text.substr(blank)));
            if (kind != "campaign-ship" && kind != "campaign-fighter")
                FailAt(at.fFile, at.fLine, "expected \"campaign-ship <class>\" or \"campaign-fighter <name>\"");
            const bool ship = kind == "campaign-ship";
            CheckWord(name, ship ? "class name" : "fighter name", at);
            // insert reports false for a name already present. Ships and fighters have separate
            // sets, so a ship and a fighter may share a name.
            if (!(ship ? shipNames : fighterNames).insert(name).second)
                FailAt(at.fFile, at.fLine, std::string(kind) + " \"" + name + "\" given twice");
            blocks.push_back({ship, line.fNumber, name, {}});
            in = true;
            continue;
        }
        if (text == "end") {
            in = false;
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            FailAt(at.fFile, at.fLine, "expected \"title = value\" or \"end\"");
        // Split at the first "=", so a value may itself contain one.
        const std::string title(nPlatform::TrimBlanks(text.substr(0, equals)));
        const std::string_view value = nPlatform::TrimBlanks(text.substr(equals + 1));
        // The open block is the last one pushed; in is only true after a push, so back() is valid.
        tBlock& block = blocks.back();
        const std::vector<tColumn>& columns = block.fShip ? ShipColumns() : FighterColumns();
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const tColumn& c) {
            // "class" and "name" are refused as titles because Line takes them from the block's
            // opening line; a cell given here would otherwise be dropped without notice.
            return c.fTitle == title && title != "class" && title != "name";
        });
        if (column == columns.end())
            FailAt(at.fFile, at.fLine, "unknown title \"" + title + "\"");
        if (block.fCells.count(title) != 0)
            FailAt(at.fFile, at.fLine, "title \"" + title + "\" given twice");
        block.fCells[title] = Cell(*column, value, at);
    }
    // The input ended inside a block. The error points at the last line, as the missing "end" has
    // no line of its own.
    if (in)
        FailAt(input.fFile, static_cast<int>(nTools::SplitLines(input.fText).size()), "block without \"end\"");
}

// Builds the table line by walking the columns, not the block's cells, so each column yields its
// tokens whether or not the block gave it. The result has no newline.
std::string Line(const tBlock& block, const std::string& file)
{
    std::string line;
    for (const tColumn& column : block.fShip ? ShipColumns() : FighterColumns()) {
        std::string cell;
        if (column.fTitle == (block.fShip ? "class" : "name")) {
            cell = block.fName;
        } else if (const auto given = block.fCells.find(column.fTitle); given != block.fCells.end()) {
            cell = given->second;
        } else if (column.fDefault.empty()) {
            // Reached for race, class type and BPV of a ship and for race of a fighter: the
            // columns without a default that the opening line does not supply.
            FailAt(file, block.fLine,
                   std::string("a ") + (block.fShip ? "ship" : "fighter") + " needs " + column.fTitle);
        } else {
            cell = column.fDefault;
            // Default tokens are separated like typed ones: "0 - -" becomes three tab-separated
            // tokens.
            for (char& c : cell)
                if (c == ' ')
                    c = '\t';
        }
        line += (line.empty() ? "" : "\t") + cell;
    }
    return line;
}

// Two lines for the top of a table: the titles, then the column numbers from 1. These count
// columns, not tokens: weapon 2 is number 28 although its first token is the 30th.
std::string Headers(const std::vector<tColumn>& columns)
{
    std::string titles;
    std::string numbers;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        titles += (i > 0 ? "\t" : "") + columns[i].fTitle;
        numbers += (i > 0 ? "\t" : "") + std::to_string(i + 1);
    }
    return titles + "\n" + numbers + "\n";
}

// The row's serialized body as lower-case hex, two digits a byte, so 10 gives "0a". Equal text
// means that the rows serialize to equal bytes.
std::string Hex(const nDataStore::tStreamable& row)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(0, true);
    row.WriteBody(output);
    std::string text;
    // Two digits and the ending zero that snprintf writes.
    char digits[3];
    for (uint32_t i = 0; i < buffer.Size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", buffer.Data()[i]);
        text += digits;
    }
    return text;
}

}  // namespace

tCampaignTables GenerateCampaign(const std::vector<tInput>& inputs)
{
    tCampaignTables tables;
    tables.fShipTable = Headers(ShipColumns());
    tables.fFighterTable = Headers(FighterColumns());
    // Declared outside the loop so that duplicates are found across the input files, while blocks
    // starts empty for each file.
    std::set<std::string> shipNames;
    std::set<std::string> fighterNames;
    for (const tInput& input : inputs) {
        std::vector<tBlock> blocks;
        ReadBlocks(input, blocks, shipNames, fighterNames);
        for (const tBlock& block : blocks) {
            const std::string line = Line(block, input.fFile);
            if (line.size() > nMetaSpecTable::kMaxLineLength)
                FailAt(input.fFile, block.fLine, "the line is longer than the loader reads");
            // Read back as the loader reads it.
            if (block.fShip) {
                tSpecEntry row;
                std::string reason;
                // The name comparison catches a line that parses as a row but whose tokens have
                // shifted. The row itself is dropped; DumpCampaign parses the line again when it
                // needs it.
                if (nMetaSpecTable::ParseShipLine(nMetaSpecTable::FillEmptyFields(line), row, reason) !=
                        nMetaSpecTable::tShipLine::kRow ||
                    row.fClassName != block.fName)
                    FailAt(input.fFile, block.fLine, "the ship line does not read back: " + reason);
                tables.fShipLines.push_back(line);
                tables.fShipTable += line + "\n";
                // File and line are kept so that CheckCampaignClasses can still point at the block
                // after all inputs have been merged.
                tables.fShipClasses.push_back({block.fName, input.fFile, block.fLine});
            } else {
                tFighterSpecEntry row;
                std::string note;
                nMetaSpecTable::ParseFighterLine(nMetaSpecTable::FillEmptyFields(line), row, note);
                // For fighters the parser's complaint arrives in note, so any text there counts as
                // a failure.
                if (!note.empty() || row.fName != block.fName)
                    FailAt(input.fFile, block.fLine, "the fighter line does not read back: " + note);
                tables.fFighterLines.push_back(line);
                tables.fFighterTable += line + "\n";
            }
        }
    }
    return tables;
}

// One line of hex for each ship, an empty line, then one for each fighter, in input order. The
// parse results are not checked again, so the tables must come from GenerateCampaign, which has
// already accepted these lines.
std::string DumpCampaign(const tCampaignTables& tables)
{
    std::string text;
    for (const std::string& line : tables.fShipLines) {
        tSpecEntry row;
        std::string reason;
        nMetaSpecTable::ParseShipLine(nMetaSpecTable::FillEmptyFields(line), row, reason);
        text += Hex(row) + "\n";
    }
    text += "\n";
    for (const std::string& line : tables.fFighterLines) {
        tFighterSpecEntry row;
        std::string note;
        nMetaSpecTable::ParseFighterLine(nMetaSpecTable::FillEmptyFields(line), row, note);
        text += Hex(row) + "\n";
    }
    return text;
}

std::vector<std::string> BattleClassNames(const std::string& file, const std::string& text)
{
    tShipSpecManager table;
    table.ParseTableText(text, file, false);
    std::vector<std::string> names;
    for (int32_t n = 0; n < table.GetSpecCount(); ++n)
        if (const tShipSpecs* spec = table.GetSpecByIndex(n))
            names.emplace_back(spec->fClassName);
    // An empty list would make CheckCampaignClasses blame the first campaign ship for what is
    // really a bad battle table.
    if (names.empty())
        nTools::Fail(file + ": the battle table holds no class");
    return names;
}

// Works in one direction: each campaign ship must exist in the battle table, but battle classes
// without a campaign ship are fine. Names are compared exactly, including case, and the first
// unknown one ends the check. Fighters are not looked at.
void CheckCampaignClasses(const tCampaignTables& tables, const std::vector<std::string>& battleClasses)
{
    const std::set<std::string> known(battleClasses.begin(), battleClasses.end());
    for (const tCampaignClass& ship : tables.fShipClasses)
        if (known.count(ship.fName) == 0)
            FailAt(ship.fFile, ship.fLine, "campaign-ship \"" + ship.fName + "\" is no class of the battle table");
}

// Returns 0 on success and 2 for wrong usage; other errors leave through Fail or FailAt.
int RunCampaign(const std::vector<std::string>& args, std::ostream& out)
{
    bool dump = false;
    std::string root;
    std::string battle;
    std::vector<tInput> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--campaign")
            continue;
        if (args[i] == "--dump")
            dump = true;
        else if (args[i] == "--root" && i + 1 < args.size())
            root = args[++i];
        else if (args[i] == "--battle" && i + 1 < args.size())
            battle = args[++i];
        else
            inputs.push_back({args[i], nTools::ReadWholeFile(args[i])});
    }
    // The middle test demands exactly one of --dump and --root: it is true when both are given and
    // when neither is. --battle only goes with --root.
    if (inputs.empty() || dump == !root.empty() || (dump && !battle.empty())) {
        out << "usage: specgen --campaign <blocks.txt>... --root <data folder> [--battle <shiplist.txt>]\n"
               "       specgen --campaign --dump <blocks.txt>...\n";
        return 2;
    }
    const tCampaignTables tables = GenerateCampaign(inputs);
    // Done before anything is written, so a bad block or an unknown class leaves the existing
    // tables untouched.
    if (!battle.empty())
        CheckCampaignClasses(tables, BattleClassNames(battle, nTools::ReadWholeFile(battle)));
    // A dump only prints to out and touches no table on disk.
    if (dump) {
        out << DumpCampaign(tables);
        return 0;
    }
    const std::string ships = root + "/assets/specs/campaignships.txt";
    const std::string fighters = root + "/assets/specs/campaignfighters.txt";
    nTools::WriteOutput(fighters, tables.fFighterTable);
    nTools::WriteOutput(ships, tables.fShipTable);
    // The written files, read back whole.
    tMetaSpecLoader loader;
    // The line-by-line check never saw the header lines or the files. Comparing the row counts
    // shows that the loader took neither header line for a row and lost none of the real ones. By
    // now both files have been replaced, so a failure here leaves the new ones in place.
    if (!loader.LoadShipSpecs(ships) || !loader.LoadFighterSpecs(fighters) ||
        loader.GetShipSpecs().size() != tables.fShipLines.size() ||
        loader.GetFighterSpecs().size() != tables.fFighterLines.size())
        nTools::Fail("the campaign tables do not read back");
    out << "campaignships.txt: " << tables.fShipLines.size()
        << " classes\ncampaignfighters.txt: " << tables.fFighterLines.size() << " fighters\n";
    return 0;
}

}  // namespace nSpecgen
