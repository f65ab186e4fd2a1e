// The entity core's world seams: an operation a decision reads has no default, so a
// binding that leaves one out is abstract and cannot be made; presentation keeps its
// neutral defaults. A manager's services start on the process's binding, which answers
// as a battle without a session does, and the manager's accessors ask what is bound.
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/EntityRandom.h"
#include "entity/testing/EntityServiceSlots.h"
#include "lockstep/RandomSequence.h"
#include "sound/SndMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A session binding that answers every operation but the nebula.
class tSessionWithoutNebula : public tEntitySession {
public:
    bool FilmPlayingBack() const override { return false; }
    int32_t RankValue(int32_t) const override { return 0; }
    void PostScriptEvent(uint32_t, const int32_t*, int32_t) override {}
    void MissionRegion(const tVector3&, int32_t&, int32_t&) const override {}
    bool MapCellOf(const tVector3&, int32_t&, int32_t&) const override { return false; }
    void MapCell(int32_t, int32_t, int32_t&, int32_t&) const override {}
    int32_t GameType() const override { return 0; }
    void ClassDestroyed(const char*) override {}
    bool PlanetCollisionsOn() const override { return false; }
    int32_t SessionKind() const override { return 0; }
    bool NetworkGame() const override { return false; }
    bool PassThePurrlets() const override { return false; }
    int32_t TransportCaptain() const override { return 0; }
    void ShowToTamperCheck(uint32_t) override {}
};
// Adds the one answer its base leaves out, so the two classes asserted on below differ by a single
// override.
class tSessionComplete final : public tSessionWithoutNebula {
public:
    bool NebulaActive() const override { return false; }
};
// Giving NebulaActive a default in tEntitySession would stop the build here.
static_assert(std::is_abstract_v<tSessionWithoutNebula>);
// A new pure operation in tEntitySession also fails this line until tSessionWithoutNebula answers
// it, which keeps the nebula the only gap the pair tests.
static_assert(!std::is_abstract_v<tSessionComplete>);

// Every decision-facing interface is abstract; presentation is not, and the process's
// binding and the tests' slots bind them all.
static_assert(std::is_abstract_v<tEntityClocks> && std::is_abstract_v<tEntityDraws> &&
              std::is_abstract_v<tEntityLocalRandom> && std::is_abstract_v<tEntitySession> &&
              std::is_abstract_v<tEntityCaptains> && std::is_abstract_v<tEntityAI> &&
              std::is_abstract_v<tEntityTeams> && std::is_abstract_v<tNetMsgQueue>);
// Each operation there has a body, so a binding may override just the ones it shows.
static_assert(!std::is_abstract_v<tEntityLocalPresentation>);
// A pure operation added to one of the interfaces that tEntityProcessServices implements must be
// answered there before this compiles.
static_assert(!std::is_abstract_v<tEntityProcessServices> && !std::is_abstract_v<nEntityTest::tServiceSlots>);

// Compares the pointers of an untouched manager with the process's objects, so it checks who is
// bound, not what they answer.
TEST(EntityServiceSeams, AManagerStartsOnTheProcessBinding)
{
    tEntityMgr manager;
    const tEntityServices& services = manager.Services();
    tEntityProcessServices& process = EntityProcessServices();
    // One object stands behind these five fields. Each cast picks the base part its field points
    // to, whose address may differ from that of the whole object.
    EXPECT_EQ(services.fClocks, static_cast<tEntityClocks*>(&process));
    EXPECT_EQ(services.fDraws, static_cast<tEntityDraws*>(&process));
    EXPECT_EQ(services.fLocalRandom, static_cast<tEntityLocalRandom*>(&process));
    EXPECT_EQ(services.fSession, static_cast<tEntitySession*>(&process));
    EXPECT_EQ(services.fPresentation, static_cast<tEntityLocalPresentation*>(&process));
    EXPECT_EQ(services.fCaptains, &EntityProcessCaptains());
    // Interfaces without a process binding start null, and the core skips them.
    EXPECT_EQ(services.fAI, nullptr);
    EXPECT_EQ(services.fNet, nullptr);
}

