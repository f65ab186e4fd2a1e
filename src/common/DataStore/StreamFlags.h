#pragma once
// The flags word of a data stream, which says how objects are framed on it.
#include <cstdint>

namespace nDataStore {

class tStreamFlags {
public:
    explicit tStreamFlags(uint32_t flags) : fFlags(flags) {}

    // With replace the flags become the value, else its bits are added.
    void SetFlags(uint32_t flags, bool replace) { fFlags = replace ? flags : (fFlags | flags); }
    // Whether any of the given bits is set.
    bool TestFlag(uint32_t bits) const { return (fFlags & bits) != 0; }
    uint32_t GetFlags() const { return fFlags; }

private:
    uint32_t fFlags;
};

}  // namespace nDataStore
