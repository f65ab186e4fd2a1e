/*
 * Checks the base entity through a probe: starting values, flag masks, positions, the linked trait
 * list, the creators looked up by name, script notification, team and AI changes, and the text of
 * its stream block. Tests that need services build a tWorld, whose fakes record the calls made to
 * them, while the others run a bare entity. Recording traits write to a log the test owns, so the
 * order of a pass is compared as a list of strings. An entity deletes the traits it still holds
 * when it ends unless they decline, so stack traits are taken out by hand first.
 */
#include "entity/core/Entity.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityControl.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tProbeEntity;
using nEntityTest::tWorld;

// A trait that records what it is asked, refuses newcomers when told to, and can
// finish itself in its Update.
class tRecordingTrait : public tETrait {
public:
    // Without a log the trait records nothing, so tests that look only at the list can leave both
    // arguments out.
    explicit tRecordingTrait(std::vector<std::string>* log = nullptr, const char* name = "tRecordingTrait")
        : fLog(log),
          fName(name)
    {
    }
    const char* GetName() const override { return fName; }
    // Answers 1 to every code except the join question while fRefuse is set; the 0 there keeps the
    // newcomer out.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override
    {
        (void)a, (void)b;
        return code == kTraitMayJoin && fRefuse ? 0 : 1;
    }
    void Update() override
    {
        if (fLog != nullptr)
            fLog->push_back(std::string("update ") + fName);
        // The log entry is written before this point, because no member may be touched once the
        // object has deleted itself.
        if (fFinish) {
            // Leaves the owner's list before the delete, so that no neighbour keeps a link to
            // freed memory. Only a trait made with new may set fFinish.
            if (tEntity* owner = GetOwner())
                owner->RemoveTrait(this);
            delete this;
        }
    }
    void Draw(tView3D* view) override
    {
        (void)view;
        if (fLog != nullptr)
            fLog->push_back(std::string("draw ") + fName);
    }
    // Borrowed from the test, which must keep it alive longer than the trait.
    std::vector<std::string>* fLog;
    const char* fName;
    bool fRefuse = false;
    bool fFinish = false;
};

// A creator of the test's own name (the game's traits register theirs).
const tETrait_CreatorOf<tRecordingTrait> kExplosionCreator("tETrait_Recording");

// Follows fNext from the head, so the result is newest first. It does not look at fPrev, which the
// tests check on its own.
std::vector<const tETrait*> Traits(const tEntity& entity)
{
    std::vector<const tETrait*> traits;
    for (const tETrait* trait = entity.FirstTrait(); trait != nullptr; trait = trait->fNext)
        traits.push_back(trait);
    return traits;
}

TEST(Entity, NewEntityHoldsTheInitialValues)
{
    const tProbeEntity entity;
    EXPECT_EQ(entity.fID, -1);
    EXPECT_EQ(entity.GetTargetID(), -1);
    EXPECT_EQ(entity.GetTeam(), -1);
    EXPECT_EQ(entity.GetCaptainID(), -1);
    EXPECT_TRUE(entity.fIsAlive);
    EXPECT_EQ(entity.GetRadius(), 0.0f);
    for (const tVector3* position : {&entity.fCurrPos, &entity.fLastPos, &entity.fLastMapPos})
        EXPECT_EQ(*position, tVector3(0, 0, 0));
    EXPECT_EQ(entity.fClassification, 0u);
    EXPECT_EQ(entity.fProperties, 0u);
    EXPECT_EQ(entity.GetScriptNotify(), 0u);
    EXPECT_EQ(entity.FirstTrait(), nullptr);
    EXPECT_FALSE(entity.IsAIControlled());
    EXPECT_EQ(entity.fGoalIndicatorShown, 0);
    EXPECT_EQ(entity.fGoalPoint, tVector3(0, 0, 0));
}

