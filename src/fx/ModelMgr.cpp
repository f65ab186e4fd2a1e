#include "fx/ModelMgr.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/FileNames.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

tModelMgr gModelMgr;

namespace {

// A key and a number from one piece of at most 127 characters, read as "%s\t%f": the
// key runs up to the first blank after leading blanks, a tab must follow it, and the
// number is the longest decimal prefix after blanks. False when either is missing.
bool ParsePiece(std::string_view piece, std::string& key, float& size)
{
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t at = 0;
    while (at < piece.size() && isBlank(piece[at]))
        ++at;
    const size_t keyStart = at;
    while (at < piece.size() && !isBlank(piece[at]))
        ++at;
    if (at == keyStart)
        return false;
    key.assign(piece.substr(keyStart, at - keyStart));
    // "\t" in the format matches any run of blanks, as scanf reads it.
    while (at < piece.size() && isBlank(piece[at]))
        ++at;
    const char* first = piece.data() + at;
    const char* last = piece.data() + piece.size();
    if (first < last && *first == '+')
        ++first;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first)
        return false;
    size = value;
    return true;
}

}  // namespace

uint32_t tModelMgr::mComputeCrc() const
{
    const std::string path = RootedCRTFileName(kSizeFileCrcName);
    if (path.empty())
        return 0;
    return FileCRC(nPlatform::ResolveFileName(path), 0xFFFFFFFFu);
}

uint32_t tModelMgr::GetModelSizeCrc()
{
    if (fChecksum == kNoChecksum)
        fChecksum = mComputeCrc();
    return fChecksum;
}

bool tModelMgr::HasModelSizeChanged()
{
    if (fChecksum == kNoChecksum)
        return mComputeCrc() != GetModelSizeCrc();
    return mComputeCrc() != fChecksum;
}

void tModelMgr::mReset()
{
    fSizes.clear();
    fChecksum = kNoChecksum;
}

void tModelMgr::mReadTable()
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenRead(kSizeFileName))
        return;
    std::vector<char> text(file->mSize());
    const uint32_t got = text.empty() ? 0 : file->mRead(text.data(), static_cast<uint32_t>(text.size()));
    file->mClose();
    text.resize(got);
    // Text mode: CR LF reads as LF. Each piece ends after a line feed or after 127
    // characters, as a fixed line buffer of 128 reads it.
    std::string piece;
    auto take = [&] {
        std::string key;
        float size = 0.0f;
        if (ParsePiece(piece, key, size))
            fSizes[key] = size;
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        piece += c;
        if (c == '\n' || piece.size() == kLineSize - 1)
            take();
    }
    if (!piece.empty())
        take();
}

float tModelMgr::GetModelSize(std::string name)
{
    for (char& c : name)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (fSizes.empty())
        mReadTable();
    const auto found = fSizes.find(name);
    return found == fSizes.end() ? 0.0f : found->second;
}
