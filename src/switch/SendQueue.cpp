/*
 * Moves bytes from appending threads to one writer through two block lists: appends fill the
 * shared one, and the writer swaps it for its own when that has run empty. Bytes count as queued
 * until they are consumed, not merely taken.
 */
#include "switch/SendQueue.h"

#include <algorithm>
#include <utility>

namespace nSwitch {

bool tSendQueue::Append(const uint8_t* data, size_t count, bool& wasEmpty)
{
    std::scoped_lock lock(fLock);
    wasEmpty = fBytes == 0;
    // Compares with the room left, so that no sum can overflow: at a bound of 100 with 60 queued,
    // 41 is refused and 40 fits.
    if (count > fMaxBytes - std::min(fBytes, fMaxBytes))
        return false;
    fBytes += count;
    while (count > 0) {
        if (fPending.empty() || fPending.back().size() == kBlockBytes) {
            if (fSpare.empty()) {
                fPending.emplace_back();
                fPending.back().reserve(kBlockBytes);
            } else {
                fPending.push_back(std::move(fSpare.back()));
                fSpare.pop_back();
            }
        }
        tBlock& block = fPending.back();
        const size_t taken = std::min(count, kBlockBytes - block.size());
        block.insert(block.end(), data, data + taken);
        data += taken;
        count -= taken;
    }
    return true;
}

std::span<const uint8_t> tSendQueue::Front()
{
    if (fWriting.empty()) {
        std::scoped_lock lock(fLock);
        fWriting.swap(fPending);
        fWriteAt = 0;
    }
    if (fWriting.empty())
        return {};
    const tBlock& block = fWriting.front();
    return {block.data() + fWriteAt, block.size() - fWriteAt};
}

void tSendQueue::Consume(size_t count)
{
    if (count == 0 || fWriting.empty())
        return;
    fWriteAt += count;
    const bool blockDone = fWriteAt >= fWriting.front().size();
    // Declared before the lock, so a block beyond the spare limit is freed after unlocking.
    // Clearing keeps the capacity for reuse.
    tBlock done;
    if (blockDone) {
        done = std::move(fWriting.front());
        fWriting.pop_front();
        fWriteAt = 0;
        done.clear();
    }
    std::scoped_lock lock(fLock);
    fBytes -= std::min(count, fBytes);
    if (blockDone && fSpare.size() < kSpareBlocks)
        fSpare.push_back(std::move(done));
}

size_t tSendQueue::Size() const
{
    std::scoped_lock lock(fLock);
    return fBytes;
}

}  // namespace nSwitch
