/*
 * Scans a folder for mission modules, keeps one owned entry for each accepted module and offers
 * several ways to pick one. Build reads the cache, asks the tCatalogueModules interface to load
 * and describe modules, drops entries that no file backs and ends in ResetSchedule. The selection,
 * the schedule and the pending list are plain pointers to entries, so Clear empties them together
 * with fEntries. The searches by race and the step to the next entry go through SelectMission,
 * which loads the module again. StreamSchedule stores file names, so a read needs a built
 * catalogue to find its entries.
 */
#include "missions/MissionCatalogue.h"

#include "common/DataStore/FieldStream.h"
#include "platform/FileAccess.h"
#include "platform/LittleEndian.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr char kChecksumRound = '9';

// One round of a bitwise 16-bit CRC: the old value moves up eight bits, with the polynomial folded
// in whenever the top bit falls out, and the character is mixed in afterwards. From 0, 'A' gives
// 0x0041; a next round with '9' shifts that to 0x4100 and gives 0x4139.
uint16_t ChecksumRound(uint16_t c, char character)
{
    for (int bit = 0; bit < 8; ++bit)
        c = (c & 0x8000) != 0 ? uint16_t((c << 1) ^ kPolynomial) : uint16_t(c << 1);
    // The character is sign-extended first, so a byte from 0x80 up also flips the high half: 0xE9
    // goes in as 0xFFE9. Widening it as unsigned would change the checksums of such names.
    return uint16_t(c ^ uint16_t(int16_t(static_cast<signed char>(character))));
}

// The name must be longer than the extension, so a file called just ".scr" is no module.
bool IsModuleName(std::string_view name)
{
    return name.size() > 4 && nPlatform::EqualNoCase(name.substr(name.size() - 4), ".scr");
}

// Bytes written to the stream but not read yet; the readers test this before a field to notice a
// record that has ended.
uint32_t Remaining(const tFieldStream& stream)
{
    return uint32_t(stream.GetWritePosition() - stream.GetReadPosition());
}

// Reads a text field; false unless the whole field was there (its terminator, or the
// newline of its line, was read).
bool ReadText(std::string& text, tFieldStream& stream, uint32_t mode, const char* name)
{
    const uint8_t* before = stream.GetReadPosition();
    if (Remaining(stream) == 0)
        return false;
    StreamFieldStdString(text, stream, mode, name);
    const uint8_t* after = stream.GetReadPosition();
    // The position must have moved before the byte behind it is looked at; that byte tells a
    // finished field from one that was cut off in the middle of its text.
    return after > before && after[-1] == ((mode & tFieldStream::kText) != 0 ? '\n' : '\0');
}

}  // namespace

tMissionCatalogue::tMissionCatalogue(tCatalogueModules& modules, std::string folder)
    : fModules(modules),
      fFolder(std::move(folder))
{
}

tMissionCatalogue::~tMissionCatalogue() = default;

uint16_t tMissionCatalogue::NameChecksum(std::string_view name)
{
    uint16_t c = 0;
    // Runs from the last character to the first, and only the letters a to z are folded to upper
    // case, independent of any locale. The closing round also runs for an empty name, which
    // therefore gives 0x39.
    for (size_t i = name.size(); i-- > 0;) {
        const char b = name[i] >= 'a' && name[i] <= 'z' ? char(name[i] - 'a' + 'A') : name[i];
        c = ChecksumRound(c, b);
    }
    return ChecksumRound(c, kChecksumRound);
}

uint16_t MissionNameHash(std::string_view scriptFileName)
{
    return tMissionCatalogue::NameChecksum(scriptFileName);
}

void tMissionCatalogue::RefreshCatalogue()
{
    // A catalogue that found no modules counts as not built, so the folder is scanned again on the
    // next refresh. Once there are entries, later changes in the folder go unnoticed until Build
    // is called.
    if (fEntries.empty())
        Build();
    else
        ResetSchedule();
}

void tMissionCatalogue::Clear()
{
    // This destroys the entries, so pointers that callers took from the catalogue end here as
    // well.
    fEntries.clear();
    fSchedule.clear();
    fPending.clear();
    fSelected = nullptr;
}

