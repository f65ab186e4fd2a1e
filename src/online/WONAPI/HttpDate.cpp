/*
 * Converts between seconds since 1970 and the fixed-width HTTP date text. Both directions go
 * through a day count: formatting splits the seconds into days and a rest and turns the days into
 * a civil date, while parsing scans the fields strictly from left to right, checks their ranges
 * and turns the date back into days. The day count modulo 7 gives the weekday, which formatting
 * prints and parsing checks.
 */
#include "online/WONAPI/HttpDate.h"

#include <cstring>

namespace WONAPI {

namespace {

constexpr const char* kDays[7] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // from 1970-01-01
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int64_t kDaySeconds = 86400;

// Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so that a leap day is the last day of its year. 2 January 2020
    // thus belongs to year 2019: era 5, year of era 19, day of year 307, day of era 7246, and 5 *
    // 146097 + 7246 - 719468 = 18263.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 0, 31, 61, 92 and
    // so on.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil: 18263 gives day of era 7246, year of era 19, day of year 307 and
// shifted month 10, which is 2 January; January and February then add the year back.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out the leap days before the division, so the last day of a leap year
    // does not fall into the next one.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in 1900.
unsigned DaysInMonth(int64_t year, unsigned month)
{
    static constexpr unsigned kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

// Expects a value of at least 0. Digits come out lowest first and are appended in reverse; 7 at
// width 2 gives "07", and a number wider than the width is not cut.
void AppendNumber(std::string& out, int64_t value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        out.push_back('0');
    while (count > 0)
        out.push_back(digits[--count]);
}

// A cursor over the text, which it holds by reference and which must outlive it. Word moves on
// only when it matches, so Name can try one word after another; a failed Number may have moved
// already, so the caller has to give up then.
class Scanner {
public:
    explicit Scanner(const std::string& text) : fText(text) {}

    bool Word(const char* word)
    {
        const size_t length = std::strlen(word);
        if (fText.compare(fAt, length, word) != 0)
            return false;
        fAt += length;
        return true;
    }
    bool Number(int digits, int64_t& value)
    {
        value = 0;
        for (int i = 0; i < digits; ++i) {
            if (fAt >= fText.size() || fText[fAt] < '0' || fText[fAt] > '9')
                return false;
            value = value * 10 + (fText[fAt++] - '0');
        }
        return true;
    }
    int Name(const char* const* names, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (Word(names[i]))
                return i;
        }
        return -1;
    }
    void SkipBlanks()
    {
        while (fAt < fText.size() && (fText[fAt] == ' ' || fText[fAt] == '\t'))
            ++fAt;
    }
    bool AtEnd() const { return fAt == fText.size(); }

private:
    const std::string& fText;
    size_t fAt = 0;
};

}  // namespace

std::string FormatHttpDate(int64_t seconds)
{
    // A negative time would give a negative index into kDays.
    if (seconds < 0)
        seconds = 0;
    const int64_t days = seconds / kDaySeconds;
    const int64_t rest = seconds % kDaySeconds;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::string out = kDays[days % 7];
    out += ", ";
    AppendNumber(out, day, 2);
    out += ' ';
    out += kMonths[month - 1];
    out += ' ';
    AppendNumber(out, year, 4);
    out += ' ';
    AppendNumber(out, rest / 3600, 2);
    out += ':';
    AppendNumber(out, rest / 60 % 60, 2);
    out += ':';
    AppendNumber(out, rest % 60, 2);
    out += " GMT";
    return out;
}

bool ParseHttpDate(const std::string& text, int64_t& seconds)
{
    Scanner scan(text);
    scan.SkipBlanks();
    const int weekday = scan.Name(kDays, 7);
    int64_t day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (weekday < 0 || !scan.Word(", ") || !scan.Number(2, day) || !scan.Word(" "))
        return false;
    const int month = scan.Name(kMonths, 12);
    if (month < 0 || !scan.Word(" ") || !scan.Number(4, year) || !scan.Word(" ") || !scan.Number(2, hour) ||
        !scan.Word(":") || !scan.Number(2, minute) || !scan.Word(":") || !scan.Number(2, second) || !scan.Word(" GMT"))
        return false;
    scan.SkipBlanks();
    if (!scan.AtEnd())
        return false;
    // A second of 60 is let through for leap seconds and counts as the start of the next minute.
    // The year check keeps the day count from going negative, which the weekday test needs.
    if (year < 1970 || day < 1 || day > DaysInMonth(year, static_cast<unsigned>(month + 1)) || hour > 23 ||
        minute > 59 || second > 60)
        return false;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month + 1), static_cast<unsigned>(day));
    if (days % 7 != weekday)
        return false;
    // Written only on success; a refused text leaves the caller's value alone.
    seconds = days * kDaySeconds + hour * 3600 + minute * 60 + second;
    return true;
}

}  // namespace WONAPI
