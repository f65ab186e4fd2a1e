// The map panel's drawing lists: the hex sprites of the drawn area and the icons and
// overlays on it, with their screen positions, for the map control to draw in order.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "network/VQXPlayer.h"

#include <algorithm>

namespace {

// The offsets from the cell centre by zoom and flags.
struct tIconOffset {
    int32_t fZoom;
    uint32_t fFlags;
    int16_t fDx;
    int16_t fDy;
};

// An icon's flags must equal an entry's as a whole, not just share a bit. Icons with no entry,
// among them all at zoom 2, stay at the cell centre.
constexpr tIconOffset kIconOffsets[] = {
    {0, tMetaMapNormalIcon::kPlanet, -17, -28},  {0, tMetaMapNormalIcon::kStarbase, 17, 28},
    {0, tMetaMapNormalIcon::kOwnFleet, -27, 22}, {0, tMetaMapNormalIcon::kOtherFleet, 27, -22},
    {0, tMetaMapNormalIcon::kVictory, 22, -38},  {0, tMetaMapNormalIcon::kEconomy, -34, 0},
    {0, tMetaMapNormalIcon::kImpedance, 0, 38},  {1, tMetaMapNormalIcon::kPlanet, -13, -22},
    {1, tMetaMapNormalIcon::kStarbase, 13, 22},  {1, tMetaMapNormalIcon::kVictory, 17, -29},
    {1, tMetaMapNormalIcon::kEconomy, -26, 0},   {1, tMetaMapNormalIcon::kImpedance, 0, 34},
};

// Pixels between two icons stacked on one hex.
constexpr int16_t kStackStep = 18;
// Further icons on the same hex are left out.
constexpr size_t kStackDepth = 3;

}  // namespace

// Must run before IsVisible, which searches the list filled here. With no character nothing is
// visible, and the point returned is a mere filler: AddCandidate compares the home only when there
// is a character.
tHexPoint tMetaClientMapPanel::TakeLocalArea(const tClientCharacter* character)
{
    if (character == nullptr) {
        fVisible.clear();
        return tHexPoint();
    }
    character->GetVisibleArea(fVisible);
    return character->GetHomeWorldLocation();
}

bool tMetaClientMapPanel::IsVisible(const tHexPoint& hex) const
{
    return std::find(fVisible.begin(), fVisible.end(), hex) != fVisible.end();
}

// Copies the table's hexes for the view plus a border of neighbours, so that hexes cut by the
// window's edge are drawn too. Marks and positions go on the copies, and the shared table stays as
// it was.
void tMetaClientMapPanel::CollectHexSprites(const tRect16& rect, tHexList& out)
{
    tOptexLock lock(&fMapLock);
    out.clear();
    // The guard is a temporary that lives to the end of this statement, so the character stays
    // held while its area is read.
    TakeLocalArea(ProgramPlayer().GetLockedCharacter().Get());
    SetViewRect(rect);
    int64_t c0 = fViewPort.GetFirstColumn();
    int64_t c1 = c0 + fViewPort.GetVisibleColumns();
    // The ends c1 and r1 are exclusive. With 6 columns in view from column 0 there is no border on
    // the left, and c1 goes from 6 to 7, which draws columns 0 to 6.
    if (c0 > 0) {
        c0 -= 1;
        c1 += 1;
    }
    if (c1 < fMapWidth)
        c1 += 1;
    int64_t r0 = fViewPort.GetFirstRow();
    int64_t r1 = r0 + fViewPort.GetVisibleRows();
    if (r0 > 0) {
        r0 -= 1;
        r1 += 1;
    }
    if (r1 < fMapHeight)
        r1 += 1;

    tLockedPtrGuard<tHexList> hexes = fHexSprites.LockAndGetPointer();
    const int64_t count = static_cast<int64_t>(hexes->size());
    if (count == 0)
        return;
    // The table is stored row by row, and i walks it alongside the loops. The loops only count;
    // the hex drawn is the one named in the entry.
    int64_t i = r0 * fMapWidth + c0;
    if (i < 0 || i >= count)
        return;
    for (int64_t row = r0; row < r1; ++row) {
        for (int64_t column = c0; column < c1; ++column) {
            tMetaMapNormalHex copy = (*hexes)[static_cast<size_t>(i)];
            const tPoint16 p = HexToScreenLocked(copy.fHex);
            copy.fOutlinePos = p;
            copy.fScreenPos = p;
            if (copy.fHex == fHovered)
                copy.fHighlight = 1;
            // Hexes out of sight keep the shade they have in the table.
            if (IsVisible(copy.fHex))
                copy.fShade = 0;
            out.push_back(copy);
            if (++i >= count)
                return;
        }
        // Skips the rest of this map row and the start of the next: with 7 columns drawn of 20, i
        // moves on by 13.
        i += fMapWidth - (c1 - c0);
        if (i >= count || i < 0)
            return;
    }
}

