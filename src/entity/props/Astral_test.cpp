// The astral hazards on a world of fakes: their kinds, the star's heat, the hypermass,
// the kill rule and the map edge.
#include "entity/props/Astral.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/ETrait.h"
#include "entity/core/WorldHash.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleModels.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tProbeEntity;
using nEntityTest::tWorld;

struct tDamage {
    int32_t fTarget;
    tNetMsg_kDamage fBody;
};

// The damage messages the world has queued since the last call.
std::vector<tDamage> TakeDamages(tWorld& world)
{
    std::vector<tDamage> damages;
    tNetFrameSplitter splitter(world.fNet.fWire);
    tNetFrame frame;
    while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
        // Other messages share the wire; only frames with id 14 are parsed as a damage body.
        if (frame.fHeader.mId() != 14)
            continue;
        // The struck entity's id travels in the frame header, not in the body, so it is copied
        // from there.
        tDamage damage{frame.fHeader.fTarget, {}};
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns a vector.
        EXPECT_NE(tNetMsg::mStreamIn(damage.fBody, frame.fBody.data(), frame.fBody.size()), kNetStreamRefused);
        damages.push_back(damage);
    }
    // Emptying the wire is what limits the next call to newer messages. It also drops the queued
    // frames of other kinds, so a test that needs those must read them first.
    world.fNet.fWire.clear();
    return damages;
}

// A world of player 1 (controlling 1024 on) that queues without delivering, with a
// frame step of 1/32 s and the recording effects.
struct tHazardWorld {
    tHazardWorld()
    {
        world.fNet.fImmediate = false;
        EXPECT_TRUE(world.fManager.SetPlayer(1));
        // The step is read through this at each call, so a test may change fStep after
        // construction, as HypermassPull does. The captured pointer also means the struct must not
        // be copied or moved.
        world.fSlots.fFrameStep = [this] { return fStep; };
        world.fManager.Services().fEffects = &effects;
    }
    // The body of the destructor runs before any member is destroyed, so the hazards finish their
    // effects while the recorder still exists.
    ~tHazardWorld() { world.fManager.RemoveAllEntities(); }

    tProbeBody& Body(int32_t id, const tVector3& at)
    {
        auto* body = new tProbeBody(id);
        body->SetPosition(at);
        body->SetHealth(1000 * tPhysicalEntity::kHealthUnits);
        EXPECT_TRUE(world.fManager.AddEntity(body));
        return *body;
    }

    // 1/32 is exact in binary, so heat summed over steps can be compared with EXPECT_EQ: a rate of
    // 8 adds exactly 0.25 a step.
    float fStep = 1.0f / 32.0f;
    // Declared first: the effects outlive the hazards that finish them.
    nFxTest::tFxRecorder effects;
    tWorld world;
};

// One row of expectations for each hazard class. Property and classification bits are written as
// raw numbers, so a changed constant or constructor shows up as a failure here.
struct tKindCase {
    const char* fName;
    std::function<tEntity_Astral*(tEntityMgr&, int32_t, const char*)> fMake;
    const char* fAppearance;
    int32_t fClassType;
    uint32_t fProperties;
    uint32_t fClassification;
    float fRadius;
    int32_t fHealth;
    const char* fUIName;
    // Null for a kind that makes no effect: the test then expects nothing recorded and skips the
    // placement and finish checks.
    const char* fEffect;
};

// Hides the class T behind one function type, so a single parameterised test can build every kind
// through CreateHazard.
template <class T>
std::function<tEntity_Astral*(tEntityMgr&, int32_t, const char*)> Maker()
{
    return [](tEntityMgr& manager, int32_t id, const char* text) -> tEntity_Astral* {
        return CreateHazard<T>(manager, id, {10, 20, 0}, text);
    };
}

class AstralKind : public ::testing::TestWithParam<tKindCase> {};

