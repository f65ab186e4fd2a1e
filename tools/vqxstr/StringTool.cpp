/*
 * Converts UTF-8 text into the string tables and settings files the game reads, and dumps a
 * finished table. A table goes through ParseTable, which checks each line, and then EncodeTable,
 * which writes UTF-16 without further checks and so depends on that order. EncodeCp1252 is a
 * separate path that changes only the character coding. Dump loads a table through the engine's
 * own tStrMgrCore, so it shows what that class makes of the file.
 */
#include "tools/vqxstr/StringTool.h"

#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/Base/String/Cp1252.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace nVqxStr {
namespace {

// Counted in UTF-16 units. The message in ParseTable spells the limit out as 128, so the two must
// change together.
constexpr size_t kMaxTag = static_cast<size_t>(tStrMgrCore::kMaxTagLength);
// The UI string loader keeps at most this many characters of a text, and one byte of
// each tag character.
constexpr size_t kMaxUiText = 2047;

// The view points into text, which must outlive it. A mark left in place would become the first
// character of the first tag.
std::string_view WithoutByteOrderMark(const std::string& text)
{
    std::string_view view(text);
    if (view.starts_with("\xEF\xBB\xBF"))
        view.remove_prefix(3);
    return view;
}

// '|' is 0x007C: 00 7C in big-endian order, 7C 00 otherwise.
void PutUnit(std::string& out, char16_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
        out.push_back(high);
        out.push_back(low);
    } else {
        out.push_back(low);
        out.push_back(high);
    }
}

void PutText(std::string& out, std::u32string_view text, bool bigEndian)
{
    for (char32_t c : text) {
        if (c >= 0x10000) {
            // Characters above U+FFFF need a surrogate pair. For U+1F600, v is 0xF600, which
            // splits into 0x3D and 0x200 and gives D83D DE00.
            const char32_t v = c - 0x10000;
            PutUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)), bigEndian);
            PutUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)), bigEndian);
        } else {
            PutUnit(out, static_cast<char16_t>(c), bigEndian);
        }
    }
}

// Counts the units PutText will write, so the length limits apply to the encoded form: U+1F600
// counts as 2.
size_t Units(std::u32string_view text)
{
    size_t units = 0;
    for (char32_t c : text)
        units += c >= 0x10000 ? 2 : 1;
    return units;
}

}  // namespace

// Keeps the records in file order, because a line with an empty tag is a variant of the tagged
// line above it.
std::vector<tRecord> ParseTable(const std::string& text, const std::string& file, bool bigEndianForm)
{
    std::vector<tRecord> records;
    bool tagged = false;
    for (const nTools::tLine& line : nTools::SplitLines(WithoutByteOrderMark(text))) {
        if (nTools::IsComment(line.fText))
            continue;
        // Only the first tab separates; later ones stay in the text.
        const size_t tab = line.fText.find('\t');
        if (tab == std::string::npos)
            nTools::FailAt(file, line.fNumber, "expected \"tag<TAB>text\" or \"<TAB>text\"");
        tRecord record;
        record.fLine = line.fNumber;
        record.fTag = nTools::DecodeUtf8(std::string_view(line.fText).substr(0, tab), file, line.fNumber);
        record.fText = nTools::DecodeUtf8(std::string_view(line.fText).substr(tab + 1), file, line.fNumber);
        // EncodeTable puts '|' on both sides of the tag, so one inside would end it early.
        if (record.fTag.find(U'|') != std::u32string::npos)
            nTools::FailAt(file, line.fNumber, "a tag may not hold '|'");
        if (Units(record.fTag) > kMaxTag)
            nTools::FailAt(file, line.fNumber, "a tag is at most 128 characters");
        if (record.fText.find(U'\uFFFF') != std::u32string::npos)
            nTools::FailAt(file, line.fNumber, "a text may not hold U+FFFF, the table's end mark");
        if (record.fTag.empty() && bigEndianForm)
            nTools::FailAt(file, line.fNumber, "the UI string file has no variants");
        // Has to be tested before tagged is updated below, or a leading variant would not be
        // caught.
        if (record.fTag.empty() && !tagged)
            nTools::FailAt(file, line.fNumber, "a variant needs a tagged line above it");
        if (bigEndianForm) {
            for (char32_t c : record.fTag) {
                // The UI loader keeps one byte of each tag character, so anything above 0xFF would
                // be cut.
                if (c > 0xFF)
                    nTools::FailAt(file, line.fNumber, "a tag of the UI string file is Latin-1 only");
            }
            if (Units(record.fText) > kMaxUiText)
                nTools::FailAt(file, line.fNumber, "a text of the UI string file is at most 2047 characters");
        }
        tagged = tagged || !record.fTag.empty();
        records.push_back(std::move(record));
    }
    return records;
}

