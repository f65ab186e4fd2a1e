#pragma once
// A cast image shown by an object and held locked while it is shown: showing an id locks
// its sprite in the cast manager and hands the pixels to the object; another id, or the
// holder's end, gives the lock back. An id that names no sprite, or one whose data cannot
// be read, leaves the object without an image rather than raising out of a load.
#include <cstdint>

class tObjBase;

class tCastImage {
public:
    tCastImage() = default;
    ~tCastImage();

    // Nothing when the id is the one shown; 0 only clears. False when a non-zero id gave
    // no image.
    bool mShow(tObjBase& object, uint32_t id);
    uint32_t mGetId() const { return fId; }

    tCastImage(const tCastImage&) = delete;
    tCastImage& operator=(const tCastImage&) = delete;

private:
    void mRelease();

    uint32_t fId = 0;
};
