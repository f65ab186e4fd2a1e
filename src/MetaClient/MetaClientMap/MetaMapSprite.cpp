/*
 * Builds the records that the map panel fills and the control draws; the hex and icon records pass
 * the common part to the base. What no constructor sets keeps its default, so a new sprite is
 * shaded and not highlighted.
 */
#include "MetaClient/MetaClientMap/MetaMapSprite.h"

tMetaMapSprite::tMetaMapSprite(const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex, tPoint16 screenPos,
                               uint32_t colourIndex)
    : fID(id),
      fKind(kind),
      fHex(hex),
      fScreenPos(screenPos),
      fColourIndex(colourIndex)
{
}

// The owner goes into both fColourIndex and fOwner, but GetColourIndex reads fOwner.
tMetaMapNormalHex::tMetaMapNormalHex(const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex, tPoint16 screenPos,
                                     uint32_t owner, tPoint16 outlinePos)
    : tMetaMapSprite(id, kind, hex, screenPos, owner),
      fOutlinePos(outlinePos),
      fOwner(owner)
{
}

tMetaMapNormalIcon::tMetaMapNormalIcon(uint32_t flags, const nDatabase::tID& id, uint32_t kind, const tHexPoint& hex,
                                       tPoint16 screenPos, uint32_t colourIndex)
    : tMetaMapSprite(id, kind, hex, screenPos, colourIndex),
      fFlags(flags)
{
}
