/*
 * Keeps an entity's basic state in step with whatever tracks it: the spatial grid, the manager,
 * the team lists, the AI and the scripts. The setters for flags, properties and classification
 * compare old and new and report only a change that matters, while position changes end in
 * FollowInGrid. Traits hang on a doubly linked list, newest first, which PostUpdate and Draw walk.
 * The services are reached through Manager(), and the AI, teams, scripts and network queue may
 * each be null.
 */
#include "entity/core/Entity.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityControl.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/TextCase.h"

tEntity::~tEntity()
{
    // Suspends the entity first if the AI drives it; an entity that still has a captain is then
    // removed from the AI altogether.
    TakeFromAI();
    tEntityServices& services = Manager().Services();
    if (fCaptainID != -1 && services.fAI != nullptr)
        services.fAI->RemoveEntity(*this);
    if (fTeam >= 0 && fTeam < kTeamCount && services.fTeams != nullptr && services.fTeams->Exists(fTeam))
        services.fTeams->DropMember(fTeam, fID);
    delete fControl;
    fControl = nullptr;
    // The AI's record is also a trait, so it is unlinked before its deletion; otherwise the loop
    // below would meet a dead object.
    if (fAIData != nullptr) {
        RemoveTrait(fAIData);
        delete fAIData;
        fAIData = nullptr;
    }
    for (tETrait* trait = fTraits; trait != nullptr;) {
        tETrait* next = trait->fNext;
        if (trait->DeleteWithOwner())
            delete trait;
        trait = next;
    }
    fTraits = nullptr;
}

void tEntity::SetStateFlag(uint8_t flag)
{
    // Only the step between zero and nonzero counts: 0 to 1 tells the grid, 1 to 2 is merely
    // stored.
    const bool changed = (fStateFlag != 0) != (flag != 0);
    fStateFlag = flag;
    if (changed && fManager != nullptr)
        fManager->Grid().SightBlockingChanged(this);
}

void tEntity::SetProperties(uint32_t properties)
{
    // The XOR leaves the bits that differ, so changing any other property does not disturb the
    // grid.
    const bool changed = ((fProperties ^ properties) & kPropertyCollides) != 0;
    fProperties = properties;
    if (changed && fGridNodes != nullptr)
        tSpatialGrid::CollidingChanged(*this);
}

void tEntity::AddClassification(tEntityClassification bits)
{
    // Bits are only added. With 5 held, adding 4 leaves 5 and tells nobody; adding 2 gives 7 and
    // tells the manager.
    const uint32_t before = fClassification;
    fClassification |= bits;
    if (fClassification != before && fManager != nullptr)
        fManager->ClassificationChanged(this);
}

tEntityMgr& tEntity::Manager() const
{
    // An entity without a manager of its own uses the one EntityMgr() returns.
    return fManager != nullptr ? *fManager : EntityMgr();
}

void tEntity::PostUpdate()
{
    for (tETrait* trait = fTraits; trait != nullptr;) {
        // Read first: a finished trait removes and deletes itself in its Update.
        tETrait* next = trait->fNext;
        trait->Update();
        trait = next;
    }
    // The control runs after the traits and so sees what they changed in this step.
    if (fControl != nullptr)
        fControl->Update();
}

void tEntity::Draw(tView3D* view)
{
    for (tETrait* trait = fTraits; trait != nullptr;) {
        tETrait* next = trait->fNext;
        const char* name = trait->GetName();
        // The mouth is left out only when the ship has this hull and the AI does not drive it; all
        // other traits draw.
        const bool mouthOfPlayerMonster = name != nullptr && nPlatform::EqualNoCase(name, "tETrait_DoomsdayMouth") &&
                                          IsShip() && GetHullType() == kHullMDM && !IsAIControlled();
        if (!mouthOfPlayerMonster)
            trait->Draw(view);
        trait = next;
    }
}

