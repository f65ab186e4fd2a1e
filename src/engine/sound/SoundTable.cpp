// The engine sound table: TAB-separated columns, CR LF line ends. A "class" line
// registers a class with the priorities; a line starting with a format name opens an
// audio file with the format's creator, gives it a channel group and defines a sound
// number. Malformed lines drop only their entry.
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/ChannelGroupManagerPart.h"
#include "engine/sound/SoundFileIO.h"
#include "engine/sound/SoundFileManager.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTableText.h"
#include "engine/sound/SoundTrace.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSoundTableSource = "tsndmgr";
constexpr int32_t kTokenCapacity = 1024;
constexpr int32_t kMaxTableClasses = 32;
constexpr int32_t kClassNameSize = 64;
constexpr int32_t kFileNameSize = 256;
constexpr int32_t kClassListSize = 256;
// Numbers are checked against this while still long, before they are narrowed to int32_t.
constexpr long kMaxSoundNumber = 65535;
constexpr uint32_t kMaxTableBytes = 16u * 1024u * 1024u;

bool IsNewline(char c)
{
    return c == '\n' || c == '\r';
}

// The tokens of one table text, as mNextToken gives them.
class tTokens {
public:
    tTokens(tBasicSoundFileManager& manager, const char* text, int32_t count)
        : fManager(manager),
          fAt(text),
          fRemaining(count)
    {
    }

    // The next column (false when the text was used up before it).
    bool mColumn() { return mRead('\t'); }
    // The rest of the line (TAB does not end it).
    void mSkipLine() { mRead('\n'); }
    // An ordinary token stops before a line end, so a token starts with one only when mNextToken
    // stood on it. After the end of the text the token is empty, and this is false.
    bool mIsNewline() const { return IsNewline(fToken[0]); }
    bool mEnded() const { return fAt == nullptr; }
    const char* mToken() const { return fToken.data(); }
    // The token after leading spaces and double quotes.
    const char* mValue() const
    {
        const char* value = fToken.data();
        while (*value == ' ' || *value == '"')
            ++value;
        return value;
    }
    bool mIsEmpty() const { return *mValue() == '\0'; }
    // The default is for an empty column only: text that is no number gives 0. A closing quote
    // does no harm, as strtol stops at it.
    long mNumber(long whenEmpty) const { return mIsEmpty() ? whenEmpty : std::strtol(mValue(), nullptr, 10); }

private:
    bool mRead(char separator)
    {
        // Cleared first, so that a read past the end leaves an empty token and not the previous
        // column.
        fToken[0] = '\0';
        if (fAt == nullptr)
            return false;
        // Becomes null with the last token, which is still good; that is why this read returns
        // true and the next one false.
        fAt = fManager.mNextToken(fToken.data(), fAt, kTokenCapacity, fRemaining, separator);
        return true;
    }

    tBasicSoundFileManager& fManager;
    const char* fAt;
    int32_t fRemaining;
    std::array<char, kTokenCapacity> fToken{};
};

struct tTableClass {
    std::array<char, kClassNameSize> fName{};
    int32_t fHandle = -1;
};

// A list column with filter f and wildcard w: whether the entry goes on; list holds what
// is stored with the sound.
bool ListAdmits(const tTokens& tokens, long f, long w, std::array<char, tAFPlayInfo::kListSize>& list)
{
    // An empty column stands for the wildcard: w is stored as its text, and the entry goes on only
    // if the filter is that wildcard too. With f 0 and w 0 it passes, with f 3 and w 0 it does
    // not.
    if (tokens.mIsEmpty()) {
        std::snprintf(list.data(), list.size(), "%ld", w);
        return f == w;
    }
    CopyCut(list, tokens.mValue());
    char* end = nullptr;
    // The value is not used; the call only tells whether the column starts with a number. Other
    // text is treated like an empty column, but is stored as it stands.
    std::strtol(list.data(), &end, 10);
    if (end == list.data())
        return f == w;
    return NumberListAdmits(list.data(), f, w);
}

// Reads one table from top to bottom in a single pass. Classes and the last sound number build up
// along the way, so a line can refer only to what stands above it: a class must come before the
// sounds that name it, and a stream leader before its followers.
class tTableReader {
public:
    tTableReader(tBasicSoundFileManager& manager, const char* text, int32_t count)
        : fManager(manager),
          fTokens(manager, text, count)
    {
    }

