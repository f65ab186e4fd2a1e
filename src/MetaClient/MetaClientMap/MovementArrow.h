#pragma once
// The animated arrow on the edge of the start hex of a move under way, pointing to the
// destination, with the progress gauge (the scene "MetaMovementGauge") that fills from
// 0 to 100 over the travel time. Made by the map control from a valid arrow request,
// laid out by the map panel (LayoutArrow), drawn and asked IsRunning by the control,
// deleted when its time is over or another request comes.
//
// Directions 0 to 5 run clockwise from straight up; their images are the five frames
// of "map_arrow0" to "map_arrow5". The clock is a millisecond clock (the platform's
// unless one is given); its 32-bit times compare by wrap-safe differences. A duration
// of 0 fills the gauge at once and ends at the first check. Main thread only.
#include "Meta/Servers/Values/HexPoint.h"
#include "MetaClient/MetaClientMap/MapImages.h"
#include "MetaClient/MetaClientMap/MovementArrowRequest.h"
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimatingSprite.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>
#include <memory>
#include <vector>

class tClock;

class tMovementArrow {
public:
    using tImage = tAnimatingSprite::tImage;
    static constexpr const char* kGaugeScene = "MetaMovementGauge";
    static constexpr int32_t kGaugeSceneWidth = 800;
    static constexpr int32_t kGaugeSceneHeight = 600;
    static constexpr int32_t kDirections = 6;
    static constexpr uint32_t kFrames = 5;

    // Shows the gauge scene, starts the clock and builds the sprites.
    explicit tMovementArrow(const tMovementArrowRequest& request, std::unique_ptr<tClock> clock = nullptr);
    tMovementArrow(const tMovementArrow&) = delete;
    tMovementArrow& operator=(const tMovementArrow&) = delete;
    // Hides the gauge scene.
    virtual ~tMovementArrow();

    // Sets the gauge up at the first call, then adds the time passed and shows the
    // percentage of the duration.
    void Update();
    // Update, then whether the end time is still ahead.
    bool IsRunning();
    // The direction's current frame; none for a direction outside 0 to 5 or without
    // sprites.
    tImage GetCurrentImage();
    void RestartSprites();
    void ClearSprites();
    void InvalidateGauge();
    void RepaintGauge();

    int32_t GetDirection() const { return fDirection; }
    void SetDirection(int32_t direction) { fDirection = direction; }
    tPoint16 GetScreenPosition() const { return fScreenPos; }
    void SetScreenPosition(tPoint16 point) { fScreenPos = point; }
    const tHexPoint& GetFrom() const { return fFrom; }
    const tHexPoint& GetTo() const { return fTo; }
    uint32_t GetDuration() const { return fDuration; }
    uint32_t GetElapsed() const { return fElapsed; }
    size_t GetSpriteCount() const { return fSprites.size(); }
    // The percentage last shown, 0 to 100.
    uint32_t GetPercent() const { return fPercent; }

    // The whole percentage of the duration that elapsed is (100 for a duration of 0),
    // at most 100.
    static uint32_t Percent(uint32_t elapsed, uint32_t duration);

private:
    void Start();
    void BuildSprites();

    std::vector<tAnimatingSprite> fSprites;
    int32_t fDirection;
    tHexPoint fFrom;
    tHexPoint fTo;
    tPoint16 fScreenPos{0, 0};
    uint32_t fDuration;
    uint32_t fEndTime = 0;
    uint32_t fElapsed = 0;
    bool fFirstUpdate = true;
    std::unique_ptr<tClock> fClock;
    uint32_t fLastTime = 0;
    uint32_t fPercent = 0;
    tMapImageSet fImages;
};
