#pragma once
// The music player: keeps the current and the requested category, picks the next track
// whenever one runs out (END links after SetClosing, a remembered bridging track, LOOP
// links, the list in order, then a pending category) and hands out the raw samples of
// the tracks (22050 Hz, 16-bit signed, stereo, stored WAV entries of the music archive).
//
// Reads never leave a track's entry: every chunk header must lie inside it and a "data"
// chunk that claims more than the entry holds is cut to the entry. A missing, damaged or
// short track ends the music quietly (current id 0xFFFF).
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/SoundZipDirectory.h"
#include "sound/MusicList.h"

#include <cstdint>
#include <memory>
#include <string>

class tSndMgr_Base;

class tMusicPlayer {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kRate = 22050;
    static constexpr uint16_t kBits = 16;
    static constexpr uint16_t kChannels = 2;

    struct tStream {
        tBasicFile* fFile = nullptr;
        tMusicCategory* fCategory = nullptr;
        tMusicCategory* fTransitionCategory = nullptr;
        std::string fTransitionTrack;
        bool fStart = false;
        uint32_t fDataStart = 0;
        uint32_t fDataSize = 0;
        uint32_t fLeft = 0;
        uint32_t fReadPosition = 0;
        bool fEndMode = false;
        bool fFinished = false;
    };

    tMusicPlayer();
    ~tMusicPlayer();
    tMusicPlayer(const tMusicPlayer&) = delete;
    tMusicPlayer& operator=(const tMusicPlayer&) = delete;

    // Opens the archive's directory and a file on it, and reads the list (trimmed).
    // False when either cannot be opened or the list is malformed; a list naming no
    // category or holding over-long names throws GenericException.
    bool Init(tSndMgr_Base* manager, const char* archivePath, const char* listPath);
    void PlayCategory(uint16_t id, bool& newTrackOpened);
    // The next size bytes of samples into buffer, bytes the count given; true only when
    // all came.
    bool Read(void* buffer, uint32_t size, uint32_t& bytes, int32_t stream = 0);
    // The pending category's id when it differs from the current one, else the current.
    uint16_t GetMusic() const;
    // Ends after the current track (and its closing track).
    void SetClosing();
    void Forget();

    uint16_t mGetCurrentId() const { return fCurrentId; }
    const std::string& mGetLastTrack() const { return fLastTrack; }
    const tStream& mGetStream(int32_t index) const { return fStreams[index & 1]; }
    tMusicList& mGetList() { return fList; }

private:
    // The next track's name for a stream, or empty; updates the categories.
    std::string mNextTrack(tStream& stream);
    bool mOpenTrack(tStream& stream, const std::string& name);
    void mEndMusic(tStream& stream);
    // A bridging link from category toward id for the track, or null.
    const tMusicLink* mFindTransition(tMusicCategory* category, uint16_t id, const std::string& track, bool detour);
    static void mPlaceAfter(tMusicCategory& category, const std::string& track);

    uint16_t fCurrentId = kNone;
    bool fFollowLoops = true;
    bool fClosing = false;
    tMusicCategory* fCurrent = nullptr;
    tMusicCategory* fPending = nullptr;
    tStream fStreams[2];
    tSoundZipDirectory fDirectory;
    std::unique_ptr<tBasicFile> fArchive;
    std::string fLastTrack;
    tMusicList fList;
    tSndMgr_Base* fManager = nullptr;
};