    void mRun(long setFilter, long variantFilter)
    {
        fSetFilter = setFilter;
        fVariantFilter = variantFilter;
        // Each turn starts at the beginning of a line or on a leftover line end. The entry readers
        // keep this up by consuming their line whether or not they accept it; otherwise a column
        // from the middle of a line would be taken for a format name.
        while (fTokens.mColumn()) {
            if (fTokens.mIsNewline())
                continue;
            std::array<char, kTokenCapacity> first{};
            // Copied because the entry readers overwrite the token buffer with the columns that
            // follow.
            CopyCut(first, fTokens.mToken());
            if (SameTextNoCase(first.data(), "class")) {
                mClassEntry();
                continue;
            }
            const int32_t format = fManager.mFindFormat(first.data());
            if (format >= 0)
                mSoundEntry(format);
            else
                fTokens.mSkipLine();
        }
    }

private:
    // A column that is there and not a line end.
    bool mColumnInLine() { return fTokens.mColumn() && !fTokens.mIsNewline(); }
    void mSkipRest()
    {
        if (!fTokens.mIsNewline())
            fTokens.mSkipLine();
    }

    // Name, number and maximum are required, rule and time are optional. Returns after a failed
    // mColumnInLine skip nothing, because the line end has been read by then; returns for an empty
    // column still have the rest of the line to skip.
    void mClassEntry()
    {
        if (!mColumnInLine())
            return;
        if (fTokens.mIsEmpty())
            return fTokens.mSkipLine();
        tTableClass entry;
        CopyCut(entry.fName, fTokens.mToken());
        if (!mColumnInLine())
            return;
        if (fTokens.mIsEmpty())
            return fTokens.mSkipLine();
        const long number = fTokens.mNumber(0);
        if (!mColumnInLine())
            return;
        if (fTokens.mIsEmpty())
            return fTokens.mSkipLine();
        const long maximum = fTokens.mNumber(0);
        int32_t rule = tAudioFileClass::kLowerOrEqual;
        double time = 0.0;
        bool lineEnded = true;
        if (mColumnInLine()) {
            // Any other word, such as "same", keeps kLowerOrEqual, as does a missing column.
            if (SameTextNoCase(fTokens.mValue(), "never"))
                rule = tAudioFileClass::kNever;
            else if (SameTextNoCase(fTokens.mValue(), "lower only"))
                rule = tAudioFileClass::kLowerOnly;
            if (mColumnInLine()) {
                time = fTokens.mIsEmpty() ? 0.0 : std::strtod(fTokens.mValue(), nullptr) * 1000000.0;
                // Only here is part of the line still unread. In the other cases a column read has
                // met the line end, and one more skip would swallow the next line.
                lineEnded = false;
            }
        }
        mRegisterClass(entry, number, maximum, rule, time);
        if (!lineEnded)
            fTokens.mSkipLine();
    }

    void mRegisterClass(tTableClass& entry, long number, long maximum, int32_t rule, double time)
    {
        // The class is dropped but the table goes on. Sounds that name it later find no match and
        // go without it.
        if (fClassCount >= kMaxTableClasses) {
            SoundTrace(kSoundTableSource, __LINE__, "Too many classes!");
            return;
        }
        tAudioPriorityManagerPart* priorities =
            tAudioPriorityManagerPart::IsAvailable() ? tAudioPriorityManagerPart::Instance() : nullptr;
        // With no priority part the class is still recorded, with handle -1, so that mAddClasses
        // recognises its name in a list and steps over it.
        entry.fHandle = priorities != nullptr ? priorities->mAddOrUpdateClass(static_cast<int32_t>(number),
                                                                              static_cast<int32_t>(maximum), rule, time)
                                              : -1;
        fClasses[static_cast<size_t>(fClassCount++)] = entry;
    }

    // Reads the columns after the format name; false when the entry is dropped.
    bool mSoundColumns();
    // The entry fields are shared by all sound lines and are not reset between them. mSoundColumns
    // overwrites them one by one, so after a false they may mix two lines and must not reach
    // mCreateSound.
    void mSoundEntry(int32_t format)
    {
        fFormat = format;
        if (mSoundColumns()) {
            mCreateSound();
            mSkipRest();
        }
    }
    void mCreateSound();
    void mAddClasses(int32_t n);

