#pragma once
// An entity's controller (a ship's helm controller), owned by the entity, and the
// self-registering creators that make controllers by kind name. The controllers
// themselves belong to the helm code; the entity only updates and deletes them.
#include <cstdint>

class tEntity;
class tEntityControlShip;

class tEntityControl {
public:
    tEntityControl() = default;
    tEntityControl(const tEntityControl&) = delete;
    tEntityControl& operator=(const tEntityControl&) = delete;
    virtual ~tEntityControl() = default;

    // Once per simulation step, in the entity's post-update pass after its traits.
    virtual void Update() {}
    // The controller as a ship's helm (itself for the helm and every class derived from
    // it, null for any other): what a dynamic_cast would answer, by one virtual call.
    virtual tEntityControlShip* AsShipHelm() { return nullptr; }
};

class tControlMgr {
public:
    class tEntityControlCreator {
    public:
        tEntityControlCreator();
        tEntityControlCreator(const tEntityControlCreator&) = delete;
        tEntityControlCreator& operator=(const tEntityControlCreator&) = delete;
        virtual ~tEntityControlCreator();

        virtual tEntityControl* Create(tEntity* entity) = 0;
        virtual const char* GetName() const = 0;

        tEntityControlCreator* fNextCreator = nullptr;
    };

    // The controller made by the first creator whose name equals name without regard
    // to case; null when none matches.
    static tEntityControl* Create(tEntity* entity, const char* name);
    // Whether a creator of that name (without regard to case) is registered.
    static bool HasCreator(const char* name);
};

// tControlMgr::HasCreator for callers that include no entity header (the program's test).
bool ControlCreatorRegistered(const char* name);