TEST_P(AstralKind, TakesItsBitsSizeNameAndEffect)
{
    const tKindCase& c = GetParam();
    tHazardWorld w;
    // A model radius unlike the star's 60 tells the two model users apart: the star must override
    // it with its constant, while the wormhole sets no radius of its own and must end up with 7.
    w.world.fModelRadius = 7.0f;
    tEntity_Astral* hazard = c.fMake(w.world.fManager, 5, c.fAppearance);
    ASSERT_NE(hazard, nullptr);
    EXPECT_EQ(w.world.fManager.GetEntity(5), hazard);
    EXPECT_EQ(w.world.fManager.GetHazard(0), hazard);
    EXPECT_EQ(hazard->GetPosition(), tVector3(10, 20, 0));
    EXPECT_EQ(hazard->GetClassType(), c.fClassType);
    EXPECT_EQ(hazard->fProperties, c.fProperties);
    EXPECT_EQ(hazard->fClassification, c.fClassification);
    EXPECT_EQ(hazard->GetRadius(), c.fRadius);
    EXPECT_EQ(hazard->GetHealth(), c.fHealth);
    EXPECT_STREQ(hazard->GetUIName(), c.fUIName);
    EXPECT_EQ(w.effects.fMade.size(), c.fEffect != nullptr ? 1u : 0u);
    if (c.fEffect != nullptr) {
        EXPECT_EQ(w.effects.fMade[0].fName, c.fEffect);
        // The effect follows the hazard with phase 1.0 and is finished with it.
        w.world.fManager.RunSimulationStep(w.fStep);
        nFxTest::tRecordingFx* effect = w.effects.fMade[0].fEffect;
        // One simulation step gives one PostUpdate and therefore one placement of the effect.
        ASSERT_EQ(effect->fPlaced.size(), 1u);
        EXPECT_EQ(effect->fPlaced[0].fFrom, tVector3(10, 20, 0));
        EXPECT_EQ(effect->fPlaced[0].fPhase, 1.0f);
        w.world.fManager.RemoveAllEntities();
        // The effect is read after its hazard has been removed, so the recorder has to keep its
        // effects beyond Finish. A count of 1 also rules out a second Finish during the removal.
        EXPECT_EQ(effect->fFinishes, 1);
    }
    // Hazards take no damage and outlive a kill.
    hazard = static_cast<tEntity_Astral*>(c.fMake(w.world.fManager, 6, c.fAppearance));
    // Made afresh with id 6, because the kinds with an effect have just had their first hazard
    // removed.
    ASSERT_NE(hazard, nullptr);
    // An amount that fits the 16-bit parameter and would change any of the expected health values
    // if it were applied.
    hazard->ApplyDamage(0, 60000, 0, 12, -1);
    hazard->Destroy();
    EXPECT_TRUE(hazard->fIsAlive);
    EXPECT_EQ(hazard->GetHealth(), c.fHealth);
}

// The property bits follow the constructors: 0x1 where only Drawn is added, 0x3 with Targetable,
// 0xB for the star, which adds Collides as well, and 0x5 for the edge with DirectFire. Health is 0
// for the kinds that do not set it, and the edge has no name because its SetAppearance reads the
// text as a corner byte.
INSTANTIATE_TEST_SUITE_P(
    Hazards, AstralKind,
    ::testing::Values(
        tKindCase{"Sun", Maker<tEntity_Astral_Sun>(), "yellowsun", 21, 0xB, 0x11, 60.0f, 512000, "STAR", nullptr},
        tKindCase{"Hypermass", Maker<tEntity_Astral_Hypermass>(), "Abyss", 22, 0x3, 0x8001, 50.0f, 0, "Abyss",
                  "Hypermass"},
        tKindCase{"WormHole", Maker<tEntity_Astral_WormHole>(), "Gate", 25, 0x3, 0x1, 7.0f, 0, "Gate", nullptr},
        tKindCase{"Fissure", Maker<tEntity_Astral_Fissure>(), "", 26, 0x3, 0x1, 50.0f, 0, "", "Fissure"},
        tKindCase{"Ethranian", Maker<tEntity_Astral_Ethranian>(), "", 27, 0x1, 0x1, 3.5f, 0, "", "Ethranian"},
        tKindCase{"Pulsar", Maker<tEntity_Astral_Pulsar>(), "", 28, 0x1, 0x1, 35.0f, 0, "", "Pulsar"},
        tKindCase{"Edge", Maker<tEntity_Astral_Edge_O_Space>(), "\x01", 24, 0x5, 0x1, 0.0f, 0, "", nullptr}),
    [](const ::testing::TestParamInfo<tKindCase>& info) { return std::string(info.param.fName); });

