/*
 * Keeps the registry that maps class keys to allocators and makes objects by id, type or key text.
 * Register fills a sorted list until the first lookup, which freezes it and gives each allocator
 * its index as id. Lookups and creation then go by that index, so allocators must register before
 * anything looks a class up. One mutex guards the list and the frozen flag.
 */
#include "common/DataStore/DynamicAllocator.h"

#include "common/DataStore/CleanupGlobalPointer.h"
#include "common/InitPriority.h"

#include <algorithm>
#include <string_view>

namespace {

constinit tGlobalPointer<tDynamicAllocator> gDynamicAllocator;
// Refers to the pointer itself, so at exit it deletes whichever instance exists then, or nothing
// if none was made.
tCleanupGlobalPointer<tDynamicAllocator> gDynamicAllocatorCleanup
    __attribute__((init_priority(kInitPriorityLog))) (gDynamicAllocator);

}  // namespace

tAllocatedClass::~tAllocatedClass() = default;

tAllocator::~tAllocator() = default;

tDynamicAllocator* tDynamicAllocator::Instance()
{
    return gDynamicAllocator.Get();
}

tDynamicAllocator::tDynamicAllocator() = default;

tDynamicAllocator::~tDynamicAllocator() = default;

void tDynamicAllocator::Register(const nDataStore::tClassKey* type, tAllocator* allocator)
{
    std::lock_guard<std::mutex> guard(fMutex);
    // A late entry would shift the indices already handed out as ids.
    if (fFinalised != 0)
        return;
    fEntries.push_back({type, allocator});
    // Byte order of the key texts; an entry without a type sorts last.
    std::stable_sort(fEntries.begin(), fEntries.end(), [](const tEntry& a, const tEntry& b) {
        if (a.fType == nullptr || b.fType == nullptr)
            return a.fType != nullptr && b.fType == nullptr;
        // Compares the characters, not the addresses, which could differ between runs: ".?AUtB@@"
        // sorts before ".?AVtA@@" because 'U' is less than 'V'.
        return std::string_view(a.fType->KeyText()) < std::string_view(b.fType->KeyText());
    });
}

// The caller holds fMutex. Positions in the sorted list become the ids, and entries without an
// allocator still use up a number.
void tDynamicAllocator::FinaliseLocked()
{
    if (fFinalised != 0)
        return;
    fFinalised = 1;
    for (std::size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].fAllocator != nullptr)
            fEntries[i].fAllocator->SetID(static_cast<int32_t>(i));
}

int32_t tDynamicAllocator::FindIndex(const nDataStore::tClassKey* type)
{
    std::lock_guard<std::mutex> guard(fMutex);
    FinaliseLocked();
    // A null type is never found, even when an entry was registered without one.
    for (std::size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].fType == type && type != nullptr)
            return static_cast<int32_t>(i);
    return kInvalidAllocatorID;
}

int32_t tDynamicAllocator::FindIndexByName(std::string_view keyText)
{
    std::lock_guard<std::mutex> guard(fMutex);
    FinaliseLocked();
    for (std::size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].fType != nullptr && keyText == fEntries[i].fType->KeyText())
            return static_cast<int32_t>(i);
    return kInvalidAllocatorID;
}

const nDataStore::tClassKey* tDynamicAllocator::GetType(int32_t id)
{
    return EntryAt(id).fType;
}

// Returns a copy, so the caller can use the entry after the lock is released; an id out of range
// gives two nulls.
tDynamicAllocator::tEntry tDynamicAllocator::EntryAt(int32_t id)
{
    std::lock_guard<std::mutex> guard(fMutex);
    FinaliseLocked();
    if (id < 0 || static_cast<std::size_t>(id) >= fEntries.size())
        return {nullptr, nullptr};
    return fEntries[static_cast<std::size_t>(id)];
}

tAllocatedClass* tDynamicAllocator::Create(int32_t id)
{
    tAllocator* allocator = EntryAt(id).fAllocator;
    if (allocator == nullptr)
        return nullptr;
    // Runs without the lock, so a constructor may itself use the registry; the mutex is not
    // recursive.
    tAllocatedClass* object = allocator->Create();
    if (object != nullptr)
        object->SetAllocatorID(id);
    return object;
}

tAllocatedClass* tDynamicAllocator::CreateByType(const nDataStore::tClassKey* type)
{
    // An unknown type becomes -1, which EntryAt turns into a null allocator, so the result is
    // null.
    return Create(FindIndex(type));
}
