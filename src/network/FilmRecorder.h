#pragma once
// The film recorder: owns the film file and knows whether it is idle, recording or
// playing back (FilmFile.h is the format). A recording holds what the dispatch ran, in
// run order, with the network control's marks; playback hands the records back one by
// one. While a film plays, the local player's race is the recording player's, and it is
// restored when playback stops or the recorder closes.
//
// Damage ends playback cleanly: a record longer than a battle frame or a file that ends
// inside a record closes the file (AtEnd then answers true) and names the fault in
// LastError; a film of another version or shorter than its header is not played. A
// write the file takes short stops the recording and closes the file.
//
// The file is written and read in chunks of kChunk bytes through a buffer of the
// recorder's own: what a recording wrote reaches the file at the latest when it closes.
// Main thread only.
#include "network/FilmFile.h"
#include "network/NetFilm.h"

#include <memory>
#include <vector>

class tBasicFile;
class tVQXPlayer;

class tFilmRecorder : public tNetFilm {
public:
    static constexpr uint32_t kChunk = 65536;

    // The player record whose race a film shows (none: no race is read or set).
    explicit tFilmRecorder(tVQXPlayer* player = nullptr);
    ~tFilmRecorder() override;
    tFilmRecorder(const tFilmRecorder&) = delete;
    tFilmRecorder& operator=(const tFilmRecorder&) = delete;

    bool StartRecording(const char* file, const char* mission, const char* map, uint32_t missionType);
    bool StartPlayback(const char* file);
    bool StopPlayback();
    void Close();
    void WriteRecord(const uint8_t* data, uint32_t length);
    // length 0 and an empty buffer when nothing plays or nothing is left.
    bool ReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length);
    bool AtEnd() const;
    tState GetState() const { return fState; }

    // Set by every start of playback, cleared by every start of recording.
    bool FilmView() const { return fFilmView; }
    void ClearFilmView() { fFilmView = false; }
    // The header of the film played back.
    const nFilmFile::tFilmHeader& Header() const { return fHeader; }
    // Why the last start was refused, the recording stopped or the playback ended.
    nFilmFile::eFilmError LastError() const { return fError; }

    tState mState() const override { return fState; }
    void mWriteRecord(const uint8_t* data, uint32_t length) override { WriteRecord(data, length); }
    bool mReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length) override
    {
        return ReadRecord(buffer, capacity, length);
    }
    bool mAtEnd() const override { return AtEnd(); }
    bool mStartRecording(const char* file, const char* mission, const char* map, uint32_t missionType) override
    {
        return StartRecording(file, mission, map, missionType);
    }
    bool mStartPlayback(const char* file) override { return StartPlayback(file); }
    bool mStopPlayback() override { return StopPlayback(); }
    void mEndPlayback(nFilmFile::eFilmError error) override;
    void mClose() override { Close(); }

private:
    void mCloseFile();
    bool mWrite(const void* data, uint32_t length);
    bool mFlush();
    // Up to length bytes of the played film; how many came.
    uint32_t mTake(uint8_t* out, uint32_t length);
    bool mEndWith(nFilmFile::eFilmError error);

    tVQXPlayer* fPlayer;
    tState fState = kIdle;
    uint32_t fSavedRace = 0;
    std::unique_ptr<tBasicFile> fFile;
    uint32_t fSize = 0;  // of the played film
    uint32_t fAt = 0;    // read so far
    std::vector<uint8_t> fChunk;
    std::size_t fChunkAt = 0;   // playback: the next byte to hand out
    std::size_t fChunkEnd = 0;  // playback: the bytes read; recording: the bytes to write
    bool fFilmView = false;
    nFilmFile::tFilmHeader fHeader;
    nFilmFile::eFilmError fError = nFilmFile::eFilmError::kNone;
};
