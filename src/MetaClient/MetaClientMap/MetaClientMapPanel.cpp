/*
 * Holds the map's state (hex table, icons, overlays, hovered hex and queued arrows) and passes UI
 * events to the map control that Show looks up. The size is set first, BuildHexSprites then lays
 * out the table, and only after that can SetHexData fill it. Methods that touch the state take
 * fMapLock and call one another while holding it, so the lock must let the same thread in again.
 * The list getters return copies, which callers can read without a lock. Some changes raise a
 * dirty flag, which TakeDirty reads and clears.
 */
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientMap/MapControlView.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"
#include "network/VQXPlayer.h"

#include <algorithm>

namespace {

constexpr const char* kViewPortSource = "MetaClient\\MetaClientMap\\MetaViewPortHandler";

// Identity of an icon. The ID alone is not enough, as a character and its fleets share it; flags
// and object ID keep them apart.
bool SameIconKey(const tMetaMapNormalIcon& a, const tMetaMapNormalIcon& b)
{
    return a.fID == b.fID && a.fFlags == b.fFlags && a.fObjectID == b.fObjectID;
}

// Sameness by place and look, with the IDs ignored: two icons of one kind in one hex count as the
// same even if their owners differ.
bool SameHexKind(const tMetaMapNormalIcon& a, const tMetaMapNormalIcon& b)
{
    return a.fHex == b.fHex && a.fFlags == b.fFlags && a.fKind == b.fKind;
}

}  // namespace

// The lists start out empty, so there is no hex to draw or fill until BuildHexSprites has run.
tMetaClientMapPanel::tMetaClientMapPanel()
    : fMapLock(tThreadState::Instance()->GetValue()),
      fMapServer(tAddressMgr::Instance()->GetMapRelayAddress()),
      fHexSprites(new tHexList),
      fIcons(new tIconList),
      fOverlays(new tIconList)
{
    fMetrics.SetZoom(fZoom);
    SetViewRect(ViewRect());
    ShowScenes();
}

// The lock is a local, so it is released at the end of the body, before the member fMapLock itself
// is destroyed.
tMetaClientMapPanel::~tMetaClientMapPanel()
{
    tOptexLock lock(&fMapLock);
    nMetaClient::ClientUI().mHideScene(kMainScene);
    nMetaClient::ClientUI().mHideScene(kIconScene);
    fOverlays.Reset();
    fIcons.Reset();
    fHexSprites.Reset();
}

// Can be called again at no cost: asking for a scene's origin tells whether it is already up, and
// the coordinates themselves are not used.
void tMetaClientMapPanel::ShowScenes()
{
    nMetaClient::tClientUI& ui = nMetaClient::ClientUI();
    int16_t x = 0;
    int16_t y = 0;
    if (!ui.mSceneOrigin(kMainScene, x, y))
        ui.mShowSceneAt(kMainScene, true, nullptr, GetSceneWidth(), GetSceneHeight());
    if (!ui.mSceneOrigin(kIconScene, x, y))
        ui.mShowSceneOverlay(kIconScene, nullptr, kSceneWidth, kSceneHeight);
}

void tMetaClientMapPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fMapLock);
    // Null until Show has found the control; events before that are dropped.
    if (fControl != nullptr)
        fControl->HandleUIEvent(event);
}

void tMetaClientMapPanel::Show()
{
    tMetaClientPanel::Show();
    tOptexLock lock(&fMapLock);
    // The scenes stay loaded while another tab is shown, hidden from its draws and clicks.
    nMetaClient::ClientUI().mRevealScene(kMainScene);
    nMetaClient::ClientUI().mRevealScene(kIconScene);
    fControl = nMetaClient::ClientUI().mFindMapControl(kMainScene, kMapControl);
    // The scene may not be loaded any more, so it is shown again and the control looked up a
    // second time. The validation reports a control that is still missing, and the test after it
    // avoids the call on null.
    if (fControl == nullptr) {
        ShowScenes();
        fControl = nMetaClient::ClientUI().mFindMapControl(kMainScene, kMapControl);
    }
    QV_VALIDATE_TEXT_AT(fControl != nullptr, "fpMetaMapControl", kViewPortSource, 300);
    if (fControl != nullptr)
        fControl->ShowMap(fZoom);
}

