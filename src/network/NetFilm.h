#pragma once
// What the network control asks of the film recorder: whether a film is recorded or
// played back, the starts and stops, the recording of every frame the dispatch ran and
// the reading of a played film. The recorder is tFilmRecorder (FilmRecorder.h); the
// starts of this interface refuse by default, for stand-ins that only read or write.
#include "network/FilmFile.h"

#include <cstdint>

class tNetFilm {
public:
    enum tState : int32_t { kIdle = 0, kRecording = 1, kPlaying = 2 };

    virtual ~tNetFilm() = default;
    virtual tState mState() const = 0;
    // One frame (header and body) the dispatch ran, or a mark, in run order.
    virtual void mWriteRecord(const uint8_t* data, uint32_t length) = 0;
    // The next frame of the played film into buffer; false when none fits or none is left.
    virtual bool mReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length) = 0;
    virtual bool mAtEnd() const = 0;

    // A film recorded into the file, with the header's names and mission type.
    virtual bool mStartRecording(const char* /*file*/, const char* /*mission*/, const char* /*map*/,
                                 uint32_t /*missionType*/)
    {
        return false;
    }
    virtual bool mStartPlayback(const char* /*file*/) { return false; }
    // Playback ends and what it changed is restored; false when nothing played.
    virtual bool mStopPlayback() { return false; }
    // The played film ends here, damaged as error says: nothing more is read (AtEnd
    // answers true).
    virtual void mEndPlayback(nFilmFile::eFilmError /*error*/) {}
    // Whatever runs ends.
    virtual void mClose() {}
};
