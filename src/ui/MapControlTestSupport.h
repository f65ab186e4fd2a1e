#pragma once
// Test support of the tactical map: a map at a fixed place and a cast of its dot sprites
// (each name followed by its further frames, 2 x 2 pixels each).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "ui/MapControl.h"

namespace nMapControlTest {

// The map placed at bounds (0, 0, 100, 100) with its reference point at (50, 50).
class tPlacedMap : public t2DMapControl {
public:
    explicit tPlacedMap(int32_t referenceY = 50)
    {
        SetRect16(fBounds, 0, 0, 100, 100);
        SetPoint16(fPosition, 50, static_cast<int16_t>(referenceY));
        // A state per zoom level, as the map's asset gives.
        mSetMaxValue(2);
    }
};

inline std::vector<uint8_t> MapDotCast()
{
    const std::vector<std::pair<const char*, int32_t>> sprites = {{"Map2DBorders", 2}, {"PLANDOT", 2}, {"BASEDOT", 9},
                                                                  {"SHIPDOT", 9},      {"ASTDOT", 2},  {"WAYPTDOT", 1},
                                                                  {"HEADING", 9}};
    tCastWriter writer;
    for (const auto& [name, frames] : sprites)
        for (int32_t frame = 0; frame < frames; ++frame) {
            auto sprite = std::make_unique<tBmpAsset>(1, 1);
            if (frame == 0)
                sprite->fName = name;
            writer.mAddItem(std::move(sprite), nCastTest::Sprite2x2());
        }
    return writer.mCastBytes();
}

}  // namespace nMapControlTest
