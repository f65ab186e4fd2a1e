#include "network/FilmRecorder.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/VQXPlayer.h"

using nFilmFile::eFilmError;

tFilmRecorder::tFilmRecorder(tVQXPlayer* player) : fPlayer(player) {}

tFilmRecorder::~tFilmRecorder()
{
    Close();
}

void tFilmRecorder::mCloseFile()
{
    if (fFile) {
        fFile->mClose();
        fFile.reset();
    }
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
    if (opened->mWrite(bytes.data(), nFilmFile::kHeaderSize) != nFilmFile::kHeaderSize) {
        opened->mClose();
        fError = eFilmError::kShortWrite;
        return false;
    }
    fFile = std::move(opened);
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
    fHeader = header;
    if (fPlayer != nullptr) {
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
    mCloseFile();
    if (fState == kPlaying) {
        StopPlayback();
    }
    fState = kIdle;
}

void tFilmRecorder::mEndPlayback(eFilmError error)
{
    if (fState == kPlaying && fFile) {
        mEndWith(error);
    }
}

bool tFilmRecorder::mWrite(const void* data, uint32_t length)
{
    if (fFile->mWrite(data, length) == length) {
        return true;
    }
    // The recording stops here; what was written stays a film.
    fError = eFilmError::kShortWrite;
    mCloseFile();
    fState = kIdle;
    return false;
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
    if (fSize - fAt < nFilmFile::kLengthSize || fFile->mRead(word, nFilmFile::kLengthSize) != nFilmFile::kLengthSize) {
        return mEndWith(eFilmError::kShortLength);
    }
    fAt += nFilmFile::kLengthSize;
    uint32_t size = 0;
    if (const eFilmError error = nFilmFile::ReadLength(word, buffer != nullptr ? capacity : 0, size);
        error != eFilmError::kNone) {
        return mEndWith(error);
    }
    if (fSize - fAt < size || fFile->mRead(buffer, size) != size) {
        return mEndWith(eFilmError::kShortRecord);
    }
    fAt += size;
    length = size;
    return true;
}

bool tFilmRecorder::AtEnd() const
{
    return !fFile || fState != kPlaying || fAt >= fSize;
}
