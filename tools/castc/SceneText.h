#pragma once
// Reading the cast compiler's text (README.md beside this file gives the format): lines
// split into words, `include` lines replaced by the lines of the named file, and the
// records with their attribute lines and script blocks. Every line keeps its file and
// line number so that any later error names where it came from.
#include <cstdint>
#include <string>
#include <vector>

namespace nCastc {

struct tSceneLine {
    std::string fFile;
    int fLine = 0;
    std::string fText;                // the raw text (script lines go to the assembler as they are)
    std::vector<std::string> fWords;  // blank-separated; quoted words keep blanks and take \" \\ \xNN

    [[noreturn]] void mFail(const std::string& text) const;
};

struct tRecordText {
    tSceneLine fHead;
    uint16_t fKind = 0;
    bool fRaw = false;  // "record N": a kind without class, given as bytes
    bool fScene = false;
    std::string fName;
    int64_t fStatedId = 0;  // 0: not stated
    int fSceneIndex = -1;   // the record index of the scene this object lies in
    std::vector<tSceneLine> fAttributes;
    std::vector<tSceneLine> fScript;  // lines between "script" and "endscript"
    int fScriptLine = 0;
};

// The kind of a record word ("sprite", "pushbutton", ...); 0 when it names none.
uint16_t KindOfWord(const std::string& word);
// The record word of a kind with a class; empty for the others.
std::string WordOfKind(uint16_t kind);

// Splits a line into words; an unclosed quote or a bad escape fails at the line.
std::vector<std::string> SplitSceneWords(const std::string& text, const std::string& file, int line);
// A word as the splitter reads it back: quoted (with escapes) when it needs to be.
std::string QuoteWord(const std::string& word);

// The records of a scene file and the files it includes, in order; throws tToolError.
std::vector<tRecordText> ReadSceneFile(const std::string& path);
// The same over a text (includes are found beside `file`).
std::vector<tRecordText> ReadSceneText(const std::string& text, const std::string& file);

}  // namespace nCastc