TEST(Astral, SizesDoNotDependOnEffects)
{
    tWorld world;  // the process's creators: no effects
    EXPECT_EQ(CreateHazard<tEntity_Astral_Fissure>(world.fManager, 1, {}, "")->GetRadius(), 50.0f);
    EXPECT_EQ(CreateHazard<tEntity_Astral_Ethranian>(world.fManager, 2, {}, "")->GetRadius(), 3.5f);
    EXPECT_EQ(CreateHazard<tEntity_Astral_Pulsar>(world.fManager, 3, {}, "")->GetRadius(), 35.0f);
    EXPECT_EQ(CreateHazard<tEntity_Astral_Hypermass>(world.fManager, 4, {}, "")->GetRadius(), 50.0f);
    // The star without a visual keeps the procedural star's size.
    world.fModelRadius = -1.0f;
    // The star sets its radius again after SetModel, so the model radius of -1 set above must not
    // show.
    EXPECT_EQ(CreateHazard<tEntity_Astral_Sun>(world.fManager, 5, {}, "yellowsun")->GetRadius(), 60.0f);
    // The star hands its appearance text to the model loader unchanged.
    EXPECT_EQ(world.fModelsAsked.back(), "yellowsun");
    // A plain tWorld is used here without the tHazardWorld destructor, so the test removes the
    // entities itself.
    world.fManager.RemoveAllEntities();
}

TEST(Astral, ASeventeenthHazardTakesNoSlotAndIsNotMade)
{
    tHazardWorld w;
    // Slots are handed out in order from 0, so id and slot agree here and the check of slot 15
    // below can expect id 15.
    for (int32_t id = 0; id < tEntityMgr::kHazardSlots; ++id)
        ASSERT_NE(CreateHazard<tEntity_Astral_Pulsar>(w.world.fManager, id, {}, ""), nullptr) << id;
    // With every slot taken GetHazardCount answers a negative number and CreateHazard returns
    // before it constructs anything, so id 16 stays unknown to the manager.
    EXPECT_EQ(CreateHazard<tEntity_Astral_Sun>(w.world.fManager, 16, {}, "yellowsun"), nullptr);
    EXPECT_EQ(w.world.fManager.GetEntity(16), nullptr);
    EXPECT_EQ(w.world.fManager.GetHazard(15)->fID, 15);
    // An id that cannot be registered makes nothing and takes no slot.
    w.world.fManager.RemoveAllEntities();
    // This takes the other way out of CreateHazard: the hazard is constructed, AddEntity refuses
    // it and it is deleted before RegisterHazard, which leaves the count at 0.
    EXPECT_EQ(CreateHazard<tEntity_Astral_Pulsar>(w.world.fManager, 99999, {}, ""), nullptr);
    EXPECT_EQ(w.world.fManager.GetHazardCount(), 0);
}

// Counts its runs in an integer owned by the test, so the result does not depend on how long the
// trait lives. The integer must outlive the trait.
class tCountingTrait : public tETrait {
public:
    explicit tCountingTrait(int32_t& runs) : fRuns(runs) {}
    void Update() override { ++fRuns; }
    const char* GetName() const override { return "Counting"; }
    int32_t& fRuns;
};

