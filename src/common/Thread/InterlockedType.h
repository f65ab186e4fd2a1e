/*
 * Each Get or Set copies the value while holding the lock, so no reference to it gets out. A Get
 * followed by a Set is two holds, and another thread's write can fall between them.
 */
#pragma once
// A value read and written only under its own counted lock.
#include "common/Thread/CountedOptex.h"

template <class T>
class tInterlockedType {
public:
    explicit tInterlockedType(const T& value) : fValue(value) {}
    virtual ~tInterlockedType() = default;

    T Get() const
    {
        tCountedOptexLock lock(&fLock);
        return fValue;
    }

    void Set(const T& value)
    {
        tCountedOptexLock lock(&fLock);
        fValue = value;
    }

    tInterlockedType(const tInterlockedType&) = delete;
    tInterlockedType& operator=(const tInterlockedType&) = delete;

private:
    // Mutable so that the const Get can take it.
    mutable tCountedOptex fLock;
    T fValue;
};

template <class T>
class tInterlockedScalar : public tInterlockedType<T> {
public:
    explicit tInterlockedScalar(const T& value) : tInterlockedType<T>(value) {}
};
