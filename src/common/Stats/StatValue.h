#pragma once
// A counter handle: either on a value in a statistics share (kept mapped while the
// handle lives) or on a private value of its own. Values are read and written as
// relaxed atomics, without a lock.
#include <atomic>
#include <cstdint>
#include <memory>

template <class T>
class tStatValue {
public:
    // A private value of 0.
    tStatValue() : fOwnsStorage(1), fValue(new T(0)) {}
    // On a shared value; keep holds its mapping.
    tStatValue(T* shared, std::shared_ptr<void> keep) : fOwnsStorage(0), fValue(shared), fKeep(std::move(keep)) {}

    tStatValue(const tStatValue& other)
        : fOwnsStorage(other.fOwnsStorage),
          fValue(other.fOwnsStorage != 0 ? new T(other.Get()) : other.fValue),
          fKeep(other.fKeep)
    {
    }
    tStatValue& operator=(const tStatValue& other)
    {
        if (this == &other)
            return *this;
        Free();
        fOwnsStorage = other.fOwnsStorage;
        fValue = other.fOwnsStorage != 0 ? new T(other.Get()) : other.fValue;
        fKeep = other.fKeep;
        return *this;
    }
    ~tStatValue() { Free(); }

    T Get() const { return std::atomic_ref<T>(*fValue).load(std::memory_order_relaxed); }
    void Set(T value) { std::atomic_ref<T>(*fValue).store(value, std::memory_order_relaxed); }
    void Add(T delta) { std::atomic_ref<T>(*fValue).fetch_add(delta, std::memory_order_relaxed); }
    bool IsShared() const { return fOwnsStorage == 0; }

private:
    void Free()
    {
        if (fOwnsStorage != 0)
            delete fValue;
        fValue = nullptr;
        fKeep.reset();
    }

    uint8_t fOwnsStorage;
    T* fValue;
    std::shared_ptr<void> fKeep;
};