TEST(Astral, OnlyTheSunAndTheEdgeRunTraitsAndAreOfferedToHazards)
{
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* probe = new tProbeBody(900);
    ASSERT_TRUE(manager.AddEntity(probe));
    // The probe is registered as a hazard so that it is offered the entities; it records their ids
    // in fAffected.
    manager.RegisterHazard(probe, manager.GetHazardCount());
    std::vector<tEntity_Astral*> hazards = {
        CreateHazard<tEntity_Astral_Sun>(manager, 1, {5000, 0, 0}, "yellowsun"),
        CreateHazard<tEntity_Astral_Hypermass>(manager, 2, {0, 5000, 0}, ""),
        CreateHazard<tEntity_Astral_WormHole>(manager, 3, {}, ""),
        CreateHazard<tEntity_Astral_Fissure>(manager, 4, {}, ""),
        CreateHazard<tEntity_Astral_Ethranian>(manager, 5, {}, ""),
        CreateHazard<tEntity_Astral_Pulsar>(manager, 6, {}, ""),
        CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 7, {}, ""),
    };
    // Sized in full before the traits take references to its elements; growing it later would
    // leave those references dangling.
    std::vector<int32_t> runs(hazards.size(), 0);
    for (std::size_t i = 0; i < hazards.size(); ++i)
        ASSERT_TRUE(hazards[i]->AddTrait(new tCountingTrait(runs[i])));
    manager.RunSimulationStep(w.fStep);
    // The holders and the wormhole replace PostUpdate without calling the base, so their traits
    // stay at 0. The star, first in the list, and the edge, last, keep the inherited one.
    EXPECT_EQ(runs, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 1}));
    // The probe's own id 900 is in the list: an entity is offered to itself too, which is why
    // Affects has to reject the hazard itself. The order of the ids is part of the expectation.
    EXPECT_EQ(probe->fAffected, (std::vector<int32_t>{7, 1, 900}));
}

TEST(AstralSun, BurnsInsideItsReachOnlyAndDealsTheTruncatedAccumulatorPlusOne)
{
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* sun = CreateHazard<tEntity_Astral_Sun>(manager, 1, {0, 0, 0}, "yellowsun");
    // The star's radius of 60 plus kReach of 600.
    const float reach = 660.0f;
    // Exactly at the reach the squared distance equals the outermost band, and the comparison is
    // strict, so the rate is 0 however many steps run.
    tProbeBody& at = w.Body(1024, {reach, 0, 0});
    for (int32_t step = 0; step < 40; ++step)
        sun->AffectEntity(at);
    EXPECT_EQ(sun->GetDamageAccumulator(), 0.0);
    EXPECT_TRUE(TakeDamages(w.world).empty());

    // Just inside the outermost band the rate is 8, so each step adds 8 / 32 = 0.25 and a strike
    // is due at 8 / 4 = 2.0. Seven steps stop at 1.75 and the eighth reaches the threshold.
    tProbeBody& inside = w.Body(1025, {reach - 0.01f, 0, 0});
    for (int32_t step = 0; step < 7; ++step)
        sun->AffectEntity(inside);
    EXPECT_EQ(sun->GetDamageAccumulator(), 7.0 * 8.0 / 32.0);
    EXPECT_TRUE(TakeDamages(w.world).empty());
    sun->AffectEntity(inside);  // reaches 2.0
    EXPECT_EQ(sun->GetDamageAccumulator(), 0.0);
    const std::vector<tDamage> damages = TakeDamages(w.world);
    ASSERT_EQ(damages.size(), 1u);
    EXPECT_EQ(damages[0].fTarget, 1025);
    // The accumulator of 2.0 is truncated to 2 and one is added.
    EXPECT_EQ(damages[0].fBody.fAmount, 3);
    EXPECT_EQ(damages[0].fBody.fKind, 12);
    EXPECT_EQ(damages[0].fBody.fSourceID, 1);
    EXPECT_EQ(damages[0].fBody.fFacing, manager.RelativeBearing(&inside, sun));
}

