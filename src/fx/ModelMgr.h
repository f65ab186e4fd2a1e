#pragma once
// The model manager: the model size table and its checksum.
//
// The size table file assets\models\model.siz (beneath the C runtime file root) holds
// one entry a line, "key<TAB>radius": the key is a model file's relative path in lower
// case with '\' separators (assets\models\abc\abc.mod), the radius a decimal number. A
// line is read in pieces of at most 127 characters (a longer line goes on as further
// pieces); a piece that does not give both a key (up to the first blank) and a number
// after one tab adds nothing; a later entry of a key replaces an earlier one. Lookups
// turn '/' into '\' and lower every letter, so a key written with capitals or '/'
// is never found. The table is read by the first lookup that finds the file and never
// again; without a file every size is 0.0 and the next lookup tries again.
//
// The checksum is the common library's CRC-32 of the whole file from 0xFFFFFFFF (0 for
// a missing or unreadable file), cached by the first GetModelSizeCrc. The change test
// computes it again and compares with the cached value, caching it first when none is
// cached yet (so a first call does not report an untouched file as changed).
//
// gModelMgr is the process's one manager, a static object made before the entry point.
#include "common/DataStore/CRC32.h"

#include <cstdint>
#include <map>
#include <string>

class tModelMgr : public tCRC32 {
public:
    static constexpr uint32_t kNoChecksum = 0xDEADBEEFu;
    static constexpr const char* kSizeFileCrcName = "assets\\models\\model.siz";
    static constexpr const char* kSizeFileName = "assets/models/model.siz";
    static constexpr int kLineSize = 128;  // 127 characters and the terminator

    tModelMgr() = default;

    uint32_t GetModelSizeCrc();
    bool HasModelSizeChanged();
    float GetModelSize(std::string name);

    // Forgets the table and the cached checksum.
    void mReset();
    const std::map<std::string, float>& mGetTable() const { return fSizes; }
    // The CRC-32 of the size file now (0 when it cannot be read).
    uint32_t mComputeCrc() const;

private:
    void mReadTable();

    std::map<std::string, float> fSizes;
    uint32_t fChecksum = kNoChecksum;
};

extern tModelMgr gModelMgr;
