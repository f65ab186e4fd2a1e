#pragma once
// One statistics share: named 32-bit and 64-bit counters in shared memory that other
// processes of the same user open by the share's name. A directory mapping lists the
// shares. Layouts (all zero when first made):
//   directory "_~*StatDirectoryInfo*~_", 1276 bytes: u8 count, 25 names of 51 bytes
//   share + ".info", 16 bytes: u32 in use, u32 capacity (50), u32 in use, u32 capacity (10)
//   share + ".32", 50 x 28 bytes: 24-byte name (at most 20 characters), u32 value
//   share + ".64", 10 x 32 bytes: 24-byte name, u64 value
// Counts read from the mappings are held to the capacities, so a damaged or hostile
// share is never read or written past its end. Additions of counters and shares take
// one lock that all processes share.
#include "common/Stats/StatValue.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tStats {
public:
    static constexpr const char* kDirectoryName = "_~*StatDirectoryInfo*~_";
    static constexpr uint32_t kMaxDirectoryName = 50;
    static constexpr uint32_t kMaxShares = 25;
    static constexpr uint32_t kDirectoryEntrySize = 51;
    static constexpr uint32_t kDirectorySize = 1 + kMaxShares * kDirectoryEntrySize;  // 1276
    static constexpr uint32_t kInfoSize = 16;
    static constexpr uint32_t kCapacity32 = 50;
    static constexpr uint32_t kCapacity64 = 10;
    static constexpr uint32_t kEntrySize32 = 28;
    static constexpr uint32_t kEntrySize64 = 32;
    static constexpr uint32_t kNameSize = 24;
    static constexpr uint32_t kStoredNameLength = 20;

    explicit tStats(const std::string& shareName);
    virtual ~tStats();

    // The counter of that name, added (at 0) when absent. When the share is full the
    // handle owns a private value instead.
    tStatValue<uint32_t> GetCounter32(const std::string& name);
    tStatValue<uint64_t> GetCounter64(const std::string& name);
    std::vector<std::string> GetNames32() const;
    std::vector<std::string> GetNames64() const;

    // The shares listed in the directory.
    static std::vector<std::string> GetShareNames();

    // For tests: a prefix put before every mapping and lock name, and the removal of
    // the named objects of some shares and of the directory.
    static void SetNamePrefix(const std::string& prefix);
    static void RemoveNamedObjects(const std::vector<std::string>& shareNames);

    tStats(const tStats&) = delete;
    tStats& operator=(const tStats&) = delete;

    struct tMapping;

private:
    void InitializeIfNew();
    void Register();
    template <class T>
    tStatValue<T> GetCounter(const std::string& name, uint32_t slotInUse, uint32_t slotCapacity, uint32_t limit,
                             uint32_t entrySize, const std::shared_ptr<tMapping>& mapping, int itemLine);
    std::vector<std::string> GetNames(uint32_t slotInUse, uint32_t slotCapacity, uint32_t limit, uint32_t entrySize,
                                      const std::shared_ptr<tMapping>& mapping) const;
    uint32_t* Info() const;

    std::string fShareName;
    std::string fInfoName;
    std::shared_ptr<tMapping> fInfo;
    std::string fStat32Name;
    std::shared_ptr<tMapping> fStat32;
    std::string fStat64Name;
    std::shared_ptr<tMapping> fStat64;
    std::shared_ptr<tMapping> fDirectory;
    std::unique_ptr<tOptex> fLock;
};