// Two machines' copies of a body near the star stand apart (one follows the other's
// corrections), one inside the star's reach: the heat each star gathers differs, and
// only the hash with motion, which peers do not compare, holds it.
TEST(AstralSun, ItsGatheredHeatEntersOnlyTheHashWithMotion)
{
    tHazardWorld here, there;
    std::vector<uint64_t> state;
    std::vector<double> heat;
    for (tHazardWorld* w : {&here, &there}) {
        auto* sun = CreateHazard<tEntity_Astral_Sun>(w->world.fManager, 1, {0, 0, 0}, "yellowsun");
        // The two distances lie on either side of the reach of 660, so one star gains 0.25 and the
        // other nothing.
        tProbeBody& body = w->Body(1024, {w == &here ? 659.0f : 661.0f, 0, 0});
        sun->AffectEntity(body);
        heat.push_back(sun->GetDamageAccumulator());
        state.push_back(WorldStateHash(w->world.fManager, kWorldHashState));
    }
    // Without this difference the equal hashes below would prove nothing about the accumulator.
    EXPECT_NE(heat[0], heat[1]);
    EXPECT_EQ(state[0], state[1]);
}

TEST(AstralSun, BandsFromTheFirstSunThatBurns)
{
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* first = CreateHazard<tEntity_Astral_Sun>(manager, 1, {0, 0, 0}, "yellowsun");
    // Far outside every band, so nothing burns, yet the first call still fills the world's bands,
    // which RateAt reads below.
    tProbeBody& body = w.Body(1024, {100000, 0, 0});
    first->AffectEntity(body);
    const float reach = 660.0f;
    struct tBand {
        float fDistance;
        int32_t fRate;
    };
    // The band edges lie at 660, 440, 330, 264 and 220 units, and a body exactly on an edge keeps
    // the rate of the band outside it: 440 gives 8 and 439 gives 16. The edges are divided and
    // squared as AffectEntity does it, so the float values match exactly.
    for (const tBand& band :
         {tBand{reach, 0}, tBand{reach - 1, 8}, tBand{reach / 1.5f, 8}, tBand{reach / 1.5f - 1, 16},
          tBand{reach / 2, 16}, tBand{reach / 2 - 1, 32}, tBand{reach / 2.5f, 32}, tBand{reach / 2.5f - 1, 64},
          tBand{reach / 3, 64}, tBand{reach / 3 - 1, 128}, tBand{0, 128}})
        EXPECT_EQ(tEntity_Astral_Sun::RateAt(manager.Props(), band.fDistance * band.fDistance), band.fRate)
            << band.fDistance;

    // A second sun of another size burns in the first one's bands.
    auto* second = CreateHazard<tEntity_Astral_Sun>(manager, 2, {0, 0, 0}, "yellowsun");
    // With bands of its own this star would reach 300 + 600 = 900 units and burn the body at 670;
    // the 0 below shows that it uses the bands already set.
    second->SetRadius(300.0f);
    body.SetPosition({reach + 10, 0, 0});
    second->AffectEntity(body);
    EXPECT_EQ(second->GetDamageAccumulator(), 0.0);
    // One accumulator for all it burns.
    tProbeBody& other = w.Body(1025, {reach - 1, 0, 0});
    body.SetPosition({reach - 1, 0, 0});
    second->AffectEntity(body);
    second->AffectEntity(other);
    // Two bodies at rate 8 add 0.25 each to the same accumulator, still below the strike threshold
    // of 2.0.
    EXPECT_EQ(second->GetDamageAccumulator(), 0.5);
    // The world clears them.
    manager.RemoveAllEntities();
    EXPECT_FALSE(manager.Props().fSunBandsSet);
}

