#pragma once
// RFC 1123 dates ("Thu, 02 Jan 2020 03:04:05 GMT") by arithmetic on the civil calendar,
// with the fixed English names: no locale, no time zone but GMT.
#include <cstdint>
#include <string>

namespace WONAPI {

// Seconds since 1970-01-01 UTC (0 to the year 9999) as an RFC 1123 date.
std::string FormatHttpDate(int64_t seconds);
// The date of an RFC 1123 text (surrounding blanks allowed); false when it is not one,
// or names a weekday that is not the date's.
bool ParseHttpDate(const std::string& text, int64_t& seconds);

}  // namespace WONAPI