void tEntity::HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data)
{
    if (message.mId() != tNetMsgId::kNotifyScriptEvent)
        return;
    tNetMsg_kNotifyScriptEvent body;
    // A refused body leaves the mask as it was.
    if (tNetMsg::mStreamIn(body, data.data(), data.size()) == kNetStreamRefused)
        return;
    ApplyScriptNotify(body.fMode, body.fMask);
}

void tEntity::ApplyScriptNotify(uint32_t mode, uint32_t mask)
{
    // Mode 0 adds to the mask, any other mode replaces it: with 1 held and 6 sent, mode 0 gives 7
    // and mode 1 gives 6.
    if (mode == 0)
        fScriptNotify |= mask;
    else
        fScriptNotify = mask;
}

void tEntity::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("Entity:", mode);
    stream.IncreaseDepth();
    auto classification = static_cast<int32_t>(fClassification);
    StreamFieldI32(classification, stream, mode, "fClassification");
    // The value goes through a signed copy; the manager hears of it only if the stream changed
    // that copy.
    if (static_cast<uint32_t>(classification) != fClassification) {
        fClassification = static_cast<uint32_t>(classification);
        if (fManager != nullptr)
            fManager->ClassificationChanged(this);
    }
    StreamFieldI32(fID, stream, mode, "fID");
    uint32_t properties = fProperties;
    StreamFieldU32(properties, stream, mode, "fProperties");
    // Goes through the setter, so a changed collision bit reaches the grid.
    SetProperties(properties);
    StreamFieldBool(fIsAlive, stream, mode, "fIsAlive");
    StreamFieldI32(fTargetID, stream, mode, "fTargetID");
    StreamFieldFloat(fRadius, stream, mode, "fRadius");
    StreamFieldI32(fSelectStatus, stream, mode, "fSelectStatus");
    StreamFieldI32(fTeam, stream, mode, "fTeam");
    StreamFieldVector3(&fCurrPos.fX, stream, mode, "fCurrPos");
    StreamFieldVector3(&fLastPos.fX, stream, mode, "fLastPos");
    StreamFieldVector3(&fLastMapPos.fX, stream, mode, "fLastMapPos");
    StreamFieldBool(fBelongsToHumanFleet, stream, mode, "fBelongsToHumanFleet");
    auto notify = static_cast<int32_t>(fScriptNotify);
    StreamFieldI32(notify, stream, mode, "fScriptNotify");
    fScriptNotify = static_cast<uint32_t>(notify);
    stream.DecreaseDepth();
    // The positions were streamed straight into the fields, so the grid catches up here.
    FollowInGrid();
}

void tEntity::ReleaseToAI()
{
    tEntityServices& services = Manager().Services();
    if (fAIControlled || services.fSession->FilmPlayingBack())
        return;
    if (services.fAI == nullptr)
        return;
    // TakeFromAI leaves the captain's ID in place, so an entity that was taken back resumes with
    // it; one without a captain is added anew.
    if (fCaptainID != -1)
        services.fAI->ResumeEntity(*this);
    else
        services.fAI->AddEntity(*this);
}

void tEntity::TakeFromAI()
{
    if (!fAIControlled)
        return;
    tEntityServices& services = Manager().Services();
    if (services.fAI != nullptr)
        services.fAI->SuspendEntity(*this);
    fAIControlled = false;
}

bool tEntity::AddTrait(tETrait* trait)
{
    if (trait == nullptr)
        return false;
    for (tETrait* present = fTraits; present != nullptr; present = present->fNext)
        if (present == trait)
            return false;
    // Any trait already present can refuse the newcomer. This is settled before a link changes, so
    // a refusal leaves the list as it was.
    for (tETrait* present = fTraits; present != nullptr; present = present->fNext)
        if (present->HandleMessage(tETrait::kTraitMayJoin, trait, nullptr) == 0)
            return false;
    trait->fPrev = nullptr;
    trait->fNext = fTraits;
    if (fTraits != nullptr)
        fTraits->fPrev = trait;
    fTraits = trait;
    trait->SetOwner(this);
    return true;
}

