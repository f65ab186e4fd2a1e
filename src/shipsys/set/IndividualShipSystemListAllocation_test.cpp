// The energy passes run for every system of every ship each step, watched by the
// panels: they must not touch the heap. This program's operator new counts while asked.
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/testing/ListTestSystems.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Counting is off outside the measured steps, since the test program itself allocates. The flag
// and the counter are atomic because operator new can be called from several threads at once.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may answer null for a size of 0, which the next check would take for a failure, so a
    // request for nothing asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at an alignment of 16 become (20 + 15) / 16 * 16 = 32.
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

// Out of line, so that the compiler sees no malloc behind a new it pairs with a delete.
[[gnu::noinline]] void Release(void* block)
{
    std::free(block);
}

}  // namespace

// The plain, array, nothrow and aligned forms all end in the two counting helpers, so a pass
// cannot get round the count by using another form of new.
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form must not let an exception out: the bad_alloc thrown by Allocate becomes a
    // null result. The array form below relies on this.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
// Blocks of malloc and of aligned_alloc both go back through free, so every form of delete can
// share Release, whatever size or alignment it is handed.
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}

namespace {

using nShipSysTest::tListTestSystem;

// Counts the notifications of a change, which shows that the statistics really moved and reached
// their observers during the counted steps.
class tCountingObserver : public tNotifiee {
public:
    void mOnNotify(int32_t code) override
    {
        if (code == tNotifier::kChanged)
            ++fChanges;
    }
    long fChanges = 0;
};

class IndividualShipSystemListAllocation : public testing::TestWithParam<int> {};

TEST_P(IndividualShipSystemListAllocation, EnergyPassesAllocateNothing)
{
    const int observersEach = GetParam();
    // Declared before the list, so that the list unlinks them before they go.
    std::vector<std::unique_ptr<tListTestSystem>> systems;
    tIndividualShipSystemList list;
    const int32_t kinds[] = {kKindDis1, kKindQv1, kKindQv2, kKindSensorGroup, kKindTractors, kKindBattery, kKindDroA};
    // Seven kinds and priorities run against five power groups: system 9 gets priority 10 + 2 * 10
    // = 30, the kind kKindQv2 and group 1 + 4 = 5. Since 7 and 5 share no factor, the 70 systems
    // hold each pairing of kind and group twice.
    for (int32_t i = 0; i < 70; ++i) {
        systems.push_back(std::make_unique<tListTestSystem>(10 + i % 7 * 10, kinds[i % 7], 0.25f));
        systems.back()->fTakes = 0.1f;
        systems.back()->SetHoldingRate(0.05f);
        systems.back()->SetPowerGroup(static_cast<uint8_t>(1 + i % 5));
        ASSERT_TRUE(list.InsertByPriority(systems.back().get()));
    }
    // The 70 systems ask for 70 * 0.25 = 17.5 a step, so the totals need a range well above that
    // to keep moving.
    list.SetEnergyScale(1000);
    tMinMaxFloat* statistics[] = {&list.TotalUsed(),        &list.TotalAsked(),   &list.SensorGroupUsed(),
                                  &list.SensorGroupAsked(), &list.TractorUsed(),  &list.TractorAsked(),
                                  &list.WeaponsUsed(),      &list.WeaponsAsked(), &list.OtherUsed(),
                                  &list.OtherAsked()};
    std::vector<std::unique_ptr<tCountingObserver>> observers;
    for (tMinMaxFloat* statistic : statistics) {
        for (int i = 0; i < observersEach; ++i) {
            observers.push_back(std::make_unique<tCountingObserver>());
            statistic->mAttach(observers.back().get());
        }
    }

    float reserve = 50.0f;
    // The members' places are taken once, at the first step after the list changed.
    list.PrefetchMembers();
    // Counting starts only now, because building the systems, the observers and the list of places
    // does allocate.
    gAllocations = 0;
    gCounting = true;
    for (int step = 0; step < 4; ++step) {
        list.PrefetchMembers();
        float available = list.PayHoldingCosts(20.0f, &reserve, 0.03125f);
        // Groups 1 to 5 together cover every system once, so each step serves and updates all 70.
        for (int32_t group = 1; group <= 5; ++group)
            available = list.AllocateEnergy(available, &reserve, 0.03125f, group);
    }
    // Counting stops before the checks, since the test framework may allocate on its own.
    gCounting = false;

    EXPECT_EQ(gAllocations.load(), 0);
    for (const auto& observer : observers)
        EXPECT_GT(observer->fChanges, 0);
    // Four steps with one allocation pass over each group make four updates; the holding pass adds
    // none.
    for (const auto& system : systems)
        EXPECT_EQ(system->fUpdates, 4);
}

// Unwatched, and watched as the panels do, by three observers on each statistic.
INSTANTIATE_TEST_SUITE_P(Table, IndividualShipSystemListAllocation, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ObserversEach";
                         });

}  // namespace