bool tMissionCatalogue::ReadCache(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!nPlatform::ReadFileBytes(path, bytes) || bytes.size() < 4)
        return false;
    const uint32_t length = nPlatform::GetLittleEndian<uint32_t>(bytes.data());
    // The length is checked against the stream's capacity before the copy, and against the bytes
    // that follow the length word. Extra bytes behind the stated length are accepted and ignored.
    if (length > kCacheSize || bytes.size() - 4 < length)
        return false;
    tFieldStream stream(kCacheSize);
    stream.WriteBytes(bytes.data() + 4, length);
    const uint32_t mode = 0;
    float version = 0;
    if (Remaining(stream) < sizeof version)
        return false;
    StreamFieldFloat(version, stream, mode, "specversion");
    if (version != kCacheVersion || Remaining(stream) == 0)
        return false;
    int32_t count = 0;
    StreamFieldI32(count, stream, mode, "count");
    // Entries collect in a local list, so a stream that ends early leaves fEntries as it was.
    std::vector<std::unique_ptr<tMissionCatalogueEntry>> read;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t high = 0;
        uint32_t low = 0;
        int16_t checksum = 0;
        // The high half comes first, in the order WriteCache puts them; the two halves are joined
        // to the 64-bit date below.
        for (uint32_t* half : {&high, &low}) {
            if (Remaining(stream) == 0)
                return false;
            StreamFieldU32(*half, stream, mode, half == &high ? "fDate_hi" : "fDate_lo");
        }
        if (Remaining(stream) == 0)
            return false;
        StreamFieldI16(checksum, stream, mode, "fFileChecksum");
        auto entry = std::make_unique<tMissionCatalogueEntry>();
        entry->fDate = (uint64_t(high) << 32) | low;
        // The checksum passes through a signed 16-bit field; the cast back restores values from
        // 0x8000 up, such as 0xB473.
        entry->fFileChecksum = uint16_t(checksum);
        read.push_back(std::move(entry));
    }
    fEntries = std::move(read);
    return true;
}

void tMissionCatalogue::WriteCache(const std::string& path) const
{
    tFieldStream stream(kCacheSize);
    const uint32_t mode = tFieldStream::kWrite;
    float version = kCacheVersion;
    StreamFieldFloat(version, stream, mode, "specversion");
    int32_t count = Count();
    StreamFieldI32(count, stream, mode, "count");
    for (const auto& entry : fEntries) {
        uint32_t high = uint32_t(entry->fDate >> 32);
        uint32_t low = uint32_t(entry->fDate);
        int16_t checksum = int16_t(entry->fFileChecksum);
        StreamFieldU32(high, stream, mode, "fDate_hi");
        StreamFieldU32(low, stream, mode, "fDate_lo");
        StreamFieldI16(checksum, stream, mode, "fFileChecksum");
    }
    uint32_t before = 0;
    const bool existed = nPlatform::GetMode(path, before);
    // A read-only cache could not be opened for writing, so the flag is lifted here and the old
    // mode is put back at the end, even when the open fails. A cache that did not exist keeps the
    // mode it is created with.
    if (existed)
        nPlatform::SetMode(path, nPlatform::ModeWithReadOnly(before, false));
    if (std::FILE* file = nPlatform::OpenStream(path, "wb")) {
        uint8_t length[4];
        nPlatform::PutLittleEndian<uint32_t>(length, stream.GetWriteLength());
        std::fwrite(length, 1, sizeof length, file);
        if (stream.GetWriteLength() > 0)
            std::fwrite(stream.GetBase(), 1, stream.GetWriteLength(), file);
        std::fclose(file);
    }
    if (existed)
        nPlatform::SetMode(path, before);
}

void tMissionCatalogue::Build()
{
    Clear();
    const std::string cache = CachePath();
    // A cache that was not accepted must be written again, even if the folder turns out to hold no
    // module.
    bool dirty = !ReadCache(cache);
    std::vector<nPlatform::tEntry> files;
    nPlatform::ListFolder(fFolder, files);
    for (const nPlatform::tEntry& file : files) {
        if (file.fIsFolder || !IsModuleName(file.fName))
            continue;
        uint64_t date = 0;
        nPlatform::FolderTime(fFolder + "/" + file.fName, date);
        auto known = std::find_if(fEntries.rbegin(), fEntries.rend(),
                                  [&](const auto& e) { return nPlatform::EqualNoCase(e->fFileName, file.fName); });
        if (known != fEntries.rend()) {
            if ((*known)->fDate == date) {
                (*known)->fFound = true;
                continue;
            }
            dirty = true;
        }
        auto entry = std::make_unique<tMissionCatalogueEntry>();
        entry->fFileName = file.fName;
        entry->fDate = date;
        entry->fFound = true;
        // A refused module gets no entry and does not by itself cause a cache write. Unloading
        // comes on this path too, so that the next file starts with nothing loaded.
        if (fModules.LoadScript(file.fName) != 0) {
            fModules.UnloadScript();
            continue;
        }
        tMissionDescription description;
        if (fModules.GetScriptDescription(description))
            static_cast<tMissionDescription&>(*entry) = description;
        // The description brings a file name of its own, so the name found in the folder is put
        // back before the checksum is taken from it. The assignment above replaces just the base
        // part; the date and the found mark stay.
        entry->fFileName = file.fName;
        entry->fFileChecksum = NameChecksum(entry->fFileName);
        fEntries.push_back(std::move(entry));
        dirty = true;
        fModules.UnloadScript();
    }
    // Entries that no file of the folder confirmed are removed. Going from the back keeps the
    // indexes still to be visited valid after an erase.
    for (size_t i = fEntries.size(); i-- > 0;)
        if (!fEntries[i]->fFound) {
            fEntries.erase(fEntries.begin() + std::ptrdiff_t(i));
            dirty = true;
        }
    // Written after the removal, so the cache lists the same entries as the catalogue.
    if (dirty)
        WriteCache(cache);
    ResetSchedule();
}

