#pragma once
// One fighter (or PF) type of the campaign's fighter table: race, name, ten values of
// which the point value (the supply dock's price) and the two years are read, two
// texts and five groups, all carried and streamed. A PF row of the ship table makes
// one too. Reading one from a stream moves both years 7 on in the rules mode.
#include "Meta/MetaDatabase/SpecEntry.h"
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstdint>
#include <string>

class tFighterSpecEntry : public nDataStore::tStreamable {
    QV_CLASS_KEY(tFighterSpecEntry, ".?AVtFighterSpecEntry@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int kValueCount = 10;
    static constexpr int kGroupCount = 5;
    // The places of the read values among the ten.
    static constexpr int kBPVValue = 5;
    static constexpr int kYearFirstValue = 7;
    static constexpr int kYearLastValue = 8;
    // The years move by this much in the rules mode.
    static constexpr int32_t kRulesModeYears = 7;

    struct tGroup {
        int32_t fNumber = 0;
        std::string fFirst;
        std::string fSecond;
        int32_t fLast = -1;
        bool operator==(const tGroup& other) const = default;
    };

    tFighterSpecEntry() : tStreamable(kVersion) {}
    // From a PF row: its race, class name, point value and years.
    explicit tFighterSpecEntry(const tSpecEntry& row);
    tFighterSpecEntry(const tFighterSpecEntry& other) = default;
    tFighterSpecEntry& operator=(const tFighterSpecEntry& other) = default;
    ~tFighterSpecEntry() override;

    bool operator==(const tFighterSpecEntry& other) const;

    int32_t GetBPV() const { return fValues[kBPVValue]; }
    int32_t GetYearFirstAvailable() const { return fValues[kYearFirstValue]; }
    int32_t GetYearLastAvailable() const { return fValues[kYearLastValue]; }

    // The race, the name, the first value, the ten values, the extra word, the two texts,
    // then each group's four members.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fRace = 0;
    std::string fName;
    int32_t fValue0 = 0;
    std::array<int32_t, kValueCount> fValues{1, 0, 0, 0, 0, 1, 0, 0, 999, 1};
    int32_t fExtra = 0;
    std::string fText1;
    std::string fText2;
    std::array<tGroup, kGroupCount> fGroups{};
};