TEST(Entity, ClassificationAndPropertyMasksTestAnyBit)
{
    tProbeEntity entity;
    entity.AddClassification(kEntityShip | kEntitySpecialShip);
    EXPECT_TRUE(entity.IsShip());
    // One shared bit is enough: the entity lacks the weapon bit, but the special ship bit matches.
    EXPECT_TRUE(entity.IsClassification(kEntityWeapon | kEntitySpecialShip));
    EXPECT_FALSE(entity.IsPhysical());
    // 0x13 is 0x10 + 0x2 + 0x1. Removing the targetable flag leaves 0x11, so of these three bits
    // it clears just 0x2.
    entity.AddProperty(0x13);
    entity.RemoveProperty(kPropertyTargetable);
    EXPECT_EQ(entity.fProperties, 0x11u);
    // True through the drawn flag alone, since the next check finds the colliding flag unset.
    EXPECT_TRUE(entity.HasPropertyFlag(kPropertyCollides | kPropertyDrawn));
    EXPECT_FALSE(entity.HasPropertyFlag(kPropertyCollides));
}

TEST(Entity, SetPositionMovesTheLastPositionAlongMoveToKeepsIt)
{
    tProbeEntity entity;
    entity.SetPositionXYZ(1, 2, 3);
    EXPECT_EQ(entity.fLastPos, tVector3(1, 2, 3));
    // Writes the current position only, so the two positions now differ by the step (3, 3, 3).
    entity.MoveTo({4, 5, 6});
    EXPECT_EQ(entity.fLastPos, tVector3(1, 2, 3));
    EXPECT_EQ(entity.GetPosition(), tVector3(4, 5, 6));
}

TEST(EntityTraits, AddTwiceRefusedAndTraitsComeBackNewestFirst)
{
    tProbeEntity entity;
    // Neither trait is deleted here: both are still in the list when the entity ends, and its
    // destructor frees them.
    auto* first = new tRecordingTrait();
    auto* second = new tRecordingTrait();
    EXPECT_FALSE(entity.AddTrait(nullptr));
    EXPECT_TRUE(entity.AddTrait(first));
    EXPECT_TRUE(entity.AddTrait(second));
    // The trait is already linked as the tail; linking it a second time would break the chain, so
    // the answer is false and the order below stays.
    EXPECT_FALSE(entity.AddTrait(first));
    EXPECT_EQ(Traits(entity), (std::vector<const tETrait*>{second, first}));
    EXPECT_EQ(first->GetOwner(), &entity);
    EXPECT_EQ(second->fPrev, nullptr);
    EXPECT_EQ(first->fPrev, second);
}

TEST(EntityTraits, RefusedNewcomerLeavesTheListUnchanged)
{
    tProbeEntity entity;
    auto* picky = new tRecordingTrait();
    picky->fRefuse = true;
    // Joins although it refuses others, which shows that the question goes to the traits already
    // in the list and not to the newcomer.
    ASSERT_TRUE(entity.AddTrait(picky));
    // On the stack, because a refused trait stays with its caller.
    tRecordingTrait newcomer;
    EXPECT_FALSE(entity.AddTrait(&newcomer));
    EXPECT_EQ(Traits(entity), (std::vector<const tETrait*>{picky}));
    EXPECT_EQ(newcomer.GetOwner(), nullptr);
    // A refusal must leave no half-made link behind, or the newcomer would point into a list that
    // does not hold it.
    EXPECT_EQ(newcomer.fNext, nullptr);
}

TEST(EntityTraits, RemovingAnotherEntitysTraitIsRefused)
{
    tProbeEntity owner, other;
    tRecordingTrait trait;
    ASSERT_TRUE(owner.AddTrait(&trait));
    // The owner is compared before anything is unlinked; otherwise the wrong entity could lose its
    // list head.
    EXPECT_FALSE(other.RemoveTrait(&trait));
    EXPECT_EQ(Traits(owner), (std::vector<const tETrait*>{&trait}));
    // Needed for the stack trait as well as for the check: it dies before its owner does and must
    // not still be listed then.
    EXPECT_TRUE(owner.RemoveTrait(&trait));
    EXPECT_EQ(trait.GetOwner(), nullptr);
    EXPECT_EQ(owner.FirstTrait(), nullptr);
    // The trait has no owner by now, so a second removal is refused like a foreign one.
    EXPECT_FALSE(owner.RemoveTrait(&trait));
}

