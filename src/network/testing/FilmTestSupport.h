#pragma once
// Test support of films: film files built byte by byte (a header, marks and frames as
// records), and the damaged and sound fixtures the tests and the fuzz seeds share. Not
// used by the programs.
#include "network/FilmFile.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nFilmTest {

inline std::vector<uint8_t> Header(uint32_t version = nFilmFile::kVersion, uint32_t race = 0)
{
    nFilmFile::tFilmHeader header;
    header.fVersion = version;
    header.fMission = "Fixture";
    header.fMap = "DefaultMap";
    header.fRace = race;
    const auto bytes = nFilmFile::WriteHeader(header);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A frame of the id with a body of body bytes (each its index), stamped.
inline std::vector<uint8_t> Frame(double stamp, uint8_t id, int32_t target, std::size_t body = 0)
{
    tNetMsg_Header header;
    header.fTimeStamp = stamp;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = target;
    uint8_t head[kNetMinFrame + 2];
    NetWriteFrame(header, nullptr, nullptr, head);
    std::vector<uint8_t> frame(head + 2, head + 2 + kNetMinFrame);
    for (std::size_t i = 0; i < body; ++i)
        frame.push_back(static_cast<uint8_t>(i));
    return frame;
}

inline std::vector<uint8_t> Mark(double stamp, int32_t sender)
{
    return Frame(stamp, tNetMsgId::kFilmMark, sender);
}

// The record (length word and bytes) appended; length overrides the word when set.
inline void Append(std::vector<uint8_t>& film, const std::vector<uint8_t>& bytes, int64_t length = -1)
{
    uint8_t word[4];
    nPlatform::PutLittleEndian(word, static_cast<uint32_t>(length >= 0 ? length : static_cast<int64_t>(bytes.size())));
    film.insert(film.end(), word, word + 4);
    film.insert(film.end(), bytes.begin(), bytes.end());
}

struct tFixture {
    std::string fName;
    std::vector<uint8_t> fBytes;
    // Frames a reader hands out before the film ends, and whether it ends damaged.
    int32_t fFrames;
    bool fDamaged;
};

// The fixtures: a header alone; three frames after one mark; version 8; a record of
// length 5000; a last record cut short; a frame before the first mark.
inline std::vector<tFixture> Fixtures()
{
    std::vector<tFixture> fixtures;
    fixtures.push_back({"header_only", Header(), 0, false});
    std::vector<uint8_t> three = Header();
    Append(three, Mark(100, 1));
    for (uint8_t i = 0; i < 3; ++i)
        Append(three, Frame(90 + i, tNetMsgId::kSetPlayerReady, -1, 8));
    fixtures.push_back({"three_frames", three, 3, false});
    std::vector<uint8_t> version8 = three;
    nPlatform::PutLittleEndian(version8.data(), uint32_t{8});
    fixtures.push_back({"version_8", version8, 0, true});
    std::vector<uint8_t> long5000 = Header();
    Append(long5000, Mark(100, 1));
    Append(long5000, Frame(90, tNetMsgId::kSetPlayerReady, -1, 8));
    Append(long5000, std::vector<uint8_t>(5000, 0x41));
    fixtures.push_back({"length_5000", long5000, 1, true});
    std::vector<uint8_t> truncated = three;
    truncated.resize(truncated.size() - 5);
    fixtures.push_back({"truncated_last_record", truncated, 2, true});
    std::vector<uint8_t> early = Header();
    Append(early, Frame(90, tNetMsgId::kSetPlayerReady, -1, 8));
    Append(early, Mark(100, 1));
    Append(early, Frame(91, tNetMsgId::kSetPlayerReady, -1, 8));
    fixtures.push_back({"frame_before_first_mark", early, 0, true});
    return fixtures;
}

}  // namespace nFilmTest