// The control's pointer is kept, so GetMapControl still returns it while the panel is hidden.
void tMetaClientMapPanel::Hide()
{
    tMetaClientPanel::Hide();
    tOptexLock lock(&fMapLock);
    if (fControl != nullptr)
        fControl->HideMap();
    nMetaClient::ClientUI().mConcealScene(kMainScene);
    nMetaClient::ClientUI().mConcealScene(kIconScene);
}

// Changes only the number. The table keeps its old layout until BuildHexSprites is called.
void tMetaClientMapPanel::SetMapWidth(int32_t width)
{
    tOptexLock lock(&fMapLock);
    fMapWidth = width;
}

void tMetaClientMapPanel::SetMapHeight(int32_t height)
{
    tOptexLock lock(&fMapLock);
    fMapHeight = height;
}

int32_t tMetaClientMapPanel::GetMapWidth()
{
    tOptexLock lock(&fMapLock);
    return fMapWidth;
}

int32_t tMetaClientMapPanel::GetMapHeight()
{
    tOptexLock lock(&fMapLock);
    return fMapHeight;
}

// The 64-bit arguments and the side limits, tested first, keep the product from overflowing. Zero
// is accepted and gives an empty map.
bool tMetaClientMapPanel::IsMapSizeAccepted(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxMapSide && height <= kMaxMapSide && width * height <= kMaxMapHexes;
}

void tMetaClientMapPanel::BuildHexSprites()
{
    tOptexLock lock(&fMapLock);
    {
        tLockedPtrGuard<tHexList> hexes = fHexSprites.LockAndGetPointer();
        // A second map size rebuilds the table, so indexes keep meaning row x width + column.
        hexes->clear();
        if (!IsMapSizeAccepted(fMapWidth, fMapHeight)) {
            nLog::ErrorStream << nLog::Error << "MetaClient: the map server's map size " << fMapWidth << " x "
                              << fMapHeight << " is refused; the map stays empty" << nLog::EndMessage;
            // With both sides 0, SetHexData's range check drops whatever data still arrives for
            // the refused map.
            fMapWidth = 0;
            fMapHeight = 0;
        } else {
            // Fills each place until its data comes; the hex (-1, -1) marks one that SetHexData
            // has not reached yet.
            const tMetaMapNormalHex blank(nDatabase::tID(0xFFFFFFFF), 24, tHexPoint(-1, -1), tPoint16{-1, -1}, 11,
                                          tPoint16{-1, -1});
            hexes->reserve(static_cast<size_t>(fMapWidth) * static_cast<size_t>(fMapHeight));
            for (int32_t row = 0; row < fMapHeight; ++row)
                for (int32_t column = 0; column < fMapWidth; ++column)
                    hexes->push_back(blank);
        }
    }
    // The view is laid out for the new size at once: a centring before the next drawing
    // (the log-on's, on the character's hex) halves the new map's visible columns and
    // rows, not the empty map's none.
    SetViewRect(ViewRect());
}

void tMetaClientMapPanel::SetHexData(uint8_t owner, int32_t column, int32_t row, uint32_t terrainType,
                                     float victoryRatio, float economyRatio, float speed)
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tHexList> hexes = fHexSprites.LockAndGetPointer();
    // Row and column are checked separately as well, because a wrong column can still give a valid
    // index: in a map 3 wide, (3, 0) gives 3, the place of (0, 1). The comparison with the list's
    // size covers the time between a new width or height and the rebuilt table.
    const int64_t index = static_cast<int64_t>(row) * fMapWidth + column;
    if (column < 0 || row < 0 || column >= fMapWidth || row >= fMapHeight ||
        index >= static_cast<int64_t>(hexes->size())) {
        nLog::GeneralStream << nLog::Warning << "MetaClient: map data for hex (" << column << ", " << row
                            << ") outside the " << fMapWidth << " x " << fMapHeight << " map is dropped"
                            << nLog::EndMessage;
        return;
    }
    tMetaMapNormalHex& hex = (*hexes)[static_cast<size_t>(index)];
    hex.SetOwner(owner);
    hex.fHex.Set(column, row);
    hex.fKind = TerrainImage(terrainType);
    hex.fVictoryRatio = victoryRatio;
    hex.fEconomyRatio = economyRatio;
    hex.fSpeed = speed;
}

