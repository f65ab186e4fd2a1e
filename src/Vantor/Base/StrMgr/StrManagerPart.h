/*
 * Separates an abstract interface, found through a static accessor, from the concrete class that
 * stores the table. A caller loads a file, then asks either by tag, which costs a map search per
 * call, or by the index mGetIndex gave it. Indexes count from 1 over the whole table, and 0 means
 * not found; it can be passed on, since the other look-ups answer it as a miss.
 */
#pragma once
// The string-manager part: the engine's main string table, reached through
// tStrManagerPart::Instance. Its start does nothing (the game loads the tables once the
// parts run); its stop clears them.
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"

class tStrManagerPart : public tPart {
public:
    static tStrManagerPart* Instance() { return mFindKind<tStrManagerPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tStrManagerPart>(fInstanceCache); }

    virtual void mClear() = 0;
    virtual bool mLoad(tBasicFile* file, bool bigEndian) = 0;
    virtual bool mLoadFile(const char* path, bool bigEndian) = 0;
    virtual int32_t mGetIndex(const tString& tag) = 0;
    virtual int32_t mGetIndex(const char* tag) = 0;
    virtual const tString& mGetString(const tString& tag) = 0;
    virtual const tString& mGetString(const char* tag) = 0;
    virtual const tString& mGetString(int32_t index) = 0;
    virtual int32_t mGetVariantCount(const char* tag) = 0;
    // Only the first entry of a group carries a count, so an index that points at a later
    // alternative gives 0.
    virtual int32_t mGetVariantCount(int32_t index) = 0;
    virtual const tString& mGetRandomVariant(const char* tag) = 0;
    virtual const tString& mGetRandomVariant(int32_t index) = 0;
    virtual const tString& mGetVariant(const char* tag, int32_t n) = 0;
    // Here n counts from 0 within the group that starts at index, so index 1 with n 2 means entry
    // 3, provided the group has at least three entries.
    virtual const tString& mGetVariant(int32_t index, int32_t n) = 0;
    virtual bool mContainsText(const char* tag, const tString& text) = 0;
    virtual bool mContainsText(int32_t index, const tString& text) = 0;
    virtual bool mIsVariant(const char* tag, int32_t n) = 0;
    virtual bool mIsVariant(int32_t index, int32_t n) = 0;

private:
    // Shared by Instance and IsAvailable. constinit sets the null at compile time, so the slot is
    // ready before any dynamic initialiser in another source file can use it.
    static inline constinit tPart* fInstanceCache = nullptr;
};

class tgStrManager : public tStrManagerPart {
public:
    tgStrManager() = default;
    ~tgStrManager() override;

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override;

    void mClear() override;
    bool mLoad(tBasicFile* file, bool bigEndian) override;
    bool mLoadFile(const char* path, bool bigEndian) override;
    int32_t mGetIndex(const tString& tag) override;
    int32_t mGetIndex(const char* tag) override;
    const tString& mGetString(const tString& tag) override;
    const tString& mGetString(const char* tag) override;
    const tString& mGetString(int32_t index) override;
    int32_t mGetVariantCount(const char* tag) override;
    int32_t mGetVariantCount(int32_t index) override;
    const tString& mGetRandomVariant(const char* tag) override;
    const tString& mGetRandomVariant(int32_t index) override;
    const tString& mGetVariant(const char* tag, int32_t n) override;
    const tString& mGetVariant(int32_t index, int32_t n) override;
    bool mContainsText(const char* tag, const tString& text) override;
    bool mContainsText(int32_t index, const tString& text) override;
    bool mIsVariant(const char* tag, int32_t n) override;
    bool mIsVariant(int32_t index, int32_t n) override;

private:
    tStrMgrCore fCore;
};
