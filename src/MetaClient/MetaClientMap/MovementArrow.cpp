/*
 * Runs the arrow of one move and its gauge from a millisecond clock. The constructor shows the
 * gauge scene, fixes the end time and builds six animated sprites. From then on IsRunning drives
 * it: each call adds the time passed, sets the gauge and compares the clock with the end time.
 * Sprites can be dropped and rebuilt without touching that time.
 */
#include "MetaClient/MetaClientMap/MovementArrow.h"

#include "MetaClient/ClientUI.h"
#include "common/Timer/Clock.h"
#include "ui/Gauge.h"

#include <cmath>
#include <string>

tMovementArrow::tMovementArrow(const tMovementArrowRequest& request, std::unique_ptr<tClock> clock)
    : fDirection(request.fKind),
      fFrom(request.fFrom),
      fTo(request.fTo),
      fDuration(request.fDuration),
      fClock(std::move(clock))
{
    Start();
}

tMovementArrow::~tMovementArrow()
{
    nMetaClient::ClientUI().mHideScene(kGaugeScene);
}

void tMovementArrow::Start()
{
    nMetaClient::tClientUI& ui = nMetaClient::ClientUI();
    ui.mShowSceneOverlay(kGaugeScene, nullptr, kGaugeSceneWidth, kGaugeSceneHeight);
    ui.mInvalidateScene(kGaugeScene);
    if (fClock == nullptr)
        fClock = std::make_unique<tWinClock>();
    const uint32_t now = fClock->GetTime();
    fEndTime = now + fDuration;
    fLastTime = now;
    fElapsed = 0;
    BuildSprites();
}

void tMovementArrow::BuildSprites()
{
    fSprites.clear();
    fImages.Release();
    for (int32_t d = 0; d < kDirections; ++d) {
        tAnimatingSprite sprite;
        const std::string name = "map_arrow" + std::to_string(d);
        for (uint32_t frame = 0; frame < kFrames; ++frame)
            sprite.AddFrame(fImages.Find(name.c_str(), frame));
        fSprites.push_back(sprite);
    }
    // Started only once all are in the vector, because push_back stores copies.
    for (tAnimatingSprite& sprite : fSprites)
        sprite.Start();
}

uint32_t tMovementArrow::Percent(uint32_t elapsed, uint32_t duration)
{
    // A duration of 0 is over at once (no division by zero, no NaN made an integer).
    if (duration == 0)
        return 100;
    // 1000 of 3000 gives 33, the fraction cut off. The cap comes before the conversion to an
    // integer.
    const float percent = std::trunc(static_cast<float>(elapsed) * 100.0F / static_cast<float>(duration));
    return percent >= 100.0F ? 100U : static_cast<uint32_t>(percent);
}

void tMovementArrow::Update()
{
    // The gauge is looked up each time: its scene may be gone (the frame closed).
    tGauge* gauge = nMetaClient::ClientUI().mFindGauge(kGaugeScene);
    if (fFirstUpdate) {
        if (gauge != nullptr) {
            gauge->SetMinimum(0.0F);
            gauge->SetMaximum(100.0F);
            gauge->mSetValue(0.0F);
            gauge->mRefresh();
        }
        nMetaClient::ClientUI().mInvalidateScene(kGaugeScene);
        fFirstUpdate = false;
    }
    const uint32_t now = fClock->GetTime();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    fElapsed += now - fLastTime;
    fLastTime = now;
    fPercent = Percent(fElapsed, fDuration);
    if (gauge != nullptr) {
        gauge->mSetValue(static_cast<float>(fPercent));
        gauge->mRefresh();
    }
}

bool tMovementArrow::IsRunning()
{
    Update();
    // The signed difference also survives a wrap, as long as the end is less than 2^31 ms away. At
    // the end time itself it is 0, so the arrow is over.
    return static_cast<int32_t>(fClock->GetTime() - fEndTime) < 0;
}

tMovementArrow::tImage tMovementArrow::GetCurrentImage()
{
    // Also covers the time after ClearSprites, when the vector is empty and every direction is out
    // of range.
    if (fDirection < 0 || static_cast<size_t>(fDirection) >= fSprites.size())
        return nullptr;
    return fSprites[static_cast<size_t>(fDirection)].GetFrame();
}

void tMovementArrow::RestartSprites()
{
    BuildSprites();
}

void tMovementArrow::ClearSprites()
{
    fSprites.clear();
    fImages.Release();
}

void tMovementArrow::InvalidateGauge()
{
    nMetaClient::ClientUI().mInvalidateScene(kGaugeScene);
}

void tMovementArrow::RepaintGauge()
{
    if (tGauge* gauge = nMetaClient::ClientUI().mFindGauge(kGaugeScene))
        gauge->mRefresh();
    nMetaClient::ClientUI().mInvalidateScene(kGaugeScene);
}
