#pragma once
// Test support of the tactical map: a world the test fills, a map at a fixed place and a
// cast of its dot sprites (each name followed by its further frames, 2 x 2 pixels each).
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "ui/MapControl.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace nMapControlTest {

// A world the test fills: the player's ship, the entities, the edge corners, and the
// orders it was given.
class tFakeMapWorld : public tMapWorld {
public:
    bool PlayerShip(int32_t& id, tVector3& position) const override
    {
        if (fPlayer < 0)
            return false;
        id = fPlayer;
        position = fPlayerAt;
        return true;
    }
    std::span<const tMapEntity> Entities() override { return fEntities; }
    tVector3 EdgeCornerA() const override { return fCornerA; }
    tVector3 EdgeCornerB() const override { return fCornerB; }
    void SelectTarget(int32_t target) override { fTargets.push_back(target); }
    void MoveTo(const tVector3& point) override { fMoves.push_back(point); }
    void MoveInDirection(int16_t heading) override { fDirections.push_back(heading); }

    int32_t fPlayer = 1030;
    tVector3 fPlayerAt{0, 0, 0};
    std::vector<tMapEntity> fEntities;
    tVector3 fCornerA{0, 0, 0};
    tVector3 fCornerB{0, 0, 0};
    std::vector<int32_t> fTargets;
    std::vector<tVector3> fMoves;
    std::vector<int16_t> fDirections;
};

inline tMapEntity Ship(int32_t id, float x, float y, int32_t race = 3)
{
    tMapEntity e;
    e.fId = id;
    e.fClassification = 0x3;
    e.fShip = true;
    e.fHullType = 2;
    e.fRace = race;
    e.fPosition = tVector3(x, y, 0);
    return e;
}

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
