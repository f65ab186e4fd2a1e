#pragma once
// A point in time as signed 32-bit seconds since 1970-01-01 00:00:00 UTC, streamed
// as its 4 bytes. The field accessors and the text form use local time; where the
// local conversion fails they use UTC.
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

class tDateAndTime : public nDataStore::tStreamable {
    QV_CLASS_KEY(tDateAndTime, ".?AVtDateAndTime@@")

    static constexpr uint8_t kVersion = 0;
    using tLocalConversion = std::tm* (*)(const std::time_t*, std::tm*);

    // The current time.
    tDateAndTime();
    explicit tDateAndTime(int32_t time);
    // Local time; daylightSaving 0 standard, 1 daylight-saving, other: let the
    // conversion decide.
    tDateAndTime(int year, int month, int day, int hour, int minute, int second, int daylightSaving);

    int32_t GetTime() const { return fTime; }
    void SetTime(int32_t time) { fTime = time; }
    void SetToNow();

    // Into the given record (returned), else into a record of the calling thread.
    std::tm* GetUTC(std::tm* out = nullptr) const;
    // As GetUTC; null when the local conversion fails.
    std::tm* GetLocal(std::tm* out = nullptr) const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;  // 1 Sunday .. 7 Saturday

    bool operator==(const tDateAndTime& other) const { return fTime == other.fTime; }
    bool operator<(const tDateAndTime& other) const { return fTime < other.fTime; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // The calendar fields the accessors use: local time through the conversion, or
    // UTC when it fails.
    static std::tm LocalOrUTC(int32_t time, tLocalConversion local = &localtime_r);

private:
    int32_t fTime = 0;
};

// year.month.day.hour.minute in local time (UTC where that fails), no leading zeros.
std::string DottedTimeText(const tDateAndTime& date);

// "M/D/YYYY h:m:s" in local time, numbers without leading zeros.
std::ostream& operator<<(std::ostream& stream, const tDateAndTime& date);
