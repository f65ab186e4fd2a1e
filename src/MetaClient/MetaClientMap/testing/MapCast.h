#pragma once
// Test support: a small cast of the map control's and the arrow's images, written by
// the cast writer. Every image is an 8-bit sprite of one palette index, so a drawn
// pixel is the tint table's entry of that index: the hex outlines 4 x 4 of index 5
// anchored at their middle, terrain frames 2 x 1 of index 7 anchored at their top left,
// icons 2 x 2 of index 3 and tiny hexes 2 x 2 of index 6, both anchored at (1, 1),
// arrow frames 2 x 2 of index 9 at their top left. Terrains, "MetaBigShip" and the
// arrows are sequences of their frames. A name in the left-out set is not written.
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nMetaClientTest {

struct tMapCastPixels {
    static constexpr uint16_t kOutline = 5;
    static constexpr uint16_t kTerrain = 7;
    static constexpr uint16_t kIcon = 3;
    static constexpr uint16_t kTiny = 6;
    static constexpr uint16_t kArrow = 9;
};

inline std::vector<uint8_t> MapSprite(int16_t width, int16_t height, int16_t hotX, int16_t hotY, uint16_t index)
{
    tUISpriteImage image;
    image.fWidth = width;
    image.fHeight = height;
    image.fHotX = hotX;
    image.fHotY = hotY;
    image.fBitsPerPixel = 8;
    image.fPalette.assign(256, 0x7FFF);
    image.fPixels.assign(static_cast<size_t>(width * height), index);
    return WriteUISprite(image);
}

class tMapCastBuilder {
public:
    explicit tMapCastBuilder(std::set<std::string> leftOut = {}) : fLeftOut(std::move(leftOut))
    {
        for (const char* terrain : {"space1", "asteroids1", "nebula1", "blackhole1"}) {
            Sequence(std::string(terrain) + "L", 6, MapSprite(2, 1, 0, 0, tMapCastPixels::kTerrain));
            Sequence(terrain, 6, MapSprite(2, 1, 0, 0, tMapCastPixels::kTerrain));
        }
        Sprite("GreyScaleHexL", MapSprite(4, 4, 2, 2, tMapCastPixels::kOutline));
        Sprite("GreyScaleHex", MapSprite(4, 4, 2, 2, tMapCastPixels::kOutline));
        for (const char* icon : {"MetaMediumPlayerIcon", "MetaMediumPlanet", "MetaMediumSB1Icon", "CurrentHexIn",
                                 "CurrentHexMed", "DefenseIcon", "EconomyIcon", "ImpedenceIcon"})
            Sprite(icon, MapSprite(2, 2, 1, 1, tMapCastPixels::kIcon));
        Sequence("MetaBigShip", 9, MapSprite(2, 2, 1, 1, tMapCastPixels::kIcon));
        for (const char* tiny : {"GreyTinyHex", "GreyTinyHexP", "GreyTinyHexSB"})
            Sprite(tiny, MapSprite(2, 2, 1, 1, tMapCastPixels::kTiny));
        for (int d = 0; d < 6; ++d)
            Sequence("map_arrow" + std::to_string(d), 5, MapSprite(2, 2, 0, 0, tMapCastPixels::kArrow));
    }

    std::vector<uint8_t> Bytes() const { return fWriter.mCastBytes(); }

private:
    void Sprite(const std::string& name, const std::vector<uint8_t>& data)
    {
        if (fLeftOut.count(name))
            return;
        auto sprite = std::make_unique<tBmpAsset>(1, 1);
        sprite->fName = name.c_str();
        fWriter.mAddItem(std::move(sprite), data);
    }
    void Sequence(const std::string& name, uint16_t frames, const std::vector<uint8_t>& data)
    {
        if (fLeftOut.count(name))
            return;
        std::vector<std::vector<tSequenceEntry>> entries;
        for (uint16_t f = 0; f < frames; ++f) {
            const uint32_t id = fWriter.mAddItem(std::make_unique<tBmpAsset>(1, 1), data);
            entries.push_back({{0, 1, static_cast<uint16_t>(id), 0, 0}});
        }
        auto sequence = std::make_unique<tCastItem>(22, 1);
        sequence->fName = name.c_str();
        fWriter.mAddItem(std::move(sequence), MakeSequenceData(1, entries));
    }

    std::set<std::string> fLeftOut;
    tCastWriter fWriter;
};

}  // namespace nMetaClientTest
