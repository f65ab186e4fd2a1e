/*
 * Fetches the description of a save game without loading the game itself. The buffer becomes an
 * empty string first, then the length word, the text and the version word are read in file order,
 * and a step that fails throws through Refuse. The version comes last in the file, so the text is
 * already in the buffer when an unknown version replaces it with the message.
 */
#include "states/SaveGameTitle.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/Debug/Exception.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool ReadU32(tBasicFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (file.mRead(bytes, 4) != 4)
        return false;
    value = nPlatform::GetLittleEndian<uint32_t>(bytes);
    return true;
}

[[noreturn]] void Refuse(const char* reason)
{
    throw nException::tBaseException(reason, "SaveGameTitle", __LINE__);
}

}  // namespace

void ReadSaveGameTitle(const char* fileName, char* buffer, uint32_t size)
{
    if (buffer == nullptr)
        return;
    buffer[0] = 0;
    if (fileName == nullptr || size == 0)
        return;
    auto file = std::make_unique<tBasicFileCRTNamespace::tBasicFileCRT>();
    if (!file->mOpenRead(fileName))
        Refuse("cannot open the save game");
    const uint32_t fileSize = file->mSize();
    if (fileSize == 0)
        Refuse("empty save game");
    uint32_t length = 0;
    // The length word is checked against the file before the text and version are read.
    if (!ReadU32(*file, length) || fileSize < 8 || length > fileSize - 8)
        Refuse("save game shorter than its description");
    // One byte stays free for the ending zero: 18 characters with size 7 keep min(18, 6) = 6. size
    // is at least 1 here, so size - 1 cannot wrap.
    const uint32_t kept = std::min(length, size - 1);
    if (file->mRead(buffer, kept) != kept)
        Refuse("save game shorter than its description");
    buffer[kept] = 0;
    uint32_t version = 0;
    // A cut read stops short of the version word, so the position is computed from the full
    // length: 18 characters put it at offset 22.
    if (!file->mSeek(static_cast<int32_t>(4 + length)) || !ReadU32(*file, version))
        Refuse("save game shorter than its description");
    if (version != 1 && version != 2) {
        const uint32_t textLength = std::min<uint32_t>(std::strlen(kIncompatibleSaveGame), size - 1);
        std::memcpy(buffer, kIncompatibleSaveGame, textLength);
        buffer[textLength] = 0;
    }
    file->mClose();
}