TEST(AstralSun, StreamsItsOwnBlockOnly)
{
    tHazardWorld w;
    auto* sun = CreateHazard<tEntity_Astral_Sun>(w.world.fManager, 1, {0, 0, 0}, "yellowsun");
    // At 100 units the body is inside the innermost band of 220, so one step gathers 128 / 32 =
    // 4.0. That is below the threshold of 32, so no strike resets it and a value other than 0 is
    // left to stream.
    tProbeBody& body = w.Body(1024, {100, 0, 0});
    sun->AffectEntity(body);
    tFieldStream stream(512);
    sun->Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    const std::string text(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(text.rfind("\nEntitySun:\n\tfLastCumTime = ", 0), 0u) << text;
    EXPECT_NE(text.find("\tfDamageAccumilator = "), std::string::npos) << text;
    // The star's Stream does not call the base class, so the block of the physical entity must be
    // missing.
    EXPECT_EQ(text.find("Entity physical"), std::string::npos) << text;
    // Built directly and never registered, so it starts with an empty accumulator and can get 4.0
    // only from the stream.
    tEntity_Astral_Sun back(w.world.fManager);
    // Without kWrite the same Stream method reads the fields back, in the order they were written.
    back.Stream(stream, tFieldStream::kText);
    EXPECT_EQ(back.GetDamageAccumulator(), 4.0);
}

struct tPullCase {
    float fDistance;
    float fPull;
    bool fCrushed;
};

class HypermassPull : public ::testing::TestWithParam<tPullCase> {};

TEST_P(HypermassPull, PullsTowardItOrCrushes)
{
    const tPullCase& c = GetParam();
    tHazardWorld w;
    // Half a second makes the expected shift half the pull: 320 units per second moves the
    // reference point by 160.
    w.fStep = 0.5f;
    tEntityMgr& manager = w.world.fManager;
    auto* hole = CreateHazard<tEntity_Astral_Hypermass>(manager, 1, {100, 0, 0}, "");
    // The body stands on the negative x side of the hypermass, so a pull toward it shows as a
    // growing x with y unchanged.
    tProbeBody& body = w.Body(1024, {100 - c.fDistance, 0, 0});
    // A reference point apart from the position shows that the pull is measured from one and
    // applied to the other.
    body.SetReferencePoint(1, 2, 3);
    hole->AffectEntity(body);
    tVector3 reference;
    body.GetReferencePoint(reference);
    EXPECT_NEAR(reference.fX, 1 + c.fPull * 0.5f, 1e-3f);
    EXPECT_EQ(reference.fY, 2.0f);
    const std::vector<tDamage> damages = TakeDamages(w.world);
    ASSERT_EQ(damages.size(), c.fCrushed ? 1u : 0u);
    if (c.fCrushed) {
        EXPECT_EQ(damages[0].fBody.fAmount, 10000);
        EXPECT_EQ(damages[0].fBody.fKind, 12);
    }
    // The crush calls Strike without KillRule, so it makes no sound.
    EXPECT_TRUE(w.world.fSound.fPlayed.empty());
}

// The rows sit on the borders of PullAt: 10 is pulled but not crushed, 9.99 is crushed and not
// pulled, and 20 is the first distance on the falling curve, 300 / 20 * 20 = 300. At 0 there is
// neither a pull nor a strike.
INSTANTIATE_TEST_SUITE_P(Distances, HypermassPull,
                         ::testing::Values(tPullCase{10.0f, 320.0f, false}, tPullCase{9.99f, 0.0f, true},
                                           tPullCase{300.0f, 20.0f, false}, tPullCase{0.0f, 0.0f, false},
                                           tPullCase{20.0f, 300.0f, false}));

TEST(Astral, KillRuleOnTheControllingMachineOnly)
{
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* sun = CreateHazard<tEntity_Astral_Sun>(manager, 1, {500, 500, 0}, "yellowsun");
    auto* hole = CreateHazard<tEntity_Astral_Hypermass>(manager, 2, {-500, 0, 0}, "");
    tProbeBody& mine = w.Body(1024, {0, 0, 0});
    // Player 1 does not control this id, so its collision is expected to play the sound and queue
    // no damage.
    tProbeBody& theirs = w.Body(3584, {0, 0, 0});
    ASSERT_TRUE(manager.AddEntity(new tProbeEntity(1030)));
    sun->OnCollision(1024);
    sun->OnCollision(3584);
    sun->OnCollision(1030);  // not physical: nothing
    hole->OnCollision(1024);
    // Three sounds against two damage messages: the sound comes before the control check, and the
    // entity that is not physical ends KillRule before either.
    EXPECT_EQ(w.world.fSound.fPlayed,
              (std::vector<std::pair<int32_t, int32_t>>{{212, 1024}, {212, 3584}, {212, 1024}}));
    const std::vector<tDamage> damages = TakeDamages(w.world);
    ASSERT_EQ(damages.size(), 2u);
    EXPECT_EQ(damages[0].fTarget, 1024);
    EXPECT_EQ(damages[0].fBody.fAmount, 10000);
    EXPECT_EQ(damages[0].fBody.fKind, 12);
    EXPECT_EQ(damages[0].fBody.fSourceID, 1);
    EXPECT_EQ(damages[0].fBody.fFacing, manager.RelativeBearing(&mine, sun));
    EXPECT_EQ(damages[1].fBody.fSourceID, 2);
    EXPECT_EQ(damages[1].fBody.fFacing, manager.RelativeBearing(&mine, hole));
    // Each strike draws its own key, so two hits on one victim must not share one.
    EXPECT_NE(damages[0].fBody.fKey, damages[1].fBody.fKey);
    (void)theirs;
}

struct tEdgeCase {
    float fDistance;
    int32_t fWarning;
    tVector3 fColour;
};

class EdgeWarning : public ::testing::TestWithParam<tEdgeCase> {};

TEST_P(EdgeWarning, FollowsTheNearestSideAndDrawsItsWall)
{
    const tEdgeCase& c = GetParam();
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* a = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 1, {-1000, -1000, 0}, "");
    auto* b = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 2, {1000, 1000, 0}, "\x01");
    // At x = 0 the ship is 1000 units from both x sides, so only its distance to A's y side varies
    // and bit 1 is the only one that can be set.
    tProbeBody& ship = w.Body(1024, {0, -1000 + c.fDistance, 0});
    // This body stands on the side itself and would give warning 3 if the check for the player's
    // ship did not turn it away.
    tProbeBody& other = w.Body(1025, {0, -1000, 0});
    ASSERT_TRUE(manager.SetPlayersShip(1024));
    a->AffectEntity(other);  // not the player's ship: nothing
    EXPECT_EQ(a->GetWarning(), 0);
    a->AffectEntity(ship);
    // Both edges work out the same warning from the shared corners; ownership of corner A matters
    // only in Walls.
    b->AffectEntity(ship);
    EXPECT_EQ(a->GetWarning(), c.fWarning);
    EXPECT_EQ(b->GetWarning(), c.fWarning);
    EXPECT_EQ(a->GetNearSides(), c.fWarning > 0 ? 1 : 0);
    EXPECT_EQ(tEntity_Astral_Edge_O_Space::ColourOf(c.fWarning), c.fColour);
    tEntity_Astral_Edge_O_Space::tWall walls[4];
    EXPECT_EQ(b->Walls(walls), 0);  // only corner A draws
    ASSERT_EQ(a->Walls(walls), c.fWarning > 0 ? 1 : 0);
    if (c.fWarning > 0) {
        EXPECT_EQ(walls[0].fFrom, tVector3(-1000, -1000, 0));
        EXPECT_EQ(walls[0].fTo, tVector3(1000, -1000, 0));
    }
}