// Prepares one icon that has passed the filter in CollectIconSprites, which must hold fMapLock and
// have set fCollectOut. Characters and others' fleets are put aside for AppendGroups, since their
// stacking needs all icons of a hex; the rest go straight to the output.
void tMetaClientMapPanel::AddCandidate(const tMetaMapNormalIcon& candidate, const tHexPoint& home, bool shown,
                                       const tClientCharacter* character)
{
    tMetaMapNormalIcon icon = candidate;
    // Marks the planet and the starbase on the character's home hex.
    if (character != nullptr && icon.fHex == home &&
        (icon.fFlags & (tMetaMapNormalIcon::kPlanet | tMetaMapNormalIcon::kStarbase)) != 0)
        icon.fHighlight = 1;
    if (shown)
        icon.fShade = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    for (const tIconOffset& offset : kIconOffsets)
        if (offset.fZoom == fZoom && offset.fFlags == icon.fFlags) {
            dx = offset.fDx;
            dy = offset.fDy;
        }
    if (icon.fFlags == tMetaMapNormalIcon::kCharacter) {
        // A character's icon has its own kind for each zoom level. Other levels keep the kind it
        // came with.
        if (fZoom == 0)
            icon.fKind = 3;
        else if (fZoom == 1)
            icon.fKind = 4;
        else if (fZoom == 2) {
            icon.fKind = 5;
            icon.fOverlayColour = MakeColor15(255, 255, 255);
        }
    }
    if (fZoom == 2 && icon.fHex == fHovered)
        icon.fHighlight = 1;
    const tPoint16 centre = HexToScreenLocked(icon.fHex);
    icon.fScreenPos = tPoint16{static_cast<int16_t>(centre.fX + dx), static_cast<int16_t>(centre.fY + dy)};

    if (icon.fFlags == tMetaMapNormalIcon::kCharacter || icon.fFlags == tMetaMapNormalIcon::kOtherFleet) {
        std::vector<tGrouped>& group = icon.fFlags == tMetaMapNormalIcon::kCharacter ? fCharacters : fOtherFleets;
        // The order is the index the icon is about to get in fGroupedIcons, so the size must be
        // read before the push below. Both groups share that list.
        group.push_back(
            tGrouped{icon.fHex.GetColumn(), icon.fHex.GetRow(), static_cast<uint32_t>(fGroupedIcons.size())});
        fGroupedIcons.push_back(icon);
    } else {
        fCollectOut->push_back(icon);
    }
}

// Sorting brings the icons of one hex together, and the running count inHex then places each. Four
// characters on a hex whose first icon is at x 100 are drawn at 100, 82 and 64, and the fourth is
// dropped.
void tMetaClientMapPanel::AppendGroups(std::vector<tGrouped>& group, tIconList& out)
{
    std::sort(group.begin(), group.end(), [](const tGrouped& a, const tGrouped& b) {
        if (a.fColumn != b.fColumn)
            return a.fColumn < b.fColumn;
        if (a.fRow != b.fRow)
            return a.fRow < b.fRow;
        // Keeps icons of one hex in the order they were collected, which std::sort alone does not
        // promise. It also decides which ones fall beyond the stack's depth.
        return a.fOrder < b.fOrder;
    });
    size_t inHex = 0;
    for (size_t k = 0; k < group.size(); ++k) {
        if (k == 0 || group[k].fColumn != group[k - 1].fColumn || group[k].fRow != group[k - 1].fRow)
            inHex = 0;
        if (inHex < kStackDepth) {
            out.push_back(fGroupedIcons[group[k].fOrder]);
            tPoint16& position = out.back().fScreenPos;
            position.fX = static_cast<int16_t>(position.fX - kStackStep * static_cast<int16_t>(inHex));
        }
        ++inHex;
    }
}

