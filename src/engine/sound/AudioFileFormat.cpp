// Reading an audio file's format: the RIFF WAVE header, the 12-byte compressed-sound
// header, the raw formats named by their code, and the standard creators.
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"

#include <cstring>

namespace {

constexpr const char* kAudioFileFormatSource = "tAudioFile";

struct tRawFormat {
    const char* fName;
    int32_t fChannels;
    int32_t fRate;
    int32_t fBits;
};

// Code order; code 0 reads its format from the file.
constexpr tRawFormat kFormats[] = {
    {"wave", 0, 0, 0},           {"pcm11k16s", 2, 11025, 16}, {"pcm11k8s", 2, 11025, 8}, {"pcm11k8m", 1, 11025, 8},
    {"pcm11k16m", 1, 11025, 16}, {"pcm22k16s", 2, 22050, 16}, {"pcm22k8s", 2, 22050, 8}, {"pcm22k8m", 1, 22050, 8},
    {"pcm22k16m", 1, 22050, 16}, {"pcm44k16s", 2, 44100, 16}, {"pcm44k8s", 2, 44100, 8}, {"pcm44k8m", 1, 44100, 8},
    {"pcm44k16m", 1, 44100, 16},
};
constexpr int32_t kFormatCount = static_cast<int32_t>(sizeof kFormats / sizeof kFormats[0]);

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of the buffer: 22 56 00 00 (hex) gives 0x5622, which is 22050.
uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t LittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The values the channel and buffer layers can play.
bool PlayableFormat(int64_t channels, int64_t rate, int64_t bits)
{
    // The arguments are 64 bits wide so that an unsigned 32-bit rate from a file stays positive
    // and fails the upper bound, instead of turning negative. A rate that passes also fits the
    // int32_t it is stored in later.
    return channels >= 1 && channels <= 2 && (bits == 8 || bits == 16) && rate >= 100 && rate <= 200000;
}

// Walks the chunks of a RIFF file. Positions are kept in 64 bits, so that no chunk
// size can wrap a position backwards; a position past the end fails the step.
class tChunkReader {
public:
    explicit tChunkReader(tBasicSoundFileZip& file) : fFile(file), fSize(file.mSize()) {}

    // Seeks before each read, so the file's own position does not matter. The reader's position
    // moves only after a complete read; a failed one leaves it where it was.
    bool mReadExactly(void* bytes, uint32_t count)
    {
        if (fPosition + count > fSize || !fFile.mSeek(static_cast<int32_t>(fPosition)))
            return false;
        if (fFile.mRead(bytes, count) != count)
            return false;
        fPosition += count;
        return true;
    }
    // The next chunk header: id and size.
    bool mReadHeader(char id[4], uint32_t& size)
    {
        uint8_t header[8];
        if (!mReadExactly(header, sizeof header))
            return false;
        std::memcpy(id, header, 4);
        size = LittleEndian32(header + 4);
        return true;
    }
    // Moves past count bytes padded to even length; false when that leaves the file.
    bool mSkip(int64_t from, uint32_t count)
    {
        // RIFF pads chunks of odd size with one byte that the size does not count: 5 bytes from
        // position 36 lead to 42, not 41. Landing exactly on the end is allowed; the next header
        // read then fails.
        const int64_t to = from + count + (count & 1u);
        if (to > fSize)
            return false;
        fPosition = to;
        return true;
    }
    int64_t mPosition() const { return fPosition; }
    int64_t mSize() const { return fSize; }

private:
    tBasicSoundFileZip& fFile;
    int64_t fSize;
    int64_t fPosition = 0;
};

}  // namespace

// Fills in the format fields by one of four routes: the WAVE chunks, the 12-byte header, the
// caller's record, or a fixed row of the raw table. False means that the format could not be
// determined.
bool tBasicAudioFile::mSetFormat(int32_t code, int32_t soundType, const tSoundChannelFormat* format)
{
    const uint32_t size = mFileSize();
    if (code == kWave)
        return mReadWaveHeader(soundType);
    if (code == kCompressedHeader)
        return mReadCompressedHeader(soundType);
    // The record supplies everything except the data offset, which this branch leaves as it was.
    if (code == kFromRecord) {
        if (format == nullptr)
            return false;
        fBufferLength = format->mGetBufferLength();
        fNumChannels = format->mGetNumChannels();
        fSamplesPerSec = format->mGetSamplesPerSec();
        fBitsPerSample = format->mGetBitsPerSample();
        fSoundType = format->mGetSoundType();
        return true;
    }
    if (code >= kFirstRaw && code <= kLastRaw) {
        // The code is the row index, so the rows of kFormats must stay in code order.
        const tRawFormat& raw = kFormats[code];
        fNumChannels = raw.fChannels;
        fSamplesPerSec = raw.fRate;
        fBitsPerSample = raw.fBits;
        // A raw file has no header: all its bytes are sound data from offset 0, and its size gives
        // the length, capped at what an int32_t can hold.
        fBufferLength = size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(size);
        fDataOffset = 0;
        fSoundType = soundType;
        return true;
    }
    SoundTrace(kAudioFileFormatSource, __LINE__, "Unrecognized format!");
    return false;
}

