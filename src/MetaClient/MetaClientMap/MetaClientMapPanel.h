#pragma once
// The campaign client's map (navigator tab 0, the view-port handler): the client's
// picture of the campaign map, one hex sprite per map hex, the icons of planets,
// starbases, characters and fleets and the three value overlays of each hex. It lays
// the view out, answers the map control's hit tests, fills the control's drawing lists
// and keeps the movement arrow's request queue.
//
// Threads: the switch's procedures change the lists from the pool's threads, the map
// control reads them on the main thread; every operation takes the map lock (the
// panel's own, recursive, apart from the relay lock of the base), and each list's own
// lock inside it. The local character's lock is taken inside the map lock.
//
// Sizes and positions come from the map server: a map larger than 1,024 hexes a side
// or 65,536 hexes in all is refused with an error line and gets no sprites; nothing
// writes outside the hex table.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "MetaClient/MetaClientMap/HexMetrics.h"
#include "MetaClient/MetaClientMap/MapViewPort.h"
#include "MetaClient/MetaClientMap/MetaMapSprite.h"
#include "MetaClient/MetaClientMap/MovementArrowRequest.h"
#include "MetaClient/MetaClientPanel.h"
#include "Vantor/UI/Core/Rect16.h"
#include "common/Thread/LockedPtr.h"
#include "common/Thread/Optex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace nMetaClient {
class tMapControlView;
}
class tMovementArrow;

class tClientCharacter;

class tMetaClientMapPanel : public tMetaClientPanel {
public:
    using tHexList = std::vector<tMetaMapNormalHex>;
    using tIconList = std::vector<tMetaMapNormalIcon>;

    static constexpr int32_t kMaxMapSide = 1024;
    static constexpr int64_t kMaxMapHexes = 65536;
    static constexpr int32_t kViewWidth = 522;
    static constexpr int32_t kViewHeight = 342;
    static constexpr const char* kMainScene = "MainPanel";
    static constexpr const char* kIconScene = "MetaMediumMapIconBag";
    static constexpr const char* kMapControl = "FakeMap";

    tMetaClientMapPanel();
    ~tMetaClientMapPanel() override;

    // Starts the start-up procedure (message 0 to itself); the name is published by
    // that procedure. Not ready at once.
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    void Show() override;
    void Hide() override;

    // Map size and hex table.
    void SetMapWidth(int32_t width);
    void SetMapHeight(int32_t height);
    int32_t GetMapWidth();
    int32_t GetMapHeight();
    // One new hex sprite per map hex, rows outer; nothing for a refused size.
    void BuildHexSprites();
    // The sprite of that hex; a position outside the table is dropped with a log line.
    void SetHexData(uint8_t owner, int32_t column, int32_t row, uint32_t terrainType, float victoryRatio,
                    float economyRatio, float speed);
    // Whether width and height make a map the panel takes.
    static bool IsMapSizeAccepted(int64_t width, int64_t height);

    // Icons and overlays.
    void AddOrUpdateIcon(const tMetaMapNormalIcon& icon);
    void AddIconIfAbsent(const tMetaMapNormalIcon& icon);
    void RemoveIcon(const tMetaMapNormalIcon& icon);
    void ClearFleetIcons();
    void MoveIconsOf(const nDatabase::tID& id, const tHexPoint& hex);
    void SetCharacterIcon(const nDatabase::tID& id, const tHexPoint& hex, uint32_t flags,
                          const nDatabase::tID& objectID);
    void SetOverlay(const tMetaMapNormalIcon& overlay);
    // Copies under the lists' locks (for the control and the tests).
    tHexList GetHexSprites();
    tIconList GetIcons();
    tIconList GetOverlays();

    // Redraw.
    void MarkDirty();
    bool TakeDirty();
    void RequestRedraw();

    tHexPoint GetLocalLocation();
    nDatabase::tID GetLocalCharacterID();
    int32_t GetLocalPoliticalControl();
    tOptex& GetMapLock() { return fMapLock; }
    bool IsMapServerKnown();
    void SetInputBlocked(bool blocked);
    bool IsInputBlocked();
    nMetaClient::tMapControlView* GetMapControl();

    // Mouse: the hovered hex.
    void OnPointerMove(tPoint16 point, const tRect16& rect, bool& changed);
    tHexPoint GetHoveredHex();
    static bool IsInsideRect(tPoint16 point, const tRect16& rect);

    // Mouse: a move order and the hex information.
    void OnClick(tPoint16 point, const tRect16& rect);
    void OnInfoClick(tPoint16 point, const tRect16& rect);

    // Move order and answers.
    void RequestMove(const tHexPoint& hex);
    void OnMoveResponse(const nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse& response);

