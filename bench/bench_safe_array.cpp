// tSafeArray against a std::vector with a free-index list doing the same work: 100 000
// operations in rounds of 1 000 adds, 1 000 gets and 1 000 removes (every other object,
// so freed slots are reused), back to back in the same run. The counter is ours over
// the baseline.
#include "Ratio.h"
#include "Vantor/Base/List/IndexedArray.h"
#include "Vantor/Base/Memory/MemoryPart.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPerRound = 1000;
constexpr int kRounds = 34;  // 34 x (1000 + 1000 + 1000) ~ 100 000 operations

struct tItem {
    int32_t fValue = 0;
};

// What a plain program would write: slots with a check number, a stack of free slots.
class tVectorArray {
public:
    uint32_t mAdd(tItem* item)
    {
        uint32_t index;
        if (!fFree.empty()) {
            index = fFree.back();
            fFree.pop_back();
        } else {
            index = static_cast<uint32_t>(fSlots.size());
            fSlots.push_back({});
        }
        tSlot& slot = fSlots[index];
        slot.fItem = item;
        slot.fCheck = static_cast<uint16_t>(slot.fCheck + 1 == 0 ? 1 : slot.fCheck + 1);
        return static_cast<uint32_t>(slot.fCheck) << 16 | index;
    }
    tItem* mGet(uint32_t handle) const
    {
        const uint32_t index = handle & 0xFFFFu;
        if (index >= fSlots.size() || fSlots[index].fCheck != handle >> 16)
            return nullptr;
        return fSlots[index].fItem;
    }
    void mRemove(uint32_t handle)
    {
        tItem* item = mGet(handle);
        if (item == nullptr)
            return;
        fSlots[handle & 0xFFFFu].fItem = nullptr;
        fFree.push_back(handle & 0xFFFFu);
        delete item;
    }
    void mClear()
    {
        for (tSlot& slot : fSlots)
            delete slot.fItem;
        fSlots.clear();
        fFree.clear();
    }

private:
    struct tSlot {
        tItem* fItem = nullptr;
        uint16_t fCheck = 0;
    };
    std::vector<tSlot> fSlots;
    std::vector<uint32_t> fFree;
};

template <class tArray>
int64_t Work(tArray& array, std::vector<uint32_t>& handles)
{
    int64_t sum = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i)
            handles.push_back(array.mAdd(new tItem{i}));
        for (uint32_t handle : handles)
            if (tItem* item = array.mGet(handle))
                sum += item->fValue;
        // Remove every other live object; the rest stay for the next round.
        size_t kept = 0;
        for (size_t at = 0; at < handles.size(); ++at) {
            if (at % 2 == 0)
                array.mRemove(handles[at]);
            else
                handles[kept++] = handles[at];
        }
        handles.resize(kept);
    }
    for (uint32_t handle : handles)
        array.mRemove(handle);
    handles.clear();
    return sum;
}

void BM_SafeArrayAgainstVector(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    std::vector<uint32_t> handles;
    handles.reserve(2 * kPerRound);
    nBench::Ratio(
        state,
        [&] {
            tSafeArray<tItem> array;
            benchmark::DoNotOptimize(Work(array, handles));
        },
        [&] {
            tVectorArray array;
            benchmark::DoNotOptimize(Work(array, handles));
            array.mClear();
        },
        "safe_array_over_vector");
    state.SetItemsProcessed(state.iterations() * kRounds * 3 * kPerRound);
}
BENCHMARK(BM_SafeArrayAgainstVector)->Unit(benchmark::kMicrosecond);

}  // namespace
