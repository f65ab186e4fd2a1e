/*
 * Builds a zip from a folder or a list file, and prints an archive back as the engine's reader
 * sees it. Both kinds of input put a name through the same steps in the same order: NameProblem on
 * the name as given, EngineName to turn it into Windows-1252, then Claim against the names already
 * taken. Run gathers the entries with their bytes in memory and writes the output last, so a
 * refused name or missing source leaves no archive behind.
 */
#include "tools/vqxzip/ZipTool.h"

#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/Base/File/ZipDirectory.h"
#include "Vantor/Base/String/Cp1252.h"
#include "platform/FileNames.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace nVqxZip {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string text = nTools::ReadWholeFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Why a name cannot be an entry, or empty.
std::string NameProblem(const std::string& name)
{
    // This has to come first, since front() and back() below are undefined on an empty string.
    if (name.empty())
        return "empty entry name";
    // The checks run on the slashed form, so "a\..\b" is refused like "a/../b", while the messages
    // quote the name as it was given.
    const std::string slashed = nPlatform::ToSlashes(name);
    // The second test catches a drive letter with or without a separator after it: both "C:\x" and
    // "C:x".
    if (slashed.front() == '/' || (slashed.size() >= 2 && slashed[1] == ':'))
        return "entry name \"" + name + "\" is not relative";
    std::istringstream parts(slashed);
    std::string part;
    // "a//b" gives an empty middle part and is refused here. "a/" gives just "a", because getline
    // returns no empty part after a final separator, hence the separate check below.
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..")
            return "entry name \"" + name + "\" has an empty, \".\" or \"..\" component";
    }
    if (slashed.back() == '/')
        return "entry name \"" + name + "\" ends in a separator";
    // The unsigned type matters: with a signed char the UTF-8 bytes from 80 up would be negative
    // and count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20)
            return "entry name \"" + name + "\" has a control character";
    }
    return {};
}

// The name as the engine spells it: the UTF-8 of the input in Windows-1252, the
// engine's 8-bit text. where says which input it came from.
std::string EngineName(const std::string& name, const std::string& where, int line)
{
    std::string bytes;
    for (char32_t c : nTools::DecodeUtf8(name, where, line)) {
        // The cast would cut a character above U+FFFF down to 16 bits, turning U+10041 into 'A',
        // so such a character gets a placeholder and is refused by the next test.
        const unsigned char byte = c <= 0xFFFF ? NarrowCp1252(static_cast<char16_t>(c)) : '?';
        // Converting back decides whether the code page holds the character: U+20AC becomes byte
        // 80 and widens to U+20AC again, while U+03A9 does not return as itself.
        if (c > 0xFFFF || WidenCp1252(byte) != c) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            const std::string text = "entry name \"" + name + "\" holds " + code + ", which Windows-1252 cannot hold";
            if (line > 0)
                nTools::FailAt(where, line, text);
            nTools::Fail(where + ": " + text);
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

// The bytes of an 8-bit name as UTF-8, for the dump.
std::string ShownName(const std::string& name)
{
    std::u32string characters;
    for (unsigned char byte : name)
        characters.push_back(WidenCp1252(byte));
    return nTools::EncodeUtf8(characters);
}

// Refuses a name that folds to one already taken; where says which input it came from.
void Claim(std::map<std::string, std::string>& taken, const std::string& name, const std::string& where)
{
    // The folded name is the key and the name as spelled is the value, so the error can quote both
    // spellings: after "ok.txt", "OK.TXT" folds to the same key and emplace leaves the first in
    // place. The caller's where must already end in ": ".
    std::string folded = name;
    nZipDirectory::FoldName(folded);
    const auto [it, fresh] = taken.emplace(folded, name);
    if (!fresh)
        nTools::Fail(where + "entry name \"" + name + "\" is the same to the engine as \"" + it->second + "\"");
}

std::vector<nZipWriter::tEntry> FromFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    // The error is tested before the iterator, and increment(error) is used instead of ++, so a
    // folder that cannot be entered ends the loop and is reported below rather than thrown from
    // here.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), folder).generic_string());
    }
    if (error)
        nTools::Fail(folder + ": cannot be listed: " + error.message());
    // Directory iteration has no fixed order; sorting makes the same folder give the same archive.
    // The order is by byte, so "Readme.TXT" comes before "assets".
    std::sort(names.begin(), names.end());
    std::map<std::string, std::string> taken;
    std::vector<nZipWriter::tEntry> entries;
    for (const std::string& name : names) {
        if (const std::string problem = NameProblem(name); !problem.empty())
            nTools::Fail(folder + ": " + problem);
        const std::string spelled = EngineName(name, folder, 0);
        Claim(taken, spelled, folder + ": ");
        // The file is read under its UTF-8 name, not the Windows-1252 spelling, which may differ
        // from the name on disk.
        entries.push_back({spelled, FileBytes(folder + "/" + name), 0, -1});
    }
    return entries;
}

