#pragma once
// An owning holder whose pointer is used under the holder's lock, and the guard that
// keeps that lock for its lifetime.
#include "common/Thread/Optex.h"
#include "common/Thread/ThreadState.h"

template <class T>
class tLockedPtr;

template <class T>
class tLockedPtrGuard {
public:
    ~tLockedPtrGuard() { Unlock(); }

    // Leaves the holder's lock; a second call does nothing.
    void Unlock()
    {
        tOptexLock lock(&fLock);
        if (fHolder != nullptr) {
            tLockedPtr<T>* holder = fHolder;
            fHolder = nullptr;
            fObject = nullptr;
            holder->fLock.Leave();
        }
    }

    // The object while the guard holds the lock; null once released or when empty.
    T* Get() const { return fObject; }
    T* operator->() const { return fObject; }
    T& operator*() const { return *fObject; }

    tLockedPtrGuard(const tLockedPtrGuard&) = delete;
    tLockedPtrGuard& operator=(const tLockedPtrGuard&) = delete;

private:
    friend class tLockedPtr<T>;
    tLockedPtrGuard(T* object, tLockedPtr<T>* holder)
        : fLock(tThreadState::Instance()->GetValue()),
          fObject(object),
          fHolder(holder)
    {
    }

    tOptex fLock;
    T* fObject;
    // Set while the guard holds the holder's lock (also when the holder is empty).
    tLockedPtr<T>* fHolder;
};

template <class T>
class tLockedPtr {
public:
    tLockedPtr() : fLock(tThreadState::Instance()->GetValue()) {}
    explicit tLockedPtr(T* object) : fObject(object), fLock(tThreadState::Instance()->GetValue()) {}
    ~tLockedPtr() { Reset(); }

    // Enters the lock; it stays held until the guard releases it.
    tLockedPtrGuard<T> LockAndGetPointer()
    {
        fLock.Enter();
        return tLockedPtrGuard<T>(fObject, this);
    }

    T* LockedGetValue()
    {
        tOptexLock lock(&fLock);
        return fObject;
    }

    bool IsSet()
    {
        tOptexLock lock(&fLock);
        return fObject != nullptr;
    }

    // Deletes the held object under the lock; holds nothing.
    void Reset()
    {
        tOptexLock lock(&fLock);
        delete fObject;
        fObject = nullptr;
    }

    // Deletes the held object under the lock, then holds the new one (owned from now
    // on). Given the object it holds already, it keeps it.
    void Reset(T* object)
    {
        tOptexLock lock(&fLock);
        if (object == fObject)
            return;
        delete fObject;
        fObject = object;
    }

    void Clear() { Reset(); }

    tLockedPtr(const tLockedPtr&) = delete;
    tLockedPtr& operator=(const tLockedPtr&) = delete;

private:
    friend class tLockedPtrGuard<T>;
    T* fObject = nullptr;
    tOptex fLock;
};
