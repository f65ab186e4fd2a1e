#pragma once
// A mission-complete report written as text, as the test client node sends it to the
// score server. One item per line; blank lines and lines starting with '#' are skipped:
//   reporter ID NAME          the reporting character and its name (the rest of the line)
//   host 0|1                  whether the reporter claims to have hosted (default 0)
//   hex COLUMN ROW            the battle's hex (default -1 -1, no hex)
//   team SLOT CHARACTER LEVEL PRESTIGE BONUS NEXT-SCORE [NEXT-TITLE]
//                             one team result (values J and K 0)
//   ship ID CLASS FLAGS [BOX ...]
//                             a ship of the last team: its campaign class type, flags and
//                             system boxes in entry order, the unlisted ones 0 (a ship
//                             listing fewer than 15 boxes has no excess-damage box left,
//                             so it was destroyed)
// Numbers are decimal 32-bit integers, boxes 0 to 127. The reporter line is required
// once, host and hex at most once each. The text is not checked against the report
// ranges: that is the score server's part.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "shipsys/records/DamageState.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace nReportText {

// More teams or ships per team than a battle holds are refused.
constexpr size_t kMaxTeams = 32;
constexpr size_t kMaxShipsPerTeam = 32;

struct tParsed {
    // Set when the text reads; else fError tells which line failed and why.
    std::optional<nStoredProcedureArguments::tReadyToPlayRequest::tResponse> fReport;
    std::string fError;
};

namespace nDetail {

// The line's words after the keyword, split at spaces and tabs.
inline std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t begin = line.find_first_not_of(" \t\r", at);
        if (begin == std::string_view::npos)
            break;
        const size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
        words.push_back(line.substr(begin, end - begin));
        at = end;
    }
    return words;
}

inline bool ReadNumber(std::string_view word, int32_t& value)
{
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end;
}

// The rest of the line after the first count words, trimmed; empty when there is none.
inline std::string RestAfter(std::string_view line, const std::vector<std::string_view>& words, size_t count)
{
    if (words.size() <= count)
        return {};
    const size_t begin = static_cast<size_t>(words[count].data() - line.data());
    std::string_view rest = line.substr(begin);
    rest = rest.substr(0, rest.find_last_not_of(" \t\r") + 1);
    return std::string(rest);
}

class tReader {
public:
    // An error text, empty when the line reads.
    std::string Line(std::string_view line)
    {
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#')
            return {};
        const std::string_view keyword = words[0];
        if (keyword == "reporter")
            return Reporter(line, words);
        if (keyword == "host")
            return Host(words);
        if (keyword == "hex")
            return Hex(words);
        if (keyword == "team")
            return Team(line, words);
        if (keyword == "ship")
            return Ship(words);
        return "unknown item \"" + std::string(keyword) + "\"";
    }

    tParsed End()
    {
        tParsed parsed;
        if (!fReporter) {
            parsed.fError = "no reporter line";
            return parsed;
        }
        nStoredProcedureArguments::tReadyToPlayRequest::tResponse report(fResults, *fReporter, fName, fHost);
        parsed.fReport = report;
        return parsed;
    }

private:
    // The words after the keyword as numbers, exactly count of them unless more are
    // allowed; an error text, empty when they read.
    static std::string Numbers(const std::vector<std::string_view>& words, size_t count, std::vector<int32_t>& values)
    {
        if (words.size() < count + 1)
            return std::string(words[0]) + " needs " + std::to_string(count) + " numbers";
        for (size_t i = 1; i <= count; ++i) {
            int32_t value = 0;
            if (!ReadNumber(words[i], value))
                return "\"" + std::string(words[i]) + "\" is not a 32-bit number";
            values.push_back(value);
        }
        return {};
    }

