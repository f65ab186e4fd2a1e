/*
 * Records battle frames to a film file or plays them back, one film at a time. A successful start
 * handles the header directly and sets up fChunk, through which the records pass: WriteRecord
 * fills it and mFlush empties it, while ReadRecord drains it and mTake refills it. An error during
 * playback closes the file but leaves the state at kPlaying, so StopPlayback or Close must still
 * follow to give the player its former race back.
 */
#include "network/FilmRecorder.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <cstring>

using nFilmFile::eFilmError;

tFilmRecorder::tFilmRecorder(tVQXPlayer* player) : fPlayer(player) {}

tFilmRecorder::~tFilmRecorder()
{
    Close();
}

void tFilmRecorder::mCloseFile()
{
    if (fFile) {
        if (fState == kRecording) {
            mFlush();
        }
        // mFlush drops the file itself when its write fails, so fFile has to be tested again
        // before it is closed.
        if (fFile) {
            fFile->mClose();
            fFile.reset();
        }
    }
    fChunk.clear();
    fChunk.shrink_to_fit();
    fChunkAt = fChunkEnd = 0;
}

bool tFilmRecorder::StartRecording(const char* file, const char* mission, const char* map, uint32_t missionType)
{
    fFilmView = false;
    if (fState != kIdle) {
        fError = eFilmError::kBusy;
        return false;
    }
    auto opened = std::make_unique<tBasicFileCRTNamespace::tBasicFileCRT>();
    if (file == nullptr || !opened->mOpenWrite(file)) {
        fError = eFilmError::kNoFile;
        return false;
    }
    nFilmFile::tFilmHeader header;
    header.fMission = mission != nullptr ? mission : "";
    header.fMap = map != nullptr ? map : "";
    header.fMissionType = missionType;
    header.fRace = fPlayer != nullptr ? fPlayer->GetRace() : 0;
    const auto bytes = nFilmFile::WriteHeader(header);
    // The header goes straight to the file, not through the chunk, and the state becomes
    // kRecording only once it is written in full.
    if (opened->mWrite(bytes.data(), nFilmFile::kHeaderSize) != nFilmFile::kHeaderSize) {
        opened->mClose();
        fError = eFilmError::kShortWrite;
        return false;
    }
    fFile = std::move(opened);
    fChunk.resize(kChunk);
    fChunkAt = fChunkEnd = 0;
    fState = kRecording;
    fError = eFilmError::kNone;
    return true;
}

bool tFilmRecorder::StartPlayback(const char* file)
{
    fFilmView = true;
    if (fState != kIdle) {
        fError = eFilmError::kBusy;
        return false;
    }
    auto opened = std::make_unique<tBasicFileCRTNamespace::tBasicFileCRT>();
    if (file == nullptr || !opened->mOpenRead(file)) {
        fError = eFilmError::kNoFile;
        return false;
    }
    uint8_t bytes[nFilmFile::kHeaderSize];
    const uint32_t read = opened->mRead(bytes, nFilmFile::kHeaderSize);
    nFilmFile::tFilmHeader header;
    const eFilmError error = nFilmFile::ReadHeader(std::span<const uint8_t>(bytes, read), header);
    if (error != eFilmError::kNone) {
        opened->mClose();
        fError = error;
        return false;
    }
    fSize = opened->mSize();
    fAt = nFilmFile::kHeaderSize;
    fFile = std::move(opened);
    fChunk.resize(kChunk);
    fChunkAt = fChunkEnd = 0;
    fHeader = header;
    if (fPlayer != nullptr) {
        // Saved only after the header is accepted, so a refused film leaves the player's race
        // alone.
        fSavedRace = fPlayer->GetRace();
        fPlayer->SetRace(header.fRace);
    }
    fState = kPlaying;
    fError = eFilmError::kNone;
    return true;
}

bool tFilmRecorder::StopPlayback()
{
    if (fState != kPlaying) {
        return false;
    }
    if (fPlayer != nullptr) {
        fPlayer->SetRace(fSavedRace);
    }
    mCloseFile();
    fState = kIdle;
    return true;
}

