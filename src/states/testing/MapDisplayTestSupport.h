#pragma once
// Test support of the mission map display: a painter that records what it is asked to
// draw, a cast of the icon sprites (2 x 2 pixels each, by their icon-table names) and a
// 40 x 40 map with one object of every icon type and one of kind 0.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "states/MapDisplay.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nMapDisplayTest {

struct tPainted {
    char fKind;  // 'f' fill, 'l' line, 's' sprite
    uint16_t fColour = 0;
    int32_t fX1 = 0, fY1 = 0, fX2 = 0, fY2 = 0;
    uint32_t fThickness = 0;
    const void* fSprite = nullptr;
};

class tRecordingPainter : public tMapPainter {
public:
    void mFill(uint16_t colour, const tRect16& rect) override
    {
        fPainted.push_back({'f', colour, rect.fLeft, rect.fTop, rect.fRight, rect.fBottom, 0, nullptr});
    }
    void mLine(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t thickness) override
    {
        fPainted.push_back({'l', colour, x1, y1, x2, y2, thickness, nullptr});
    }
    void mSprite(const void* sprite, int32_t x, int32_t y) override
    {
        fPainted.push_back({'s', 0, x, y, x, y, 0, sprite});
    }
    size_t mCount(char kind, uint16_t colour = 0xFFFF) const
    {
        size_t n = 0;
        for (const tPainted& p : fPainted)
            n += p.fKind == kind && (colour == 0xFFFF || p.fColour == colour) ? 1 : 0;
        return n;
    }
    std::vector<tPainted> fPainted;
};

// The sprites of the icon table's names, each once.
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
        writer.mAddItem(std::move(sprite), nCastTest::Sprite2x2());
    }
    return writer.mCastBytes();
}

// Icon type t at column 2t, row t, kind t, visible; then a kind-0 object.
inline tMissionMapDescription EveryIconMap(int32_t width = 40, int32_t height = 40)
{
    tMissionMapDescription map;
    map.fWidth = width;
    map.fHeight = height;
    for (int32_t type = 1; type < tMapDisplay::kIconCount; ++type)
        map.fObjects.emplace_back(type, 2 * type % 40, type % 40, true, 0, type, "object");
    map.fObjects.emplace_back(0, 1, 1, true, 0, 7, "empty");
    return map;
}

}  // namespace nMapDisplayTest
