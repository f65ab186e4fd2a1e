#pragma once
// Environmental traits: small objects on an entity's trait list that add behaviour and
// drawing of their own (arcs, plasma vents, explosion flashes, the monster's mouth; the
// AI's per-entity record is one too). A trait belongs to at most one entity; the entity
// links it (AddTrait, RemoveTrait, Entity.h) and deletes it with itself when
// DeleteWithOwner answers true. A finished trait removes itself from its owner in its
// own Update and deletes itself; nothing may touch it after that Update returns.
//
// Traits are made by name through self-registering creators: a static creator object
// pushes itself at the head of the global list when constructed and leaves it when
// destroyed (static objects go in reverse order, so each is at the head by then).
#include <cstdint>

class tEntity;
class tMatrix4;
class tView3D;

// A placement supplier of a trait (kTraitMatrixSource): the matrix for its context, or
// null when there is none now.
using tTraitMatrixSource = const tMatrix4* (*)(void* context);

class tETrait {
public:
    // Codes of HandleMessage.
    static constexpr uint32_t kTraitSetup = 1;            // a, b: the trait's own set-up data
    static constexpr uint32_t kTraitMayJoin = 2;          // a: the newcomer; an answer 0 refuses it
    static constexpr uint32_t kTraitMatrixSource = 4096;  // a: points to a tTraitMatrixSource, b: its argument

    tETrait() = default;
    tETrait(const tETrait&) = delete;
    tETrait& operator=(const tETrait&) = delete;
    virtual ~tETrait() = default;

    virtual bool DeleteWithOwner() { return true; }
    virtual void Draw(tView3D* view) { (void)view; }
    // Once per simulation step, after every entity has moved.
    virtual void Update() {}
    virtual bool QueryFlag() { return false; }
    virtual uint32_t HandleMessage(uint32_t code, void* a, void* b)
    {
        (void)code, (void)a, (void)b;
        return 1;
    }
    virtual const char* GetName() const = 0;
    virtual void SetOwner(tEntity* owner) { fOwner = owner; }
    virtual tEntity* GetOwner() const { return fOwner; }

    tETrait* fNext = nullptr;
    tETrait* fPrev = nullptr;
    tEntity* fOwner = nullptr;
};

class tETrait_Creator {
public:
    tETrait_Creator();
    tETrait_Creator(const tETrait_Creator&) = delete;
    tETrait_Creator& operator=(const tETrait_Creator&) = delete;
    virtual ~tETrait_Creator();

    // A new trait of the creator's class, or null.
    virtual tETrait* Create() = 0;
    virtual const char* GetName() const = 0;

    // A new trait of the class whose creator's name equals name without regard to
    // case; null when none matches or creation fails.
    static tETrait* Create(const char* name);
    // The creator answering to name, or null.
    static tETrait_Creator* Find(const char* name);

    tETrait_Creator* fNextCreator = nullptr;
};

// A creator for trait class T with name kName: one static instance registers it.
template <class T>
class tETrait_CreatorOf final : public tETrait_Creator {
public:
    explicit tETrait_CreatorOf(const char* name) : fName(name) {}
    tETrait* Create() override { return new T(); }
    const char* GetName() const override { return fName; }

private:
    const char* fName;
};
