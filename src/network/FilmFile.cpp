/*
 * Turns a film's header and record lengths into bytes and back; opening, reading and writing the
 * file is left to the caller. Nothing is kept between calls. Names are stored in fixed,
 * zero-filled fields. The two readers check first and assign their output only on success, so a
 * failed call leaves the caller's value as it was.
 */
#include "network/FilmFile.h"

#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace nFilmFile {

namespace {

// Keeps at most size - 1 bytes so that a zero still fits: a 40-byte map name in the 32-byte field
// leaves 31 bytes and one terminator. size must be at least 1, or size - 1 wraps round.
void PutName(uint8_t* field, uint32_t size, const std::string& name)
{
    const std::size_t kept = std::min<std::size_t>(name.size(), size - 1);
    std::memcpy(field, name.data(), kept);
    std::memset(field + kept, 0, size - kept);
}

std::string GetName(const uint8_t* field, uint32_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, size));
    // A field without a zero yields size - 1 bytes, the longest name PutName can store.
    return std::string(reinterpret_cast<const char*>(field),
                       end != nullptr ? static_cast<std::size_t>(end - field) : size - 1);
}

}  // namespace

const char* ErrorText(eFilmError error)
{
    switch (error) {
    case eFilmError::kNone:
        return "no error";
    case eFilmError::kBusy:
        return "a film is recorded or played already";
    case eFilmError::kNoFile:
        return "the film file does not open";
    case eFilmError::kShortHeader:
        return "the film is shorter than its header";
    case eFilmError::kBadVersion:
        return "the film is of another version";
    case eFilmError::kShortLength:
        return "the film ends inside a record's length";
    case eFilmError::kLongRecord:
        return "a film record is longer than a battle message";
    case eFilmError::kShortRecord:
        return "the film ends inside a record";
    case eFilmError::kNoMark:
        return "a film frame comes before the film's first mark";
    case eFilmError::kBadMark:
        return "a film mark is damaged";
    case eFilmError::kShortWrite:
        return "the film file took fewer bytes than written";
    }
    // Reached only by a value outside the enumerators; with no default above, a compiler can warn
    // when a new one lacks its text.
    return "unknown film error";
}

std::array<uint8_t, kHeaderSize> WriteHeader(const tFilmHeader& header)
{
    std::array<uint8_t, kHeaderSize> bytes{};
    nPlatform::PutLittleEndian(bytes.data(), header.fVersion);
    PutName(bytes.data() + kMissionOffset, kMissionField, header.fMission);
    PutName(bytes.data() + kMapOffset, kMapField, header.fMap);
    nPlatform::PutLittleEndian(bytes.data() + kTypeOffset, header.fMissionType);
    nPlatform::PutLittleEndian(bytes.data() + kRaceOffset, header.fRace);
    return bytes;
}

eFilmError ReadHeader(std::span<const uint8_t> bytes, tFilmHeader& header)
{
    if (bytes.size() < kHeaderSize) {
        return eFilmError::kShortHeader;
    }
    const uint8_t* data = bytes.data();
    tFilmHeader read;
    read.fVersion = nPlatform::GetLittleEndian<uint32_t>(data);
    // Checked before the other fields are read, because the offsets below belong to this version.
    if (read.fVersion != kVersion) {
        return eFilmError::kBadVersion;
    }
    read.fMission = GetName(data + kMissionOffset, kMissionField);
    read.fMap = GetName(data + kMapOffset, kMapField);
    read.fMissionType = nPlatform::GetLittleEndian<uint32_t>(data + kTypeOffset);
    read.fRace = nPlatform::GetLittleEndian<uint32_t>(data + kRaceOffset);
    header = std::move(read);
    return eFilmError::kNone;
}

std::array<uint8_t, kLengthSize> WriteLength(uint32_t length)
{
    std::array<uint8_t, kLengthSize> word{};
    nPlatform::PutLittleEndian(word.data(), length);
    return word;
}

eFilmError ReadLength(std::span<const uint8_t, kLengthSize> word, uint32_t capacity, uint32_t& length)
{
    const auto value = nPlatform::GetLittleEndian<uint32_t>(word.data());
    // Both limits count: 600 is within kMaxRecord but is refused for a 512-byte buffer. A length
    // of 0 is accepted.
    if (value > kMaxRecord || value > capacity) {
        return eFilmError::kLongRecord;
    }
    length = value;
    return eFilmError::kNone;
}

}  // namespace nFilmFile