// Walks the chunks in file order: RIFF, WAVE, the first "fmt " and then the first "data" after it.
// The format fields are assigned only after the last check, so a refused file leaves them
// untouched.
bool tBasicAudioFile::mReadWaveHeader(int32_t soundType)
{
    if (!fFile || fIsOpen == 0) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "Trying to get wave data on a bad file!");
        return false;
    }
    tChunkReader reader(*fFile);
    char id[4];
    uint32_t size = 0;
    if (!reader.mReadHeader(id, size)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read riff data -- not a valid wav file");
        return false;
    }
    // The size in the RIFF header is not used; the walk is bounded by the real size of the file.
    if (std::memcmp(id, "RIFF", 4) != 0) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read ID --  not a valid wav file");
        return false;
    }
    char form[4];
    if (!reader.mReadExactly(form, sizeof form)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read wave data -- not a valid wav file");
        return false;
    }
    if (std::memcmp(form, "WAVE", 4) != 0) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read WAVE -- not a valid wav file");
        return false;
    }
    if (!reader.mReadHeader(id, size)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read fmt data -- not a valid wav file");
        return false;
    }
    // Each pass either fails or moves at least the 8 bytes of a chunk header forward, so even a
    // run of chunks of size 0 ends. A "data" chunk found here is skipped like any other, so the
    // format has to come first.
    while (std::memcmp(id, "fmt ", 4) != 0) {
        if (!reader.mSkip(reader.mPosition(), size)) {
            SoundTrace(kAudioFileFormatSource, __LINE__, "could not read fmt data 2 -- not a valid wav file");
            return false;
        }
        if (!reader.mReadHeader(id, size)) {
            SoundTrace(kAudioFileFormatSource, __LINE__, "could not read fmt data 2 -- not a valid wav file");
            return false;
        }
    }
    // Kept because the chunk may be longer than the 16 bytes read below. The skip counts from
    // here, not from the current position: with a size of 18 it ends at fmtStart + 18, past the
    // two extra bytes.
    const int64_t fmtStart = reader.mPosition();
    uint8_t fmt[16];
    if (size < sizeof fmt || !reader.mReadExactly(fmt, sizeof fmt)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read fmt -- not a valid wav file");
        return false;
    }
    const uint16_t channels = LittleEndian16(fmt + 2);
    const uint32_t rate = LittleEndian32(fmt + 4);
    const uint16_t bits = LittleEndian16(fmt + 14);
    if (!reader.mSkip(fmtStart, size)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read fmt -- not a valid wav file");
        return false;
    }
    if (!reader.mReadHeader(id, size)) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "could not read data data -- not a valid wav file");
        return false;
    }
    while (std::memcmp(id, "data", 4) != 0) {
        if (!reader.mSkip(reader.mPosition(), size) || !reader.mReadHeader(id, size)) {
            SoundTrace(kAudioFileFormatSource, __LINE__, "could not read data data 2 -- not a valid wav file");
            return false;
        }
    }
    if (!PlayableFormat(channels, rate, bits))
        return false;
    fDataOffset = static_cast<uint32_t>(reader.mPosition());
    const int64_t left = reader.mSize() - reader.mPosition();
    // A size larger than the rest of the file is cut to what is there: 10000 claimed with 6000
    // bytes left gives 6000. A truncated file therefore still opens with a shorter sound.
    const int64_t length = size < left ? static_cast<int64_t>(size) : left;
    fBufferLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(length);
    fNumChannels = channels;
    fSamplesPerSec = static_cast<int32_t>(rate);
    fBitsPerSample = bits;
    fSoundType = soundType;
    return true;
}

