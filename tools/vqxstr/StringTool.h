#pragma once
// vqxstr: readable UTF-8 text into the engine's 16-bit string tables, and INI texts into
// Windows-1252.
//
//   vqxstr <in.txt> <out.txt>        string table: UTF-16LE with a byte-order mark, one
//                                    record "|tag|text" per line, CR LF line ends
//   vqxstr --be <in.txt> <out.txt>   the same in UTF-16BE, the form of the UI string
//                                    file (no groups there)
//   vqxstr --1252 <in.ini> <out.ini> the text re-encoded as Windows-1252, line ends kept
//   vqxstr --dump [--be] <table>     the table as tStrMgrCore reads it
//
// Input lines of a table: "tag<TAB>text" starts a group; "<TAB>text" adds a variant to
// the group above it; blank lines and '#' lines are comments. A tag is 1 to 128
// characters without '|'; a text holds no U+FFFF (the table's end mark). A byte-order
// mark at the start of the input is dropped.
#include <ostream>
#include <string>
#include <vector>

namespace nVqxStr {

struct tRecord {
    int fLine = 0;
    std::u32string fTag;  // empty for a variant
    std::u32string fText;
};

// The records of a table source; file names the input in errors.
std::vector<tRecord> ParseTable(const std::string& text, const std::string& file, bool bigEndianForm);

// The table's bytes.
std::string EncodeTable(const std::vector<tRecord>& records, bool bigEndian);

// The INI text as Windows-1252; a character outside it fails with its line.
std::string EncodeCp1252(const std::string& text, const std::string& file);

// "index<TAB>variant count<TAB>text" per entry, read back through tStrMgrCore.
std::string Dump(const std::string& table, bool bigEndian);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nVqxStr
