#pragma once
// A table of up to kMax entries that only grows: entries are made in chunks of kChunk
// and never move, so any thread may look one up with two atomic loads and no lock
// while one thread at a time (the caller's lock) appends. Lookups by many threads at
// once then share no written cache line.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace nSwitch {

template <class T, size_t kMax, size_t kChunk = 256>
class tGrowOnlyTable {
public:
    tGrowOnlyTable() = default;
    ~tGrowOnlyTable()
    {
        for (std::atomic<tChunk*>& chunk : fChunks)
            delete chunk.load(std::memory_order_relaxed);
    }
    tGrowOnlyTable(const tGrowOnlyTable&) = delete;
    tGrowOnlyTable& operator=(const tGrowOnlyTable&) = delete;

    size_t Size() const { return fSize.load(std::memory_order_acquire); }
    // The entry at the index, null at or beyond Size.
    T* At(size_t index) const
    {
        if (index >= Size())
            return nullptr;
        return fChunks[index / kChunk].load(std::memory_order_acquire)->fEntries[index % kChunk].get();
    }
    // Appends an entry made of the arguments; null when the table is full. Callers
    // append one at a time.
    template <class... tArgs>
    T* Append(tArgs&&... args)
    {
        const size_t index = fSize.load(std::memory_order_relaxed);
        if (index >= kMax)
            return nullptr;
        std::atomic<tChunk*>& chunk = fChunks[index / kChunk];
        if (chunk.load(std::memory_order_relaxed) == nullptr)
            chunk.store(new tChunk, std::memory_order_release);
        std::unique_ptr<T>& entry = chunk.load(std::memory_order_relaxed)->fEntries[index % kChunk];
        entry = std::make_unique<T>(std::forward<tArgs>(args)...);
        fSize.store(index + 1, std::memory_order_release);
        return entry.get();
    }

private:
    struct tChunk {
        std::array<std::unique_ptr<T>, kChunk> fEntries;
    };

    std::array<std::atomic<tChunk*>, (kMax + kChunk - 1) / kChunk> fChunks{};
    std::atomic<size_t> fSize{0};
};

}  // namespace nSwitch
