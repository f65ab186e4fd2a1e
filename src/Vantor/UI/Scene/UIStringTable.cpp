/*
 * Reads tagged strings from a file and answers lookups by tag and by id. Loading scans for a bar,
 * collects the tag, takes the next id from a process-wide counter and stores the text at that id's
 * place. Installing a table hands the framework a lookup function that goes from key to id to text
 * through one shared pointer, so a table must outlive its installation.
 */
#include "Vantor/UI/Scene/UIStringTable.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/FileInterface/BufFile.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

namespace {

constexpr int32_t kBufferSize = 4000;
constexpr int32_t kTagLimit = 2048;  // characters read without the closing "|"

uint32_t& NextId()
{
    static uint32_t next = 1;
    return next;
}

const tUIStringTable*& Installed()
{
    static const tUIStringTable* table = nullptr;
    return table;
}

bool LookUp(const char* key, tString& text)
{
    const tUIStringTable* table = Installed();
    if (table == nullptr)
        return false;
    const uint32_t id = table->mGetStringId(tString(key));
    if (id == 0)
        return false;
    text = table->mGetString(id);
    return true;
}

// One big-endian 16-bit character; false at the end of the file.
bool ReadChar(tBufFile& file, char16_t& character)
{
    uint8_t bytes[2];
    // An odd last byte gives a short read and counts as the end; the bytes 0x01 0x41 give 0x0141.
    if (file.mRead(bytes, 2) != 2)
        return false;
    character = static_cast<char16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool IsLineEnd(char16_t character)
{
    return character == 13 || character == 10;
}

}  // namespace

void tUIStringTable::mLoad(const tString& path, bool namesOnly)
{
    tBufFile file(kBufferSize);
    if (!file.mOpen(path))
        return;
    for (;;) {
        char16_t character = 0;
        bool found = false;
        while (ReadChar(file, character))
            if (character == u'|') {
                found = true;
                break;
            }
        if (!found)
            break;

        std::string tag;
        bool closed = false;
        // A tag of 2047 characters closes on read 2048 and passes; a 2048th tag character makes
        // the next turn throw, with earlier entries kept.
        for (int32_t read = 0; !closed;) {
            if (read == kTagLimit) {
                file.mClose();
                throw tX5EngineErr("String tag entry too big.  Possible buffer overrun.", 1);
            }
            if (!ReadChar(file, character))
                break;
            ++read;
            if (character == u'|')
                closed = true;
            else
                tag += static_cast<char>(character & 0xFF);
        }
        if (!closed)
            break;  // the file ends inside a tag: nothing of it is registered
        if (tag.empty())
            tag = " ";

        const uint32_t id = NextId()++;
        // A tag whose first character has a zero low byte uses up an id but cannot be found; a
        // repeated tag moves to its new id.
        if (tag[0] != '\0')
            fIds[tag] = id;

        std::u16string text;
        if (!namesOnly) {
            while (static_cast<int32_t>(text.size()) < kMaxChars && ReadChar(file, character) && !IsLineEnd(character))
                text += character;
            if (static_cast<int32_t>(text.size()) == kMaxChars) {
                UITrace().mPrintf("WARNING!\n");
                UITrace().mPrintf("String for tag %s is greater than %d bytes.  It will be truncated!\n", tag.c_str(),
                                  kMaxChars * 2);
            }
        }
        // Other tables may have taken ids in between: if the first id here is 6, the vector grows
        // to 6 and the text lands at index 5.
        if (fTexts.size() < id)
            fTexts.resize(id);
        fTexts[id - 1] = tString(text.data(), static_cast<int32_t>(text.size()));
    }
    file.mClose();
}

uint32_t tUIStringTable::mGetStringId(const tString& tag) const
{
    std::string key;
    // Masks as the loader does, so U+0141 and U+0041 find the same tag.
    for (int32_t i = 0; i < tag.mLength(); ++i)
        key += static_cast<char>(tag[i] & 0xFF);
    const auto found = fIds.find(key);
    return found == fIds.end() ? 0 : found->second;
}

// The reference points into fTexts, so a later mLoad that grows the vector can invalidate it.
const tString& tUIStringTable::mGetString(uint32_t id) const
{
    static const tString unknown("???");
    if (id == 0 || id > fTexts.size())
        return unknown;
    return fTexts[id - 1];
}

void tUIStringTable::Install(const tUIStringTable* table)
{
    Installed() = table;
    SetUIStringLookup(table == nullptr ? nullptr : LookUp);
}

const tUIStringTable* tUIStringTable::InstalledTable()
{
    return Installed();
}
