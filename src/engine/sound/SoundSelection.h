#pragma once
// A sound selection: one run of sound bytes a channel plays. The bytes sit in a block of
// the process's sound memory block manager; the selection counts how many of them have
// been read into a playback buffer and how many played. A plain selection's bytes are
// only in memory: once its block is purged they are gone. A file selection knows the
// file and start byte they come from and reads them again whenever its block is gone:
// at once, or, while the sound part runs its interrupt pass, through the read queue,
// and then mLock answers null until the read has completed.
//
// mRelease gives the block back; it waits for a queued read into the block only while
// the queue still holds that read (a read withdrawn with its file never calls back).
#include <atomic>
#include <cstdint>

class tSoundFileIOBase;

// Called with the selection's user data when it has been played to its end.
using tSoundDonePlaying = void (*)(int32_t userData);

class tSoundSelection {
public:
    tSoundSelection();
    explicit tSoundSelection(uint32_t memoryHandle);
    tSoundSelection(uint32_t memoryHandle, tSoundDonePlaying donePlaying, int32_t userData);
    tSoundSelection(const tSoundSelection&) = delete;
    tSoundSelection& operator=(const tSoundSelection&) = delete;
    virtual ~tSoundSelection() = default;

    virtual void mRelease();
    // Played to its end: positions at the end, the flag set, the callback called, and
    // with delete-when-done the object deleted (the caller must not touch it after).
    virtual void mFinished();
    virtual void mSetMemoryHandle(uint32_t handle) { fMemoryHandle = handle; }
    virtual uint32_t mGetMemoryHandle() const { return fMemoryHandle; }
    virtual void mRestoreData() {}
    virtual void mSetAmountRead(int32_t n) { fAmountRead = n; }
    virtual int32_t mGetAmountRead() const { return fAmountRead; }
    virtual void mSetSoundLengthInBytes(int32_t n) { fSoundLengthInBytes = n < 0 ? 0 : n; }
    virtual int32_t mGetSoundLengthInBytes() const { return fSoundLengthInBytes; }
    virtual void mSetAmountPlayed(int32_t n) { fAmountPlayed = n; }
    virtual int32_t mGetAmountPlayed() const { return fAmountPlayed; }
    virtual void mSetPlayedBytes(int32_t n) { fAmountPlayed = n; }
    virtual int32_t mGetPlayedBytes() const { return fAmountPlayed; }
    virtual void mSetFlag(uint8_t flag) { fSoundPartHasNoMoreUseForThis = flag; }
    virtual uint8_t mGetFlag() const { return fSoundPartHasNoMoreUseForThis; }
    virtual void mSetUserData(int32_t data) { fUserData = data; }
    virtual int32_t mGetUserData() const { return fUserData; }
    virtual void mSetDonePlayingFunction(tSoundDonePlaying f) { fDonePlaying = f; }
    virtual tSoundDonePlaying mGetDonePlayingFunction() const { return fDonePlaying; }
    virtual void mRewind()
    {
        fAmountRead = 0;
        fAmountPlayed = 0;
    }
    virtual int32_t mSetRange(int32_t start, int32_t length);
    // The bytes at the read position, or null.
    virtual uint8_t* mLock();
    virtual void mUnlock();
    virtual void mAddToAmountRead(int32_t n) { fAmountRead += n; }
    virtual void mAddToAmountPlayed(int32_t n) { fAmountPlayed += n; }
    virtual int32_t mGetBytesLeftToRead();
    virtual int32_t mGetBytesLeftToPlay();
    virtual int32_t mGetRawBytesLeftToPlay() const { return fSoundLengthInBytes - fAmountPlayed; }
    virtual void mCallDonePlaying();
    virtual bool mAreWeReading() const { return fAreWeReading.load() != 0; }
    virtual void mReadDone()
    {
        fMemoryHandleValid = 1;
        fAreWeReading.store(0);
    }
    virtual void mReadStarted()
    {
        fMemoryHandleValid = 0;
        fAreWeReading.store(1);
    }
    virtual bool mIsReading() const { return fAreWeReading.load() != 0; }
    virtual void mClearReading() { fAreWeReading.store(0); }
    virtual void mSetReading() { fAreWeReading.store(1); }
    virtual void mEndReading() { fAreWeReading.store(0); }
    virtual void mInvalidateMemoryHandle() { fMemoryHandleValid = 0; }
    virtual void mValidateMemoryHandle() { fMemoryHandleValid = 1; }
    virtual void mSetDeleteWhenDone() { fDeleteWhenDone = 1; }
    virtual void mClearDeleteWhenDone() { fDeleteWhenDone = 0; }
    virtual uint8_t mGetDeleteWhenDone() const { return fDeleteWhenDone; }
    virtual tSoundSelection* mClone() const;
    virtual void mDump() const;
    virtual uint8_t* mGetLockedData() const { return fLockedData; }
    virtual void mSetLockedData(uint8_t* data) { fLockedData = data; }

    int32_t mGetLockCount() const { return fLockCount; }
    bool mIsMemoryHandleValid() const { return fMemoryHandleValid != 0; }

protected:
    void mCopyInto(tSoundSelection& other) const;
    // Waits for a queued read into the block that is still to come.
    void mWaitForRead();

    uint8_t* fLockedData = nullptr;
    uint32_t fMemoryHandle = 0;
    int32_t fAmountPlayed = 0;
    int32_t fAmountRead = 0;
    int32_t fSoundLengthInBytes = 0;
    int32_t fLockCount = 0;
    int32_t fUserData = 0;
    tSoundDonePlaying fDonePlaying = nullptr;
    uint8_t fSoundPartHasNoMoreUseForThis = 0;
    uint8_t fMemoryHandleValid = 0;
    std::atomic<uint8_t> fAreWeReading{0};
    uint8_t fDeleteWhenDone = 0;
};

class tBasicFileSoundSelection : public tSoundSelection {
public:
    tBasicFileSoundSelection() = default;
    ~tBasicFileSoundSelection() override = default;

    void mRestoreData() override;
    tSoundSelection* mClone() const override;
    void mDump() const override;
    // Releases, stores the file and range (and callback), then loads the bytes: 1 after
    // a successful lock, else 0.
    virtual int32_t mSetFileSelectionWithCallback(tSoundFileIOBase* file, uint8_t readAsynch, int32_t startByte,
                                                  int32_t length, tSoundDonePlaying donePlaying, int32_t userData);
    virtual int32_t mSetFileSelection(tSoundFileIOBase* file, uint8_t readAsynch, int32_t startByte, int32_t length);

    tSoundFileIOBase* mGetFile() const { return fBasicFile; }
    int32_t mGetStartByte() const { return fStartByte; }

private:
    tSoundFileIOBase* fBasicFile = nullptr;
    uint8_t fReadAsynch = 0;
    int32_t fStartByte = -1;
};

// The completion of a file selection's queued read: the selection and the bytes read.
void FileSelectionReadDone(void* selection, uint32_t bytesRead);