// Goes through the manager's accessors first, then asks the bound services directly for further
// answers.
TEST(EntityServiceSeams, TheProcessBindingAnswersAsABattleWithoutASession)
{
    tEntityMgr manager;
    EXPECT_EQ(manager.GameSeconds(), 0.0);
    EXPECT_EQ(manager.FrameStep(), 0.0f);
    EXPECT_EQ(manager.TimeScale(), 1.0f);
    EXPECT_EQ(manager.TurnFraction(), 0.0);
    EXPECT_EQ(manager.ChargeRate(), 1.0f);
    EXPECT_FALSE(manager.FullStepCharging());
    EXPECT_EQ(manager.SessionKind(), 0);
    // Comparing addresses makes no draw, so the process's sequences stay where they were for
    // whatever runs next.
    EXPECT_EQ(&manager.SharedRandom(), gRandom);
    EXPECT_EQ(&manager.EntityRandomSequence(), &EntityRandom());
    EXPECT_EQ(&manager.SetupRandomSequence(), &SetupRandom());
    EXPECT_EQ(&manager.Sound(), SndMgr());
    // The call ends at the installed presentation; the empty one returns null whatever the name.
    EXPECT_EQ(manager.LoadModel("missing.mod"), nullptr);
    // The real clock runs on, so only the order of two readings can be checked; equal ones pass,
    // as both may fall in the same microsecond.
    const double before = manager.RealMicros();
    EXPECT_GE(manager.RealMicros(), before);

    const tEntityServices& services = manager.Services();
    EXPECT_FALSE(services.fClocks->NetworkMillis().has_value());
    EXPECT_EQ(services.fClocks->NetTimeOffset(), 0.0);
    EXPECT_EQ(services.fClocks->AverageLag(), 0.0);
    // Starting from 7 shows that the call writes kind. The process's binding leaves density alone,
    // so that is not checked.
    int32_t kind = 7, density = 3;
    services.fSession->MissionRegion(tVector3{1, 2, 3}, kind, density);
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(services.fSession->FilmPlayingBack() || services.fSession->NebulaActive() ||
                 services.fSession->NetworkGame() || services.fSession->PassThePurrlets() ||
                 services.fSession->PlanetCollisionsOn());
    EXPECT_EQ(services.fSession->RankValue(3) + services.fSession->GameType() + services.fSession->TransportCaptain(),
              0);
    // Both start at 1 so that a sum of 0 shows they were cleared: left untouched they would give
    // 2, and one cleared alone would give 1.
    float time = 1.0f, distance = 1.0f;
    EXPECT_FALSE(services.fCaptains->PredictedPath(0, 1, 2, time, distance));
    EXPECT_EQ(time + distance, 0.0f);
    // This answer and the null controls below are the defaults of tEntityLocalPresentation, which
    // the process's binding does not override.
    EXPECT_FALSE(services.fPresentation->QueueGameEvent(5));
    EXPECT_EQ(services.fPresentation->Controls(), nullptr);
}

// Fills some slots, leaves others empty and checks both kinds, then checks that the process's
// binding is back once the slots are gone.
TEST(EntityServiceSeams, TheAccessorsAskWhatIsBoundAndGoBackWithTheSlots)
{
    // Declared outside the block so that it outlives the slots and can be asked again afterwards.
    tEntityMgr manager;
    {
        nEntityTest::tServiceSlots slots{manager};
        slots.fGameSeconds = [] { return 4.5; };
        slots.fFrameStep = [] { return 0.25f; };
        slots.fSessionKind = [] { return 2; };
        // A sequence of the test's own has an address that cannot be the process's, so the
        // identity check below proves the slot was used.
        tCRandomSequence sequence{tCRandomSequence::eMode::kCrt, 1, 0};
        slots.fEntityRandom = &sequence;
        std::vector<std::string> lines;
        // Collects the lines by reference in place of the global trace channel, whose output the
        // test could not read back.
        slots.fTrace = [&lines](const char* line) { lines.emplace_back(line); };
        EXPECT_EQ(manager.GameSeconds(), 4.5);
        EXPECT_EQ(manager.FrameStep(), 0.25f);
        EXPECT_EQ(manager.SessionKind(), 2);
        EXPECT_EQ(&manager.EntityRandomSequence(), &sequence);
        // An empty slot answers the process's.
        EXPECT_EQ(manager.TimeScale(), 1.0f);
        // The entity sequence is replaced while this one is not: slots fall back one by one, even
        // within the same interface.
        EXPECT_EQ(&manager.SetupRandomSequence(), &SetupRandom());
        manager.Trace("refused");
        // Comparing the whole vector shows that the line arrived unchanged and exactly once.
        EXPECT_EQ(lines, std::vector<std::string>{"refused"});
    }
    // The slots' lifetime ended with the block, and that alone must have put the process's clocks
    // back.
    EXPECT_EQ(manager.Services().fClocks, static_cast<tEntityClocks*>(&EntityProcessServices()));
    EXPECT_EQ(manager.GameSeconds(), 0.0);
    // The local sequence died with the block, so an answer still naming it would be a dangling
    // reference.
    EXPECT_EQ(&manager.EntityRandomSequence(), &EntityRandom());
}

}  // namespace