// Reads the header into one buffer and picks the fields out by offset: header length at 0, bits at
// 2, channels at 3, rate at 4 and data length at 8. As with a WAV, the fields are set only once
// the whole header has been read.
bool tBasicAudioFile::mReadCompressedHeader(int32_t soundType)
{
    if (!fFile || fIsOpen == 0) {
        SoundTrace(kAudioFileFormatSource, __LINE__, "Trying to get compressed data on a bad file!");
        return false;
    }
    tChunkReader reader(*fFile);
    uint8_t header[12];
    // The fields one by one: header length, an unused byte, bits, channels, rate, length.
    static constexpr uint32_t kFieldSizes[] = {1, 1, 1, 1, 4, 4};
    uint32_t at = 0;
    for (uint32_t fieldSize : kFieldSizes) {
        if (!reader.mReadExactly(header + at, fieldSize)) {
            SoundTrace(kAudioFileFormatSource, __LINE__, "could not read data -- not a valid wav file");
            return false;
        }
        at += fieldSize;
    }
    // Like a WAV's data, the length is cut to the bytes the file holds after the header
    // (a damaged length would otherwise ask for segments and blocks without end).
    const int64_t claimed = LittleEndian32(header + 8);
    // The header length may exceed the file size; the data length is then 0 rather than negative.
    // For a 42-byte file with a header length of 12 and a claimed length of 100, 30 bytes are left
    // and 30 is stored.
    const int64_t left = reader.mSize() > header[0] ? reader.mSize() - header[0] : 0;
    const int64_t length = claimed < left ? claimed : left;
    fDataOffset = header[0];
    fBufferLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(length);
    fBitsPerSample = header[2];
    fNumChannels = header[3];
    fSamplesPerSec = static_cast<int32_t>(LittleEndian32(header + 4));
    fSoundType = soundType;
    // The reads above end at byte 12, while the data begins at the header length given by the
    // file, which may differ.
    fFile->mSeek(static_cast<int32_t>(fDataOffset));
    return true;
}

// Opens the file and hands it to the registry, returning its handle, or 0 on failure. Success is
// read from mIsOpen, as the call to mOpen yields nothing here. Without a block manager the segment
// size passed is 0.
uint32_t CreateStandardAudioFile(int32_t code, const char* name, int32_t soundType, int32_t numberOfLinks)
{
    tSoundMemoryBlockManager* blocks = SoundMemoryBlockManager();
    const int32_t segmentSize = blocks != nullptr ? blocks->mGetBlockSize() : 0;
    auto* file = new tStandardAudioFile();
    file->mOpen(name, segmentSize, numberOfLinks, code, soundType, nullptr);
    if (!file->mIsOpen() || !tAudioFileInfoPart::IsAvailable()) {
        delete file;
        return 0;
    }
    const uint32_t handle = tAudioFileInfoPart::Instance()->mAddAudioFile(file);
    // The registry owns the file only when it returns a handle; on 0 it is still ours to delete.
    if (handle == 0)
        delete file;
    return handle;
}

namespace {

// Fixes the code at compile time, so that each format gets a plain function of the
// tAudioFileCreateFunction signature. The last four parameters exist only to match that signature
// and are ignored.
template <int32_t kCode>
uint32_t CreateByCode(const char* name, int32_t soundType, int32_t numberOfLinks, int32_t, const tSoundChannelFormat*,
                      int32_t, int32_t)
{
    return CreateStandardAudioFile(kCode, name, soundType, numberOfLinks);
}

// Indexed by code like kFormats, and bounded by kFormatCount: a format added to that table needs
// its entry here too.
constexpr tAudioFileCreateFunction kCreators[] = {
    CreateByCode<0>,  CreateByCode<1>,  CreateByCode<2>,  CreateByCode<3>, CreateByCode<4>,
    CreateByCode<5>,  CreateByCode<6>,  CreateByCode<7>,  CreateByCode<8>, CreateByCode<9>,
    CreateByCode<10>, CreateByCode<11>, CreateByCode<12>,
};

}  // namespace

// Null for a code outside the 13 table rows, so callers must check before calling the result.
tAudioFileCreateFunction StandardAudioFileCreator(int32_t code)
{
    return code >= 0 && code < kFormatCount ? kCreators[code] : nullptr;
}

const char* StandardAudioFileFormatName(int32_t code)
{
    return code >= 0 && code < kFormatCount ? kFormats[code].fName : nullptr;
}
