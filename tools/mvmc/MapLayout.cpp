/*
 * Expands a short text layout of a hex map into the full settings tree of a map. ReadSourceFile
 * chooses by file extension between this expansion and the plain source reader. ReadLayout first
 * reads the layout's directives and character grids, then the classes file they name, then that
 * file's legends, which turn grid characters into class positions and costs. Each step needs the
 * one before it, and the target map is changed only after the checks have passed. Errors end the
 * run through nTools::Fail, with line and column where the layout is at fault.
 */
#include "tools/mvmc/MapLayout.h"

#include "Meta/Servers/Values/MapNames.h"
#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapPacker.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace nMvmc {

namespace {

// The character fields: their grid's name, their legend and class list.
struct tClassField {
    // Also the keyword that opens the grid in the layout.
    const char* fGrid;
    const char* fLegend;
    const char* fList;
};
// The order counts: ReadLegends takes entry 1 as the terrain, and ReadLayout uses positions 0 to 3
// as region, terrain, planet and base.
constexpr std::array<tClassField, 4> kClassFields = {{{"region", "Legend/Region", "Classes/Regions"},
                                                      {"terrain", "Legend/Terrain", "Classes/Terrain"},
                                                      {"planet", "Legend/Planet", "Classes/Planets"},
                                                      {"base", "Legend/Base", "Classes/Bases"}}};
// Grids without a legend: each hex is one digit, so its value is 0 to 9.
constexpr std::array<const char*, 2> kDigitFields = {"economic", "strength"};
// The cost of each terrain character. This section is spelled Impedance, while the cell's member
// is spelled Impedence; both are matched letter by letter.
constexpr const char* kImpedance = "Legend/Impedance";

// Does not return, so callers can use the checked value straight after the test.
[[noreturn]] void FailAtColumn(const std::string& file, int line, std::size_t column, const std::string& text)
{
    nTools::Fail(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + text);
}

// Tells the keywords that are followed by rows from those that stand on one line.
bool IsGridName(const std::string& word)
{
    for (const tClassField& field : kClassFields) {
        if (word == field.fGrid)
            return true;
    }
    for (const char* field : kDigitFields) {
        if (word == field)
            return true;
    }
    return false;
}

// A blank-separated word and the column it starts at (1-based).
struct tWord {
    std::string fText;
    std::size_t fColumn = 0;
};

// Keeps the columns so that a message can point at a word. "size  10 8", with two blanks after
// size, gives size at 1, 10 at 7 and 8 at 10; a tab counts as one column.
std::vector<tWord> Words(const std::string& line)
{
    std::vector<tWord> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        // False after trailing blanks, which would otherwise add an empty word.
        if (at > start)
            words.push_back({line.substr(start, at - start), start + 1});
    }
    return words;
}

