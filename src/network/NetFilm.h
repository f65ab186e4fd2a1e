#pragma once
// What the network control asks of the film recorder: whether a film is recorded or
// played back, the recording of every received frame and the reading of a played film.
// The recorder itself comes later; until then no film is recorded or played.
#include <cstdint>

class tNetFilm {
public:
    enum tState : int32_t { kIdle = 0, kRecording = 1, kPlaying = 2 };

    virtual ~tNetFilm() = default;
    virtual tState mState() const = 0;
    // One received frame (header and body), in arrival order.
    virtual void mWriteRecord(const uint8_t* data, uint32_t length) = 0;
    // The next frame of the played film into buffer; false when none fits or none is left.
    virtual bool mReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length) = 0;
    virtual bool mAtEnd() const = 0;
};
