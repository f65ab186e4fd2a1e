/*
 * Builds a wreck, registers it with its manager and keeps its effect where the wreck is. The
 * constructor leaves it at the origin, so Create sets id and position before AddEntity. PostUpdate
 * then places the effect at the current position, and the destructor finishes it. Parent id is the
 * one field streamed and hashed here.
 */
#include "entity/props/Corpses.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHasher.h"
#include "fx/present/FxBase.h"

#include <new>

tEntity_Corpses::tEntity_Corpses(tEntityMgr& manager)
{
    fManager = &manager;
    fEffect = manager.Effects().Corpses();
    AddProperty(kPropertyDrawn | kPropertyTargetable);
    SetUIName("KDEAD");
    SetRadius(FxScaleOf(tFxKind::kCorpses));
    SetPosition({0, 0, 0});
}

tEntity_Corpses::~tEntity_Corpses()
{
    if (fEffect != nullptr)
        fEffect->Finish();
    fEffect = nullptr;
}

tEntity_Corpses* tEntity_Corpses::Create(tEntityMgr& manager, int32_t id, const tVector3& at, const char* appearance)
{
    (void)appearance;
    auto* wreck = new (std::nothrow) tEntity_Corpses(manager);
    if (wreck == nullptr)
        return nullptr;
    wreck->fID = id;
    wreck->SetPosition(at);
    if (!manager.AddEntity(wreck)) {
        // A refused wreck still belongs to this function; deleting it also finishes the effect
        // that the constructor obtained.
        delete wreck;
        return nullptr;
    }
    return wreck;
}

void tEntity_Corpses::PostUpdate()
{
    tPhysicalEntity::PostUpdate();
    if (fEffect != nullptr)
        fEffect->Setup(fCurrPos, fCurrPos, 1.0f);
}

void tEntity_Corpses::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("EntityCorpses:", mode);
    stream.IncreaseDepth();
    StreamFieldI32(fParentID, stream, mode, "fParentID");
    stream.DecreaseDepth();
}

void tEntity_Corpses::HashState(tWorldHasher& hash, uint32_t) const
{
    hash.Add(fParentID);
}
