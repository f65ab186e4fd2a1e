#pragma once
// A singleton's global pointer, made on first use, and the static holder that deletes
// the singleton at exit. The pointer is constant-initialised (null, with its lock), so
// Get works before any dynamic initialisation and the holder may be made after the
// singleton itself: the holder's init priority orders the singleton's destruction.
#include <mutex>

template <class T>
class tCleanupGlobalPointer;

template <class T>
class tGlobalPointer {
public:
    constexpr tGlobalPointer() = default;

    T* Get()
    {
        std::lock_guard<std::mutex> guard(fLock);
        if (fPointer == nullptr)
            fPointer = new T();
        return fPointer;
    }

    // Deletes the singleton; the next Get makes a new one.
    void Reset()
    {
        std::lock_guard<std::mutex> guard(fLock);
        delete fPointer;
        fPointer = nullptr;
    }

    tGlobalPointer(const tGlobalPointer&) = delete;
    tGlobalPointer& operator=(const tGlobalPointer&) = delete;

private:
    friend class tCleanupGlobalPointer<T>;

    T* fPointer = nullptr;
    std::mutex fLock;
};

template <class T>
class tCleanupGlobalPointer {
public:
    explicit tCleanupGlobalPointer(tGlobalPointer<T>& pointer) : fPointer(pointer.fPointer) {}
    // Without the lock, the pointer still set while the singleton is destroyed: work
    // its destructor waits for may still reach it through Get.
    ~tCleanupGlobalPointer()
    {
        delete fPointer;
        fPointer = nullptr;
    }

    tCleanupGlobalPointer(const tCleanupGlobalPointer&) = delete;
    tCleanupGlobalPointer& operator=(const tCleanupGlobalPointer&) = delete;

private:
    T*& fPointer;
};