// One distance inside each range: the warning begins below 200 units, rises to 2 below 100 and to
// 3 below 50.
INSTANTIATE_TEST_SUITE_P(Distances, EdgeWarning,
                         ::testing::Values(tEdgeCase{250, 0, {0, 0, 0}}, tEdgeCase{150, 1, {0, 0.5f, 0}},
                                           tEdgeCase{75, 2, {0.44f, 0.33f, 0}}, tEdgeCase{40, 3, {0.5f, 0, 0}}));

TEST(AstralEdge, CornersAreTheWorldsAndTakenByTheFirstEdgeOfEach)
{
    tHazardWorld w;
    tEntityMgr& manager = w.world.fManager;
    auto* a = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 1, {-1000, -1000, 0}, "");
    EXPECT_EQ(a->GetCorner(), 0);
    tProbeBody& ship = w.Body(1024, {-990, -990, 0});
    ASSERT_TRUE(manager.SetPlayersShip(1024));
    a->AffectEntity(ship);
    EXPECT_EQ(a->GetWarning(), 3);
    // The ship is 10 units from A on both axes, which sets bit 8 for x and bit 1 for y.
    EXPECT_EQ(a->GetNearSides(), 9);
    // Only corner A known: no walls even within 50 units.
    tEntity_Astral_Edge_O_Space::tWall walls[4];
    EXPECT_EQ(a->Walls(walls), 0);
    EXPECT_EQ(manager.Props().fCornerA.fID, 1);
    auto* b = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 2, {1000, 1000, 0}, "\x01");
    EXPECT_EQ(b->GetCorner(), 1);
    EXPECT_EQ(manager.Props().fCornerA.fID, 1);
    EXPECT_EQ(manager.Props().fCornerB.fID, 2);
    a->AffectEntity(ship);
    // Walls tests bit 1 before bit 8, so the wall along A's y comes first and the one along A's x
    // second.
    ASSERT_EQ(a->Walls(walls), 2);
    EXPECT_EQ(walls[0].fTo, tVector3(1000, -1000, 0));
    EXPECT_EQ(walls[1].fTo, tVector3(-1000, 1000, 0));
    // A later corner B does not take the place of the first.
    auto* late = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 3, {5, 5, 0}, "\x02");
    // The raw byte is kept: any value other than 0 competes for corner B, but GetCorner still
    // answers 2.
    EXPECT_EQ(late->GetCorner(), 2);
    EXPECT_EQ(manager.Props().fCornerB.fID, 2);
    EXPECT_EQ(manager.Props().fCornerB.fPosition, tVector3(1000, 1000, 0));
    // A new world starts without corners.
    manager.RemoveAllEntities();
    EXPECT_FALSE(manager.Props().fCornerA.IsKnown());
    EXPECT_FALSE(manager.Props().fCornerB.IsKnown());
}