    // One column of 5 to 24: false (the entry dropped) at a line end.
    bool mNext() { return mColumnInLine(); }

    tBasicSoundFileManager& fManager;
    tTokens fTokens;
    long fSetFilter = 0;
    long fVariantFilter = -1;
    std::array<tTableClass, kMaxTableClasses> fClasses{};
    int32_t fClassCount = 0;
    // Lets a line with an empty number column redefine the sound above it. It lives as long as the
    // reader, so it does not carry over to the next table.
    long fLastNumber = -1;

    // The sound entry being read.
    int32_t fFormat = -1;
    std::array<char, kFileNameSize> fFile{};
    bool fKindD = false;
    bool fIs3D = false;
    long fVariationLeader = -1;
    long fChainNext = -1;
    std::array<char, tAFPlayInfo::kTextSize> fText{};
    bool fLoop = false;
    long fStreamLeader = -1;
    long fLinks = 1;
    std::array<char, tAFPlayInfo::kListSize> fSetList{};
    long fNumber = -1;
    std::array<char, tAFPlayInfo::kListSize> fVariantList{};
    std::array<char, kClassListSize> fClassList{};
    long fFrequencyMin = 0;
    long fFrequencyMax = 0;
    long fVolumeMin = 100;
    long fVolumeMax = 100;
    double fOption1 = 0.0;
    double fOption2 = 0.0;
};

bool tTableReader::mSoundColumns()
{
    // Columns 2 to 4: a line end there is a damaged entry.
    const auto fileError = [] { SoundTrace(kSoundTableSource, __LINE__, "Possible File Error"); };
    if (!mColumnInLine())
        return fileError(), false;
    if (!mColumnInLine())
        return fileError(), false;
    if (fTokens.mIsEmpty()) {
        fileError();
        fTokens.mSkipLine();
        return false;
    }
    CopyCut(fFile, fTokens.mValue());
    if (!mColumnInLine())
        return fileError(), false;
    if (!mNext())
        return false;
    // Only the first character counts: d or D sets fKindD, any other makes the sound 3D, and an
    // empty column sets neither.
    const char kind = *fTokens.mValue();
    fKindD = kind == 'd' || kind == 'D';
    fIs3D = kind != '\0' && !fKindD;
    if (!mNext())
        return false;
    if (!mNext())
        return false;
    fVariationLeader = fTokens.mNumber(-1);
    if (!mNext())
        return false;
    fChainNext = fTokens.mNumber(-1);
    if (!mNext())
        return false;
    CopyCut(fText, fTokens.mValue());
    if (!mNext())
        return false;
    // Anything that does not start with n or N loops, so "yes" does, "no" and an empty column do
    // not.
    const char loop = *fTokens.mValue();
    fLoop = loop != '\0' && loop != 'n' && loop != 'N';
    if (!mNext())
        return false;
    fStreamLeader = fTokens.mNumber(-1);
    if (!mNext())
        return false;
    fLinks = fTokens.mNumber(1);
    if (!mNext())
        return false;
    // Stops before the number column, so a line dropped here leaves fLastNumber as it was.
    if (!ListAdmits(fTokens, fSetFilter, 0, fSetList))
        return fTokens.mSkipLine(), false;
    if (!mNext())
        return false;
    if (fTokens.mIsEmpty()) {
        // With no number above it there is nothing to repeat. When there is one, the
        // already-loaded check below is passed over, so such a line replaces what the number
        // holds.
        if (fLastNumber < 0)
            return fTokens.mSkipLine(), false;
        fNumber = fLastNumber;
    } else {
        fNumber = fTokens.mNumber(-1);
        if (fNumber < 0 || fNumber > kMaxSoundNumber) {
            fileError();
            return fTokens.mSkipLine(), false;
        }
        // Set before the checks that follow: a line dropped as already loaded, or by its variant
        // list, still gives its number to the lines after it.
        fLastNumber = fNumber;
        // The first line to load a number keeps it, and loading a table again fills in only the
        // numbered sounds that have no file yet.
        const tAFPlayInfo* info = fManager.mGetPlayInfo(static_cast<int32_t>(fNumber));
        if (info != nullptr && info->mGetAudioFileHandle() != tAFPlayInfo::kNoHandle)
            return fTokens.mSkipLine(), false;
    }
    if (!mNext())
        return false;
    if (!ListAdmits(fTokens, fVariantFilter, -1, fVariantList))
        return fTokens.mSkipLine(), false;
    for (int32_t unused = 0; unused < 2; ++unused)
        if (!mNext())
            return false;
    if (!mNext())
        return false;
    CopyCut(fClassList, fTokens.mValue());
    if (!mNext())
        return false;
    fFrequencyMin = fTokens.mNumber(0);
    if (!mNext())
        return false;
    // An empty maximum takes the minimum, here and for the volume: 80 and nothing gives 80 to 80.
    // Two empty frequency columns give 0 to 0, which mCreateSound treats as a fixed frequency.
    fFrequencyMax = fTokens.mNumber(fFrequencyMin);
    if (!mNext())
        return false;
    fVolumeMin = fTokens.mNumber(100);
    if (!mNext())
        return false;
    fVolumeMax = fTokens.mNumber(fVolumeMin);
    if (!mNext())
        return false;
    fOption1 = static_cast<double>(fTokens.mNumber(0));
    if (!mNext())
        return false;
    fOption2 = static_cast<double>(fTokens.mNumber(0));
    return true;
}

