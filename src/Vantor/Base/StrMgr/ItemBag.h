#pragma once
// Item bags: lists of named, typed items, newest first, whose memory use is counted
// process-wide. Names compare exactly; a name added again hides the earlier item.
#include "Vantor/Base/String/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class tTagInfo;

class tBaseItemBag {
public:
    enum : int32_t { kByte = 1, kLong = 2, kCharArray = 3, kTString = 4, kTag = 6 };

    tBaseItemBag(const tBaseItemBag&) = delete;
    tBaseItemBag& operator=(const tBaseItemBag&) = delete;
    virtual ~tBaseItemBag();

    int32_t mGetKind() const { return fKind; }
    const std::string& mGetName() const { return fName; }
    tBaseItemBag* mGetNext() const { return fNext; }

protected:
    // valueBytes: what the value counts in the accounting.
    tBaseItemBag(int32_t kind, const char* name, int32_t valueBytes);

private:
    friend class tItemBag;

    int32_t fKind;
    std::string fName;
    tBaseItemBag* fNext = nullptr;
    int32_t fCounted;
};

class tByteItemBag : public tBaseItemBag {
public:
    tByteItemBag(uint8_t value, const char* name) : tBaseItemBag(kByte, name, 1), fValue(value) {}
    uint8_t fValue;
};

class tLongItemBag : public tBaseItemBag {
public:
    tLongItemBag(int32_t value, const char* name) : tBaseItemBag(kLong, name, 4), fValue(value) {}
    int32_t fValue;
};

class tCharArrayItemBag : public tBaseItemBag {
public:
    tCharArrayItemBag(const std::string& value, const char* name)
        : tBaseItemBag(kCharArray, name, static_cast<int32_t>(value.size() + 1)),
          fValue(value)
    {
    }
    std::string fValue;
};

class tTStringItemBag : public tBaseItemBag {
public:
    tTStringItemBag(const tString& value, const char* name)
        : tBaseItemBag(kTString, name, value.mGetStorageSize()),
          fValue(value)
    {
    }
    tString fValue;
};

class tTagItemBag : public tBaseItemBag {
public:
    // Owns the tag.
    tTagItemBag(tTagInfo* tag, const char* name);
    ~tTagItemBag() override;
    tTagInfo* fValue;
};

class tItemBag {
public:
    enum : int32_t { kOrdinary = 0, kLeakChecker = -1 };

    explicit tItemBag(int32_t mode = kOrdinary);
    tItemBag(const tItemBag&) = delete;
    tItemBag& operator=(const tItemBag&) = delete;
    virtual ~tItemBag();

    bool mAddByte(uint8_t value, const char* name);
    bool mAddLong(int32_t value, const char* name);
    bool mAddCharArray(const char* value, const char* name);
    bool mAddTString(const tString& value, const char* name);

    bool mGetByte(uint8_t& out, const char* name) const;
    bool mGetLong(int32_t& out, const char* name) const;
    // Copies the text and its NUL; false when missing or when size cannot hold them.
    bool mGetCharArray(char* buffer, size_t size, const char* name) const;
    bool mGetTString(tString& out, const char* name) const;

    bool mRemoveItem(const char* name);
    // Copies the byte, long, text and tString items of other (so the copy lists them in
    // reverse order); tag items are not copied.
    void mAssign(const tItemBag& other);

    tBaseItemBag* mGetFirst() const { return fFirst; }

protected:
    // Links item at the head; takes ownership. False for a null item.
    bool mAddItem(tBaseItemBag* item);
    tBaseItemBag* mFindItem(const char* name, int32_t kind) const;
    void mRemoveAll();

private:
    int32_t fMode;
    tBaseItemBag* fFirst = nullptr;
};

class tTagBag : public tItemBag {
public:
    // Owns the tag from now on (also when the add fails).
    bool mAddTag(tTagInfo* tag, const char* name);
    bool mFindTag(tTagInfo*& out, const char* name) const;
    // Walks the tags from the head: a null cursor starts; null at the end.
    tTagInfo* mNextTag(tBaseItemBag*& cursor) const;
};

// Process-wide accounting: 20 bytes per item plus its value and name (length + 1),
// 12 bytes per bag. Reset when the first ordinary bag is made.
int32_t GetItemBagBytes();
int32_t GetItemBagPeakBytes();
int16_t GetItemBagCreated();
int16_t GetItemBagDestroyed();
// Test support: zero counters, as at the first ordinary bag.
void ResetItemBagCountersForTesting();

// At exit it reports item-bag bytes still accounted.
extern tItemBag kItemBagLeakChecker;
