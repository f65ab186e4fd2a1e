/*
 * Packs race colours into the value the UI lists take and installs them style by style. Style
 * numbers run through one colour table twice, the second time at half brightness.
 */
#include "MetaClient/RaceRowStyles.h"

#include "MetaClient/ClientUI.h"

#include <algorithm>
#include <array>

namespace nMetaClient {

namespace {

struct tRgb {
    uint32_t fRed, fGreen, fBlue;
};
constexpr std::array<tRgb, kRaceStyles> kRaceColours = {{{0, 102, 245},
                                                         {207, 51, 0},
                                                         {64, 255, 96},
                                                         {223, 159, 0},
                                                         {135, 98, 186},
                                                         {160, 102, 18},
                                                         {206, 101, 230},
                                                         {17, 220, 203},
                                                         {100, 164, 103},
                                                         {125, 125, 125}}};

uint32_t UIColour(uint32_t red, uint32_t green, uint32_t blue)
{
    // Scales each component from 0-255 to five bits, rounding down, with red highest and blue
    // lowest: (0, 102, 245) gives 0, 12, 29, so 0x8000019D.
    return 0x80000000u | (red * 31 / 255) << 10 | (green * 31 / 255) << 5 | (blue * 31 / 255);
}

}  // namespace

uint32_t RaceRowColour(int32_t style)
{
    const int32_t index = std::clamp(style, 0, 2 * kRaceStyles - 1);
    const tRgb& colour = kRaceColours[static_cast<size_t>(index % kRaceStyles)];
    // Style 13 takes entry 3, (223, 159, 0), and halves it to (111, 79, 0).
    const uint32_t shift = index >= kRaceStyles ? 1 : 0;
    return UIColour(colour.fRed >> shift, colour.fGreen >> shift, colour.fBlue >> shift);
}

void InstallRaceRowStyles(int32_t listId, int32_t count)
{
    // A count of zero or less installs nothing; styles past 19 repeat the colour of 19.
    for (int32_t style = 0; style < count; ++style) {
        const uint32_t colour = RaceRowColour(style);
        ClientUI().mListSetStyle(listId, static_cast<int16_t>(style), colour, UIColour(0, 0, 0), colour);
    }
}

}  // namespace nMetaClient
