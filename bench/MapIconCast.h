#pragma once
// The mission map display's icon cast for the benchmarks: a 9 x 9 sprite of transparent
// 16-bit pixels for each name of the icon table, each of its own colour.
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "states/MapDisplay.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nBench {

inline std::vector<uint8_t> MapIconSprite(uint16_t colour)
{
    tUISpriteImage image;
    image.fWidth = 9;
    image.fHeight = 9;
    image.fHotX = 4;
    image.fHotY = 4;
    image.fEncoding = 1;
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            image.fPixels.push_back((x + y) % 3 == 0 ? 0x8000 : colour);
    return WriteUISprite(image);
}

inline std::vector<uint8_t> MapIconCast()
{
    tCastWriter writer;
    std::set<std::string> written;
    for (int32_t i = 0; i < tMapDisplay::kIconCount; ++i) {
        const std::string name = tMapDisplay::IconName(i);
        if (name.empty() || !written.insert(name).second)
            continue;
        auto sprite = std::make_unique<tBmpAsset>(1, 1);
        sprite->fName = name.c_str();
        writer.mAddItem(std::move(sprite), MapIconSprite(static_cast<uint16_t>(0x0421 * (i + 1))));
    }
    return writer.mCastBytes();
}

}  // namespace nBench
