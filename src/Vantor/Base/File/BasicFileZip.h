#pragma once
// A basic file that opens a name as a plain file when one exists, and otherwise as the
// stored entry of that name in its archive. Archive entries are read only.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>
#include <memory>

class tZipArchive;

namespace tBasicFileZipNamespace {

class tBasicFileZip : public tBasicFile {
public:
    // archive is searched but not owned; it may be one that never opened.
    explicit tBasicFileZip(tZipArchive* archive);
    ~tBasicFileZip() override = default;

    bool mOpenRead(const char* name) override;
    bool mOpenWrite(const char* name) override;
    bool mIsOpen() override;
    bool mClose() override;
    bool mIsEOF() override;
    uint32_t mRead(void* buffer, uint32_t count) override;
    uint32_t mWrite(const void* buffer, uint32_t count) override;
    uint32_t mTell() override;
    uint32_t mSize() override;
    bool mSeek(int32_t offset) override;
    bool mSeekRelative(int32_t offset) override;
    bool mSeekFromEnd(int32_t offset) override;

    bool mIsInArchive() const { return fInArchive; }

private:
    bool mSeekTo(int64_t target);

    std::unique_ptr<tBasicFile> fInner;
    uint32_t fSize = 0;
    uint32_t fPosition = 0;
    uint32_t fDataOffset = 0;
    bool fInArchive = false;
    tZipArchive* fArchive;
};

}  // namespace tBasicFileZipNamespace
