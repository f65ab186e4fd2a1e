#pragma once
// The campaign's time as a value: the turn (-1: no time yet), turns per year, the
// real-time length of a turn, the calendar year of turn 0 and the start years of the
// three eras counted from it. The default base year follows the rules mode in force
// at construction (2156 on, 2163 off). Years, eras and the date are computed in
// signed 64 bits; a turns-per-year of 0 counts as 1. Body: eight little-endian u32
// (turn, a reserved 0, turns per year, milliseconds, base year, three era starts).
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <string>

class tCurrentTime : public nDataStore::tStreamable {
    QV_CLASS_KEY(tCurrentTime, ".?AVtCurrentTime@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kBodySize = 32;
    static constexpr uint32_t kRulesModeBaseYear = 2156;
    static constexpr uint32_t kBaseYear = 2163;
    static constexpr uint32_t kEraCount = 3;

    tCurrentTime();
    tCurrentTime(int32_t turn, uint32_t turnsPerYear, uint32_t milliSecondsPerTurn, uint32_t baseYear, uint32_t era0,
                 uint32_t era1, uint32_t era2);
    tCurrentTime(const tCurrentTime& other) = default;
    tCurrentTime& operator=(const tCurrentTime& other) = default;
    ~tCurrentTime() override;

    bool operator==(const tCurrentTime& other) const;

    bool IsValid() const { return fTurn > -1; }
    int32_t GetTurn() const { return fTurn; }
    void SetTurn(uint32_t turn) { fTurn = static_cast<int32_t>(turn); }
    uint32_t GetTurnsPerYear() const { return fTurnsPerYear; }
    uint32_t GetMilliSecondsPerTurn() const { return fMilliSecondsPerTurn; }
    uint32_t GetBaseYear() const { return fBaseYear; }
    // Index 0 to 2; another index answers 0 with a report.
    uint32_t GetEraStartYear(uint32_t index) const;

    int32_t GetYearsElapsed() const;
    // 0 below the second era's start year, 1 below the third's, else 2.
    uint32_t GetEra() const;
    // "<base year + years elapsed>.<turn within the year>", for example "2165.25".
    void GetCyclemarkText(std::string& out) const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    int64_t TurnsPerYear() const { return fTurnsPerYear == 0 ? 1 : int64_t(fTurnsPerYear); }

    int32_t fTurn = -1;
    uint32_t fReserved = 0;
    uint32_t fTurnsPerYear = 1;
    uint32_t fMilliSecondsPerTurn = 60000;
    uint32_t fBaseYear;
    uint32_t fEraStartYears[kEraCount] = {0, 7, 20};
};