// An icon already known is replaced where it stands, so the order of the list does not change.
void tMetaClientMapPanel::AddOrUpdateIcon(const tMetaMapNormalIcon& icon)
{
    tOptexLock lock(&fMapLock);
    {
        tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
        auto found = std::find_if(icons->begin(), icons->end(),
                                  [&](const tMetaMapNormalIcon& other) { return SameIconKey(other, icon); });
        if (found != icons->end())
            *found = icon;
        else
            icons->push_back(icon);
    }
    MarkDirty();
}

// Does not raise the dirty flag, unlike AddOrUpdateIcon.
void tMetaClientMapPanel::AddIconIfAbsent(const tMetaMapNormalIcon& icon)
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
    if (std::none_of(icons->begin(), icons->end(),
                     [&](const tMetaMapNormalIcon& other) { return SameHexKind(other, icon); }))
        icons->push_back(icon);
}

// Removes every icon of that kind in the hex, not just the first, whatever its ID.
void tMetaClientMapPanel::RemoveIcon(const tMetaMapNormalIcon& icon)
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
    std::erase_if(*icons, [&](const tMetaMapNormalIcon& other) { return SameHexKind(other, icon); });
}

// A valid object ID is what marks a fleet here; icons without one stay.
void tMetaClientMapPanel::ClearFleetIcons()
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
    std::erase_if(*icons, [](const tMetaMapNormalIcon& icon) { return icon.fObjectID.IsValid(); });
}

void tMetaClientMapPanel::MoveIconsOf(const nDatabase::tID& id, const tHexPoint& hex)
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
    for (tMetaMapNormalIcon& icon : *icons)
        if (icon.fID == id)
            icon.fHex = hex;
}

// Moves a character to a hex. The exact icon has to exist for the local player's part, the
// centring and the new location, to happen; the icons with this ID are moved in either case.
void tMetaClientMapPanel::SetCharacterIcon(const nDatabase::tID& id, const tHexPoint& hex, uint32_t flags,
                                           const nDatabase::tID& objectID)
{
    tOptexLock lock(&fMapLock);
    bool found = false;
    {
        tLockedPtrGuard<tIconList> icons = fIcons.LockAndGetPointer();
        for (tMetaMapNormalIcon& icon : *icons)
            if (icon.fID == id && icon.fFlags == flags && icon.fObjectID == objectID) {
                found = true;
                break;
            }
    }
    if (found) {
        // The character is locked only for the comparison and let go before CentreOn runs. It is
        // fetched again afterwards, so it has to be tested for null a second time.
        bool local = false;
        {
            tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
            local = character.Get() != nullptr && character->GetID() == id;
        }
        if (local) {
            if (IsOffScreen(hex))
                CentreOn(hex);
            tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
            if (character.Get() != nullptr) {
                character->SetLocation(hex);
                character->ExploreAround();
            }
        }
    }
    // Every icon of the character follows, its fleet ships too.
    MoveIconsOf(id, hex);
    MarkDirty();
}

// Keeps one overlay per hex and flags, so sending a hex's data again replaces its colours and the
// list does not grow.
void tMetaClientMapPanel::SetOverlay(const tMetaMapNormalIcon& overlay)
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tIconList> overlays = fOverlays.LockAndGetPointer();
    auto found = std::find_if(overlays->begin(), overlays->end(), [&](const tMetaMapNormalIcon& other) {
        return other.fHex == overlay.fHex && other.fFlags == overlay.fFlags;
    });
    if (found != overlays->end())
        *found = overlay;
    else
        overlays->push_back(overlay);
}