// Writes a byte order mark, then |tag|text and CR LF for each record. A variant starts with "||",
// and an empty list yields just the two bytes of the mark.
std::string EncodeTable(const std::vector<tRecord>& records, bool bigEndian)
{
    std::string out;
    PutUnit(out, 0xFEFF, bigEndian);
    for (const tRecord& record : records) {
        PutUnit(out, u'|', bigEndian);
        PutText(out, record.fTag, bigEndian);
        PutUnit(out, u'|', bigEndian);
        PutText(out, record.fText, bigEndian);
        PutUnit(out, u'\r', bigEndian);
        PutUnit(out, u'\n', bigEndian);
    }
    return out;
}

std::string EncodeCp1252(const std::string& text, const std::string& file)
{
    std::string out;
    const std::string_view body = WithoutByteOrderMark(text);
    // Line by line, so that an error names its line; the line ends are copied as found.
    size_t start = 0;
    int line = 1;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        // Steps past the line feed so that it is copied with its line; a last line without one
        // ends at the end of the text.
        end = end == std::string_view::npos ? body.size() : end + 1;
        for (char32_t c : nTools::DecodeUtf8(body.substr(start, end - start), file, line)) {
            // The range test comes before the cast, which would otherwise turn U+10041 into 'A'.
            const unsigned char byte = c <= 0xFFFF ? NarrowCp1252(static_cast<char16_t>(c)) : '?';
            // Widening the byte again must give back the same character. This tells a real '?'
            // from one that replaces a character the code page lacks.
            if (c > 0xFFFF || WidenCp1252(byte) != c) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                nTools::FailAt(file, line, std::string("character ") + code + " is not in Windows-1252");
            }
            out.push_back(static_cast<char>(byte));
        }
        start = end;
        ++line;
    }
    return out;
}

std::string Dump(const std::string& table, bool bigEndian)
{
    tStrMgrCore strings;
    const std::string path = std::filesystem::absolute(table).string();
    if (!strings.mLoadFile(path.c_str(), bigEndian))
        nTools::Fail(table + ": cannot be read");
    std::ostringstream out;
    // Entries are numbered from 1, so the count itself is a valid index.
    for (int32_t i = 1; i <= strings.mGetEntryCount(); ++i) {
        const tString& text = strings.mGetString(i);
        std::u32string characters;
        for (int32_t k = 0; k < text.mLength(); ++k) {
            const char16_t unit = text[k];
            // Joins a surrogate pair into one character; the length test keeps text[k + 1] inside
            // the string. A surrogate without its partner is passed on as it is.
            if (unit >= 0xD800 && unit < 0xDC00 && k + 1 < text.mLength() && text[k + 1] >= 0xDC00 &&
                text[k + 1] < 0xE000) {
                // Reverses PutText: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[k + 1] - 0xDC00));
                ++k;
            } else {
                characters.push_back(unit);
            }
        }
        out << i << '\t' << strings.mGetVariantCount(i) << '\t' << nTools::EncodeUtf8(characters) << '\n';
    }
    return out.str();
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() >= 2 && args[0] == "--dump") {
        // Three arguments without --be in the middle fall through to the usage text.
        const bool bigEndian = args.size() == 3 && args[1] == "--be";
        if (args.size() == 2 || bigEndian) {
            out << Dump(args.back(), bigEndian);
            return 0;
        }
    }
    if (args.size() == 3 && args[0] == "--1252") {
        nTools::WriteOutput(args[2], EncodeCp1252(nTools::ReadWholeFile(args[1]), args[1]));
        return 0;
    }
    const bool bigEndian = args.size() == 3 && args[0] == "--be";
    // With no arguments the size test already decides, so args[0] is not touched. Two arguments
    // starting with an option, such as --be and one file, also get the usage text.
    if ((args.size() != 2 && !bigEndian) || (!bigEndian && args[0].starts_with("--"))) {
        out << "usage: vqxstr [--be] <in.txt> <out.txt>\n"
               "       vqxstr --1252 <in.ini> <out.ini>\n"
               "       vqxstr --dump [--be] <table>\n";
        return 2;
    }
    // Counting from the end finds the input both with and without --be.
    const std::string& input = args[args.size() - 2];
    const std::vector<tRecord> records = ParseTable(nTools::ReadWholeFile(input), input, bigEndian);
    nTools::WriteOutput(args.back(), EncodeTable(records, bigEndian));
    return 0;
}

}  // namespace nVqxStr
