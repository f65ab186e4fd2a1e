/*
 * Plays a list of image pointers back and forth, moved on by the act of asking for a frame. Frames
 * are added first, then Start fixes the iterator's range from their number, so a frame added later
 * is not reached until Start runs again. However late GetFrame is called, it moves one step at
 * most.
 */
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimatingSprite.h"

#include "common/Timer/Clock.h"

tAnimatingSprite::tAnimatingSprite() : fClock(std::make_unique<tWinClock>()) {}

tAnimatingSprite::tAnimatingSprite(std::unique_ptr<tClock> clock)
    : fClock(clock ? std::move(clock) : std::make_unique<tWinClock>())
{
}

tAnimatingSprite::tAnimatingSprite(const tAnimatingSprite& other)
    : fFrames(other.fFrames),
      fIterator(other.fIterator),
      fStarted(other.fStarted),
      fLastSwitch(other.fLastSwitch),
      fClock(std::make_unique<tWinClock>()),
      fInterval(other.fInterval)
{
}

tAnimatingSprite& tAnimatingSprite::operator=(const tAnimatingSprite& other)
{
    if (this != &other) {
        fFrames = other.fFrames;
        fIterator = other.fIterator;
        fStarted = other.fStarted;
        fLastSwitch = other.fLastSwitch;
        fInterval = other.fInterval;
    }
    return *this;
}

tAnimatingSprite::~tAnimatingSprite() = default;

void tAnimatingSprite::Start()
{
    // Without frames the end is -1; GetFrame returns null before it would use that range.
    fIterator.Reset(static_cast<int32_t>(fFrames.size()) - 1, 0, 0);
    fStarted = true;
}

tAnimatingSprite::tImage tAnimatingSprite::GetFrame()
{
    if (!fStarted || fFrames.empty())
        return nullptr;
    const uint32_t now = fClock->GetTime();
    // A single frame has nowhere to move to.
    if (fFrames.size() > 1 && now - fLastSwitch > fInterval) {
        fIterator.Next();
        fLastSwitch = now;
    }
    const int32_t index = fIterator.GetCurrent();
    if (index < 0 || static_cast<size_t>(index) >= fFrames.size())
        return nullptr;
    return fFrames[static_cast<size_t>(index)];
}