TEST(EntityTraits, RemovingTheMiddleTraitRelinksItsNeighbours)
{
    tProbeEntity entity;
    tRecordingTrait a, b, c;
    for (tETrait* trait : {static_cast<tETrait*>(&a), static_cast<tETrait*>(&b), static_cast<tETrait*>(&c)})
        ASSERT_TRUE(entity.AddTrait(trait));
    // The list reads c, b, a. Taking out b has to join c and a in both directions: the walk proves
    // fNext, and the check of a.fPrev proves the way back.
    ASSERT_TRUE(entity.RemoveTrait(&b));
    EXPECT_EQ(Traits(entity), (std::vector<const tETrait*>{&c, &a}));
    EXPECT_EQ(a.fPrev, &c);
    // The stack traits are declared after the entity and so die before it; the entity must not
    // reach them in its destructor.
    ASSERT_TRUE(entity.RemoveTrait(&c));
    ASSERT_TRUE(entity.RemoveTrait(&a));
}

TEST(EntityTraits, TraitFinishedInItsUpdateIsNotVisitedAgainAndTheNextStillRuns)
{
    std::vector<std::string> log;
    tProbeEntity entity;
    auto* older = new tRecordingTrait(&log, "older");
    auto* finishing = new tRecordingTrait(&log, "finishing");
    finishing->fFinish = true;
    ASSERT_TRUE(entity.AddTrait(older));
    ASSERT_TRUE(entity.AddTrait(finishing));
    // The finishing trait was added last, so it is visited first and frees itself during its own
    // call. The walk must hold the next trait before that call, or it would read freed memory and
    // never reach the older one.
    entity.PostUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"update finishing", "update older"}));
    EXPECT_EQ(Traits(entity), (std::vector<const tETrait*>{older}));
    log.clear();
    entity.PostUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"update older"}));
}

TEST(EntityTraits, DestructorDeletesTheTraitsThatAskForIt)
{
    class tKeptTrait : public tRecordingTrait {
    public:
        // Declines deletion by the owner, which a stack object needs if it is still listed when
        // the owner ends.
        bool DeleteWithOwner() override { return false; }
    };
    // Lives outside the inner block so that it outlasts the entity.
    tKeptTrait kept;
    {
        tProbeEntity entity;
        ASSERT_TRUE(entity.AddTrait(new tRecordingTrait()));  // freed by the entity (ASan would tell)
        ASSERT_TRUE(entity.AddTrait(&kept));
    }
    // Calls a virtual method on the kept trait after its owner has gone, which needs a live
    // object.
    EXPECT_EQ(kept.GetName(), std::string("tRecordingTrait"));
}

TEST(EntityTraits, MonsterMouthIsNotDrawnOnThePlayersMonster)
{
    std::vector<std::string> log;
    tProbeEntity monster(1, true);
    // Hull 14 without AI control is the case in which the mouth stays undrawn; the other trait of
    // the same entity is drawn all the same.
    monster.fHull = 14;
    tRecordingTrait mouth(&log, "tETrait_DoomsdayMouth");
    tRecordingTrait spark(&log, "tETrait_ElectricSpark");
    ASSERT_TRUE(monster.AddTrait(&mouth));
    ASSERT_TRUE(monster.AddTrait(&spark));
    // The recording traits ignore the view, so null will do.
    monster.Draw(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"draw tETrait_ElectricSpark"}));
    log.clear();
    // With the AI in control both are drawn, the newest first.
    monster.SetAIControlled(true);
    monster.Draw(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"draw tETrait_ElectricSpark", "draw tETrait_DoomsdayMouth"}));
    monster.RemoveTrait(&mouth);
    monster.RemoveTrait(&spark);
}

TEST(EntityTraits, CreatorIsFoundWithoutRegardToCase)
{
    for (const char* name : {"tETrait_Recording", "TETRAIT_RECORDING", "tetrait_recording"}) {
        SCOPED_TRACE(name);
        // Compared by address, so the lookup must find this very creator and not another with a
        // like name.
        EXPECT_EQ(tETrait_Creator::Find(name), &kExplosionCreator);
        tETrait* trait = tETrait_Creator::Create(name);
        ASSERT_NE(trait, nullptr);
        // A created trait belongs to no entity until it is added, so the test deletes it.
        EXPECT_EQ(trait->GetOwner(), nullptr);
        delete trait;
    }
    // One letter short of the registered name: a prefix does not count as a match.
    EXPECT_EQ(tETrait_Creator::Create("tETrait_Recordin"), nullptr);
    EXPECT_EQ(tETrait_Creator::Create(nullptr), nullptr);
}

