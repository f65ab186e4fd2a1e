#pragma once
// A reference to a string-table entry of the string-manager part by its key; the entry's
// index is looked up once and cached.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tStringTag {
public:
    static constexpr int32_t kMaxKey = 15;

    tStringTag();
    explicit tStringTag(const char* key);

    // A new key (at most 15 characters kept); resolved again on next use.
    void mSet(const char* key);
    void mResolve();

    tString mGetString();
    int32_t mGetVariantCount();
    tString mGetRandomVariant();
    tString mGetVariant(int32_t n);
    bool mHasVariant(int32_t n);

    const char* mGetKey() const { return fKey; }
    int32_t mGetIndex() const { return fIndex; }

private:
    int32_t mIndex();

    char fKey[kMaxKey + 1];
    int32_t fIndex = -1;
};
