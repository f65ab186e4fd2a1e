#pragma once
// The CRC-32 of each data file a client checks, by the file's lower-case name; the
// security server compares them with its own. Filling it from files is the security
// side's.
//
// Body: a u32 entry count, then in name order each name (string) and its CRC (u32). A
// reader empties the map first; a name read twice keeps the later value.
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <map>
#include <string>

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

    tFileCRCs& GetFileCRCs() { return fFileCRCs; }
    const tFileCRCs& GetFileCRCs() const { return fFileCRCs; }

private:
    tFileCRCs fFileCRCs;
};
