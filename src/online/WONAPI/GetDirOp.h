#pragma once
// Lists a directory path: one request (get flags, path, the data-object types asked for)
// answered by one or more entity-list replies, the last with the top bit of its sequence
// byte set; the entities of every reply of the run gather in one list, emptied before
// each server is tried. Each reply's own flags govern how its entities are read. A
// negative status ends the run with it. A listing holds at most kMaxEntities: a server
// that sends more counts as failed (the next one is tried).
#include "online/WONAPI/DirEntity.h"
#include "online/WONAPI/DirRequestOp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WONAPI {

class GetDirOp : public DirRequestOp {
public:
    static constexpr uint32_t kDefaultFlags = 0x6020837;
    static constexpr size_t kMaxEntities = 65536;

    explicit GetDirOp(const SmartPtr<ServerContext>& context) : DirRequestOp(context) {}

    void SetPath(const std::u16string& path) { fPath = path; }
    // Added to the flags with a bitwise or.
    void AddFlags(uint32_t flags) { fFlags |= flags; }
    // Replaces the flags.
    void SetFlags(uint32_t flags) { fFlags = flags; }
    uint32_t GetFlags() const { return fFlags; }
    void AddDataType(const std::string& type) { fDataTypes.push_back(type); }

    // The listing; read once the run ended.
    const DirEntityList& GetDirEntityList() const { return fEntities; }

    // Reads one entity-list reply (without its length prefix) into the list: the result
    // CheckResponse gives for it. A reply cut short throws ReadBufferException.
    WONStatus ReadReply(const uint8_t* data, uint32_t length);

protected:
    void RunHook() override;
    WONStatus BuildRequest() override;
    WONStatus CheckResponse() override;
    void Reset() override { fEntities.clear(); }

private:
    std::u16string fPath;
    uint32_t fFlags = kDefaultFlags;
    std::vector<std::string> fDataTypes;
    DirEntityList fEntities;
};

}  // namespace WONAPI
