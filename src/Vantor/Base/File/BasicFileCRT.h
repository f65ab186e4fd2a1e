#pragma once
// The basic file over the C runtime's buffered streams. Relative names are joined to the
// C runtime file root; names starting with '/' or a drive ("D:/", "D:\") stand as they
// are. '\' and '/' both separate components, and each component is matched without
// regard to case when the exact spelling is missing.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdio>
#include <string>

namespace tBasicFileCRTNamespace {

class tBasicFileCRT : public tBasicFile {
public:
    tBasicFileCRT() = default;
    ~tBasicFileCRT() override;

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

private:
    bool mOpen(const char* name, const char* mode);
    bool mSeekFrom(int32_t offset, int origin);

    std::FILE* fHandle = nullptr;
};

}  // namespace tBasicFileCRTNamespace

// The longest joined path that is opened; a longer one fails rather than being cut.
constexpr size_t kMaxRootedPath = 511;

// Opens name (joined to the root unless rooted) with a C runtime mode, or null.
std::FILE* OpenRootedCRTFile(const char* name, const char* mode);

// The text a name opens: the joined path with '/' separators, or empty when the joined
// path is too long or the name is null.
std::string RootedCRTFileName(const char* name);

// In place: every '/' becomes '\'.
void ConvertToBackslashes(char* text);
// In place: every '\' becomes '/', then one trailing '/' is removed.
void ConvertToForwardSlashes(char* text);

// The root as it stands (valid once known).
const std::string& GetCRTFileRoot();
// Test support: makes folder the root, known.
void SetCRTFileRootForTesting(const std::string& folder);