bool tEntity::RemoveTrait(tETrait* trait)
{
    // The owner serves as the test of membership, so removing a trait twice returns false the
    // second time.
    if (trait == nullptr || trait->GetOwner() != this)
        return false;
    if (trait->fPrev != nullptr)
        trait->fPrev->fNext = trait->fNext;
    else if (fTraits == trait)
        fTraits = trait->fNext;
    if (trait->fNext != nullptr)
        trait->fNext->fPrev = trait->fPrev;
    trait->SetOwner(nullptr);
    // Cleared links leave the trait ready to be added again, here or to another entity.
    trait->fNext = nullptr;
    trait->fPrev = nullptr;
    return true;
}

// Both positions become equal, so a placement does not look like movement; MoveTo keeps the old
// one as the last position.
void tEntity::SetPosition(const tVector3& position)
{
    fCurrPos = position;
    fLastPos = position;
    FollowInGrid();
}

void tEntity::MoveTo(const tVector3& position)
{
    fLastPos = fCurrPos;
    fCurrPos = position;
    FollowInGrid();
}

void tEntity::FollowInGridNodes() const
{
    tSpatialGrid::Follow(*this);
}

// Hands the ID over and forgets it: a second call gives -1, and the destructor no longer asks the
// AI to remove the entity.
int32_t tEntity::TakeCaptainID()
{
    const int32_t id = fCaptainID;
    fCaptainID = -1;
    return id;
}

void tEntity::SetTeam(int32_t team, int32_t flag)
{
    tEntityServices& services = Manager().Services();
    // An invalid team changes nothing: not the captain's group, not the old team's list.
    const bool exists = team >= 0 && team < kTeamCount && (services.fTeams == nullptr || services.fTeams->Exists(team));
    if (!exists)
        return;
    // The AI is told while fTeam still names the old team, and the old list drops the entity
    // before fTeam is overwritten.
    if (fCaptainID != -1 && services.fAI != nullptr)
        services.fAI->MoveEntityToTeam(*this, team);
    if (fTeam >= 0 && fTeam < kTeamCount && services.fTeams != nullptr && services.fTeams->Exists(fTeam))
        services.fTeams->DropMember(fTeam, fID);
    fTeam = team;
    if (services.fTeams != nullptr)
        services.fTeams->AddMember(team, fID, flag);
}

void tEntity::NotifyScript(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4)
{
    if ((fScriptNotify & event) == 0)
        return;
    // Other events fire once: with mask 5, event 1 leaves 4. The bit goes before the scripts run,
    // so the same event raised from there is not reported again.
    if ((event & kScriptEventsRearmed) == 0)
        fScriptNotify &= ~event;
    if (tEntityScripts* scripts = Manager().Services().fScripts)
        scripts->Notify(fTeam, fID, event, d1, d2, d3, d4, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

void tEntity::SendScriptNotifyMask(uint32_t mask)
{
    tNetMsg_kNotifyScriptEvent message;
    // Mode 1 makes the receiver replace its mask, not add to it.
    message.fMode = 1;
    message.fMask = mask;
    tNetMsgQueue* net = Manager().Services().fNet;
    if (net == nullptr)
        return;
    // An id made here names nothing on the other machines: only this machine's queue.
    if (nEntityIds::IsMadeHereID(fID))
        net->QueueMsgToPlayer(Manager().LocalPlayer(), message, tNetMsgId::kNotifyScriptEvent, fID, -1.0);
    else
        net->QueueMsg(message, tNetMsgId::kNotifyScriptEvent, fID, -1.0);
}

float tEntity::SurfaceDistanceToTarget() const
{
    const tEntityMgr& manager = Manager();
    // The target is looked up by ID on each call, so no pointer to it can go stale.
    return manager.SurfaceDistance(this, manager.GetEntity(fTargetID));
}