bool IsNameCharacter(char c)
{
    // Plain ranges, so the answer does not depend on the locale, and bytes outside ASCII are
    // refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A character's class position (or digit) per field, and the terrain's costs.
struct tLegends {
    // In the order of kClassFields.
    std::array<std::map<char, int32_t>, kClassFields.size()> fClasses;
    // Holds the cost as finished text, ready to be copied into each cell of that terrain.
    std::map<char, std::string> fImpedance;
};

// The legend's single-character entries, each naming a class of its list.
std::map<char, int32_t> ReadLegend(tGFSection& classes, const tClassField& field, const std::string& file)
{
    tGFSection* legend = classes.FindSection(field.fLegend);
    if (legend == nullptr)
        nTools::Fail(file + ": \"" + field.fLegend + "\": the legend is missing");
    // The position of a name in this list is the number the cells will store, so the list's order
    // is part of the map's data.
    const std::vector<std::string> names = nMapFile::ReadNameList(classes.FindSection(field.fList));
    std::map<char, int32_t> characters;
    for (tGFEntry* entry = legend->FirstEntry(); entry != nullptr; entry = entry->NextEntry()) {
        const std::string item = std::string(field.fLegend) + "/" + entry->GetName();
        // Measured in bytes, so a character that takes several bytes in UTF-8 is refused too. The
        // grids are read byte by byte as well.
        if (entry->GetName().size() != 1)
            nTools::Fail(file + ": \"" + item + "\": a legend names single characters");
        std::size_t position = 0;
        // The first match wins if the list holds a name twice; running off the end means that the
        // class is unknown.
        while (position < names.size() && names[position] != entry->GetValue())
            ++position;
        if (position == names.size())
            nTools::Fail(file + ": \"" + item + "\": \"" + entry->GetValue() + "\" is no class of \"" + field.fList +
                         "\"");
        characters[entry->GetName()[0]] = static_cast<int32_t>(position);
    }
    return characters;
}

tLegends ReadLegends(tGFSection& classes, const std::string& file)
{
    tLegends legends;
    for (std::size_t i = 0; i < kClassFields.size(); ++i)
        legends.fClasses[i] = ReadLegend(classes, kClassFields[i], file);
    tGFSection* costs = classes.FindSection(kImpedance);
    if (costs == nullptr)
        nTools::Fail(file + ": \"" + kImpedance + "\": the legend is missing");
    // Goes by the terrain legend, so each character that may appear in the terrain grid has a cost
    // afterwards. A cost for some other character is not looked at.
    for (const auto& [character, position] : legends.fClasses[1]) {
        const std::string item = std::string(kImpedance) + "/" + character;
        const tGFEntry* entry = costs->FindEntry(std::string(1, character));
        const std::string text = entry != nullptr ? entry->GetValue() : std::string();
        float cost = 0;
        // Independent of the locale. The test of end refuses text with a tail, such as "1.5x", and
        // isfinite is needed because from_chars also accepts "inf" and "nan". A missing entry
        // gives empty text and fails as well.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cost);
        if (entry == nullptr || error != std::errc() || end != text.data() + text.size() || !std::isfinite(cost) ||
            cost < 0)
            nTools::Fail(file + ": \"" + item + "\": the terrain character needs a cost of 0 or more");
        // Six decimals, as the map reader writes its reals.
        char digits[64];
        // A cost of 1.5 becomes "1.500000". The largest float has 39 digits before the point, so
        // 46 characters are the most and the buffer holds them.
        const auto written = std::to_chars(digits, digits + sizeof digits, cost, std::chars_format::fixed, 6);
        legends.fImpedance[character] = std::string(digits, written.ptr);
    }
    return legends;
}

// A declaration the expansion fills: its name, its type and whether it is a list.
struct tMember {
    const char* fName;
    const char* fType;
    // Matches a declaration whose range starts with "array".
    bool fList;
};
struct tShape {
    const char* fSection;
    std::vector<tMember> fMembers;
};
// These names and types are compared exactly and in this order. A change to the members ReadLayout
// writes has to be made here too.
const std::array<tShape, 3> kShapes = {{
    {"Declare", {{"Name", "string", false}, {"Galaxy", "Galaxy", false}}},
    {"Classes/Galaxy", {{"Width", "int", false}, {"Height", "int", false}, {"Cells", "Cell", true}}},
    {"Classes/Cell",
     {{"Economic", "int", false},
      {"Strength", "int", false},
      {"Impedence", "float", false},
      {"Region", "index", false},
      {"Terrain", "index", false},
      {"Planet", "index", false},
      {"Base", "index", false}}},
}};

// The declarations are those the expansion fills, in its order: a member more or less
// would be dropped from the packed map or refused there.
void CheckShape(tGFSection& classes, const tShape& shape, const std::string& file)
{
    // The expected list for the message, for example "Name (string), Galaxy (Galaxy)".
    std::string wanted;
    for (const tMember& member : shape.fMembers)
        wanted += std::string(wanted.empty() ? "" : ", ") + member.fName + " (" + member.fType +
                  (member.fList ? " list)" : ")");
    // Does not come back, so the code after a call may rely on the condition just tested.
    const auto refuse = [&] {
        nTools::Fail(file + ": \"" + shape.fSection + "\": the declarations are " + wanted + ", in this order");
    };
    tGFSection* section = classes.FindSection(shape.fSection);
    if (section == nullptr)
        refuse();
    // Walks the declarations in the file and the expected members side by side; the first
    // difference in name, type or kind refuses the section.
    tGFSection* declaration = section->FirstSection();
    for (const tMember& member : shape.fMembers) {
        if (declaration == nullptr || declaration->GetName() != member.fName ||
            tDataFactory::EntryText(declaration, "type") != member.fType)
            refuse();
        const std::string range = tDataFactory::EntryText(declaration, "range");
        // Only the part before the colon counts, so "array:80" is a list. Without a colon the
        // whole text is compared, and a missing range has to mean a single value.
        if ((range.substr(0, range.find(':')) == "array") != member.fList)
            refuse();
        declaration = declaration->NextSection();
    }
    // A declaration left over after the last expected one is one too many.
    if (declaration != nullptr)
        refuse();
}

// The classes text, read as settings text and checked.
void ReadClasses(const std::string& bytes, const std::string& file, tGFSection& classes)
{
    if (bytes.size() > kMaxLayoutBytes)
        nTools::Fail(file + ": the classes file is longer than " + std::to_string(kMaxLayoutBytes) + " bytes");
    std::istringstream input(bytes);
    tGFReadReport report;
    classes.Read(&input, &report);
    // Only the first problem is reported, at its line in the classes file.
    if (!report.empty())
        nTools::FailAt(file, static_cast<int>(report.front().fLine), report.front().fReason);
    for (const char* name : {"Version", "Classes", "Declare"}) {
        if (tDataFactory::ChildSection(&classes, name) == nullptr)
            nTools::Fail(file + ": \"" + name + "\": the section is missing");
    }
    // ReadLayout adds this section itself, so the classes file must not bring its own.
    if (tDataFactory::ChildSection(&classes, "Objects") != nullptr)
        nTools::Fail(file + ": \"Objects\": the layout gives the objects");
    for (const tShape& shape : kShapes)
        CheckShape(classes, shape, file);
}

// The layout's lines read into its directives and grids.
class tLayoutReader {
public:
    // Does the whole reading, so an object that exists has its directives and all six grids. They
    // may come in any order, except that the size must stand before the first grid.
    tLayoutReader(const std::string& bytes, const std::string& file) : fFile(file)
    {
        if (bytes.size() > kMaxLayoutBytes)
            nTools::Fail(file + ": the layout is longer than " + std::to_string(kMaxLayoutBytes) + " bytes");
        fLines = nTools::SplitLines(bytes);
        for (const nTools::tLine& line : fLines) {
            // Checked before the line is taken apart; the column points at the first character
            // over the limit.
            if (line.fText.size() > kMaxLayoutLine)
                FailAtColumn(fFile, line.fNumber, kMaxLayoutLine + 1,
                             "a line is at most " + std::to_string(kMaxLayoutLine) + " characters");
        }
        // The line after the last one, where things missing from the file are reported; an empty
        // file gives 1.
        fEndLine = fLines.empty() ? 1 : fLines.back().fNumber + 1;
        std::size_t at = 0;
        // ReadItem returns the index of the next unread line, which lets a grid take its rows
        // along.
        while (at < fLines.size())
            at = ReadItem(at);
        for (const char* directive : {"name", "size", "include"}) {
            if (fSeen.count(directive) == 0)
                FailAtColumn(fFile, fEndLine, 1, "the \"" + std::string(directive) + "\" line is missing");
        }
        for (const tClassField& field : kClassFields)
            Require(field.fGrid);
        for (const char* field : kDigitFields)
            Require(field);
    }

    std::string fName;
    // 0 means that no size line has been read yet; Side never gives 0.
    int fWidth = 0;
    int fHeight = 0;
    std::string fInclude;
    // Per field its rows and their line numbers.
    std::map<std::string, std::vector<std::string>> fGrids;
    // Runs parallel to fGrids, so an error found later in a grid can still name its line.
    std::map<std::string, std::vector<int>> fRowLines;

private:
    void Require(const std::string& grid) const
    {
        if (fGrids.count(grid) == 0)
            FailAtColumn(fFile, fEndLine, 1, "the " + grid + " grid is missing");
    }

    // One directive or grid from line at; the index after it.
    std::size_t ReadItem(std::size_t at)
    {
        const nTools::tLine& line = fLines[at];
        // A comment needs its # in the first column. Grid rows do not pass through here, so a # at
        // the start of a row is a map character.
        if (line.fText.empty() || line.fText[0] == '#' || Words(line.fText).empty())
            return at + 1;
        const std::vector<tWord> words = Words(line.fText);
        const tWord& keyword = words[0];
        // Covers grids as well as directives, since both are recorded in fSeen.
        if (fSeen.count(keyword.fText) != 0)
            FailAtColumn(fFile, line.fNumber, keyword.fColumn, "a second \"" + keyword.fText + "\"");
        if (IsGridName(keyword.fText))
            return ReadGrid(at, words);
        // The expected number includes the keyword. The column is that of the last word present
        // when there are too few, and of the last expected word when there are too many: "size 10
        // 8 9" points at the 8.
        const auto count = [&](std::size_t expected) {
            if (words.size() != expected)
                FailAtColumn(fFile, line.fNumber, words[std::min(words.size(), expected) - 1].fColumn,
                             "\"" + keyword.fText + "\" takes " + std::to_string(expected - 1) +
                                 (expected == 2 ? " word" : " words"));
        };
        if (keyword.fText == "name") {
            count(2);
            for (std::size_t i = 0; i < words[1].fText.size(); ++i) {
                // The column moves along the word to the character that is refused.
                if (!IsNameCharacter(words[1].fText[i]))
                    FailAtColumn(fFile, line.fNumber, words[1].fColumn + i,
                                 "a map name holds letters, digits, '_', '-' and '.'");
            }
            fName = words[1].fText;
        } else if (keyword.fText == "size") {
            count(3);
            fWidth = Side(words[1], line.fNumber);
            fHeight = Side(words[2], line.fNumber);
        } else if (keyword.fText == "include") {
            count(2);
            const std::string& name = words[1].fText;
            // ReadSourceFile joins this name to the layout's folder, so separators, a colon and
            // the dot names are refused on each platform alike, and the file is looked for in that
            // folder itself.
            if (name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
                FailAtColumn(fFile, line.fNumber, words[1].fColumn, "the classes file is a bare file name");
            fInclude = name;
        } else {
            FailAtColumn(fFile, line.fNumber, keyword.fColumn,
                         "\"" + keyword.fText +
                             "\" is none of name, size, include, region, terrain, planet, base, economic, strength");
        }
        fSeen.insert({keyword.fText, line.fNumber});
        return at + 1;
    }

    int Side(const tWord& word, int line) const
    {
        int value = 0;
        const char* end = word.fText.data() + word.fText.size();
        const auto [at, error] = std::from_chars(word.fText.data(), end, value);
        // Covers a number too large for an int, which from_chars reports as an error, and a tail
        // such as "10x".
        if (error != std::errc() || at != end || value < 1 || value > kMaxLayoutSide)
            FailAtColumn(fFile, line, word.fColumn,
                         "a side is a whole number of 1 to " + std::to_string(kMaxLayoutSide) + " hexes");
        return value;
    }

    std::size_t ReadGrid(std::size_t at, const std::vector<tWord>& words)
    {
        const nTools::tLine& line = fLines[at];
        const std::string& field = words[0].fText;
        if (words.size() != 1)
            FailAtColumn(fFile, line.fNumber, words[1].fColumn, "a grid's line names its field alone");
        // Without the size it is not known how many lines belong to the grid.
        if (fWidth == 0)
            FailAtColumn(fFile, line.fNumber, 1, "the \"size\" line comes before the grids");
        fSeen.insert({field, line.fNumber});
        std::vector<std::string>& rows = fGrids[field];
        std::vector<int>& numbers = fRowLines[field];
        // The next fHeight lines are rows whatever they hold: a blank line or a comment among them
        // is measured as a row too.
        for (int row = 0; row < fHeight; ++row) {
            const std::size_t index = at + 1 + static_cast<std::size_t>(row);
            if (index >= fLines.size())
                FailAtColumn(fFile, fEndLine, 1,
                             "the " + field + " grid has " + std::to_string(row) + " rows of " +
                                 std::to_string(fHeight));
            const nTools::tLine& rowLine = fLines[index];
            const std::size_t width = static_cast<std::size_t>(fWidth);
            // Points at the first character missing or left over: with a width of 10, a row of 8
            // gives column 9 and a row of 12 gives column 11.
            if (rowLine.fText.size() != width)
                FailAtColumn(fFile, rowLine.fNumber, std::min(rowLine.fText.size(), width) + 1,
                             "the row is " + std::to_string(rowLine.fText.size()) + " characters, the map " +
                                 std::to_string(fWidth) + " hexes wide");
            rows.push_back(rowLine.fText);
            numbers.push_back(rowLine.fNumber);
        }
        // Past the keyword and its rows: a grid at index 5 with a height of 8 continues at 14.
        return at + 1 + static_cast<std::size_t>(fHeight);
    }

    // A reference, so the caller's file name must outlive the reader.
    const std::string& fFile;
    std::vector<nTools::tLine> fLines;
    std::map<std::string, int> fSeen;
    int fEndLine = 1;
};

// The value of each hex of a grid, row by row, checked against its characters.
std::vector<int32_t> GridValues(const tLayoutReader& layout, const std::string& field,
                                const std::map<char, int32_t>* legend, const std::string& file)
{
    // Filled row after row, so the hex at a column and row lies at row * width + column: column 9
    // of row 7 in a map 10 wide is number 79.
    std::vector<int32_t> values;
    const std::vector<std::string>& rows = layout.fGrids.at(field);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            const char c = rows[row][column];
            // No legend means a grid of digits, where each character is its own value.
            if (legend == nullptr) {
                if (c < '0' || c > '9')
                    FailAtColumn(file, layout.fRowLines.at(field)[row], column + 1,
                                 "the " + field + " grid holds digits");
                values.push_back(c - '0');
                continue;
            }
            const auto found = legend->find(c);
            if (found == legend->end())
                FailAtColumn(file, layout.fRowLines.at(field)[row], column + 1,
                             "'" + std::string(1, c) + "' is not in the " + field + " legend");
            values.push_back(found->second);
        }
    }
    return values;
}

}  // namespace