int32_t tMissionCatalogue::GetMissionType() const
{
    return fSelected != nullptr ? fSelected->fMissionType : kNoMission;
}

void tMissionCatalogue::SelectMission(tMissionCatalogueEntry* entry)
{
    // The selection is set before the load and stays when the module is refused; the entry then
    // keeps its earlier description. Unlike Build, this leaves the module loaded.
    fSelected = entry;
    if (entry == nullptr)
        return;
    if (fModules.LoadScript(entry->fFileName) == 0) {
        tMissionDescription description;
        if (fModules.GetScriptDescription(description)) {
            // The name is saved because the assignment overwrites it, while the searches and the
            // stored checksum depend on the folder's name.
            const std::string fileName = entry->fFileName;
            static_cast<tMissionDescription&>(*entry) = description;
            entry->fFileName = fileName;
        }
    }
    // Taken after the description was refreshed, so a changed type counts. Selecting null returns
    // earlier and leaves the flag as it was.
    fModules.SetVoiceMission(entry->fMissionType == 2);
}

tMissionCatalogueEntry* tMissionCatalogue::SelectForRace(int32_t type, int32_t race, int32_t key)
{
    // The remainder keeps the shift within 32 bits: race 34 tests the same bit as race 2.
    const uint32_t bit = 1u << (uint32_t(race) % 32);
    tMissionCatalogueEntry* found = nullptr;
    for (const auto& e : fEntries)
        if (e->fMissionType == type && (e->fRaceMask & bit) != 0 && e->fEightWords[4] == key) {
            found = e.get();
            break;
        }
    // Without a match this selects null, so a failed search also clears the previous selection.
    SelectMission(found);
    return fSelected;
}

// Compares addresses, not names; an entry owned by someone else gives -1.
int32_t tMissionCatalogue::IndexOf(const tMissionCatalogueEntry* entry) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].get() == entry)
            return int32_t(i);
    return -1;
}

tMissionCatalogueEntry* tMissionCatalogue::SelectNext()
{
    if (fEntries.empty())
        return fSelected;
    // Without a selection the step starts at index 1, as if the first entry were selected; a
    // single entry is its own next.
    size_t next = fEntries.size() > 1 ? 1 : 0;
    if (fSelected != nullptr) {
        const int32_t index = IndexOf(fSelected);
        // A selected entry from outside the catalogue has no successor, so it stays and nothing is
        // loaded.
        if (index < 0)
            return fSelected;
        next = (size_t(index) + 1) % fEntries.size();
    }
    SelectMission(fEntries[next].get());
    return fSelected;
}

tMissionCatalogueEntry* tMissionCatalogue::SelectNextForRace(int32_t race, int32_t type,
                                                             const tMissionCatalogueEntry* after)
{
    const uint32_t bit = 1u << (uint32_t(race) % 32);
    tMissionCatalogueEntry* found = nullptr;
    // Null starts at the front, a known entry just behind itself. An unknown one starts at
    // Count(), so the loop does not run and the selection is cleared. The search does not wrap.
    const int32_t start = after == nullptr ? 0 : IndexOf(after) < 0 ? Count() : IndexOf(after) + 1;
    for (int32_t i = start; i < Count(); ++i) {
        tMissionCatalogueEntry* e = fEntries[size_t(i)].get();
        if ((e->fRaceMask & bit) != 0 && e->fMissionType == type) {
            found = e;
            break;
        }
    }
    SelectMission(found);
    return fSelected;
}

