#pragma once
// Test and benchmark support for the sound manager: WAV entries made in memory and the
// rows of a sound table. Not used by the programs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSndTest {

inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline void PutText(std::vector<uint8_t>& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text));
}

struct tWavSpec {
    uint16_t fTag = 1;
    uint16_t fChannels = 1;
    uint32_t fRate = 22050;
    uint16_t fBits = 16;
    uint16_t fAlign = 2;
    bool fRiff = true;
    bool fData = true;
    int64_t fClaimed = -1;  // the data chunk's stated size; -1: the real one
};

// A WAV entry holding data, with a "LIST" chunk before the data to be skipped.
inline std::vector<uint8_t> Wav(const std::vector<uint8_t>& data, const tWavSpec& spec = {})
{
    std::vector<uint8_t> out;
    PutText(out, spec.fRiff ? "RIFF" : "RIFX");
    Put32(out, static_cast<uint32_t>(36 + 12 + data.size()));
    PutText(out, "WAVEfmt ");
    Put32(out, 16);
    Put16(out, spec.fTag);
    Put16(out, spec.fChannels);
    Put32(out, spec.fRate);
    Put32(out, spec.fRate * spec.fAlign);
    Put16(out, spec.fAlign);
    Put16(out, spec.fBits);
    PutText(out, "LIST");
    Put32(out, 4);
    PutText(out, "junk");
    if (spec.fData) {
        PutText(out, "data");
        Put32(out, spec.fClaimed < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(spec.fClaimed));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// Little-endian 16-bit samples.
inline std::vector<uint8_t> Samples(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

// One row of a tab table from (column, text) cells.
inline std::string Row(const std::vector<std::pair<int, std::string>>& cells)
{
    std::string line;
    int column = 0;
    for (const auto& [at, text] : cells) {
        while (column < at) {
            line += '\t';
            ++column;
        }
        line += text;
    }
    return line + "\r\n";
}

// A sound row: id, wave, priority ("" for none), class, loop.
inline std::string Sound(int32_t id, const std::string& wave, const std::string& priority = "5",
                         const std::string& soundClass = "", bool loop = false)
{
    std::vector<std::pair<int, std::string>> cells = {
        {0, "wave"}, {2, wave}, {9, loop ? "y" : "n"}, {13, std::to_string(id)}};
    if (!priority.empty())
        cells.push_back({16, priority});
    if (!soundClass.empty())
        cells.push_back({17, soundClass});
    return Row(cells);
}

}  // namespace nSndTest
