#pragma once
// A list of frames shown in turn, ping-pong, one frame every fInterval + 1
// milliseconds at the soonest. The sprite owns its clock (the platform's millisecond
// clock unless one is given) and compares its 32-bit times by wrap-safe differences.
// With fewer than two frames it shows its only frame or none: it never reads outside
// its list.
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimationIterator.h"

#include <cstdint>
#include <memory>
#include <vector>

class tAsset;
class tClock;

class tAnimatingSprite {
public:
    using tImage = const tAsset*;
    static constexpr uint32_t kFrameInterval = 67;

    tAnimatingSprite();
    // Owns the given clock.
    explicit tAnimatingSprite(std::unique_ptr<tClock> clock);
    // Copies the frames, the iterator, the start flag, the last switch and the
    // interval; makes its own platform clock.
    tAnimatingSprite(const tAnimatingSprite& other);
    tAnimatingSprite& operator=(const tAnimatingSprite& other);
    virtual ~tAnimatingSprite();

    void AddFrame(tImage image) { fFrames.push_back(image); }
    // Ping-pong over every frame from the first.
    void Start();
    // Null until started or without frames; otherwise the current frame, after moving
    // on when more than the interval has passed since the last change.
    tImage GetFrame();

    bool IsStarted() const { return fStarted; }
    size_t GetFrameCount() const { return fFrames.size(); }
    int32_t GetFrameIndex() const { return fIterator.GetCurrent(); }

private:
    std::vector<tImage> fFrames;
    tOscillatingAnimationIterator fIterator;
    bool fStarted = false;
    uint32_t fLastSwitch = 0;
    std::unique_ptr<tClock> fClock;
    uint32_t fInterval = kFrameInterval;
};
