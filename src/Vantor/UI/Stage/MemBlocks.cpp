/*
 * Hands out locked global memory blocks as plain pointers and remembers the handle behind each
 * one, since freeing needs the handle while callers hold just the address. One mutex guards the
 * shared table; the platform calls are made outside it.
 */
#include "Vantor/UI/Stage/MemBlocks.h"

#include "platform/GlobalMemory.h"

#include <mutex>
#include <unordered_map>

namespace {

struct tBlockTable {
    std::mutex fLock;
    std::unordered_map<void*, nPlatform::tGlobalHandle> fBlocks;
};

// Never destroyed: static objects made before the table's first use (the program's
// stages) free their blocks from their destructors, after a static table would be gone.
tBlockTable& Table()
{
    static tBlockTable* table = new tBlockTable;
    return *table;
}

}  // namespace

void* MemAlloc(bool zeroFill, size_t size)
{
    nPlatform::tGlobalHandle block = nPlatform::GlobalAllocMovable(size, zeroFill);
    if (block == nullptr)
        return nullptr;
    void* data = nPlatform::GlobalLockBlock(block);
    if (data == nullptr) {
        // A block that cannot be locked has no address to give out, so it is freed here.
        nPlatform::GlobalFreeBlock(block);
        return nullptr;
    }
    tBlockTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.fLock);
    table.fBlocks[data] = block;
    return data;
}

bool MemFree(void* data)
{
    nPlatform::tGlobalHandle block = nullptr;
    {
        tBlockTable& table = Table();
        const std::lock_guard<std::mutex> hold(table.fLock);
        const auto at = table.fBlocks.find(data);
        if (at == table.fBlocks.end())
            return false;
        block = at->second;
        // The entry goes before the block is freed: once freed, the address may be handed out
        // again by another thread's MemAlloc, whose new entry a later erase would remove.
        table.fBlocks.erase(at);
    }
    nPlatform::GlobalUnlockBlock(block);
    return nPlatform::GlobalFreeBlock(block);
}

size_t MemBlocksInUse()
{
    tBlockTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.fLock);
    return table.fBlocks.size();
}