    // Hex and empire information, as chat lines.
    void ShowHexInfo(const tMetaMapSprite& sprite);
    void RequestEmpireInfo(uint32_t empire);
    void ShowEmpireInfo(uint32_t empire, const std::string& text);
    // The chat window's layout beside the map: 0 the small bar, 1 the big window.
    void SetChatFlag(uint32_t flag) { fChatFlag = flag; }
    uint32_t GetChatFlag() const { return fChatFlag; }

    // View geometry.
    void SetViewRect(const tRect16& rect);
    tPoint16 HexToScreen(const tHexPoint& hex);
    tHexPoint HitTest(tPoint16 point, const tRect16& rect, tMetaMapNormalHex* sprite = nullptr);
    tHexPoint ClampToScrollBounds(const tHexPoint& hex);
    // 0 right, 1 left, 2 down, 3 up.
    void Scroll(int32_t direction, const tRect16& rect);
    void CentreOn(const tHexPoint& hex);
    tHexPoint GetViewCentre();
    bool IsOffScreen(const tHexPoint& hex);
    void SetZoom(int32_t level);
    int32_t GetZoom();
    static uint32_t TerrainImage(uint32_t terrainType);
    // Copies of the viewport, the metrics and the scroll bounds (minimum column and
    // row, maximum column and row).
    tMapViewPort GetViewPort();
    tHexMetrics GetHexMetrics();
    tRect16 GetScrollBounds();

    // The drawing lists; each empties its list first (its storage is kept).
    void CollectHexSprites(const tRect16& rect, tHexList& out);
    void CollectIconSprites(const tRect16& rect, tIconList& out);

    // The movement arrow's queue, first in, first out.
    void QueueArrow(const tMovementArrowRequest& request);
    void ClearArrow();
    bool TakeArrow(tMovementArrowRequest& out);
    // Lays the view out for the rectangle and puts the arrow on the edge of its start
    // hex that faces its destination, with that direction; two hexes on one screen
    // point leave the direction and the arrow at the start hex's centre.
    void LayoutArrow(const tRect16& rect, tMovementArrow& arrow);

    // The map window's rectangle the panel lays the view out for.
    static tRect16 ViewRect() { return MakeRect16(0, 0, kViewWidth, kViewHeight); }

    static constexpr const char* kNotResponding =
        "The map server is not responding, please try again in a few minutes.";

protected:
    // Only the panel sends itself its start-up, log-on information and empire
    // information.
    std::vector<uint16_t> SelfSentCodes() const override { return {0, 5, 8}; }
    void ShowScenes();
    // The local character's visible area into fVisible and its home hex, the caller
    // holding the character (null: no area, no hex).
    tHexPoint TakeLocalArea(const tClientCharacter* character);
    bool IsVisible(const tHexPoint& hex) const;
    // HexToScreen for a caller that holds the map lock.
    tPoint16 HexToScreenLocked(const tHexPoint& hex) const;

    // The recursive map lock.
    tOptex fMapLock;

private:
    // A character's or another's fleet's icon by its hex; the order it was collected in
    // is its index in fGroupedIcons.
    struct tGrouped {
        int32_t fColumn;
        int32_t fRow;
        uint32_t fOrder;
    };
    // An icon in view and shown into the list it belongs to, with its position and
    // shading; the character is the local one, held by the caller, or null.
    void AddCandidate(const tMetaMapNormalIcon& candidate, const tHexPoint& home, bool shown,
                      const tClientCharacter* character);
    void AppendGroups(std::vector<tGrouped>& group, tIconList& out);

    tRefPtr<nSwitch::tAddress> fMapServer;
    nMetaClient::tMapControlView* fControl = nullptr;
    tMapViewPort fViewPort;
    tHexMetrics fMetrics;
    tLockedPtr<tHexList> fHexSprites;
    tLockedPtr<tIconList> fIcons;
    tLockedPtr<tIconList> fOverlays;
    bool fDirty = true;
    int32_t fMapWidth = 0;
    int32_t fMapHeight = 0;
    int16_t fMinColumn = 0;
    int16_t fMinRow = 0;
    int16_t fMaxColumn = 0;
    int16_t fMaxRow = 0;
    int32_t fZoom = 1;
    std::deque<tMovementArrowRequest> fArrows;
    bool fInputBlocked = false;
    tHexPoint fHovered;

    // Scratch of the icon list's collection, kept between draws.
    std::vector<tHexPoint> fVisible;
    std::vector<tGrouped> fCharacters;
    std::vector<tGrouped> fOtherFleets;
    tIconList fGroupedIcons;
    // Whether each hex of the view is in sight or explored, looked up once a collection.
    std::vector<uint8_t> fHexSight;
    tIconList* fCollectOut = nullptr;
    std::atomic<uint32_t> fChatFlag{0};
};