std::vector<nZipWriter::tEntry> FromList(const std::string& list)
{
    const std::string base = fs::path(list).parent_path().string();
    std::map<std::string, std::string> taken;
    std::vector<nZipWriter::tEntry> entries;
    for (const nTools::tLine& line : nTools::SplitLines(nTools::ReadWholeFile(list))) {
        if (nTools::IsComment(line.fText))
            continue;
        // Without a tab, find gives npos and substr takes the whole line, which then serves as
        // both name and source.
        const size_t tab = line.fText.find('\t');
        const std::string name = line.fText.substr(0, tab);
        std::string source = tab == std::string::npos ? name : line.fText.substr(tab + 1);
        if (const std::string problem = NameProblem(name); !problem.empty())
            nTools::FailAt(list, line.fNumber, problem);
        // An empty source can only come from a line like "x<TAB>", since an empty name was refused
        // just above.
        if (source.empty() || source.find('\t') != std::string::npos)
            nTools::FailAt(list, line.fNumber, "expected \"name\" or \"name<TAB>source\"");
        const std::string spelled = EngineName(name, list, line.fNumber);
        Claim(taken, spelled, list + ":" + std::to_string(line.fNumber) + ": ");
        // Only the source is resolved; the entry keeps its spelling. A list given as a bare
        // "list.txt" has an empty parent path, so "." stands in for it.
        const std::string path = nPlatform::ResolveFileName(source, base.empty() ? "." : base);
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            nTools::FailAt(list, line.fNumber, "no file \"" + source + "\" for entry \"" + name + "\"");
        entries.push_back({spelled, FileBytes(path), 0, -1});
    }
    return entries;
}

}  // namespace

std::vector<nZipWriter::tEntry> CollectEntries(const std::string& input)
{
    // A path that does not exist gives false instead of an exception and is then treated as a list
    // file.
    std::error_code error;
    if (fs::is_directory(input, error))
        return FromFolder(input);
    return FromList(input);
}

std::string Dump(const std::string& archive)
{
    const std::string path = fs::absolute(archive).string();
    tZipArchive zip;
    if (!zip.mOpen(path.c_str()))
        nTools::Fail(archive + ": not a readable zip archive (" + nZipDirectory::ErrorText(zip.mGetLastError()) + ")");
    std::ostringstream out;
    tBasicFileZipNamespace::tBasicFileZip file(&zip);
    for (uint32_t i = 0; i < zip.mGetCount(); ++i) {
        const tZipEntry* entry = zip.mGetEntry(i);
        out << ShownName(entry->fName) << '\t' << entry->fUncompressedSize;
        std::vector<uint8_t> bytes(entry->fUncompressedSize);
        // The method is tested first, so a packed entry is listed without being opened. For a
        // stored one, a read shorter than the size in the directory counts as unreadable.
        if (entry->fMethod != 0) {
            out << "\tpacked (method " << entry->fMethod << "), not readable by the engine";
        } else if (!file.mOpenRead(entry->fName.c_str()) ||
                   file.mRead(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
            out << "\tunreadable";
        } else {
            char crc[16];
            // The checksum is computed from the bytes just read, not copied from the archive's
            // directory.
            std::snprintf(crc, sizeof crc, "%08X", nZipWriter::Crc32(bytes.data(), bytes.size()));
            out << "\tcrc " << crc;
        }
        out << '\n';
    }
    return out.str();
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    // This must precede the usage test, which refuses a first argument starting with "--". A
    // folder named "--x" therefore has to be given as "./--x".
    if (args.size() == 2 && args[0] == "--dump") {
        out << Dump(args[1]);
        return 0;
    }
    if (args.size() != 2 || args[0].starts_with("--")) {
        out << "usage: vqxzip <folder|list file> <out.zip>\n       vqxzip --dump <archive.zip>\n";
        // Wrong usage exits with 2, apart from the 1 of a failed conversion.
        return 2;
    }
    const std::vector<nZipWriter::tEntry> entries = CollectEntries(args[0]);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!nZipWriter::Write(entries, {}, bytes, error))
        nTools::Fail(args[0] + ": " + error);
    nTools::WriteOutput(args[1], bytes);
    return 0;
}

}  // namespace nVqxZip
