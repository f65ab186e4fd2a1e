#pragma once
// A string table: short tags to display texts read from a 16-bit text file (UTF-16LE
// unless the byte-order flag says big-endian), with groups of alternative texts under
// one tag. Failed look-ups answer "???" (kMissingString), index 0 or false; a strict
// table throws its eStrManagerErr first.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class tBasicFile;

class tStrMgrCore {
public:
    enum eStrManagerErr : int { kUnknownTag = 0, kBadVariant = 1, kBadIndex = 2 };

    static constexpr int32_t kMaxTagLength = 128;
    static constexpr int32_t kBlockBytes = 2048;

    explicit tStrMgrCore(bool strict = false);
    tStrMgrCore(const tStrMgrCore&) = delete;
    tStrMgrCore& operator=(const tStrMgrCore&) = delete;
    virtual ~tStrMgrCore();

    virtual void mClear();
    // Appends the records of an open file; bigEndian selects the file's byte order.
    virtual bool mLoad(tBasicFile* file, bool bigEndian);
    virtual bool mLoadFile(const char* path, bool bigEndian);
    virtual int32_t mGetIndex(const tString& tag);
    virtual int32_t mGetIndex(const char* tag);
    virtual const tString& mGetString(const tString& tag);
    virtual const tString& mGetString(const char* tag);
    virtual const tString& mGetString(int32_t index);
    virtual int32_t mGetVariantCount(const char* tag);
    virtual int32_t mGetVariantCount(int32_t index);
    // A random entry of the group, drawn with the C runtime generator.
    virtual const tString& mGetRandomVariant(const char* tag);
    virtual const tString& mGetRandomVariant(int32_t index);
    virtual const tString& mGetVariant(const char* tag, int32_t n);
    virtual const tString& mGetVariant(int32_t index, int32_t n);
    virtual bool mContainsText(const char* tag, const tString& text);
    virtual bool mContainsText(int32_t index, const tString& text);
    virtual bool mIsVariant(const char* tag, int32_t n);
    virtual bool mIsVariant(int32_t index, int32_t n);

    int32_t mGetEntryCount() const { return static_cast<int32_t>(fEntries.size()); }

private:
    struct tTagOrder {
        bool operator()(const tString& a, const tString& b) const { return a.mCompare(b) < 0; }
    };

    bool mInRange(int32_t index) const { return index >= 1 && index <= mGetEntryCount(); }
    // Index checks that throw kBadIndex / kBadVariant when strict; false otherwise.
    bool mCheckIndex(int32_t index) const;
    bool mCheckVariant(int32_t index, int32_t n) const;
    int32_t mCount(int32_t index) const;

    std::map<tString, int32_t, tTagOrder> fTags;
    std::map<int32_t, int32_t> fCounts;
    std::vector<std::unique_ptr<tString>> fEntries;
    bool fStrict;
};
