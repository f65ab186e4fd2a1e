/*
 * Computes years, era and calendar text from the turn number on demand, and streams the value as
 * eight 32-bit words. Nothing derived is stored, so SetTurn needs no further update. The year
 * count feeds both the era and the text.
 */
#include "Meta/Servers/Values/CurrentTime.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"

tCurrentTime::tCurrentTime()
    : tStreamable(kVersion),
      fBaseYear(nCommon::ProcessSwitches().fRulesMode.load() ? kRulesModeBaseYear : kBaseYear)
{
}

tCurrentTime::tCurrentTime(int32_t turn, uint32_t turnsPerYear, uint32_t milliSecondsPerTurn, uint32_t baseYear,
                           uint32_t era0, uint32_t era1, uint32_t era2)
    : tStreamable(kVersion),
      fTurn(turn),
      fTurnsPerYear(turnsPerYear),
      fMilliSecondsPerTurn(milliSecondsPerTurn),
      fBaseYear(baseYear),
      fEraStartYears{era0, era1, era2}
{
}

tCurrentTime::~tCurrentTime() = default;

// The reserved word is left out, so two times that differ only there are equal.
bool tCurrentTime::operator==(const tCurrentTime& other) const
{
    return fTurn == other.fTurn && fTurnsPerYear == other.fTurnsPerYear &&
           fMilliSecondsPerTurn == other.fMilliSecondsPerTurn && fBaseYear == other.fBaseYear &&
           fEraStartYears[0] == other.fEraStartYears[0] && fEraStartYears[1] == other.fEraStartYears[1] &&
           fEraStartYears[2] == other.fEraStartYears[2];
}

uint32_t tCurrentTime::GetEraStartYear(uint32_t index) const
{
    QV_VALIDATE_TEXT(index < kEraCount, "index < kEraCount");
    return index < kEraCount ? fEraStartYears[index] : 0;
}

// Division drops the fraction toward zero: turn 125 at 50 a year gives 2, and turn -1 gives 0.
int32_t tCurrentTime::GetYearsElapsed() const
{
    return static_cast<int32_t>(int64_t(fTurn) / TurnsPerYear());
}

uint32_t tCurrentTime::GetEra() const
{
    // Signed: before turn 0 the years are negative and stay in era 0.
    const int64_t years = GetYearsElapsed();
    // Stops at the first era not yet reached, so start years must ascend. With starts 0, 7 and 20,
    // year 7 is era 1 and year 25 is era 2.
    uint32_t era = 0;
    while (era + 1 < kEraCount && years >= int64_t(fEraStartYears[era + 1]))
        ++era;
    return era;
}

void tCurrentTime::GetCyclemarkText(std::string& out) const
{
    const int64_t year = int64_t(fBaseYear) + GetYearsElapsed();
    const int64_t turnInYear = int64_t(fTurn) % TurnsPerYear();
    out = std::to_string(year) + "." + std::to_string(turnInYear);
}

// The second word is written as 0 whatever ReadBody took into fReserved. Both methods must keep
// the same order of words.
void tCurrentTime::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fTurn).WriteU32(uint32_t(0)).WriteU32(fTurnsPerYear).WriteU32(fMilliSecondsPerTurn);
    output.WriteU32(fBaseYear).WriteU32(fEraStartYears[0]).WriteU32(fEraStartYears[1]).WriteU32(fEraStartYears[2]);
}

void tCurrentTime::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fTurn).BufferTransfer32(fReserved).BufferTransfer32(fTurnsPerYear);
    input.BufferTransfer32(fMilliSecondsPerTurn).BufferTransfer32(fBaseYear);
    input.BufferTransfer32(fEraStartYears[0]).BufferTransfer32(fEraStartYears[1]).BufferTransfer32(fEraStartYears[2]);
}
