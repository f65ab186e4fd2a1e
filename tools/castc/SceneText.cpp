/*
 * Turns scene text into a flat list of records. A reader goes through the lines, follows includes
 * by calling itself one level deeper, and sorts each line into a new record, an attribute of the
 * latest record or a line of its script. Its state lives on across included files, so the order of
 * lines alone decides where each one belongs. The word splitter and QuoteWord are a pair: what the
 * one writes, the other reads back.
 */
#include "tools/castc/SceneText.h"

#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace nCastc {

namespace {

// The table is searched from the front in both directions. Kind 3 has two words, so WordOfKind(3)
// gives "group", the earlier one, and the order of those two rows matters.
struct tKindWord {
    const char* fWord;
    uint16_t fKind;
};

// The words of the kinds with a class; "scene" is a group that objects are placed in.
constexpr tKindWord kKindWords[] = {
    {"sprite", 1},         {"group", 3},      {"scene", 3},        {"sound", 4},   {"palette", 5},
    {"pushbutton", 8},     {"textedit", 9},   {"valuebutton", 10}, {"slider", 11}, {"browser", 12},
    {"bound", 13},         {"scrollbox", 15}, {"navigator", 16},   {"radio", 17},  {"pushrect", 18},
    {"statictext", 21},    {"sequence", 22},  {"textbutton", 23},  {"table", 24},  {"genericrect", 25},
    {"genericbitmap", 26},
};

// The top file has depth 0 and depth 16 is still read. This limit is also what stops a file that
// includes itself.
constexpr int kIncludeDepth = 16;

// Gives -1 for any other character, so the caller can test a digit before using it.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsCommentLine(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos || text[first] == '#';
}

// One reader serves the top file and everything it includes. An included file can therefore add
// attributes to the record begun before the include line, and a scene begun there stays current
// after it.
class tReader {
public:
    std::vector<tRecordText> fRecords;

    // The include line is passed as from, and is null only for the top file. It must be set for
    // deeper calls, since the depth check reports through it.
    void mReadFile(const std::string& path, const tSceneLine* from, int depth)
    {
        if (depth > kIncludeDepth)
            from->mFail("includes nest deeper than " + std::to_string(kIncludeDepth) + " files");
        std::string text;
        try {
            text = nTools::ReadWholeFile(path);
        } catch (const nTools::tToolError&) {
            // With no include line to blame, the original error, which names the file, goes on
            // unchanged.
            if (from == nullptr)
                throw;
            from->mFail("cannot read the included file " + path);
        }
        mReadText(text, path, depth);
    }

    void mReadText(const std::string& text, const std::string& file, int depth)
    {
        for (const nTools::tLine& line : nTools::SplitLines(text)) {
            tSceneLine scene{file, line.fNumber, line.fText, {}};
            // Comes before the comment check and the splitting, so script lines stay raw: blank
            // lines, '#' lines and even a line reading "include x" belong to the script.
            if (fInScript) {
                if (IsEndScript(line.fText))
                    fInScript = false;
                else
                    fRecords.back().fScript.push_back(std::move(scene));
                continue;
            }
            // What passes has a first character other than a blank or '#', so the splitter gives
            // at least one word and mLine can read the first without a check.
            if (IsCommentLine(line.fText))
                continue;
            scene.fWords = SplitSceneWords(line.fText, file, line.fNumber);
            mLine(std::move(scene), depth);
        }
        // Judged only at the end of the top file, because a script begun in an included file may
        // be closed by a later line of the file including it.
        if (fInScript && depth == 0)
            FailAtScript();
    }

    void mLine(tSceneLine line, int depth)
    {
        // Refers into line, so it must not be used once line has been moved away.
        const std::string& head = line.fWords[0];
        if (head == "include") {
            if (line.fWords.size() != 2)
                line.mFail("include takes one file name");
            // Names are relative to the including file and not to the working folder: "ui/a.scene"
            // including "b.scene" reads "ui/b.scene".
            const std::filesystem::path base = std::filesystem::path(line.fFile).parent_path();
            mReadFile((base / line.fWords[1]).string(), &line, depth + 1);
            return;
        }
        if (head == "record" || KindOfWord(head) != 0) {
            mRecord(std::move(line));
            return;
        }
        if (fRecords.empty())
            line.mFail("'" + head + "' outside a record");
        if (head == "script") {
            if (line.fWords.size() != 1)
                line.mFail("script takes nothing after it");
            // Line numbers start at 1, so 0 means no script yet. This catches a second script even
            // when the first was empty.
            if (fRecords.back().fScriptLine != 0)
                line.mFail("a second script for '" + fRecords.back().fName + "'");
            fRecords.back().fScriptLine = line.fLine;
            // Kept so that a missing endscript is reported where the script began, not at the end
            // of the text.
            fScriptStart = line;
            fInScript = true;
            return;
        }
        fRecords.back().fAttributes.push_back(std::move(line));
    }

