#pragma once
// Frame iterators of the map's small animations. The oscillating one runs ping-pong
// between its start and end index: start, start + 1, ..., end, end - 1, ..., start,
// start + 1, ... Its contract (start < end, start <= current <= end) is checked by the
// checking constructor, which reports a broken one and goes on.
#include <cstdint>

class tAnimationIterator {
public:
    virtual ~tAnimationIterator() = default;
    virtual void Next() = 0;
};

class tOscillatingAnimationIterator : public tAnimationIterator {
public:
    tOscillatingAnimationIterator() = default;
    tOscillatingAnimationIterator(int32_t end, int32_t start, int32_t initial);

    void Reset(int32_t end, int32_t start, int32_t initial);
    void Next() override;

    int32_t GetStart() const { return fStart; }
    int32_t GetEnd() const { return fEnd; }
    int32_t GetCurrent() const { return fCurrent; }
    int32_t GetStep() const { return fStep; }

private:
    int32_t fStart = 0;
    int32_t fEnd = 0;
    int32_t fCurrent = 0;
    int32_t fStep = 0;
};
