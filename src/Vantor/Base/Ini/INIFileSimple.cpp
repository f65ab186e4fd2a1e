/*
 * Keeps a settings file in memory as sections made of raw lines, so that comments, blank lines and
 * unknown text survive a load and save. Look-ups search those lines each time instead of keeping a
 * parsed table. A change rewrites, adds or erases a line and marks the file dirty, and mSave
 * writes only when that mark is set. Open files form a linked list headed by sFirst, which
 * OpenINIFile searches so that one name shares one object. The last release destroys the object,
 * and the destructor saves and unlinks it.
 */
#include "Vantor/Base/Ini/INIFileSimple.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Ini/INIReport.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/ReplaceFile.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

namespace tINISimpleNamespace {

namespace {

// CR and LF are not counted, since loaded lines have had their line ends removed.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using nPlatform::EqualNoCase;

bool IsBlank(const std::string& line)
{
    for (char c : line)
        if (!IsSpace(c))
            return false;
    return true;
}

bool HasLineBreak(const char* text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

// The whole text of a file opened through the factory; none when it cannot be opened
// or read in full.
std::optional<std::string> ReadWholeFile(tBasicFileFactory factory, const char* name)
{
    std::unique_ptr<tBasicFile> file(factory());
    if (!file || !file->mOpenRead(name))
        return std::nullopt;
    const uint32_t size = file->mSize();
    std::string text(size, '\0');
    // A short read counts as failure, so a partly read file is never taken for the whole and later
    // saved over the original.
    if (size != 0 && file->mRead(text.data(), size) != size)
        return std::nullopt;
    file->mClose();
    return text;
}

// A header: optional white space, "[name]" with a name of one character or more, then
// only white space and an optional ';' comment.
bool ParseHeader(const std::string& line, std::string& name)
{
    size_t at = 0;
    while (at < line.size() && IsSpace(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '[')
        return false;
    const size_t close = line.find(']', at + 1);
    // The name runs to the first ']', and "[]" is no header.
    if (close == std::string::npos || close == at + 1)
        return false;
    // "[Video] ; screen" is a header named "Video", while "[Video] x" is an ordinary line of the
    // section before it.
    for (size_t i = close + 1; i < line.size() && line[i] != ';'; ++i)
        if (!IsSpace(line[i]))
            return false;
    name = line.substr(at + 1, close - at - 1);
    return true;
}

// The full path a save writes for a file name (the factory's files take it as it
// stands); empty when there is none.
std::string FullPathOf(const char* name)
{
    // Both ways of getting no path, an empty rooted name or an error from absolute(), come back as
    // an empty string that the callers test for.
    const std::string rooted = RootedCRTFileName(name);
    if (rooted.empty())
        return {};
    std::error_code error;
    std::string path = std::filesystem::absolute(nPlatform::ResolveFileName(rooted), error).string();
    return error ? std::string() : path;
}

}  // namespace

// ---- sections ----

tINISectionSimple::tINISectionSimple(tINIFileSimple* file, bool named, std::string name)
    : fFile(file),
      fNamed(named),
      fName(std::move(name))
{
}

// Finds the first line that starts with the key, ignoring leading white space and case, and sets
// valueAt to the position just after the key. Whether a '=' follows is left to mFindValue. The
// pointer goes into fLines and is good only until that vector changes.
std::string* tINISectionSimple::mFindKey(const char* key, size_t& valueAt)
{
    if (!key || !*key)
        return nullptr;
    const size_t keyLength = std::strlen(key);
    for (std::string& line : fLines) {
        // The loop below has no end check; it relies on the line holding at least one character
        // that is not white space.
        if (IsBlank(line))
            continue;
        size_t at = 0;
        while (IsSpace(line[at]))
            ++at;
        if (line.size() - at < keyLength ||
            !EqualNoCase(std::string_view(line).substr(at, keyLength), {key, keyLength}))
            continue;
        const size_t after = at + keyLength;
        // Keeps a key from matching the start of a longer one: "Width" must not find "Width2=5".
        if (after < line.size() && IsAlnum(line[after]))
            continue;
        valueAt = after;
        return &line;
    }
    return nullptr;
}

// Returns the text after the '=' with leading white space skipped, or null when there is none, so
// "Key=" counts as missing and the caller's default applies. A trailing comment is still included.
// The result lives in fValue and is overwritten by the next successful look-up in this section.
const char* tINISectionSimple::mFindValue(const char* key)
{
    size_t at = 0;
    const std::string* line = mFindKey(key, at);
    if (!line)
        return nullptr;
    while (at < line->size() && IsSpace((*line)[at]))
        ++at;
    if (at >= line->size() || (*line)[at] != '=')
        return nullptr;
    ++at;
    while (at < line->size() && IsSpace((*line)[at]))
        ++at;
    if (at >= line->size())
        return nullptr;
    fValue.assign(*line, at);
    return fValue.c_str();
}

// Reads a decimal number strictly: anything out of range or followed by other text gives the
// default, not a partial value. "12 ; wide" reads as 12, "12px" and "12 px" as the default.
uint32_t tINISectionSimple::mGetNumber(const char* key, uint32_t defaultValue, bool isSigned)
{
    const char* v = mFindValue(key);
    if (!v)
        return defaultValue;
    bool negative = false;
    if (*v == '-' || *v == '+') {
        // A sign, even '+', is refused in an unsigned reading.
        if (!isSigned)
            return defaultValue;
        negative = *v == '-';
        if (*++v == '\0')
            return defaultValue;
    }
    uint64_t number = 0;
    int digits = 0;
    for (; IsDigit(*v); ++v) {
        // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. Leading zeros
        // count too, so an eleven-digit "00000000012" gives the default.
        if (++digits > 10)
            return defaultValue;
        number = number * 10 + static_cast<uint64_t>(*v - '0');
    }
    if (*v != '\0' && *v != ';') {
        if (!IsSpace(*v))
            return defaultValue;
        while (IsSpace(*v))
            ++v;
        if (*v != '\0' && *v != ';')
            return defaultValue;
    }
    if (number > 0xFFFFFFFFull)
        return defaultValue;
    if (!isSigned)
        return static_cast<uint32_t>(number);
    if (negative) {
        // The magnitude may reach 2147483648 because the smallest 32-bit signed value is
        // -2147483648. A value of -1 is returned as 0xFFFFFFFF.
        if (number == 0 || number > 2147483648ull)
            return defaultValue;
        return static_cast<uint32_t>(-static_cast<int64_t>(number));
    }
    return number > 2147483647ull ? defaultValue : static_cast<uint32_t>(number);
}

uint32_t tINISectionSimple::mGetULong(const char* key, uint32_t defaultValue)
{
    return mGetNumber(key, defaultValue, false);
}

uint32_t tINISectionSimple::mGetLong(const char* key, uint32_t defaultValue)
{
    return mGetNumber(key, defaultValue, true);
}

uint32_t tINISectionSimple::mGetText(const char* key, const char* defaultValue, char* buffer, uint32_t size)
{
    const char* source = mFindValue(key);
    if (!source)
        source = defaultValue;
    // With neither a value nor a default the result is 0 and the buffer is left unwritten, without
    // even a zero byte.
    if (!source)
        return 0;
    // The cut at ';' applies to the default text as well as to a value from the file.
    const char* semicolon = std::strchr(source, ';');
    const size_t length = semicolon ? static_cast<size_t>(semicolon - source) : std::strlen(source);
    if (!buffer)
        return static_cast<uint32_t>(length);
    // With size 4, "window" is copied as "wind" and the zero byte goes to buffer[4]. The result is
    // the copied length 4, so a caller who needs the full length asks without a buffer.
    const size_t copied = length < size ? length : size;
    std::memcpy(buffer, source, copied);
    buffer[copied] = '\0';
    return static_cast<uint32_t>(copied);
}

// Replaces the first line of the key with the new text, or appends one at the end of the section.
// A replaced line is lost whole, including any comment after the value and the old spelling of the
// key.
bool tINISectionSimple::mSetLine(const char* key, const std::string& text)
{
    try {
        size_t at = 0;
        if (std::string* line = mFindKey(key, at)) {
            *line = text;
        } else {
            // A key with a line break would come back as two lines on the next load, so it may not
            // be added.
            if (!key || !*key || HasLineBreak(key))
                return false;
            fLines.push_back(text);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached only once the line is in place, so a refused or failed change does not cause a
    // write.
    if (fFile)
        fFile->mMarkDirty();
    return true;
}

bool tINISectionSimple::mSetLong(const char* key, uint32_t value)
{
    // Checked here because building a std::string from a null pointer is undefined; mSetLine would
    // test the key too late.
    if (!key)
        return false;
    // The cast makes the sign visible in the text: 0xFFFFFFFF is written as "-1", where mSetULong
    // writes "4294967295".
    return mSetLine(key, std::string(key) + "=" + std::to_string(static_cast<int32_t>(value)));
}

bool tINISectionSimple::mSetULong(const char* key, uint32_t value)
{
    if (!key)
        return false;
    return mSetLine(key, std::string(key) + "=" + std::to_string(value));
}

bool tINISectionSimple::mSetText(const char* key, const char* value)
{
    if (!key || !value || HasLineBreak(value))
        return false;
    return mSetLine(key, std::string(key) + "=" + value);
}

bool tINISectionSimple::mRemoveKey(const char* key)
{
    bool removed = false;
    size_t at = 0;
    while (std::string* line = mFindKey(key, at)) {
        // The pointer's distance from the start of the vector gives the index to erase. Erasing
        // moves the later lines, so the next round searches again from the top.
        fLines.erase(fLines.begin() + (line - fLines.data()));
        removed = true;
    }
    if (removed && fFile)
        fFile->mMarkDirty();
    return removed;
}

bool tINISectionSimple::mSave()
{
    return fFile && fFile->mSave();
}

// ---- files ----

tINIFileSimple::tINIFileSimple(tBasicFileFactory factory) : tINIFile(factory), fNext(sFirst)
{
    // New objects go to the front; fNext already took the old head in the initialiser list.
    sFirst = this;
}

tINIFileSimple::~tINIFileSimple()
{
    // mEmpty clears fName, so the name needed for the report is copied first.
    const std::string name = fName;
    // The last chance to write pending changes. If that save fails they are lost with the object,
    // and the report is all that remains of them.
    if (!mEmpty())
        ReportUnsavedINIFile(name.c_str());
    mUnlink();
}

void tINIFileSimple::mUnlink()
{
    // Walks the addresses of the links rather than the objects, so removing the head works like
    // removing one in the middle.
    for (tINIFileSimple** link = &sFirst; *link; link = &(*link)->fNext) {
        if (*link == this) {
            *link = fNext;
            return;
        }
    }
}

int32_t tINIFileSimple::mAddRef()
{
    return ++fRefCount;
}

int32_t tINIFileSimple::mRelease()
{
    if (fRefCount < 1)
        return 0;
    if (--fRefCount == 0) {
        // The destructor saves and unlinks, so a release can write to disk. Neither the object nor
        // its section pointers may be used after a result of 0.
        delete this;
        return 0;
    }
    return fRefCount;
}

tINISection* tINIFileSimple::mFindSection(const char* name)
{
    if (!name)
        return nullptr;
    // Lines before the first header sit in an unnamed section, which is passed over here even when
    // name is "".
    for (auto& section : fSections)
        if (section->mIsNamed() && EqualNoCase(section->mGetName(), name))
            return section.get();
    return nullptr;
}

tINISection* tINIFileSimple::mGetSection(const char* name, bool)
{
    if (!name)
        return nullptr;
    if (tINISection* found = mFindSection(name))
        return found;
    try {
        auto section = std::make_unique<tINISectionSimple>(this, true, name);
        // The header is stored as the section's first line, since saving writes only lines and
        // never the section name. The file is not marked dirty, so merely asking for a section
        // does not cause a write.
        section->mLines().push_back("[" + std::string(name) + "]");
        fSections.push_back(std::move(section));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return fSections.back().get();
}

bool tINIFileSimple::mSave()
{
    if (!fDirty)
        return true;
    try {
        std::string text;
        for (const auto& section : fSections)
            text += nPlatform::JoinLines(section->mLines(), "\r\n");
        // Made first: the default factory makes the file root known.
        std::unique_ptr<tBasicFile> file(fFactory());
        if (!file)
            return false;
        const std::string path = FullPathOf(fName.c_str());
        if (path.empty())
            return false;
        // The new text goes to a file beside the old one, which is replaced only when
        // every byte is in: a failed save leaves the old file whole.
        const auto write = [&](const std::string& temporary) {
            // Every false from this function makes the replacement fail, and mSave then returns
            // with fDirty still set so that a later save can try again.
            if (!file->mOpenWrite(temporary.c_str()))
                return false;
            const bool written = file->mWrite(text.data(), static_cast<uint32_t>(text.size())) == text.size();
            file->mClose();
            // A close that failed to flush shows as a shorter file.
            std::error_code sizeError;
            return written && std::filesystem::file_size(temporary, sizeError) == text.size() && !sizeError;
        };
        if (!nPlatform::ReplaceFile(path, write))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Cleared only after the replacement succeeded.
    fDirty = false;
    return true;
}

// Saves pending changes, then drops the contents whether or not the save worked; the result tells
// which. All section pointers handed out earlier become invalid.
bool tINIFileSimple::mEmpty()
{
    const bool saved = mSave();
    fSections.clear();
    fName.clear();
    fDirty = false;
    return saved;
}

void tINIFileSimple::mStartNew(const char* name)
{
    // Leaves the object clean, so an untouched new file is not created on disk: a save does
    // nothing until a change marks it dirty.
    mEmpty();
    fName = name;
}

bool tINIFileSimple::mLoad(const char* name)
{
    mEmpty();
    if (!name)
        return false;
    try {
        // Set before reading so that the loaded object can be found by name; the failure paths
        // clear it again through mEmpty.
        fName = name;
        const std::optional<std::string> read = ReadWholeFile(fFactory, name);
        if (!read) {
            mEmpty();
            return false;
        }
        const std::string& text = *read;

        tINISectionSimple* current = nullptr;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = at;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n')
                ++end;
            std::string line = text.substr(at, end - at);
            // CR LF, a lone CR and a lone LF each end one line, so "a\r\n\nb" gives "a", "" and
            // "b". A break at the very end adds no empty line, as the loop stops there.
            if (end < text.size())
                end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
            at = end;

            std::string sectionName;
            const bool header = ParseHeader(line, sectionName);
            // Text before the first header opens an unnamed section, so those lines are kept and
            // written back in their place.
            if (header || !current) {
                fSections.push_back(std::make_unique<tINISectionSimple>(this, header, std::move(sectionName)));
                current = fSections.back().get();
            }
            // The header line is stored too, in its original spelling, along with comments and
            // blank lines.
            current->mLines().push_back(std::move(line));
        }
        return true;
    } catch (const std::bad_alloc&) {
    }
    // Out of memory part-way: the sections read so far are dropped. Nothing has been marked dirty,
    // so this cannot write a partial text over the file.
    mEmpty();
    return false;
}

}  // namespace tINISimpleNamespace

tINIFile* OpenINIFile(const char* name, tBasicFileFactory factory)
{
    using tINISimpleNamespace::tINIFileSimple;
    if (!name)
        return nullptr;
    // An object that is already open is shared with its unsaved changes; the disk is not read
    // again and the factory passed in is not used.
    for (tINIFileSimple* file = tINIFileSimple::First(); file; file = file->mNext()) {
        if (tINISimpleNamespace::EqualNoCase(file->mGetName(), name)) {
            file->mAddRef();
            return file;
        }
    }
    auto* file = new (std::nothrow) tINIFileSimple(factory);
    if (!file)
        return nullptr;
    if (!file->mLoad(name)) {
        // Gives up the object, whose constructor has already put it in the open list; the
        // destructor takes it out again.
        file->mRelease();
        return nullptr;
    }
    return file;
}

tINIFile* OpenOrCreateINIFile(const char* name, tBasicFileFactory factory)
{
    using tINISimpleNamespace::tINIFileSimple;
    // Covers both a file that is already open and one that can be loaded. Only a failure of both
    // goes on to the checks for a new file.
    if (tINIFile* file = OpenINIFile(name, factory))
        return file;
    if (!name)
        return nullptr;
    auto* file = new (std::nothrow) tINIFileSimple(factory);
    if (!file)
        return nullptr;
    // A file that is there but unreadable keeps its bytes: no empty object stands for it.
    const std::string path = tINISimpleNamespace::FullPathOf(name);
    // Without a full path it cannot be shown that the file is missing, so that case is refused
    // like an existing file.
    if (path.empty() || nPlatform::NameExists(path)) {
        file->mRelease();
        return nullptr;
    }
    try {
        file->mStartNew(name);
    } catch (const std::bad_alloc&) {
        file->mRelease();
        return nullptr;
    }
    return file;
}