TEST(EntityTraits, CreatorOutOfTurnLeavesTheListWhole)
{
    auto* a = new tETrait_CreatorOf<tRecordingTrait>("tTraitA");
    // Registered after the first one and so ahead of it in the list. Deleting the older one then
    // unlinks from further down, and the creators on both sides of it must still be found.
    auto* b = new tETrait_CreatorOf<tRecordingTrait>("tTraitB");
    delete a;  // not at the head
    EXPECT_EQ(tETrait_Creator::Find("tTraitA"), nullptr);
    EXPECT_EQ(tETrait_Creator::Find("ttraitb"), b);
    EXPECT_EQ(tETrait_Creator::Find("tETrait_Recording"), &kExplosionCreator);
    delete b;
    EXPECT_EQ(tETrait_Creator::Find("tTraitB"), nullptr);
}

TEST(EntityControl, CreatorsAreFoundByKindNameAndTheEntityUpdatesItsController)
{
    class tCountingControl : public tEntityControl {
    public:
        explicit tCountingControl(int* count) : fCount(count) {}
        void Update() override { ++*fCount; }
        int* fCount;
    };
    // Reached by the creator's local class; set again so that the test may run twice in
    // one process (--gtest_repeat).
    static int sUpdates;
    // The static keeps its value between repeated runs, and the check at the end expects exactly
    // one update.
    sUpdates = 0;
    class tCreator : public tControlMgr::tEntityControlCreator {
    public:
        tEntityControl* Create(tEntity* entity) override
        {
            (void)entity;
            return new tCountingControl(&sUpdates);
        }
        const char* GetName() const override { return "Helm"; }
    } creator;
    tProbeEntity entity;
    // No creator carries this name, so the answer is null rather than some default controller.
    EXPECT_EQ(tControlMgr::Create(&entity, "Rudder"), nullptr);
    // Differs from the creator's "Helm" only in case, which the lookup ignores.
    entity.fControl = tControlMgr::Create(&entity, "HELM");
    ASSERT_NE(entity.fControl, nullptr);
    entity.PostUpdate();
    EXPECT_EQ(sUpdates, 1);
}

TEST(EntityScript, RearmedBitsFireAgainOthersOnce)
{
    tWorld world;
    tProbeEntity entity(7);
    // Set by hand, because the entity is not registered with the manager but finds the script fake
    // through it.
    entity.fManager = &world.fManager;
    entity.fTeam = 3;
    // Four bits are armed. In the first round all four fire; 0x4 and 0x10 are then spent, so the
    // second round adds only 0x2 and 0x20000. That makes six calls and leaves 0x20002 armed.
    entity.ApplyScriptNotify(1, 0x2 | 0x20000 | 0x4 | 0x10);
    for (int round = 0; round < 2; ++round)
        for (const uint32_t event : {0x2u, 0x20000u, 0x4u, 0x10u})
            entity.NotifyScript(event, 1, 2, 3, 4);
    std::vector<uint32_t> fired;
    for (const nEntityTest::tNotifyCall& call : world.fScripts.fCalls) {
        fired.push_back(call.fEvent);
        EXPECT_EQ(call.fTeam, 3);
        EXPECT_EQ(call.fId, 7);
        // 1 + 2 + 3 + 4 = 10 shows that the four values arrive, though not in which order.
        EXPECT_EQ(call.fD1 + call.fD2 + call.fD3 + call.fD4, 10);
    }
    EXPECT_EQ(fired, (std::vector<uint32_t>{0x2, 0x20000, 0x4, 0x10, 0x2, 0x20000}));
    EXPECT_EQ(entity.GetScriptNotify(), 0x20002u);
    entity.NotifyScript(0x8, 0, 0, 0, 0);  // never armed
    EXPECT_EQ(world.fScripts.fCalls.size(), 6u);
    // Taken back before the entity ends, since the manager never held it.
    entity.fManager = nullptr;
}

// The body of a notify message as its peers write it.
std::vector<uint8_t> NotifyBody(uint32_t mode, uint32_t mask)
{
    tNetMsg_kNotifyScriptEvent message;
    message.fMode = mode;
    message.fMask = mask;
    std::vector<uint8_t> body(16);
    // mStreamOut returns the number of bytes it wrote, and the buffer of 16 is cut to that: 8 for
    // the two fields.
    body.resize(static_cast<std::size_t>(tNetMsg::mStreamOut(message, body.data(), body.size())));
    return body;
}