tMetaClientMapPanel::tHexList tMetaClientMapPanel::GetHexSprites()
{
    tOptexLock lock(&fMapLock);
    // The copy is made before the temporary guard ends, so it is taken under the list's lock.
    return *fHexSprites.LockAndGetPointer();
}

tMetaClientMapPanel::tIconList tMetaClientMapPanel::GetIcons()
{
    tOptexLock lock(&fMapLock);
    return *fIcons.LockAndGetPointer();
}

tMetaClientMapPanel::tIconList tMetaClientMapPanel::GetOverlays()
{
    tOptexLock lock(&fMapLock);
    return *fOverlays.LockAndGetPointer();
}

void tMetaClientMapPanel::MarkDirty()
{
    tOptexLock lock(&fMapLock);
    fDirty = true;
}

// Reading and clearing happen under one lock, so a mark set by another thread falls either before
// or after both and is not lost.
bool tMetaClientMapPanel::TakeDirty()
{
    tOptexLock lock(&fMapLock);
    const bool dirty = fDirty;
    fDirty = false;
    return dirty;
}

void tMetaClientMapPanel::RequestRedraw()
{
    tOptexLock lock(&fMapLock);
    if (fControl != nullptr)
        fControl->RequestRedraw();
}

// Takes the map lock first and the character's second, as SetCharacterIcon does; the reverse order
// elsewhere could deadlock. Without a character the result is a default hex.
tHexPoint tMetaClientMapPanel::GetLocalLocation()
{
    tOptexLock lock(&fMapLock);
    tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
    return character.Get() != nullptr ? character->GetLocation() : tHexPoint();
}

// A temporary address counts as unknown, just like none at all.
bool tMetaClientMapPanel::IsMapServerKnown()
{
    tOptexLock lock(&fMapLock);
    return fMapServer && !fMapServer->IsTemporary();
}

// Only stores the flag; whoever handles input has to ask IsInputBlocked.
void tMetaClientMapPanel::SetInputBlocked(bool blocked)
{
    tOptexLock lock(&fMapLock);
    fInputBlocked = blocked;
}

bool tMetaClientMapPanel::IsInputBlocked()
{
    tOptexLock lock(&fMapLock);
    return fInputBlocked;
}

nMetaClient::tMapControlView* tMetaClientMapPanel::GetMapControl()
{
    tOptexLock lock(&fMapLock);
    return fControl;
}

// Points on the edge are outside: with a left edge of 113, x = 113 fails and 114 passes.
bool tMetaClientMapPanel::IsInsideRect(tPoint16 point, const tRect16& rect)
{
    return rect.fLeft < point.fX && point.fX < rect.fRight && rect.fTop < point.fY && point.fY < rect.fBottom;
}

// Outside the rectangle the hovered hex becomes (-1, -1). changed is written on each call and
// stays false while the pointer moves within one hex.
void tMetaClientMapPanel::OnPointerMove(tPoint16 point, const tRect16& rect, bool& changed)
{
    tOptexLock lock(&fMapLock);
    const tHexPoint before = fHovered;
    fHovered = IsInsideRect(point, rect) ? HitTest(point, rect) : tHexPoint(-1, -1);
    changed = fHovered != before;
}

tHexPoint tMetaClientMapPanel::GetHoveredHex()
{
    tOptexLock lock(&fMapLock);
    return fHovered;
}

void tMetaClientMapPanel::QueueArrow(const tMovementArrowRequest& request)
{
    tOptexLock lock(&fMapLock);
    fArrows.push_back(request);
}

// Clearing is itself a queued request, a default one, so arrows queued earlier are still taken
// before it.
void tMetaClientMapPanel::ClearArrow()
{
    QueueArrow(tMovementArrowRequest());
}

// Hands out the oldest request first; when there is none, out is left as it was.
bool tMetaClientMapPanel::TakeArrow(tMovementArrowRequest& out)
{
    tOptexLock lock(&fMapLock);
    if (fArrows.empty())
        return false;
    out = fArrows.front();
    fArrows.pop_front();
    return true;
}
