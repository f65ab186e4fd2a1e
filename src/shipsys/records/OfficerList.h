#pragma once
// A ship's officers between battles: one record per officer post, with the officer's
// name, rank, experience state and rank value.
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstdint>
#include <string>

class tOfficer : public nDataStore::tStreamable {
    QV_CLASS_KEY(tOfficer, ".?AVtOfficer@@")

    static constexpr uint8_t kVersion = 0;

    tOfficer() : tStreamable(kVersion) {}

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::string fName;
    uint32_t fRank = 1;
    uint32_t fState = 0;
    uint32_t fRankValue = 0;
};

class tOfficerList : public nDataStore::tStreamable {
    QV_CLASS_KEY(tOfficerList, ".?AVtOfficerList@@")

    static constexpr uint8_t kVersion = 0;

    // The officer posts.
    enum tPost : int { kWeapons, kEngineering, kScience, kCommunications, kHelm, kSecurity, kCaptain, kPostCount };

    tOfficerList() : tStreamable(kVersion) {}

    // The officers from the captain down to the weapons officer.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;
    // At least one officer has a name.
    virtual bool IsValid() const;

    std::array<tOfficer, kPostCount> fOfficers;
};