// Acquires in the order file, group, sound number, and each failure gives back only what this call
// has made so far. Variations and classes are added last, once the number is defined.
void tTableReader::mCreateSound()
{
    const auto n = static_cast<int32_t>(fNumber);
    // A sound has its own group when it names no stream leader or names itself. In a table where
    // 12 and 13 both name 12, sound 12 makes the group and 13 joins it.
    const bool ownGroup = fStreamLeader == -1 || fStreamLeader == fNumber;
    int32_t type = fStreamLeader != -1 ? tSoundChannelFormat::kStreaming : tSoundChannelFormat::kStatic;
    if (fLoop)
        type |= tSoundChannelFormat::kLooping;
    if (fIs3D)
        type |= tSoundChannelFormat::k3D;
    if (fFrequencyMin == fFrequencyMax)
        type |= tSoundChannelFormat::kFixedFrequency;
    // A sound that shares a group or chains on to another is not retained. Sound 10 with no leader
    // and no chain is; 12, which chains to 13, is not.
    if (ownGroup && fChainNext == -1) {
        type |= tSoundChannelFormat::kRetained;
        if (!fIs3D)
            type |= tSoundChannelFormat::kSoftware;
    }
    const tBasicSoundFileManager::tFormatEntry* format = fManager.mGetFormatEntry(fFormat);
    if (format == nullptr || format->fCreate == nullptr) {
        SoundTrace(kSoundTableSource, __LINE__, "Could not do create function");
        return;
    }
    const uint32_t file =
        format->fCreate(fFile.data(), type, static_cast<int32_t>(fLinks), 1, nullptr, format->fValue1, format->fValue2);
    // Nothing has been made yet, so there is nothing to undo. From here on a failure must also
    // remove the file from the registry.
    if (file == 0) {
        SoundTrace(kSoundTableSource, __LINE__, "Could not open file");
        return;
    }
    tAudioFileInfoPart* registry = tAudioFileInfoPart::IsAvailable() ? tAudioFileInfoPart::Instance() : nullptr;
    const auto dropFile = [&] {
        if (registry != nullptr)
            registry->mRemoveAudioFile(file);
        SoundTrace(kSoundTableSource, __LINE__, "Could not do create function");
    };
    uint32_t group = tBasicSoundFileManager::kNoGroup;
    if (ownGroup) {
        if (format->fSelect != nullptr)
            group = format->fSelect(file, format->fValue3);
        if (group == tBasicSoundFileManager::kNoGroup)
            return dropFile();
    } else {
        // The leader must be loaded already, since its group handle is taken from its play info.
        // The range is checked first because the column can hold any long.
        const tAFPlayInfo* leader = fStreamLeader >= 0 && fStreamLeader <= kMaxSoundNumber
                                        ? fManager.mGetPlayInfo(static_cast<int32_t>(fStreamLeader))
                                        : nullptr;
        if (leader == nullptr || leader->mGetChannelGroupHandle() == tBasicSoundFileManager::kNoGroup)
            return dropFile();
        group = leader->mGetChannelGroupHandle();
        if (tChannelGroupManagerPart* groups =
                tChannelGroupManagerPart::IsAvailable() ? tChannelGroupManagerPart::Instance() : nullptr) {
            // The group was set up for the leader alone and may be retained or playing, so it is
            // cleared and stopped before another sound joins it.
            groups->mClearRetained(group);
            groups->mStopAndFinishAll(group);
        }
    }
    // A redefined number gives back what it held first.
    fManager.mUnloadSound(n);
    // Stored relative to the sound's own number: 12 chaining to 13 gives 1, and a chain to a lower
    // number is negative. No chain gives 0.
    const int32_t chainOffset = fChainNext == -1 ? 0 : static_cast<int32_t>(fChainNext - fNumber);
    if (!fManager.mDefineSound(n, file, group, fFormat, fSetList.data(), fVariantList.data(), fText.data(),
                               static_cast<int32_t>(fFrequencyMin), static_cast<int32_t>(fFrequencyMax),
                               static_cast<int32_t>(fVolumeMin), static_cast<int32_t>(fVolumeMax), fOption1, fOption2,
                               fKindD, fIs3D, chainOffset)) {
        // Only a group made in this call is released; a shared one still belongs to its leader.
        if (ownGroup && tChannelGroupManagerPart::IsAvailable())
            tChannelGroupManagerPart::Instance()->mReleaseGroup(group);
        if (registry != nullptr)
            registry->mRemoveAudioFile(file);
        return;
    }
    if (fVariationLeader != -1) {
        // A leader out of range is traced and costs only the variation: the sound stays defined
        // and still gets its classes.
        if (fVariationLeader >= 0 && fVariationLeader < fManager.mGetPlayInfoCapacity())
            fManager.mAddVariationTo(static_cast<int32_t>(fVariationLeader));
        else
            SoundTrace(kSoundTableSource, __LINE__, "Randomizing some bad stuff");
    }
    mAddClasses(n);
}