    std::string Reporter(std::string_view line, const std::vector<std::string_view>& words)
    {
        if (fReporter)
            return "a second reporter line";
        std::vector<int32_t> values;
        if (std::string error = Numbers(words, 1, values); !error.empty())
            return error;
        fReporter = nDatabase::tID(static_cast<uint32_t>(values[0]));
        fName = RestAfter(line, words, 2);
        return {};
    }

    std::string Host(const std::vector<std::string_view>& words)
    {
        std::vector<int32_t> values;
        if (fHostSeen)
            return "a second host line";
        if (std::string error = Numbers(words, 1, values); !error.empty())
            return error;
        if (words.size() != 2 || (values[0] != 0 && values[0] != 1))
            return "host takes 0 or 1";
        fHostSeen = true;
        fHost = values[0] == 1;
        return {};
    }

    std::string Hex(const std::vector<std::string_view>& words)
    {
        std::vector<int32_t> values;
        if (fHexSeen)
            return "a second hex line";
        if (std::string error = Numbers(words, 2, values); !error.empty())
            return error;
        if (words.size() != 3)
            return "hex takes a column and a row";
        fHexSeen = true;
        fResults.fHex = tHexPoint(values[0], values[1]);
        return {};
    }

    std::string Team(std::string_view line, const std::vector<std::string_view>& words)
    {
        if (fResults.fTeamMissionCompleteResults.size() >= kMaxTeams)
            return "more than " + std::to_string(kMaxTeams) + " teams";
        std::vector<int32_t> values;
        if (std::string error = Numbers(words, 6, values); !error.empty())
            return error;
        tTeamMissionCompleteResults& team = fResults.fTeamMissionCompleteResults.emplace_back();
        team.fTeam = values[0];
        team.fCharacter = nDatabase::tID(static_cast<uint32_t>(values[1]));
        team.fVictoryLevel = values[2];
        team.fPrestige = values[3];
        team.fBonusPrestige = values[4];
        team.fNextMissionScore = values[5];
        team.fNextMissionTitle = RestAfter(line, words, 7);
        return {};
    }

    std::string Ship(const std::vector<std::string_view>& words)
    {
        if (fResults.fTeamMissionCompleteResults.empty())
            return "a ship before any team";
        std::vector<tShip>& ships = fResults.fTeamMissionCompleteResults.back().fShips;
        if (ships.size() >= kMaxShipsPerTeam)
            return "more than " + std::to_string(kMaxShipsPerTeam) + " ships in a team";
        std::vector<int32_t> values;
        if (std::string error = Numbers(words, 3, values); !error.empty())
            return error;
        if (words.size() > 4 + tDamageState::kEntryCount)
            return "more than " + std::to_string(tDamageState::kEntryCount) + " boxes";
        tDamageState damage;
        for (size_t i = 4; i < words.size(); ++i) {
            int32_t boxes = 0;
            if (!ReadNumber(words[i], boxes) || boxes < 0 || boxes > 127)
                return "\"" + std::string(words[i]) + "\" is not a box count 0 to 127";
            damage.fSystemBoxes[i - 4] = static_cast<int8_t>(boxes);
        }
        tShip& ship = ships.emplace_back();
        ship.SetID(nDatabase::tID(static_cast<uint32_t>(values[0])));
        ship.SetClassType(values[1]);
        ship.SetFlags(values[2]);
        ship.SetDamageState(damage);
        return {};
    }

    std::optional<nDatabase::tID> fReporter;
    std::string fName;
    bool fHost = false;
    bool fHostSeen = false;
    bool fHexSeen = false;
    tMissionCompleteResults fResults;
};

}  // namespace nDetail

// The report the text describes, or the first failing line ("line N: why").
inline tParsed Parse(std::string_view text)
{
    nDetail::tReader reader;
    size_t number = 0;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        ++number;
        if (std::string error = reader.Line(text.substr(at, end - at)); !error.empty()) {
            tParsed failed;
            failed.fError = "line " + std::to_string(number) + ": " + error;
            return failed;
        }
        at = end + 1;
    }
    return reader.End();
}

}  // namespace nReportText