const std::string* tMissionCatalogue::SelectByChecksum(uint16_t checksum)
{
    // Clears the old selection even when nothing matches. No module is loaded, so the description
    // and the voice flag stay as they were. The returned name belongs to the entry and lasts until
    // the next Build.
    fSelected = nullptr;
    for (const auto& e : fEntries)
        if (e->fFileChecksum == checksum) {
            fSelected = e.get();
            break;
        }
    return fSelected != nullptr ? &fSelected->fFileName : nullptr;
}

const std::string* tMissionCatalogue::FindFileByTitle(const std::string& title, int32_t type) const
{
    for (const auto& e : fEntries)
        if (e->fTitle == title && (e->fMissionType == type || (e->fMissionType == 1 && type == 0)))
            return &e->fFileName;
    return nullptr;
}

const std::string* tMissionCatalogue::FindFileByTitle(const std::string& title) const
{
    for (const auto& e : fEntries)
        if (e->fTitle == title)
            return &e->fFileName;
    return nullptr;
}

tMissionCatalogueEntry* tMissionCatalogue::FindByFileName(std::string_view fileName) const
{
    for (const auto& e : fEntries)
        if (nPlatform::EqualNoCase(e->fFileName, fileName))
            return e.get();
    return nullptr;
}

void tMissionCatalogue::ScheduleMission(std::string_view fileName)
{
    // An unknown name still takes a slot, as null, so the number of scheduled missions holds.
    fSchedule.push_back(FindByFileName(fileName));
}

tMissionCatalogueEntry* tMissionCatalogue::TakeScheduledMission()
{
    tMissionCatalogueEntry* entry = nullptr;
    if (!fSchedule.empty()) {
        entry = fSchedule.back();
        fSchedule.pop_back();
    }
    // An empty schedule and a null slot look the same to the caller: both clear the selection and
    // return null.
    SelectMission(entry);
    return fSelected;
}

void tMissionCatalogue::SelectMedalTemplate(int32_t race)
{
    if (race >= 0 && race < int32_t(kRaceFirstMission.size()))
        ScheduleMission(kRaceFirstMission[size_t(race)]);
}

void tMissionCatalogue::AddPendingMission(std::string_view fileName)
{
    fPending.push_back(FindByFileName(fileName));
}

void tMissionCatalogue::ResetSchedule()
{
    // The last-use values belong to the play record as well, so they go back to zero with the two
    // lists. The selection is left alone.
    for (const auto& e : fEntries)
        e->fLastUsed = 0;
    fSchedule.clear();
    fPending.clear();
}

bool tMissionCatalogue::StreamSchedule(tFieldStream& stream, uint32_t mode)
{
    if ((mode & tFieldStream::kWrite) != 0) {
        int32_t count = Count();
        StreamFieldI32(count, stream, mode, "fNumMissions");
        for (const auto& e : fEntries) {
            StreamFieldStdString(e->fFileName, stream, mode, "FileName");
            StreamFieldI32(e->fLastUsed, stream, mode, "fLastUsed");
        }
        int32_t scheduled = int32_t(fSchedule.size());
        StreamFieldI32(scheduled, stream, mode, "schedule_count");
        for (tMissionCatalogueEntry* e : fSchedule) {
            // A null slot is written too, so that the count agrees with the names that follow.
            std::string name = e != nullptr ? e->fFileName : std::string();
            StreamFieldStdString(name, stream, mode, "MissionName");
        }
        return true;
    }
    // The reset also drops the pending missions, which the record does not hold.
    ResetSchedule();
    int32_t count = 0;
    if (Remaining(stream) == 0)
        return false;
    StreamFieldI32(count, stream, mode, "fNumMissions");
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        int32_t lastUsed = 0;
        if (!ReadText(name, stream, mode, "FileName"))
            return false;
        if (Remaining(stream) == 0)
            return false;
        StreamFieldI32(lastUsed, stream, mode, "fLastUsed");
        // The value of a file that this catalogue lacks has been read all the same, to keep the
        // stream in step, and is dropped.
        if (tMissionCatalogueEntry* e = FindByFileName(name))
            e->fLastUsed = lastUsed;
    }
    int32_t scheduled = 0;
    if (Remaining(stream) == 0)
        return false;
    StreamFieldI32(scheduled, stream, mode, "schedule_count");
    for (int32_t i = 0; i < scheduled; ++i) {
        std::string name;
        if (!ReadText(name, stream, mode, "MissionName"))
            return false;
        // Names come oldest first and are appended in that order, so the mission added last is
        // again the first one taken.
        ScheduleMission(name);
    }
    return true;
}
