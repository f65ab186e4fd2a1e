// Statistics shares: the input becomes the contents of the directory mapping and of
// one share's info, 32-bit and 64-bit mappings (under a name prefix of this process);
// the share is opened, every counter it lists is read and a new one added.
#include "FuzzSupport.h"
#include "common/Stats/Stats.h"
#include "platform/NamedShared.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kShare = "Fuzz";

// The prefix (unique to the process: its temporary folder's name) and the clean-up of
// every named object at exit.
struct tNames {
    tNames() : fPrefix("fuzz." + nFuzz::Folder().substr(nFuzz::Folder().rfind('/') + 1) + ".")
    {
        tStats::SetNamePrefix(fPrefix);
    }
    ~tNames()
    {
        tStats::RemoveNamedObjects({kShare});
        nPlatform::RemoveNamedObjects(fPrefix + tStats::kDirectoryName + ".lock");
    }
    std::string fPrefix;
};

void Fill(const std::string& name, std::size_t size, const uint8_t*& data, std::size_t& left)
{
    const nPlatform::tSharedMapping mapping = nPlatform::OpenSharedMapping(name, size);
    if (mapping == nullptr)
        return;
    void* view = nPlatform::SharedMappingView(mapping);
    const std::size_t take = left < size ? left : size;
    std::memset(view, 0, size);
    if (take > 0)
        std::memcpy(view, data, take);
    data += take;
    left -= take;
    nPlatform::CloseSharedMapping(mapping);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const tNames names;
    const std::string share = names.fPrefix + kShare;
    Fill(names.fPrefix + tStats::kDirectoryName, tStats::kDirectorySize, data, size);
    Fill(share + ".info", tStats::kInfoSize, data, size);
    Fill(share + ".32", std::size_t{tStats::kCapacity32} * tStats::kEntrySize32, data, size);
    Fill(share + ".64", std::size_t{tStats::kCapacity64} * tStats::kEntrySize64, data, size);

    for (const std::string& name : tStats::GetShareNames())
        nFuzz::Observe(name);
    tStats stats(kShare);
    for (const std::string& name : stats.GetNames32()) {
        nFuzz::Observe(name);
        nFuzz::Observe(stats.GetCounter32(name).Get());
    }
    for (const std::string& name : stats.GetNames64()) {
        nFuzz::Observe(name);
        nFuzz::Observe(stats.GetCounter64(name).Get());
    }
    nFuzz::Observe(stats.GetCounter32("fuzz.new32").Get());
    nFuzz::Observe(stats.GetCounter64("fuzz.new64").Get());
    for (const std::string& name : tStats::GetShareNames())
        nFuzz::Observe(name);
    return 0;
}
