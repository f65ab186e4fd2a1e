#pragma once
// For the tests: lines of the campaign's ship and fighter tables, every field given by
// its token number (from 1), the others those of a plain row.
#include <map>
#include <string>
#include <vector>

namespace nSpecTableTest {

constexpr const char* kHeaders = "Race\tHull\tClass\n#\t-\t-\n";

// The 150 tokens of a ship line joined by tabs: a Vehlani heavy cruiser "XC" of 100
// points from year 0 to 999, every other number 0 and every other text "-".
inline std::string ShipLine(const std::map<int, std::string>& tokens)
{
    std::string line;
    for (int t = 1; t <= 150; ++t) {
        std::string token = "0";
        static const std::map<int, std::string> kPlain = {{1, "Vehlani"}, {2, "CA"}, {3, "XC"},  {4, "HEAVY_CRUISER"},
                                                          {5, "100"},     {6, "-"},  {8, "999"}, {9, "3"},
                                                          {10, "B"},      {11, "1"}};
        if (const auto plain = kPlain.find(t); plain != kPlain.end())
            token = plain->second;
        else if ((t >= 27 && t <= 101 && (t - 27) % 3 != 0) || (t >= 114 && t <= 121 && (t - 114) % 2 != 0) || t > 147)
            token = "-";
        if (const auto given = tokens.find(t); given != tokens.end())
            token = given->second;
        line += (t > 1 ? "\t" : "") + token;
    }
    return line;
}

// A full row: every system count from its own token (122 to 146 hold 2 to 26, 26 holds
// 30, 102 holds 31), a phaser, a DroB slot of 2 and a DroA of 1, two bays, crews,
// shuttles, boarding parties, T-bombs and mines.
inline std::map<int, std::string> FullRowTokens()
{
    std::map<int, std::string> tokens = {
        {1, "Sevrani"}, {2, "CL"},    {3, "Sabre"}, {4, "LIGHT_CRUISER"}, {5, "120"},  {6, "M"},       {7, "3"},
        {8, "40"},      {9, "2"},     {10, "C"},    {11, "0.5"},          {15, "20"},  {16, "5"},      {17, "8"},
        {18, "3"},      {19, "30"},   {20, "10"},   {26, "30"},           {27, "4"},   {28, "Phaser"}, {29, "FA"},
        {36, "2"},      {37, "DroB"}, {42, "1"},    {43, "DroA"},         {102, "31"}, {103, "2"},     {104, "3"},
        {105, "1"},     {106, "4"},   {108, "6"},   {109, "7"},           {112, "4"},  {113, "6"},     {114, "2"},
        {115, "F-A"},   {116, "0"},   {117, "F-B"}, {148, "Sabre"}};
    for (int t = 122; t <= 146; ++t)
        tokens[t] = std::to_string(t - 120);
    return tokens;
}

// The two header lines, then each line with its line feed.
inline std::string Table(const std::vector<std::string>& lines)
{
    std::string text = kHeaders;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace nSpecTableTest
