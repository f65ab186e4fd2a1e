/*
 * Walks an index up and down between two bounds by reversing its step on reaching either one.
 */
#include "MetaClient/MetaClientMap/SpriteAnimation/AnimationIterator.h"

#include "common/Debug/Validate.h"

namespace {
constexpr const char* kSource = "MetaClient\\MetaClientMap\\SpriteAnimation\\AnimationIterator";
}

tOscillatingAnimationIterator::tOscillatingAnimationIterator(int32_t end, int32_t start, int32_t initial)
{
    Reset(end, start, initial);
    // The checks follow Reset, so the fields are set even when one fails. Reset itself checks
    // nothing.
    QV_VALIDATE_TEXT_AT(initial >= start, "initial_index >= start_index", kSource, 41);
    QV_VALIDATE_TEXT_AT(initial <= end, "initial_index <= end_index", kSource, 42);
    QV_VALIDATE_TEXT_AT(end > start, "end_index > start_index", kSource, 43);
}

void tOscillatingAnimationIterator::Reset(int32_t end, int32_t start, int32_t initial)
{
    fStart = start;
    fEnd = end;
    fCurrent = initial;
    fStep = 1;
}

void tOscillatingAnimationIterator::Next()
{
    fCurrent += fStep;
    // With bounds 0 and 2 the index runs 0, 1, 2, 1, 0, 1. Equal bounds would never turn it.
    if (fCurrent == fEnd)
        fStep = -1;
    if (fCurrent == fStart)
        fStep = 1;
}