    void mRecord(tSceneLine line)
    {
        tRecordText record;
        size_t at = 1;
        if (line.fWords[0] == "record") {
            if (line.fWords.size() < 2)
                line.mFail("record needs its kind");
            record.fKind =
                static_cast<uint16_t>(nTools::ParseNumber(line.fWords[1], 0, 65535, "kind", line.fFile, line.fLine));
            // The numeric form is only for kinds outside the table: "record 3" fails and names
            // 'group'.
            if (!WordOfKind(record.fKind).empty())
                line.mFail("kind " + line.fWords[1] + " has a class: write '" + WordOfKind(record.fKind) + "'");
            record.fRaw = true;
            at = 2;
        } else {
            record.fKind = KindOfWord(line.fWords[0]);
            record.fScene = line.fWords[0] == "scene";
            if (line.fWords.size() < 2)
                line.mFail(line.fWords[0] + " needs a name");
            record.fName = line.fWords[1];
            at = 2;
        }
        // Either nothing or exactly two words may follow. For "bound Box id 2", at is 2 and 2 + 2
        // equals the four words.
        if (at < line.fWords.size()) {
            if (line.fWords[at] != "id" || at + 2 != line.fWords.size())
                line.mFail("after the name only 'id <number>' may follow");
            // The range starts at 1 because a stored 0 means that no id was stated.
            record.fStatedId = nTools::ParseNumber(line.fWords[at + 1], 1, 0xFFFFFFFF, "id", line.fFile, line.fLine);
        }
        // The scene is about to be appended, so the present size is its index. Objects take the
        // index of the latest scene, or -1 before the first; the scene itself gets -1, as it lies
        // in none.
        if (record.fScene)
            fScene = static_cast<int>(fRecords.size());
        record.fSceneIndex = record.fScene ? -1 : fScene;
        record.fHead = std::move(line);
        fRecords.push_back(std::move(record));
    }

    // Blanks around the word are ignored, but anything else on the line makes it an ordinary
    // script line.
    static bool IsEndScript(const std::string& text)
    {
        const size_t first = text.find_first_not_of(" \t");
        const size_t last = text.find_last_not_of(" \t");
        return first != std::string::npos && text.substr(first, last - first + 1) == "endscript";
    }

    [[noreturn]] void FailAtScript() const { fScriptStart.mFail("script without endscript"); }

private:
    bool fInScript = false;
    tSceneLine fScriptStart;
    int fScene = -1;
};

}  // namespace

void tSceneLine::mFail(const std::string& text) const
{
    nTools::FailAt(fFile, fLine, text);
}

uint16_t KindOfWord(const std::string& word)
{
    for (const tKindWord& entry : kKindWords) {
        if (word == entry.fWord)
            return entry.fKind;
    }
    return 0;
}

std::string WordOfKind(uint16_t kind)
{
    for (const tKindWord& entry : kKindWords) {
        if (entry.fKind == kind)
            return entry.fWord;
    }
    return {};
}

std::vector<std::string> SplitSceneWords(const std::string& text, const std::string& file, int line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        // A quote counts only at the start of a word: ab"c is one word with the quote in it, while
        // "a"b gives the two words a and b.
        if (text[i] != '"') {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t')
                word += text[i++];
            words.push_back(std::move(word));
            continue;
        }
        ++i;
        bool closed = false;
        while (i < text.size()) {
            const char c = text[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash that ends the line leaves the word open, so it is reported as an
            // unclosed quote.
            if (i >= text.size())
                break;
            const char e = text[i++];
            if (e == '"' || e == '\\') {
                word += e;
            } else if (e == 'x' && i + 1 < text.size() && HexDigit(text[i]) >= 0 && HexDigit(text[i + 1]) >= 0) {
                // Takes exactly two digits: \x41B gives 4 * 16 + 1 = 65, the letter A, and then a
                // plain B.
                word += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
                i += 2;
            } else {
                nTools::FailAt(file, line, "bad escape in a quoted word (\\\" \\\\ \\xNN)");
            }
        }
        if (!closed)
            nTools::FailAt(file, line, "unclosed quote");
        words.push_back(std::move(word));
    }
    return words;
}

std::string QuoteWord(const std::string& word)
{
    // An empty word would vanish without quotes, and a leading '#' could turn the whole line into
    // a comment.
    bool plain = !word.empty() && word[0] != '"' && word[0] != '#';
    for (char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || c == '"' || c == '\\')
            plain = false;
    }
    if (plain)
        return word;
    std::string quoted = "\"";
    for (char c : word) {
        // Unsigned, so that a byte such as 0xC3 prints as C3; a negative char would be widened and
        // give more than two digits. The buffer holds backslash, x, two digits and the final zero.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (u < ' ' || u >= 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            quoted += hex;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::vector<tRecordText> ReadSceneFile(const std::string& path)
{
    tReader reader;
    reader.mReadFile(path, nullptr, 0);
    // A member of a local is not moved by a plain return, so without std::move the whole list
    // would be copied.
    return std::move(reader.fRecords);
}

std::vector<tRecordText> ReadSceneText(const std::string& text, const std::string& file)
{
    tReader reader;
    reader.mReadText(text, file, 0);
    return std::move(reader.fRecords);
}

}  // namespace nCastc
