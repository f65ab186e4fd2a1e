#pragma once
// The CRC-32 of each data file a client checks, by the file's lower-case name; the
// security server compares them with its own, the client fills it from its own files.
//
// Body: a u32 entry count, then in name order each name (string) and its CRC (u32). A
// reader empties the map first; a name read twice keeps the later value.
//
// Filling: Load adds a folder's matches and ComputeCRCs single paths by the rules of
// VerificationFiles.h: the key is the file's name with ASCII letters lowered, the value
// its CRC-32/MPEG-2 (start 0xFFFFFFFF), 0 for a file not read whole; a later path of
// the same key replaces the earlier value.
#include "common/DataStore/CRC32.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class tVerification : public nDataStore::tStreamable {
    QV_CLASS_KEY(tVerification, ".?AVtVerification@@")

    using tFileCRCs = std::map<std::string, uint32_t>;

    static constexpr uint8_t kVersion = 0;

    tVerification() : tStreamable(kVersion) {}
    tVerification(const tVerification& other) = default;
    tVerification& operator=(const tVerification& other) = default;
    ~tVerification() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    static constexpr uint32_t kCRCStart = 0xFFFFFFFFu;

    // Adds the folder's files that the pattern takes (nVerification::AddMatches).
    void Load(const std::string& folder, const std::string& pattern);
    // Adds one entry per path, in the given order.
    void ComputeCRCs(const std::vector<std::string>& paths);
    // This is the reference: each of its names (in name order) that the client's
    // record lacks writes "<name>| Missing File | ", each whose CRC differs
    // "<name>| Found Bad CRC | "; names only the client has are ignored. True when
    // nothing was written.
    bool Compare(const tVerification& client, std::ostream& report) const;

    tFileCRCs& GetFileCRCs() { return fFileCRCs; }
    const tFileCRCs& GetFileCRCs() const { return fFileCRCs; }

private:
    tFileCRCs fFileCRCs;
    tCRC32 fCRC;
};
