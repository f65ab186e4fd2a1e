#pragma once
// The film file: a 124-byte header (version 9, the mission and map names, the mission
// type and the recording player's race), then records of a little-endian u32 length and
// that many bytes of one battle frame, to the end of the file. Every integer is
// little-endian and written field by field. A name longer than its field is cut, with
// its terminator; a record longer than a battle frame (1024 bytes) is refused.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace nFilmFile {

constexpr uint32_t kVersion = 9;
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kMissionOffset = 4;
constexpr uint32_t kMissionField = 80;
constexpr uint32_t kMapOffset = 84;
constexpr uint32_t kMapField = 32;
constexpr uint32_t kTypeOffset = 116;
constexpr uint32_t kRaceOffset = 120;
constexpr uint32_t kLengthSize = 4;
constexpr uint32_t kMaxRecord = 1024;

struct tFilmHeader {
    uint32_t fVersion = kVersion;
    std::string fMission;
    std::string fMap;
    uint32_t fMissionType = 0;
    uint32_t fRace = 0;
};

// Why a film was not recorded or played, or why its playback ended.
enum class eFilmError {
    kNone,
    kBusy,         // recording or playing already
    kNoFile,       // the file does not open
    kShortHeader,  // fewer than 124 bytes
    kBadVersion,   // a version word other than 9
    kShortLength,  // the file ends inside a record's length
    kLongRecord,   // a length above 1024 or above the reader's buffer
    kShortRecord,  // the file ends inside a record
    kNoMark,       // a frame before the film's first mark
    kBadMark,      // a mark that is not a header alone, or whose stamp is no time
    kShortWrite,   // the file took fewer bytes than written
};

const char* ErrorText(eFilmError error);

std::array<uint8_t, kHeaderSize> WriteHeader(const tFilmHeader& header);
// kShortHeader or kBadVersion when the bytes are no header of this version.
eFilmError ReadHeader(std::span<const uint8_t> bytes, tFilmHeader& header);

std::array<uint8_t, kLengthSize> WriteLength(uint32_t length);
// The record length the word holds, checked against the largest record and capacity.
eFilmError ReadLength(std::span<const uint8_t, kLengthSize> word, uint32_t capacity, uint32_t& length);

}  // namespace nFilmFile