TEST(AstralWormHole, TurnsOnceEveryFiveSeconds)
{
    EXPECT_FLOAT_EQ(tEntity_Astral_WormHole::SpinAt(0.0), 0.0f);
    // 1.25 s at 0.2 turns a second is a quarter turn.
    EXPECT_FLOAT_EQ(tEntity_Astral_WormHole::SpinAt(1.25), 3.14159265f / 2.0f);
    // A full turn wraps to 0 and does not return 2 pi.
    EXPECT_NEAR(tEntity_Astral_WormHole::SpinAt(5.0), 0.0f, 1e-5f);
    tWorld world;
    auto* hole = CreateHazard<tEntity_Astral_WormHole>(world.fManager, 1, {}, "Gate");
    // The constructor asks for the fixed model; the appearance text becomes only the name, so
    // "Gate" never reaches the loader.
    EXPECT_EQ(world.fModelsAsked, std::vector<std::string>{"assets/models/Wormhole/Wormhole.mod"});
    EXPECT_NE(hole->GetModel(), nullptr);
    world.fManager.RemoveAllEntities();
}

}  // namespace

namespace {

TEST(AstralWormHole, TheSampleWormholeModelLoads)
{
    tWorld world;
    // Replaces the fake loader with the one for sample models, and must come before the hazard is
    // made because the constructor loads the model.
    world.fSlots.fLoadModel = nEntityTest::LoadSampleModel;
    auto* hole = CreateHazard<tEntity_Astral_WormHole>(world.fManager, 1, {}, "");
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(hole->GetModel(), nullptr);
    // The wormhole sets no radius itself, so a value above 10 has to come from the loaded model.
    EXPECT_GT(hole->GetRadius(), 10.0f);
    world.fManager.RemoveAllEntities();
}

}  // namespace
