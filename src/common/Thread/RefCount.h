#pragma once
// Intrusive, thread-safe reference count. Whoever sees Release return true deletes
// the object. tRefPtr is the handle that does so: each handle holds one reference,
// a copy adds one, resetting or destroying a handle releases its reference and deletes
// the object (through its virtual destructor) at the last release. A handle may be empty.
#include <atomic>
#include <cstdint>
#include <utility>

class tRefCount {
public:
    tRefCount() = default;
    virtual ~tRefCount() = default;

    void AddRef() { fCount.fetch_add(1, std::memory_order_relaxed); }
    // True when the count dropped below 1.
    bool Release() { return fCount.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1; }
    int32_t GetCount() const { return fCount.load(std::memory_order_relaxed); }

    tRefCount(const tRefCount&) = delete;
    tRefCount& operator=(const tRefCount&) = delete;

private:
    std::atomic<int32_t> fCount{0};
};

template <class T>
class tRefPtr {
public:
    tRefPtr() = default;
    // Takes a reference to the object (none when it is null).
    explicit tRefPtr(T* object) : fObject(object) { Acquire(); }
    tRefPtr(const tRefPtr& other) : fObject(other.fObject) { Acquire(); }
    tRefPtr(tRefPtr&& other) noexcept : fObject(std::exchange(other.fObject, nullptr)) {}
    template <class U>
    tRefPtr(const tRefPtr<U>& other) : fObject(other.Get())
    {
        Acquire();
    }
    ~tRefPtr() { Reset(); }

    tRefPtr& operator=(const tRefPtr& other)
    {
        // The new reference first: assigning a handle to the same object keeps it alive.
        tRefPtr copy(other);
        Swap(copy);
        return *this;
    }
    tRefPtr& operator=(tRefPtr&& other) noexcept
    {
        tRefPtr taken(std::move(other));
        Swap(taken);
        return *this;
    }

    // Releases the held object, then holds the given one (with a reference of its own).
    void Reset(T* object = nullptr)
    {
        if (object != nullptr)
            object->AddRef();
        T* old = std::exchange(fObject, object);
        if (old != nullptr && old->Release())
            delete old;
    }

    void Swap(tRefPtr& other) noexcept { std::swap(fObject, other.fObject); }

    T* Get() const { return fObject; }
    T* operator->() const { return fObject; }
    T& operator*() const { return *fObject; }
    bool IsValid() const { return fObject != nullptr; }
    explicit operator bool() const { return fObject != nullptr; }

    friend bool operator==(const tRefPtr& left, const tRefPtr& right) { return left.fObject == right.fObject; }

private:
    void Acquire()
    {
        if (fObject != nullptr)
            fObject->AddRef();
    }

    T* fObject = nullptr;
};