// Collects icons in one pass over the icons and one over the overlays, then appends the stacks.
// Characters and then others' fleets therefore end up last in the list.
void tMetaClientMapPanel::CollectIconSprites(const tRect16& rect, tIconList& out)
{
    tOptexLock lock(&fMapLock);
    out.clear();
    fCharacters.clear();
    fOtherFleets.clear();
    fGroupedIcons.clear();
    // Lent to AddCandidate for this call only and reset before the groups are appended.
    fCollectOut = &out;
    SetViewRect(rect);
    // The character is held for the whole collection: its visible area, its home and
    // the hexes it has explored.
    tLockedPtrGuard<tClientCharacter> held = ProgramPlayer().GetLockedCharacter();
    const tClientCharacter* character = held.Get();
    const tHexPoint home = TakeLocalArea(character);
    // The view's hexes, the edges included; an icon outside them is passed over. Each
    // hex's sight is looked up once, for the first icon on it.
    const int64_t firstColumn = fViewPort.GetFirstColumn();
    const int64_t firstRow = fViewPort.GetFirstRow();
    // One more than the visible counts, for the column and row cut by the window's far edge. A
    // view of 6 by 3 gives 7 * 4 = 28 entries.
    const int64_t columns = int64_t{fViewPort.GetVisibleColumns()} + 1;
    const int64_t rows = int64_t{fViewPort.GetVisibleRows()} + 1;
    fHexSight.assign(static_cast<size_t>(columns * rows), 0);
    // An entry of 0 means not looked up yet. kLooked keeps a hex that is neither in sight nor
    // explored from being looked up again for its next icon.
    enum : uint8_t { kLooked = 1, kInSight = 2, kExplored = 4 };
    const auto add = [&](const tMetaMapNormalIcon& icon) {
        const int64_t column = icon.fHex.GetColumn() - firstColumn;
        const int64_t row = icon.fHex.GetRow() - firstRow;
        if (column < 0 || column >= columns || row < 0 || row >= rows)
            return;
        uint8_t& sight = fHexSight[static_cast<size_t>(row * columns + column)];
        if (sight == 0) {
            sight = kLooked;
            // Exploration is asked only for a hex out of sight, as an icon in sight is shown
            // either way.
            if (IsVisible(icon.fHex))
                sight |= kInSight;
            else if (character != nullptr && character->IsHexExplored(icon.fHex.GetColumn(), icon.fHex.GetRow()))
                sight |= kExplored;
        }
        // Out of sight an icon is drawn only where the character has explored, and never
        // for a character or another's fleet: most icons of a big map stop here, uncopied.
        const bool shown = (sight & kInSight) != 0;
        if (!shown && ((sight & kExplored) == 0 || icon.fFlags == tMetaMapNormalIcon::kCharacter ||
                       icon.fFlags == tMetaMapNormalIcon::kOtherFleet))
            return;
        AddCandidate(icon, home, shown, character);
    };
    {
        // The block releases the icons before the overlays are locked, so the two lists are not
        // held together.
        tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
        for (const tMetaMapNormalIcon& icon : *icons)
            if (fZoom == 0 || !icon.IsFleetShip())
                add(icon);
    }
    // Overlays are left out at zoom 2, as fleet ships are at each zoom but 0.
    if (fZoom == 0 || fZoom == 1) {
        tLockedPtrGuard<tIconList> overlays = fOverlays.LockAndGetPointer();
        for (const tMetaMapNormalIcon& overlay : *overlays)
            add(overlay);
    }
    fCollectOut = nullptr;
    // Comes after both passes, because a hex's stack can be cut to its depth only once all its
    // icons are known.
    AppendGroups(fCharacters, out);
    AppendGroups(fOtherFleets, out);
}
