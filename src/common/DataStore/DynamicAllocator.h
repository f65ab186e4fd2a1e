#pragma once
// Objects made from a stored or received class identity. Each class with an
// allocator has one static tClassAllocator, which registers at start-up; the first
// lookup numbers the classes by the byte order of their class key texts, so every
// process of the same build gives a class the same allocator id.
#include "common/DataStore/ClassKey.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

class tAllocatedClass {
public:
    tAllocatedClass() = default;
    tAllocatedClass(const tAllocatedClass&) = default;
    tAllocatedClass& operator=(const tAllocatedClass&) = default;
    virtual ~tAllocatedClass();

    virtual int32_t GetAllocatorID() const { return fAllocatorID; }
    // True when the given class is the object's own.
    virtual bool IsOfType(const nDataStore::tClassKey* type) const { return type == &ClassKey(); }
    // Declared by QV_CLASS_KEY.
    virtual const nDataStore::tClassKey& ClassKey() const = 0;

    void SetAllocatorID(int32_t id) { fAllocatorID = id; }

private:
    int32_t fAllocatorID = -1;
};

class tAllocator {
public:
    virtual tAllocatedClass* Create() = 0;
    virtual ~tAllocator();
    virtual void SetID(int32_t id) = 0;
};

class tDynamicAllocator {
public:
    static constexpr int32_t kInvalidAllocatorID = -1;

    static tDynamicAllocator* Instance();

    tDynamicAllocator();
    ~tDynamicAllocator();

    // Ignored once the registry is finalised.
    void Register(const nDataStore::tClassKey* type, tAllocator* allocator);

    // The first lookup of any kind finalises the registry and hands out the ids.
    int32_t FindIndex(const nDataStore::tClassKey* type);
    int32_t FindIndexByName(std::string_view keyText);
    const nDataStore::tClassKey* GetType(int32_t id);
    tAllocatedClass* Create(int32_t id);
    tAllocatedClass* CreateByType(const nDataStore::tClassKey* type);

    tDynamicAllocator(const tDynamicAllocator&) = delete;
    tDynamicAllocator& operator=(const tDynamicAllocator&) = delete;

private:
    struct tEntry {
        const nDataStore::tClassKey* fType;
        tAllocator* fAllocator;
    };

    void FinaliseLocked();
    tEntry EntryAt(int32_t id);

    std::mutex fMutex;
    uint8_t fFinalised = 0;
    std::vector<tEntry> fEntries;
};

template <class T>
class tClassAllocator : public tAllocator {
public:
    tClassAllocator() { tDynamicAllocator::Instance()->Register(&T::StaticClassKey(), this); }

    tAllocatedClass* Create() override
    {
        T* object = new T;
        object->SetAllocatorID(sID);
        return object;
    }

    void SetID(int32_t id) override { sID = id; }

    // The class-wide allocator id, -1 until the registry is finalised.
    static int32_t ClassID() { return sID; }

private:
    inline static int32_t sID = -1;
};
