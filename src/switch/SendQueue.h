#pragma once
// The bytes a link still has to write, in blocks of kBlockBytes: any thread appends,
// one writer at a time takes them from the front. Appending copies each byte once and
// never moves what is queued, and the writer holds the lock only to take the blocks
// that wait or to hand back one it wrote, never while it writes; written blocks are
// kept for reuse (up to kSpareBlocks), so a busy link allocates nothing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace nSwitch {

class tSendQueue {
public:
    static constexpr size_t kBlockBytes = 64u * 1024;
    static constexpr size_t kSpareBlocks = 16;

    explicit tSendQueue(size_t maxBytes) : fMaxBytes(maxBytes) {}

    // Appends all bytes, or none when the queue would then hold more than its bound
    // (false). wasEmpty tells whether nothing waited before.
    bool Append(const uint8_t* data, size_t count, bool& wasEmpty);
    // Writer side: the next bytes to write, empty when nothing waits.
    std::span<const uint8_t> Front();
    // Writer side: count bytes of Front were written.
    void Consume(size_t count);
    // Bytes appended and not yet consumed.
    size_t Size() const;

private:
    using tBlock = std::vector<uint8_t>;

    size_t fMaxBytes;
    mutable std::mutex fLock;  // fPending, fSpare, fBytes
    std::deque<tBlock> fPending;
    std::vector<tBlock> fSpare;
    size_t fBytes = 0;

    std::deque<tBlock> fWriting;  // the writer's own
    size_t fWriteAt = 0;          // into fWriting.front()
};

}  // namespace nSwitch
