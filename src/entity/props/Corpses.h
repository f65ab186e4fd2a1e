#pragma once
// tEntity_Corpses: a ship wreck placed in the battle, named "KDEAD", which carries the
// wreck effect and the id of a parent entity, stays where it was placed and can be shot
// to pieces like any body. Its size is game state: the wreck effect kind's constant (25)
// on every machine, whether or not this one made the effect. Only the machine that
// controls it ends it for everyone: a destroy elsewhere only ends the local copy and
// sends nothing; the controller's kill message (id 20, no body) ends the others.
#include "entity/core/PhysicalEntity.h"

#include <cstdint>

class tEntityMgr;
class tFx_Base;

class tEntity_Corpses : public tPhysicalEntity {
public:
    static constexpr int32_t kClassType = 20;

    // Makes its effect (null where this machine makes none); at the origin.
    explicit tEntity_Corpses(tEntityMgr& manager);
    ~tEntity_Corpses() override;

    // A wreck with the id at the position, registered; null (nothing made) when it
    // cannot be registered. The wreck has no appearance of its own: the text is unused.
    static tEntity_Corpses* Create(tEntityMgr& manager, int32_t id, const tVector3& at, const char* appearance);

    int32_t GetClassType() const override { return kClassType; }
    void PostUpdate() override;
    // Only the "EntityCorpses:" block.
    void Stream(tFieldStream& stream, uint32_t mode) override;
    void HashState(tWorldHasher& hash, uint32_t parts) const override;

    void SetParentID(int32_t id) { fParentID = id; }
    int32_t GetParentID() const { return fParentID; }
    tFx_Base* GetEffect() const { return fEffect; }

private:
    tFx_Base* fEffect = nullptr;
    int32_t fParentID = -1;
};
