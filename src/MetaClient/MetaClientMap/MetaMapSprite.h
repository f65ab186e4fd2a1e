#pragma once
// The records the map control draws: one per hex of the drawn area and one per icon
// (planet, starbase, character, fleet ship, value overlay). The map panel keeps them by
// value and copies them into its drawing lists with their screen positions filled in.
#include "Meta/Servers/Values/HexPoint.h"
#include "Vantor/UI/Core/Rect16.h"
#include "common/Database/ID.h"

#include <cstdint>

class tMetaMapSprite {
public:
    static constexpr uint32_t kShaded = 2;

    // Empty id, no hex, screen position unset.
    tMetaMapSprite() = default;
    tMetaMapSprite(const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex, tPoint16 screenPos,
                   uint32_t colourIndex);
    tMetaMapSprite(const tMetaMapSprite&) = default;
    tMetaMapSprite& operator=(const tMetaMapSprite&) = default;
    virtual ~tMetaMapSprite() = default;

    virtual uint32_t GetColourIndex() const { return fColourIndex; }

    // The record behind the sprite (a hex, a character, a base).
    nDatabase::tID fID;
    // Terrain frame 0-23 for hexes, icon kind 0-17 for icons.
    uint32_t fKind = 0;
    tHexPoint fHex;
    // Where the image's anchor is drawn.
    tPoint16 fScreenPos{-1, -1};
    // Non-zero: drawn in the brightened race colour.
    uint32_t fHighlight = 0;
    // 2: drawn at 0.6 of its colour.
    uint32_t fShade = kShaded;
    // Race colour index 0-19.
    uint32_t fColourIndex = 0;
};

class tMetaMapNormalHex : public tMetaMapSprite {
public:
    tMetaMapNormalHex() = default;
    tMetaMapNormalHex(const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex, tPoint16 screenPos, uint32_t owner,
                      tPoint16 outlinePos);

    uint32_t GetColourIndex() const override { return fOwner; }

    void SetOutlinePos(tPoint16 point) { fOutlinePos = point; }
    void SetOwner(uint32_t owner) { fOwner = owner; }
    tPoint16 GetOutlinePos() const { return fOutlinePos; }

    // Where the grey outline hex is drawn under the terrain frame.
    tPoint16 fOutlinePos{-1, -1};
    // Race colour index of the empire that controls the hex.
    uint32_t fOwner = 0;
    float fVictoryRatio = 0.0F;
    float fEconomyRatio = 0.0F;
    float fSpeed = 0.0F;
};

class tMetaMapNormalIcon : public tMetaMapSprite {
public:
    // Flag bits: on top of the others; the three value overlays, drawn again in
    // fOverlayColour; planet, starbase, character and fleet kinds.
    static constexpr uint32_t kOnTop = 0x1;
    static constexpr uint32_t kPlanet = 0x2;
    static constexpr uint32_t kStarbase = 0x4;
    static constexpr uint32_t kCharacter = 0x9;
    static constexpr uint32_t kOwnFleet = 0x21;
    static constexpr uint32_t kOtherFleet = 0x41;
    static constexpr uint32_t kVictory = 0x80;
    static constexpr uint32_t kEconomy = 0x100;
    static constexpr uint32_t kImpedance = 0x200;

    tMetaMapNormalIcon() = default;
    tMetaMapNormalIcon(uint32_t flags, const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex,
                       tPoint16 screenPos, uint32_t colourIndex);

    bool IsFleetShip() const { return (fFlags & 0x60) != 0; }

    uint32_t fFlags = 0;
    // 24-bit colour, red in the low byte; set by the map panel.
    uint32_t fOverlayColour = 0;
    nDatabase::tID fObjectID;
};