// Walks the list by matching class names at the current position before looking for separators, so
// a name may itself contain spaces or commas. The first class in table order whose name begins the
// text wins, whatever its case.
void tTableReader::mAddClasses(int32_t n)
{
    const auto ends = [](char c) { return c == '\0' || IsNewline(c); };
    const auto gap = [](char c) { return c == '"' || c == ' ' || c == ',' || c == ';'; };
    const char* at = fClassList.data();
    while (!ends(*at)) {
        while (gap(*at))
            ++at;
        if (ends(*at))
            break;
        bool matched = false;
        for (int32_t i = 0; i < fClassCount && !matched; ++i) {
            const tTableClass& entry = fClasses[static_cast<size_t>(i)];
            const auto length = static_cast<int32_t>(std::strlen(entry.fName.data()));
            // An empty name would match everywhere without moving on, and the loop would not end.
            if (length > 0 && SamePrefixNoCase(entry.fName.data(), at, length)) {
                at += length;
                matched = true;
                if (entry.fHandle != -1)
                    fManager.mAddClassTo(n, entry.fHandle);
            }
        }
        // Steps over an unknown word up to the next separator. The position is on neither a gap
        // nor an end here, so this moves at least one character.
        if (!matched)
            while (!ends(*at) && !gap(*at))
                ++at;
    }
}

}  // namespace

// Returns where the next token starts, or null when the text is used up, and lowers remaining to
// match. A line end that closes a token is consumed as its separator, one character only. So "2"
// CR LF gives "2" and then a token for the LF, which is how the reader sees the end of the line;
// it takes both characters.
const char* tBasicSoundFileManager::mNextToken(char* destination, const char* source, int32_t capacity,
                                               int32_t& remaining, char separator)
{
    if (capacity > 0)
        destination[0] = '\0';
    if (source == nullptr || remaining <= 0) {
        remaining = 0;
        return nullptr;
    }
    const auto put = [&](int32_t length) {
        // A token too long for the destination is cut, but the caller's position still moves past
        // its full length, so the columns after it stay in step.
        const int32_t kept = capacity > 0 ? std::min(length, capacity - 1) : 0;
        if (capacity > 0) {
            std::memcpy(destination, source, static_cast<size_t>(kept));
            destination[kept] = '\0';
        }
    };
    if (IsNewline(source[0])) {
        put(1);
        int32_t used = 1;
        // A run of line ends becomes one token, so blank lines vanish here.
        while (used < remaining && IsNewline(source[used]))
            ++used;
        remaining -= used;
        return source + used;
    }
    int32_t length = 0;
    // With any separator but TAB the token runs to the line end, TABs included; mSkipLine uses
    // this to drop the rest of a line at once.
    while (length < remaining && source[length] != '\0' && !IsNewline(source[length]) &&
           !(separator == '\t' && source[length] == '\t'))
        ++length;
    put(length);
    // The text ended without a separator. The token just copied is valid although null is
    // returned.
    if (length >= remaining || source[length] == '\0') {
        remaining = 0;
        return nullptr;
    }
    remaining -= length + 1;
    return source + length + 1;
}