void tFilmRecorder::Close()
{
    // This has to run while the state is still kRecording, since mCloseFile flushes only then;
    // setting kIdle first would lose the frames left in the chunk.
    mCloseFile();
    if (fState == kPlaying) {
        StopPlayback();
    }
    fState = kIdle;
}

void tFilmRecorder::mEndPlayback(eFilmError error)
{
    // Once the file is closed, a later call changes nothing and the first error stays in fError.
    if (fState == kPlaying && fFile) {
        mEndWith(error);
    }
}

bool tFilmRecorder::mFlush()
{
    const auto length = static_cast<uint32_t>(fChunkEnd);
    fChunkEnd = 0;
    if (length == 0 || fFile->mWrite(fChunk.data(), length) == length) {
        return true;
    }
    // The recording stops here; what was written stays a film.
    fError = eFilmError::kShortWrite;
    fState = kIdle;
    fFile->mClose();
    fFile.reset();
    return false;
}

bool tFilmRecorder::mWrite(const void* data, uint32_t length)
{
    // A piece that does not fit empties the chunk and then starts at its front, so the chunk must
    // be at least as large as the largest record.
    if (fChunkEnd + length > fChunk.size() && !mFlush()) {
        mCloseFile();
        return false;
    }
    std::memcpy(fChunk.data() + fChunkEnd, data, length);
    fChunkEnd += length;
    return true;
}

void tFilmRecorder::WriteRecord(const uint8_t* data, uint32_t length)
{
    if (fState != kRecording || !fFile || data == nullptr || length > nFilmFile::kMaxRecord) {
        return;
    }
    const auto word = nFilmFile::WriteLength(length);
    if (mWrite(word.data(), nFilmFile::kLengthSize)) {
        mWrite(data, length);
    }
}

bool tFilmRecorder::mEndWith(eFilmError error)
{
    fError = error;
    mCloseFile();
    return false;
}

bool tFilmRecorder::ReadRecord(uint8_t* buffer, uint32_t capacity, uint32_t& length)
{
    length = 0;
    if (buffer != nullptr && capacity > 0) {
        buffer[0] = 0;
    }
    if (fState != kPlaying || !fFile || AtEnd()) {
        return false;
    }
    uint8_t word[nFilmFile::kLengthSize];
    // fAt counts the bytes handed out, not those already read ahead into the chunk, so fSize - fAt
    // is what the film still holds: 2 bytes after the last frame give kShortLength.
    if (fSize - fAt < nFilmFile::kLengthSize || mTake(word, nFilmFile::kLengthSize) != nFilmFile::kLengthSize) {
        return mEndWith(eFilmError::kShortLength);
    }
    fAt += nFilmFile::kLengthSize;
    uint32_t size = 0;
    // A null buffer counts as capacity 0, so a record with any bytes is refused before mTake could
    // copy to it.
    if (const eFilmError error = nFilmFile::ReadLength(word, buffer != nullptr ? capacity : 0, size);
        error != eFilmError::kNone) {
        return mEndWith(error);
    }
    if (fSize - fAt < size || mTake(buffer, size) != size) {
        return mEndWith(eFilmError::kShortRecord);
    }
    fAt += size;
    length = size;
    return true;
}

// Copies across refills: with 3 bytes left in the chunk and 10 asked for, it takes 3, refills and
// goes on with 7. The result is short only when the file gives no more bytes.
uint32_t tFilmRecorder::mTake(uint8_t* out, uint32_t length)
{
    uint32_t taken = 0;
    while (taken < length) {
        if (fChunkAt == fChunkEnd) {
            fChunkAt = 0;
            fChunkEnd = fFile->mRead(fChunk.data(), kChunk);
            if (fChunkEnd == 0) {
                break;
            }
        }
        const auto part = static_cast<uint32_t>(std::min<std::size_t>(length - taken, fChunkEnd - fChunkAt));
        std::memcpy(out + taken, fChunk.data() + fChunkAt, part);
        fChunkAt += part;
        taken += part;
    }
    return taken;
}

bool tFilmRecorder::AtEnd() const
{
    // A playback stopped by an error also counts as ended, because mEndWith has dropped the file.
    return !fFile || fState != kPlaying || fAt >= fSize;
}
