#pragma once
// An audio file: one sound file on disk with its sample format, where its sample data
// lies and that data cut into segments, each loaded into a sound memory block when a
// channel needs it and dropped when none does. Channels play a file through its
// selection sets, one per link (each link holds fLinkDepth sets, always 1); when every
// set is in use a further attach adds a link.
//
// Files are made by the creator functions (one per format code 0 to 12), which open the
// file and enter it into the audio-file registry, answering its handle or 0. Failures
// are trace texts and false or 0 results; nothing is thrown.
//
// Reading is guarded against damaged files: chunk sizes are summed in 64 bits and a
// chunk that runs past the end ends the search; a WAV's or a header form's data length
// is cut to the bytes the file holds; "fmt " values outside 1-2 channels,
// 8 or 16 bits and 100-200000 samples per second fail the format; a segment size below
// one frame fails the open.
#include "engine/sound/SoundChannelFormat.h"

#include <cstdint>
#include <memory>

class tBasicSoundFileZip;
class tSelectionSet;

class tBasicAudioFile : public tSoundChannelFormat {
public:
    // Format codes of mSetFormat.
    enum : int32_t {
        kWave = 0,
        kFirstRaw = 1,
        kLastRaw = 12,
        kCompressedHeader = 13,
        kFromRecord = 14,
    };

    tBasicAudioFile();
    tBasicAudioFile(const tBasicAudioFile&) = delete;
    tBasicAudioFile& operator=(const tBasicAudioFile&) = delete;
    ~tBasicAudioFile() override;

    // The memory handle of entry s (segment × link depth; 0: not in memory), or
    // kNoSegment (-1) outside the entries.
    static constexpr uint32_t kNoSegment = 0xFFFFFFFFu;
    virtual uint32_t mGetSegmentHandle(int32_t s) const;
    virtual void mLoadSegment(int32_t s) = 0;
    virtual void mAsynchLoadDone(int32_t readIndex, int32_t s, int32_t bytesRead) = 0;
    virtual void mOpen(const char* name, int32_t segmentSize, int32_t numberOfLinks, int32_t code, int32_t soundType,
                       const tSoundChannelFormat* format) = 0;
    virtual tBasicAudioFile* mGetLinkFile(int32_t) { return this; }
    virtual bool mSetFormat(int32_t code, int32_t soundType, const tSoundChannelFormat* format);
    virtual bool mReadWaveHeader(int32_t soundType);
    virtual bool mReadCompressedHeader(int32_t soundType);
    virtual void mChangeSegmentUse(uint8_t noMoreUse, int32_t s, int32_t linkDepth);
    virtual bool mAddLink();
    virtual bool mAttachToChannel(int32_t channel, int32_t depth);
    virtual int32_t mGetNumberOfFrames() const;
    virtual int32_t mGetNumberOfSegments() const { return fNumberOfSegments; }
    virtual int32_t mGetSegmentLength(int32_t s) const;
    virtual int32_t mGetDataLength() const { return fDataLength; }
    virtual int32_t mGetSoundLength() const { return fSoundLength; }
    virtual int32_t mGetNumberOfLinks() const { return fNumberOfLinks; }
    virtual int32_t mGetLinkDepth() const { return fLinkDepth; }
    virtual bool mIsOpen() const { return fIsOpen != 0; }
    virtual void mSetHandle(uint32_t handle);
    virtual uint32_t mGetHandle() const { return fAudioFileHandle; }
    virtual void mAddSelectionReference() { ++fSelectionReferences; }
    virtual void mRemoveSelectionReference() { --fSelectionReferences; }

    uint32_t mGetDataOffset() const { return fDataOffset; }
    int32_t mGetSegmentSize() const { return fSegmentSize; }
    bool mIsSegmented() const { return fIsSegmented != 0; }
    int32_t mGetSelectionReferences() const { return fSelectionReferences; }
    int32_t mGetSegmentUseCount(int32_t s) const;
    // The set of link L and depth j, or null outside the sets.
    tSelectionSet* mGetSelectionSet(int32_t link, int32_t depth) const;

protected:
    // Frees entry s's block (when it has one) and clears its handle.
    void mFreeSegmentBlock(int32_t s);
    void mDeleteSelectionSets();
    void mCloseFile();
    // The file's size, or 0 without an open file.
    uint32_t mFileSize() const;

    uint32_t fAudioFileHandle = 0;
    int32_t fNumberOfLinks = 0;
    int32_t fLinkDepth = 0;
    uint32_t fDataOffset = 0;
    int32_t fSoundLength = 0;
    uint32_t* fSegmentHandles = nullptr;
    int32_t fNumberOfSegmentHandles = 0;
    int32_t* fSegmentUseCounts = nullptr;
    int32_t fSelectionReferences = 0;
    int32_t fSegmentSize = 0;
    int32_t fNumberOfSegments = 0;
    int32_t fDataLength = 0;
    std::unique_ptr<tBasicSoundFileZip> fFile;
    tSelectionSet** fSelectionSets = nullptr;
    uint8_t fIsOpen = 0;
    uint8_t fIsSegmented = 0;
};

class tStandardAudioFile : public tBasicAudioFile {
public:
    tStandardAudioFile() = default;
    ~tStandardAudioFile() override = default;

    void mLoadSegment(int32_t s) override;
    void mAsynchLoadDone(int32_t readIndex, int32_t s, int32_t bytesRead) override;
    void mOpen(const char* name, int32_t segmentSize, int32_t numberOfLinks, int32_t code, int32_t soundType,
               const tSoundChannelFormat* format) override;

private:
    // Gives every link's selection for s the segment's handle and marks it read; a
    // selection longer than what arrived is cut to it after the given text.
    void mFinishSegment(int32_t s, int32_t bytesRead, bool synchronous);
};

// A creator: file name, sound type word, number of links, a value of 1, a format record
// and two further values (the standard creators use the first three) → registry handle,
// or 0 when the file cannot be opened.
using tAudioFileCreateFunction = uint32_t (*)(const char* name, int32_t soundType, int32_t numberOfLinks, int32_t one,
                                              const tSoundChannelFormat* format, int32_t value1, int32_t value2);

// Opens name as a standard audio file of the code (segments of the sound memory block
// size) and registers it: the registry handle, or 0 (the file deleted).
uint32_t CreateStandardAudioFile(int32_t code, const char* name, int32_t soundType, int32_t numberOfLinks);
// The standard creator of codes 0 to 12, or null for any other code.
tAudioFileCreateFunction StandardAudioFileCreator(int32_t code);
// The creator names in code order ("wave", "pcm11k16s", ... "pcm44k16m"); null outside 0 to 12.
const char* StandardAudioFileFormatName(int32_t code);

// The completion of a queued segment read: the read record's index and the bytes read.
void AudioFileAsynchLoadDone(void* readIndex, uint32_t bytesRead);
