/*
 * Converts between 32-bit seconds since the epoch and calendar fields. The single-field accessors
 * and both text forms go through LocalOrUTC, which fills a record of its own, whereas GetUTC and
 * GetLocal return a pointer to the caller's record or to one kept per thread. Streaming moves the
 * seconds alone.
 */
#include "common/Timer/DateAndTime.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace {

int32_t Now()
{
    return static_cast<int32_t>(std::time(nullptr));
}

std::tm& ThreadRecord()
{
    // GetUTC and GetLocal share this record, so a later call without a record on the same thread
    // overwrites what an earlier pointer shows.
    static thread_local std::tm tlRecord;
    return tlRecord;
}

}  // namespace

tDateAndTime::tDateAndTime() : tStreamable(kVersion), fTime(Now()) {}

tDateAndTime::tDateAndTime(int32_t time) : tStreamable(kVersion), fTime(time) {}

tDateAndTime::tDateAndTime(int year, int month, int day, int hour, int minute, int second, int daylightSaving)
    : tStreamable(kVersion)
{
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0: 2026 and 7 become 126 and 6.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // mktime takes a negative flag as a request to work out daylight saving itself, so values
    // other than 0 and 1 are folded to -1.
    fields.tm_isdst = daylightSaving == 0 ? 0 : daylightSaving == 1 ? 1 : -1;
    fTime = static_cast<int32_t>(std::mktime(&fields));
}

void tDateAndTime::SetToNow()
{
    fTime = Now();
}

std::tm* tDateAndTime::GetUTC(std::tm* out) const
{
    std::tm* target = out != nullptr ? out : &ThreadRecord();
    const std::time_t time = fTime;
    return gmtime_r(&time, target);
}

std::tm* tDateAndTime::GetLocal(std::tm* out) const
{
    std::tm* target = out != nullptr ? out : &ThreadRecord();
    const std::time_t time = fTime;
    return localtime_r(&time, target);
}

std::tm tDateAndTime::LocalOrUTC(int32_t time, tLocalConversion local)
{
    const std::time_t value = time;
    std::tm fields{};
    // A null result leaves the fields unusable, so they are filled again as UTC: 3600 then gives
    // hour 1.
    if (local(&value, &fields) == nullptr)
        gmtime_r(&value, &fields);
    return fields;
}

int tDateAndTime::Year() const
{
    return LocalOrUTC(fTime).tm_year + 1900;
}
int tDateAndTime::Month() const
{
    return LocalOrUTC(fTime).tm_mon + 1;
}
int tDateAndTime::Day() const
{
    return LocalOrUTC(fTime).tm_mday;
}
int tDateAndTime::Hour() const
{
    return LocalOrUTC(fTime).tm_hour;
}
int tDateAndTime::Minute() const
{
    return LocalOrUTC(fTime).tm_min;
}
int tDateAndTime::Second() const
{
    return LocalOrUTC(fTime).tm_sec;
}
int tDateAndTime::DayOfWeek() const
{
    // tm_wday runs from 0 for Sunday, so Saturday's 6 becomes 7.
    return LocalOrUTC(fTime).tm_wday + 1;
}

void tDateAndTime::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fTime);
}

void tDateAndTime::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fTime);
}

std::ostream& operator<<(std::ostream& stream, const tDateAndTime& date)
{
    const std::tm fields = tDateAndTime::LocalOrUTC(date.GetTime());
    return stream << fields.tm_mon + 1 << "/" << fields.tm_mday << "/" << fields.tm_year + 1900 << " " << fields.tm_hour
                  << ":" << fields.tm_min << ":" << fields.tm_sec;
}

std::string DottedTimeText(const tDateAndTime& date)
{
    // One conversion serves all five fields; seconds are left out, so 9:05:03 on 4 July 2026 gives
    // 2026.7.4.9.5.
    const std::tm fields = tDateAndTime::LocalOrUTC(date.GetTime());
    return std::to_string(fields.tm_year + 1900) + "." + std::to_string(fields.tm_mon + 1) + "." +
           std::to_string(fields.tm_mday) + "." + std::to_string(fields.tm_hour) + "." + std::to_string(fields.tm_min);
}
