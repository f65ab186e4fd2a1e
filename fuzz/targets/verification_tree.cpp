// The client's checksum list over an arbitrary folder layout: the input names files,
// empty files and folders (the parent a byte picks among spellings of the installation's
// folders) with their bytes, written under a fresh root beside a program file; the list
// of that program must key every entry in lower case, hold at most one entry per file
// written (and the program), and key only names that were written.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kParents[] = {
    "",
    "Assets",
    "assets",
    "Assets/Scripts",
    "assets/SCRIPTS",
    "ASSETS/scripts",
    "Assets/specs",
    "Assets/SPECS",
    "assets/specs/deeper",
    "Assets/Scripts/sub",
};
constexpr size_t kMaxEntries = 24;

std::string SafeName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name = "x";
    return name;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), &nPlatform::LowerAscii);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const std::string root = nFuzz::InFolder("tree");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(root, ignored);
    const std::vector<uint8_t> program = reader.Bytes(reader.U8());
    nFuzz::WriteFile(program.data(), program.size(), "tree/Prog");

    std::set<std::string> written{"prog"};
    size_t files = 1;
    for (size_t i = 0; i < kMaxEntries && !reader.Empty(); ++i) {
        const uint8_t kind = reader.U8();
        const std::string parent = kParents[reader.U8() % std::size(kParents)];
        const std::string name = SafeName(reader.Text(32));
        const std::string folder = root + (parent.empty() ? "" : "/" + parent);
        fs::create_directories(folder, ignored);
        const std::string path = folder + "/" + name;
        if (fs::exists(path, ignored))
            continue;
        if (kind % 3 == 0) {
            fs::create_directories(path, ignored);
            continue;
        }
        const std::vector<uint8_t> bytes = kind % 3 == 1 ? reader.Bytes(reader.U8()) : std::vector<uint8_t>();
        nFuzz::WriteFile(bytes.data(), bytes.size(), "tree/" + (parent.empty() ? "" : parent + "/") + name);
        // A name's key is what follows its last backslash, as in a Windows path.
        const size_t cut = name.find_last_of('\\');
        written.insert(Lowered(cut == std::string::npos ? name : name.substr(cut + 1)));
        ++files;
    }

    const tVerification list = nVerification::ClientFileList(root + "/Prog");
    if (list.GetFileCRCs().size() > files)
        nFuzz::Fail("more entries than files");
    if (list.GetFileCRCs().count("prog") != 1)
        nFuzz::Fail("the program is not listed");
    for (const auto& [key, crc] : list.GetFileCRCs()) {
        if (key != Lowered(key))
            nFuzz::Fail("a key is not lowered");
        if (written.count(key) == 0)
            nFuzz::Fail("a key names no file written");
        nFuzz::Observe(crc);
    }
    fs::remove_all(root, ignored);
    return 0;
}
