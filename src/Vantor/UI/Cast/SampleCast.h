#pragma once
// A small cast of every shape of record a screen uses (sprites, a group with cells, a
// push button with a script, a table, a sequence, a sound, a palette), written by the
// cast writer: the healthy start of the damage tests, the fuzz seeds and the benchmark.
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"

#include <memory>
#include <vector>

namespace nSampleCast {

inline std::vector<uint8_t> Sprite(int16_t width, int16_t height)
{
    tUISpriteImage image;
    image.fWidth = width;
    image.fHeight = height;
    image.fPixels.assign(static_cast<size_t>(width * height), 0x1234);
    return WriteUISprite(image);
}

// Records of one cast, in order: 1 to 3 sprites, 4 a group of them, 5 a push button,
// 6 a table, 7 a sequence over the sprites, 8 a sound, 9 a palette.
inline void AddSample(tCastWriter& writer)
{
    for (const char* name : {"normal", "pressed", "hover"}) {
        auto sprite = std::make_unique<tBmpAsset>(1, 1);
        sprite->fName = name;
        writer.mAddItem(std::move(sprite), Sprite(3, 2));
    }
    auto group = std::make_unique<tVisGroupAsset>(3, 1);
    group->fName = "menu";
    group->fCells = {{1, 10, 10, 0}, {2, 20, 10, 0}};
    writer.mAdd(std::move(group));
    auto button = std::make_unique<tPushBtnAsset>(8, 1);
    button->fName = "ok";
    button->fScript.fVariables.push_back({"score", 1});
    const char code[] = {0, 9, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    button->fScript.fCode = tString(code, static_cast<int32_t>(sizeof code));
    button->fScript.fEntryNames[tString("pressed")] = 24;
    button->fLabel.fText = "OK";
    button->fSprites = {{1}, {2}, {3}};
    writer.mAdd(std::move(button));
    auto table = std::make_unique<tTableAsset>(24, 1);
    table->fName = "grid";
    table->mSetLayout(2, 1, 5, 5, 0);
    table->mAddCell(1, "", 0);
    table->mAddCell(0, "ok", 1);
    writer.mAdd(std::move(table));
    writer.mAddItem(std::make_unique<tCastItem>(22, 1), MakeSequenceData(2, {{{0, 2, 3, 0, 0}}, {{1, 1, 1, 0, 0}}}));
    writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(1, 0x22, 8, {1, 2, 3, 4}));
    writer.mAddItem(std::make_unique<tCastItem>(5, 1), std::vector<uint8_t>(1024, 7));
}

}  // namespace nSampleCast