void ReadLayout(const std::string& bytes, const std::string& file, const tIncludeReader& include, tDataFactory& map)
{
    const tLayoutReader layout(bytes, file);
    tGFSection classes;
    // Problems in the classes file are reported under the name the layout gives it, not under the
    // layout's own.
    ReadClasses(include(layout.fInclude), layout.fInclude, classes);
    const tLegends legends = ReadLegends(classes, layout.fInclude);

    std::array<std::vector<int32_t>, kClassFields.size()> positions;
    for (std::size_t i = 0; i < kClassFields.size(); ++i)
        positions[i] = GridValues(layout, kClassFields[i].fGrid, &legends.fClasses[i], file);
    const std::vector<int32_t> economic = GridValues(layout, "economic", nullptr, file);
    const std::vector<int32_t> strength = GridValues(layout, "strength", nullptr, file);
    // The terrain's characters again, for their costs.
    std::vector<char> terrain;
    // Rows are joined in the same order as in GridValues, so terrain[i] and the other lists speak
    // of the same hex.
    for (const std::string& row : layout.fGrids.at("terrain"))
        terrain.insert(terrain.end(), row.begin(), row.end());

    // The legends serve the expansion only. They go after ReadLegends has used them and before the
    // contents are copied into the map.
    classes.RemoveSection("Legend");
    // The map is first touched here, so a layout refused by the checks above leaves it as it was.
    map.Clear();
    map.CopyContents(classes);
    tGFSection* objects = map.AddSection("Objects");
    objects->AddEntry("Name", layout.fName, tGFEntry::kString);
    tGFSection* galaxy = objects->AddSection("Galaxy");
    galaxy->AddEntry("Width", std::to_string(layout.fWidth), tGFEntry::kInteger);
    galaxy->AddEntry("Height", std::to_string(layout.fHeight), tGFEntry::kInteger);
    tGFSection* cells = galaxy->AddSection("Cells");
    // The cell's members in the order the map reader writes them.
    for (std::size_t i = 0; i < economic.size(); ++i) {
        // Sections are named "0", "1" and so on, row by row, so the name alone gives the hex's
        // place once the width is known.
        tGFSection* cell = cells->AddSection(std::to_string(i));
        cell->AddEntry("Economic", std::to_string(economic[i]), tGFEntry::kInteger);
        cell->AddEntry("Strength", std::to_string(strength[i]), tGFEntry::kInteger);
        // The lookup finds an entry for each hex: GridValues accepted only characters of the
        // terrain legend, and ReadLegends required a cost for each of those.
        cell->AddEntry("Impedence", legends.fImpedance.at(terrain[i]), tGFEntry::kReal);
        // The numbers 0 to 3 in this and the next lines follow the order of kClassFields.
        cell->AddEntry("Region", std::to_string(positions[0][i]), tGFEntry::kInteger);
        cell->AddEntry("Terrain", std::to_string(positions[1][i]), tGFEntry::kInteger);
        cell->AddEntry("Planet", std::to_string(positions[2][i]), tGFEntry::kInteger);
        cell->AddEntry("Base", std::to_string(positions[3][i]), tGFEntry::kInteger);
    }
    // Runs last, when both the copied sections and the new objects are in place.
    map.FindTopSections();
}

bool IsLayoutFile(const std::string& path)
{
    // Compared exactly, so "A.LAYOUT" does not count, nor does a file named just ".layout", which
    // has no extension by the library's rule.
    return std::filesystem::path(path).extension() == ".layout";
}

void ReadSourceFile(const std::string& path, tDataFactory& map)
{
    const std::string bytes = nTools::ReadWholeFile(path);
    // A file with another extension is taken as full map source and needs no second file.
    if (!IsLayoutFile(path)) {
        ReadSource(bytes, path, map);
        return;
    }
    // Empty for a bare file name; the include is then looked for in the current directory, where
    // the layout was found too.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    ReadLayout(
        bytes, path, [&](const std::string& name) { return nTools::ReadWholeFile((folder / name).string()); }, map);
}

}  // namespace nMvmc