TEST(EntityScript, NotifyMessageOrsWithModeZeroAndReplacesOtherwise)
{
    struct tCase {
        uint32_t fMode;
        uint32_t fExpected;
    };
    // The entity starts with 0x1 and the message brings 0x4. Mode 0 gives 0x1 | 0x4 = 0x5; modes 1
    // and 7 both give 0x4, so the mode is tested for being nonzero and not for being 1.
    for (const tCase& c : {tCase{0, 0x5}, tCase{1, 0x4}, tCase{7, 0x4}}) {
        SCOPED_TRACE(c.fMode);
        tProbeEntity entity(3);
        entity.ApplyScriptNotify(1, 0x1);
        tNetMsg_Header header;
        header.fMessageId = tNetMsgId::kNotifyScriptEvent;
        header.fTarget = 3;
        const std::vector<uint8_t> body = NotifyBody(c.fMode, 0x4);
        // Fixes the wire form: mode, then mask, each in four bytes with the low byte first.
        ASSERT_EQ(body, (std::vector<uint8_t>{static_cast<uint8_t>(c.fMode), 0, 0, 0, 4, 0, 0, 0}));
        entity.HandleMessage(header, body);
        EXPECT_EQ(entity.GetScriptNotify(), c.fExpected);
    }
}

TEST(EntityScript, ShortNotifyBodyAndOtherIdsChangeNothing)
{
    tProbeEntity entity(3);
    entity.ApplyScriptNotify(1, 0x1);
    tNetMsg_Header header;
    header.fMessageId = tNetMsgId::kNotifyScriptEvent;
    const std::vector<uint8_t> body = NotifyBody(0, 0x4);
    // Tries each length from 0 to 7. A body cut anywhere must be refused whole, not applied with
    // the part that was read.
    for (std::size_t cut = 0; cut < body.size(); ++cut)
        entity.HandleMessage(header, std::span<const uint8_t>(body.data(), cut));
    // The body is complete this time, so only the message id can keep it from being applied.
    header.fMessageId = tNetMsgId::kScriptEvent;
    entity.HandleMessage(header, body);
    EXPECT_EQ(entity.GetScriptNotify(), 0x1u);
}

TEST(EntityScript, SendScriptNotifyMaskSetsTheBitsThroughTheQueue)
{
    tWorld world;
    // Made with new because the manager owns an entity once AddEntity has accepted it.
    auto* entity = new tProbeEntity(1500);
    ASSERT_TRUE(world.fManager.AddEntity(entity));
    entity->ApplyScriptNotify(1, 0x1);
    // The result is 0x40 and not 0x41, so the message replaces the mask instead of adding to it.
    // No step runs in between: the fake world's queue delivers within the call.
    entity->SendScriptNotifyMask(0x40);
    EXPECT_EQ(entity->GetScriptNotify(), 0x40u);
}

TEST(EntityTeam, InvalidTeamChangesNothing)
{
    tWorld world;
    auto* entity = new tProbeEntity(20);
    ASSERT_TRUE(world.fManager.AddEntity(entity));
    entity->SetCaptainID(900);
    entity->SetTeam(4, 1);
    EXPECT_EQ(entity->GetTeam(), 4);
    EXPECT_EQ(world.fTeams.fMembers[4], (std::set<int32_t>{20}));
    // Drops what the first team change recorded, so that the refused ones can be seen to make no
    // call.
    world.fAI.fCalls.clear();
    // One value below the valid teams and two above them. The team, the captain and the member
    // sets must all stay as they were.
    for (const int32_t team : {-1, 20, 1000}) {
        entity->SetTeam(team, 1);
        EXPECT_EQ(entity->GetTeam(), 4);
        EXPECT_EQ(entity->GetCaptainID(), 900);
    }
    EXPECT_EQ(world.fTeams.fMembers[4], (std::set<int32_t>{20}));
    EXPECT_TRUE(world.fAI.fCalls.empty());
    entity->SetTeam(5, 0);
    EXPECT_EQ(world.fAI.fCalls, (std::vector<std::string>{"move 20 5"}));
    EXPECT_TRUE(world.fTeams.fMembers[4].empty());
    EXPECT_EQ(world.fTeams.fMembers[5], (std::set<int32_t>{20}));
    // Removal takes the entity out of its team's set and tells the AI manager; the entity itself
    // is gone after this line.
    world.fManager.RemoveEntity(20);
    EXPECT_TRUE(world.fTeams.fMembers[5].empty());
    EXPECT_EQ(world.fAI.fCalls.back(), "remove 20");
}

