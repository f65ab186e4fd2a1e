/*
 * Opens the mappings of a share, looks counters up by name in a linear search and hands out
 * handles that point straight at the value inside a slot. The mappings are reference-counted, and
 * a table of weak references lets opens of the same name in this process share one view. Two locks
 * are in use: gMappingsLock guards the prefix and that table within the process, while each
 * share's fLock covers setting up the share, listing it and adding counters. The lists of names
 * are read without fLock.
 */
#include "common/Stats/Stats.h"

#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/NamedShared.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

// Owns one open mapping and closes it when the last shared_ptr goes. Shares and the counter
// handles they give out both hold such pointers, so a value's address stays valid as long as its
// handle.
struct tStats::tMapping {
    explicit tMapping(nPlatform::tSharedMapping mapping)
        : fMapping(mapping),
          fView(static_cast<uint8_t*>(nPlatform::SharedMappingView(mapping))),
          fSize(nPlatform::SharedMappingSize(mapping))
    {
    }
    ~tMapping() { nPlatform::CloseSharedMapping(fMapping); }
    tMapping(const tMapping&) = delete;
    tMapping& operator=(const tMapping&) = delete;
    nPlatform::tSharedMapping fMapping;
    uint8_t* fView;
    std::size_t fSize;
};

namespace {

// The locations that the share's checks report.
constexpr const char* kStatsSource = "Stats/Stats";
constexpr int kValidateShareNameLine = 124;
constexpr int kValidateInfoLine = 136;
constexpr int kValidateStat32Line = 145;
constexpr int kValidateStat64Line = 149;
constexpr int kValidateDirectoryLine = 172;
constexpr int kValidateItem32Line = 208;
constexpr int kValidateItem64Line = 225;

// Guards gPrefix and gMappings. It is not recursive, so no function may call Prefixed while
// holding it.
std::mutex gMappingsLock;
std::string gPrefix;
// The mappings this process holds, by name. A second open of a name shares the view.
std::map<std::string, std::weak_ptr<tStats::tMapping>> gMappings;

std::string Prefixed(const std::string& name)
{
    std::lock_guard<std::mutex> guard(gMappingsLock);
    return gPrefix + name;
}

// Returns the view already open when it is large enough. Otherwise it opens a new one, which takes
// over the table entry, while a smaller older view lives on with its holders. Null means that the
// platform could not open it.
std::shared_ptr<tStats::tMapping> OpenSharedMapping(const std::string& name, std::size_t size)
{
    // Built before the guard below, because Prefixed takes the same mutex and would deadlock under
    // it.
    const std::string fullName = Prefixed(name);
    std::lock_guard<std::mutex> guard(gMappingsLock);
    // The index adds an empty entry for a new name; its lock() gives null, just as for an entry
    // whose holders have all gone.
    if (auto existing = gMappings[fullName].lock(); existing != nullptr && existing->fSize >= size)
        return existing;
    nPlatform::tSharedMapping opened = nPlatform::OpenSharedMapping(fullName, size);
    if (opened == nullptr)
        return nullptr;
    auto mapping = std::make_shared<tStats::tMapping>(opened);
    gMappings[fullName] = mapping;
    return mapping;
}

std::string LockName()
{
    return Prefixed(std::string(tStats::kDirectoryName) + ".lock");
}

// The text of a zero-padded name field, never read past the field.
std::string FieldText(const uint8_t* field, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

}  // namespace

// The order matters: InitializeIfNew takes the lock, reads the info and writes the directory, so
// these three come before it.
tStats::tStats(const std::string& shareName)
    : fShareName(shareName),
      fInfoName(shareName + ".info"),
      fStat32Name(shareName + ".32"),
      fStat64Name(shareName + ".64")
{
    // At most 49 characters, so that the name and a closing zero fit the 51-byte directory entry.
    QV_VALIDATE_AT(shareName.size() < kMaxDirectoryName, kStatsSource, kValidateShareNameLine);
    const std::string lockName = LockName();
    fLock = std::make_unique<tOptex>(0);
    // The name comes from the directory and not from the share, so all shares under one prefix use
    // the same lock, as they write to the same directory.
    fLock->Init(0, false, lockName.c_str());

    fDirectory = OpenSharedMapping(kDirectoryName, kDirectorySize);
    QV_VALIDATE_TEXT_AT(fDirectory != nullptr, "fDirectory", kStatsSource, kValidateDirectoryLine);
    fInfo = OpenSharedMapping(fInfoName, kInfoSize);
    QV_VALIDATE_TEXT_AT(fInfo != nullptr, "fStatInfo", kStatsSource, kValidateInfoLine);
    InitializeIfNew();
    fStat32 = OpenSharedMapping(fStat32Name, std::size_t{kCapacity32} * kEntrySize32);
    QV_VALIDATE_TEXT_AT(fStat32 != nullptr, "fStat32Lookup", kStatsSource, kValidateStat32Line);
    fStat64 = OpenSharedMapping(fStat64Name, std::size_t{kCapacity64} * kEntrySize64);
    QV_VALIDATE_TEXT_AT(fStat64 != nullptr, "fStat64Lookup", kStatsSource, kValidateStat64Line);
}

tStats::~tStats() = default;

// Four words: in use and capacity of the 32-bit counters at 0 and 1, of the 64-bit counters at 2
// and 3. Null when the mapping is not open.
uint32_t* tStats::Info() const
{
    return fInfo != nullptr ? reinterpret_cast<uint32_t*>(fInfo->fView) : nullptr;
}

void tStats::InitializeIfNew()
{
    uint32_t* info = Info();
    if (info == nullptr)
        return;
    // Held over the test and the writes, so that two processes opening a new share together do not
    // both set it up. The later one finds the capacities set and leaves the counts alone.
    tOptexLock guard(fLock.get());
    // A new mapping is all zero; a share in use has its capacities set.
    if (info[1] != 0 || info[3] != 0)
        return;
    info[0] = 0;
    info[1] = kCapacity32;
    info[2] = 0;
    info[3] = kCapacity64;
    Register();
}

// Takes no lock itself: the caller must hold fLock, since the count is read here and written back
// at the end.
void tStats::Register()
{
    if (fDirectory == nullptr)
        return;
    uint8_t* directory = fDirectory->fView;
    // Byte 0 holds the count and entry i starts at 1 + 51 * i, so entry 2 is at 103. The byte
    // could say 255; it is cut to 25.
    const uint32_t count = std::min<uint32_t>(directory[0], kMaxShares);
    for (uint32_t i = 0; i < count; ++i) {
        if (FieldText(directory + 1 + i * kDirectoryEntrySize, kDirectoryEntrySize) == fShareName)
            return;
    }
    if (count >= kMaxShares) {
        nLog::GeneralStream << nLog::Warning << "The statistics directory is full; share " << fShareName
                            << " is not listed" << nLog::EndMessage;
        return;
    }
    uint8_t* entry = directory + 1 + count * kDirectoryEntrySize;
    std::memset(entry, 0, kDirectoryEntrySize);
    std::memcpy(entry, fShareName.data(), std::min<std::size_t>(fShareName.size(), kMaxDirectoryName));
    directory[0] = static_cast<uint8_t>(count + 1);
}

// Finds or adds a counter. slotInUse and slotCapacity are indices into the info words, limit is
// the capacity the mapping was sized for. Example: a third 64-bit counter finds info[2] at 2,
// takes the slot at byte 64 with its value at byte 88, and sets info[2] to 3.
template <class T>
tStatValue<T> tStats::GetCounter(const std::string& name, uint32_t slotInUse, uint32_t slotCapacity, uint32_t limit,
                                 uint32_t entrySize, const std::shared_ptr<tMapping>& mapping, int itemLine)
{
    uint32_t* info = Info();
    if (info == nullptr || mapping == nullptr) {
        QV_VALIDATE_TEXT_AT(false, "item", kStatsSource, itemLine);
        return tStatValue<T>();
    }
    tOptexLock guard(fLock.get());
    // The stored capacity can lower the limit but not raise it: 0xFFFFFFFF still gives 50 for the
    // 32-bit counters.
    const uint32_t capacity = std::min(info[slotCapacity], limit);
    const uint32_t inUse = std::min(info[slotInUse], capacity);
    uint8_t* slots = mapping->fView;
    for (uint32_t i = 0; i < inUse; ++i) {
        uint8_t* slot = slots + i * entrySize;
        // Compares the whole name, while slots are filled with at most 20 characters. A name of 21
        // or more therefore matches none of them and takes another slot at each request.
        if (FieldText(slot, kNameSize) == name)
            return tStatValue<T>(reinterpret_cast<T*>(slot + kNameSize), mapping);
    }
    if (inUse >= capacity) {
        // Full: a counter of this process alone, never a slot past the mapping.
        QV_VALIDATE_TEXT_AT(false, "item", kStatsSource, itemLine);
        return tStatValue<T>();
    }
    uint8_t* slot = slots + inUse * entrySize;
    // Clears name and value together: the counter starts at 0, and a name of 20 characters is
    // still followed by zeros in its 24-byte field.
    std::memset(slot, 0, entrySize);
    std::memcpy(slot, name.data(), std::min<std::size_t>(name.size(), kStoredNameLength));
    info[slotInUse] = inUse + 1;
    return tStatValue<T>(reinterpret_cast<T*>(slot + kNameSize), mapping);
}

tStatValue<uint32_t> tStats::GetCounter32(const std::string& name)
{
    return GetCounter<uint32_t>(name, 0, 1, kCapacity32, kEntrySize32, fStat32, kValidateItem32Line);
}

tStatValue<uint64_t> tStats::GetCounter64(const std::string& name)
{
    return GetCounter<uint64_t>(name, 2, 3, kCapacity64, kEntrySize64, fStat64, kValidateItem64Line);
}

// Copies the names without fLock, so a counter being added at the same time may or may not be in
// the list.
std::vector<std::string> tStats::GetNames(uint32_t slotInUse, uint32_t slotCapacity, uint32_t limit, uint32_t entrySize,
                                          const std::shared_ptr<tMapping>& mapping) const
{
    std::vector<std::string> names;
    const uint32_t* info = Info();
    if (info == nullptr || mapping == nullptr)
        return names;
    const uint32_t capacity = std::min(info[slotCapacity], limit);
    const uint32_t inUse = std::min(info[slotInUse], capacity);
    for (uint32_t i = 0; i < inUse; ++i)
        names.push_back(FieldText(mapping->fView + i * entrySize, kStoredNameLength + 1));
    return names;
}

std::vector<std::string> tStats::GetNames32() const
{
    return GetNames(0, 1, kCapacity32, kEntrySize32, fStat32);
}

std::vector<std::string> tStats::GetNames64() const
{
    return GetNames(2, 3, kCapacity64, kEntrySize64, fStat64);
}

std::vector<std::string> tStats::GetShareNames()
{
    std::vector<std::string> names;
    // Needs no share object. The view is released on return, unless a share in this process still
    // holds it.
    const auto directory = OpenSharedMapping(kDirectoryName, kDirectorySize);
    if (directory == nullptr)
        return names;
    const uint32_t count = std::min<uint32_t>(directory->fView[0], kMaxShares);
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(FieldText(directory->fView + 1 + i * kDirectoryEntrySize, kDirectoryEntrySize));
    return names;
}

// Affects only names built from now on; shares already open keep their mappings. Table keys
// include the prefix, so one share name under two prefixes gives two separate entries.
void tStats::SetNamePrefix(const std::string& prefix)
{
    std::lock_guard<std::mutex> guard(gMappingsLock);
    gPrefix = prefix;
}

// Builds the names with the current prefix, so it must run before the prefix changes. The
// directory and the lock are removed even when the list is empty.
void tStats::RemoveNamedObjects(const std::vector<std::string>& shareNames)
{
    for (const std::string& share : shareNames) {
        for (const char* suffix : {".info", ".32", ".64"})
            nPlatform::RemoveNamedObjects(Prefixed(share + suffix));
    }
    nPlatform::RemoveNamedObjects(Prefixed(kDirectoryName));
    const std::string lock = LockName();
    // LockName already contains the prefix, so the Optex part stands in front of it, not behind
    // it.
    nPlatform::RemoveNamedObjects("Optex_Event_" + lock);
    nPlatform::RemoveNamedObjects("Optex_MMF_" + lock);
}