// Returns the text with a terminator added, in memory the caller must give back through
// tMemoryPart's mDeletePtr. On failure it returns null and count stays 0.
char* tBasicSoundFileManager::mLoadFile(const char* name, bool, int32_t& count)
{
    count = 0;
    if (name == nullptr) {
        SoundTrace(kSoundTableSource, __LINE__, "trouble opening file");
        return nullptr;
    }
    std::unique_ptr<tSoundFileIO> file(NewSoundFile());
    if (!file || !file->mOpenRead(name)) {
        SoundTrace(kSoundTableSource, __LINE__, "trouble opening file");
        return nullptr;
    }
    const uint32_t size = file->mSize();
    if (size < 1) {
        SoundTrace(kSoundTableSource, __LINE__, "the file had no size?");
        file->mClose();
        return nullptr;
    }
    char* buffer = nullptr;
    // The size limit also keeps size + 1 within int32_t.
    if (size <= kMaxTableBytes && MemoryPartIsAvailable())
        buffer = static_cast<char*>(
            tMemoryPart::Instance()->mNewPtr(static_cast<int32_t>(size) + 1, __LINE__, kSoundTableSource));
    if (buffer == nullptr) {
        SoundTrace(kSoundTableSource, __LINE__, "we could not get any memory");
        file->mClose();
        return nullptr;
    }
    const uint32_t read = file->mRead(buffer, size);
    buffer[read] = '\0';
    // Counts the terminator too, so even a read that got no bytes gives 1, and mNextToken meets
    // the '\0' before remaining runs out.
    count = static_cast<int32_t>(read) + 1;
    file->mClose();
    return buffer;
}

// A null name loads the last named table again, for example with other filters. The name is kept
// before the load is tried, so a failed load can be repeated in the same way.
void tBasicSoundFileManager::mLoadSoundTable(const char* name, long setFilter, long variantFilter)
{
    if (name == nullptr && !fTableName) {
        SoundTrace(kSoundTableSource, __LINE__, "Hey -- what are you trying to pull!");
        return;
    }
    if (name != nullptr) {
        const size_t length = std::strlen(name);
        // Copied before the old name is replaced, so a name that points into fTableName stays
        // readable, and a failed allocation leaves the old name in place.
        std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
        if (!copy)
            return;
        std::memcpy(copy.get(), name, length + 1);
        fTableName = std::move(copy);
    }
    int32_t count = 0;
    char* text = mLoadFile(fTableName.get(), false, count);
    if (text == nullptr || count == 0)
        return;
    // The file is read before the lock is taken, so the returns above have nothing to release and
    // the lock is not held during that read. Without a sound part the table loads unlocked.
    tgSoundPart* part = tgSoundPart::Current();
    if (part != nullptr) {
        part->mTakeReadLock();
        part->mSetUserFlag(false);
    }
    // The reader points into text, so it must be finished before the buffer is deleted on the next
    // line.
    tTableReader(*this, text, count).mRun(setFilter, variantFilter);
    tMemoryPart::Instance()->mDeletePtr(text);
    if (part != nullptr) {
        part->mSetUserFlag(true);
        part->mReleaseReadLock();
    }
}

// Needed before a table is loaded, since lines with an unregistered format name are skipped.
// Returns how many formats the manager accepted, or 0 when there is no manager.
int32_t RegisterStandardFormats()
{
    if (!tBasicSoundFileManager::IsAvailable())
        return 0;
    tBasicSoundFileManager* manager = tBasicSoundFileManager::Instance();
    int32_t added = 0;
    // Codes run from 0 without gaps; the first one without a name ends the list.
    for (int32_t code = 0; StandardAudioFileFormatName(code) != nullptr; ++code)
        added += manager->mAddFormat(StandardAudioFileFormatName(code), StandardAudioFileCreator(code),
                                     CreateChannelGroup, 0, 0, 0, 0)
                     ? 1
                     : 0;
    return added;
}