TEST(EntityAI, ReleaseAndTakeGoThroughTheAIManager)
{
    tWorld world;
    bool playingBack = false;
    // The fake service reads the local flag on each call, so the test can turn playback on and off
    // midway.
    world.fSlots.fFilmPlayingBack = [&playingBack] { return playingBack; };
    auto* entity = new tProbeEntity(30);
    ASSERT_TRUE(world.fManager.AddEntity(entity));
    // While a film plays back, the release must do nothing, not even reach the AI manager.
    playingBack = true;
    entity->ReleaseToAI();
    EXPECT_FALSE(entity->IsAIControlled());
    playingBack = false;
    entity->ReleaseToAI();
    EXPECT_TRUE(entity->IsAIControlled());
    entity->ReleaseToAI();  // already the AI's
    entity->TakeFromAI();
    EXPECT_FALSE(entity->IsAIControlled());
    // The first release, with no captain, is recorded as an add; this one, with a captain set, is
    // recorded as a resume.
    entity->SetCaptainID(901);
    entity->ReleaseToAI();
    EXPECT_EQ(world.fAI.fCalls, (std::vector<std::string>{"add 30", "suspend 30", "resume 30"}));
}

// Written by hand from the block's field list: heading, one tab per depth, "%ld",
// "%lu" and "%f" values, vectors as x= y= z=.
constexpr const char* kGoldenEntityBlock = "\n"
                                           "Entity:\n"
                                           "\tfClassification = 3\n"
                                           "\tfID = 1234\n"
                                           "\tfProperties = 19\n"
                                           "\tfIsAlive = 1\n"
                                           "\tfTargetID = -1\n"
                                           "\tfRadius = 12.500000\n"
                                           "\tfSelectStatus = 0\n"
                                           "\tfTeam = 2\n"
                                           "\tfCurrPos = x=1.000000 y=-2.000000 z=3.500000\n"
                                           "\tfLastPos = x=1.000000 y=-2.000000 z=3.500000\n"
                                           "\tfLastMapPos = x=0.000000 y=0.000000 z=0.000000\n"
                                           "\tfBelongsToHumanFleet = 0\n"
                                           "\tfScriptNotify = -2147483648\n";

TEST(EntityStream, EntityBlockEqualsItsGoldenTextAndReadsBack)
{
    tProbeEntity entity(1234, true);
    entity.AddProperty(0x13);
    entity.SetRadius(12.5f);
    entity.fTeam = 2;
    entity.SetPositionXYZ(1.0f, -2.0f, 3.5f);
    // The top bit shows that the mask passes through a signed field: the text reads -2147483648,
    // and reading it back restores the same bits.
    entity.ApplyScriptNotify(1, 0x80000000u);
    // The goal indicator is presentation: the block leaves it out.
    entity.fGoalIndicatorShown = 1;
    entity.fGoalPoint = {4.0f, 5.0f, 6.0f};
    tFieldStream stream(4096);
    entity.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    const std::string text(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    EXPECT_EQ(text, kGoldenEntityBlock);

    tProbeEntity back;
    // Leaving out kWrite makes this a read of the text just written.
    back.Stream(stream, tFieldStream::kText);
    EXPECT_EQ(back.fID, 1234);
    EXPECT_EQ(back.fClassification, 3u);
    EXPECT_EQ(back.fProperties, 0x13u);
    EXPECT_EQ(back.GetRadius(), 12.5f);
    EXPECT_EQ(back.GetPosition(), tVector3(1.0f, -2.0f, 3.5f));
    EXPECT_EQ(back.GetScriptNotify(), 0x80000000u);
    EXPECT_EQ(back.GetTeam(), 2);
    // The block has no field for the goal indicator, so the second entity keeps its starting
    // values.
    EXPECT_EQ(back.fGoalIndicatorShown, 0);
    EXPECT_EQ(back.fGoalPoint, tVector3(0, 0, 0));
}

}  // namespace
