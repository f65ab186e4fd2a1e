#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"
#include "platform/FileAccess.h"

#include <algorithm>

tVerification::~tVerification() = default;

void tVerification::WriteBody(nDataStore::tOutput& output) const
{
    nStoredProcedureArguments::WriteFields(output, fFileCRCs);
}

void tVerification::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fFileCRCs);
}

namespace {

bool PatternTakes(const std::string& pattern, const std::string& name)
{
    return pattern == "*" || pattern == "*.*" || pattern == name;
}

std::string KeyOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The size as the listing reports it: the low 32 bits read as a signed number.
int32_t ListedSize(uint64_t size)
{
    return static_cast<int32_t>(static_cast<uint32_t>(size & 0xFFFFFFFFu));
}

}  // namespace

void tVerification::Load(const std::string& folder, const std::string& pattern)
{
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(folder, entries))
        return;
    std::sort(entries.begin(), entries.end(),
              [](const nPlatform::tEntry& a, const nPlatform::tEntry& b) { return a.fName < b.fName; });
    std::vector<std::string> paths;
    for (const nPlatform::tEntry& entry : entries) {
        if (entry.fIsFolder || !PatternTakes(pattern, entry.fName))
            continue;
        const std::string path = folder + "/" + entry.fName;
        uint64_t size = 0;
        int64_t seconds = 0;
        if (nPlatform::FileSizeAndTime(path, size, seconds) && ListedSize(size) > 0)
            paths.push_back(path);
    }
    ComputeCRCs(paths);
}

void tVerification::ComputeCRCs(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        fFileCRCs[KeyOf(path)] = fCRC.FileCRC(path, kCRCStart);
}

bool tVerification::Compare(const tVerification& client, std::ostream& report) const
{
    bool passed = true;
    const tFileCRCs& theirs = client.GetFileCRCs();
    for (const auto& [name, crc] : fFileCRCs) {
        const auto found = theirs.find(name);
        if (found == theirs.end()) {
            report << name << "| Missing File | ";
            passed = false;
        } else if (found->second != crc) {
            report << name << "| Found Bad CRC | ";
            passed = false;
        }
    }
    return passed;
}
