/*
 * Turns the entity list into flat records for the music director and hooks the director and voice
 * manager into a running world. Clock, nebula and entity questions are answered from the manager
 * at the moment they are asked. Bind wraps the presentation service and chains the before-update
 * hook, keeping the old ones for Unbind to put back. Both work on the manager's shared
 * tEntityServices, so the manager must outlive a bound binder.
 */
#include "entity/binding/MusicVoiceBinding.h"

#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "sound/MusicDirector.h"
#include "sound/VoiceManager.h"

namespace {

struct tShipFacts {
    int32_t fHullType = -1;
    int32_t fRace = -1;
    int32_t fRelation = 0;
};

// What cannot be learned keeps its default: race stays -1 without a ship object, and relation is 0
// without a team table or when either team is negative. The ship's team is passed first, the
// player's second.
tShipFacts FactsOf(const tEntityMgr& manager, tEntity& ship, int32_t playerTeam)
{
    tShipFacts facts;
    facts.fHullType = ship.GetHullType();
    if (const tEntityShip* s = ship.AsShipObject())
        facts.fRace = s->GetRace();
    const tEntityTeams* teams = manager.Services().fTeams;
    facts.fRelation =
        teams != nullptr && ship.GetTeam() >= 0 && playerTeam >= 0 ? teams->Relation(ship.GetTeam(), playerTeam) : 0;
    return facts;
}

}  // namespace

double tEntityMusicWorld::mSeconds()
{
    // The floating divisor keeps the fraction: 7500000 microseconds become 7.5 seconds.
    return fManager.Services().fClocks->RealMicros() / 1000000.0;
}

bool tEntityMusicWorld::mHasPlayerShip()
{
    return fManager.GetPlayerShip() != nullptr;
}

bool tEntityMusicWorld::mNebulaActive()
{
    return fManager.Services().fSession->NebulaActive();
}

// Rebuilds the list on each call in a buffer the object keeps, so a returned span is good only
// until the next call. Without a player ship there is no centre to measure from and the list is
// empty.
std::span<const tMusicEntity> tEntityMusicWorld::mEntities()
{
    fEntities.clear();
    tEntity* player = fManager.GetPlayerShip();
    if (player == nullptr)
        return fEntities;
    const tVector3 centre = player->GetPosition();
    const int32_t playerTeam = player->GetTeam();
    for (tEntity* e = fManager.FirstEntity(); e != nullptr; e = e->fNextEntity) {
        if (!e->IsPhysical() || e == player)
            continue;
        tMusicEntity facts;
        facts.fKind = e->GetClassType();
        const tVector3 d = e->GetPosition() - centre;
        // Components are widened to double before squaring; an offset of (800, 0, 0) gives 640000.
        facts.fDistanceSquared =
            static_cast<double>(d.fX) * d.fX + static_cast<double>(d.fY) * d.fY + static_cast<double>(d.fZ) * d.fZ;
        if (e->IsShip()) {
            const tShipFacts ship = FactsOf(fManager, *e, playerTeam);
            facts.fIsShip = true;
            facts.fHullType = ship.fHullType;
            facts.fRace = ship.fRace;
            facts.fRelation = ship.fRelation;
            facts.fCondition = e->GetHealthFraction();
        } else if (tEntity_Weapon* weapon = e->AsWeaponObject()) {
            facts.fIsFiredWeapon = true;
            const int32_t from = weapon->GetFromID();
            // Compared by id alone, so this flag holds even when the lookup below finds no ship
            // and the launcher facts keep their defaults.
            facts.fLauncherIsPlayer = from == player->fID;
            if (tEntity* launcher = fManager.GetShip(from)) {
                const tShipFacts ship = FactsOf(fManager, *launcher, playerTeam);
                facts.fLauncherExists = true;
                facts.fLauncherHullType = ship.fHullType;
                facts.fLauncherRace = ship.fRace;
                facts.fLauncherRelation = ship.fRelation;
            }
        }
        fEntities.push_back(facts);
    }
    return fEntities;
}

// The world's presentation with the voice cues going to the voice-over manager.
class tMusicVoiceBinder::tVoicePresentation : public tEntityLocalPresentation {
public:
    explicit tVoicePresentation(tEntityLocalPresentation& inner) : fInner(inner) {}
    tSndMgr_Base& Sound() override { return fInner.Sound(); }
    tControlPresentation* Controls() override { return fInner.Controls(); }
    t3DVisual* LoadModel(const char* name) override { return fInner.LoadModel(name); }
    void VoiceCue(int32_t cue) override { VoiceMgr()->Say(cue); }
    void ReadyCheckPost(int32_t soundId) override { VoiceMgr()->SayRaw(soundId); }
    void ScrollText(const char* text) override { fInner.ScrollText(text); }
    bool QueueGameEvent(uint32_t code) override { return fInner.QueueGameEvent(code); }
    void Trace(const char* line) override { fInner.Trace(line); }

private:
    tEntityLocalPresentation& fInner;
};

// Members initialise in declaration order, so fLocalRace copies the function before fWorld moves
// it away.
tMusicVoiceBinder::tMusicVoiceBinder(tEntityMgr& manager, std::function<int32_t()> localRace)
    : fManager(manager),
      fLocalRace(localRace),
      fWorld(manager, std::move(localRace))
{
}

tMusicVoiceBinder::~tMusicVoiceBinder()
{
    Unbind();
}

void tMusicVoiceBinder::Bind()
{
    if (fBound)
        return;
    tEntityServices& services = fManager.Services();
    fPreviousPresentation = services.fPresentation;
    // The old presentation is dereferenced here, so one must be installed before Bind.
    fPresentation = std::make_unique<tVoicePresentation>(*fPreviousPresentation);
    services.fPresentation = fPresentation.get();
    fPreviousFirstStep = services.fBeforeUpdate;
    // The lambda holds its own copy of the earlier hook and runs it after the director's step; an
    // empty one is skipped.
    services.fBeforeUpdate = [previous = fPreviousFirstStep](float dt) {
        MusicDirectorStep();
        if (previous)
            previous(dt);
    };
    SetMusicWorld(&fWorld);
    VoiceMgr()->mSetRaceSource(fLocalRace);
    fBound = true;
}

void tMusicVoiceBinder::Unbind()
{
    if (!fBound)
        return;
    tEntityServices& services = fManager.Services();
    // Must come before the reset below, which frees the wrapper this service points to.
    if (services.fPresentation == fPresentation.get())
        services.fPresentation = fPreviousPresentation;
    services.fBeforeUpdate = fPreviousFirstStep;
    fPreviousFirstStep = nullptr;
    if (GetMusicWorld() == &fWorld)
        SetMusicWorld(nullptr);
    VoiceMgr()->mSetRaceSource(nullptr);
    fPresentation.reset();
    fBound = false;
}
