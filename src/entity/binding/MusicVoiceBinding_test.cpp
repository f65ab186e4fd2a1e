/*
 * Runs the music and voice binding against a fake entity world and a sound manager that records
 * its calls. The fixture places a player, a base and a field at known distances so that the
 * world's answers can be checked by number. The second test calls the services directly, as a
 * simulation pass would, both while the binder is bound and after it is destroyed.
 */
#include "entity/binding/MusicVoiceBinding.h"

#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/testing/EntityFakes.h"
#include "sound/MusicDirector.h"
#include "sound/VoiceManager.h"
#include "sound/testing/RecordingSndMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMusicVoiceBindingTest {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

class MusicVoiceBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSndMgr(&fSound);
        ResetVoiceManager();
        ResetMusicDirector();
        tEntityMgr& manager = fWorld.fManager;
        ASSERT_TRUE(manager.SetPlayer(1));
        fPlayer = Add(1024, true, 16, 0, {0, 0, 0});
        fBase = Add(1025, true, 16, 1, {800, 0, 0});
        fBase->fHull = 6;
        fField = Add(1026, false, 3, -1, {0, 400, 0});
        // Keyed by the ship's team first, then the player's, which is the order the binding asks
        // in; reversed, the base's relation would not come out as 5.
        fWorld.fTeams.fRelations[{1, 0}] = 5;
        ASSERT_TRUE(manager.SetPlayersShip(1024));
    }
    void TearDown() override
    {
        // The director and voice manager are reset while the recorder is still installed; it is a
        // fixture member and dies after this.
        ResetMusicDirector();
        ResetVoiceManager();
        ResetSndMgr();
    }
    tProbeBody* Add(int32_t id, bool ship, int32_t kind, int32_t team, tVector3 at)
    {
        auto* body = new tProbeBody(id, ship, kind);
        body->fTeam = team;
        body->SetPosition(at);
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }

    nSoundTest::tRecordingSndMgr fSound;
    tWorld fWorld;
    tProbeBody* fPlayer = nullptr;
    tProbeBody* fBase = nullptr;
    tProbeBody* fField = nullptr;
};

TEST_F(MusicVoiceBindingTest, TheWorldAnswersTheDirectorsQuestionsFromTheEntities)
{
    tEntityMusicWorld world(fWorld.fManager, [] { return 4; });
    fWorld.fRealMicros = 7500000.0;
    EXPECT_DOUBLE_EQ(world.mSeconds(), 7.5);
    EXPECT_EQ(world.mLocalRace(), 4);
    EXPECT_TRUE(world.mHasPlayerShip());
    const auto entities = world.mEntities();
    ASSERT_EQ(entities.size(), 2u) << "all but the player's ship";
    // Picked by kind, so the test does not depend on the order of the list.
    const tMusicEntity& base = entities[0].fKind == 3 ? entities[1] : entities[0];
    const tMusicEntity& field = entities[0].fKind == 3 ? entities[0] : entities[1];
    EXPECT_TRUE(base.fIsShip);
    EXPECT_EQ(base.fHullType, 6);
    EXPECT_EQ(base.fRelation, 5);
    EXPECT_DOUBLE_EQ(base.fDistanceSquared, 640000.0);
    EXPECT_FALSE(field.fIsShip);
    EXPECT_EQ(field.fKind, 3);
    EXPECT_DOUBLE_EQ(field.fDistanceSquared, 160000.0);
    SetMusicWorld(&world);
    int32_t theme = -1, level = -1;
    EXPECT_TRUE(ThreatScan(theme, level));
    // With the field moved from 400 to 500, the base at 800 still gives a threat, at level 2. Once
    // the base moves to 1000 the scan finds nothing, which also shows that the field at 500 does
    // not count.
    fField->SetPosition({0, 500, 0});
    EXPECT_TRUE(ThreatScan(theme, level)) << "the hostile starbase 800 away";
    EXPECT_EQ(level, 2);
    fBase->SetPosition({1000, 0, 0});
    EXPECT_FALSE(ThreatScan(theme, level)) << "nothing near";
    // The world is a local object, so the director must let go of it before the test returns.
    SetMusicWorld(nullptr);
}

TEST_F(MusicVoiceBindingTest, TheBinderSpeaksCuesAndStepsTheDirectorFirstAndUnbindsCleanly)
{
    tEntityServices& services = fWorld.fManager.Services();
    std::vector<std::string> order;
    services.fBeforeUpdate = [&](float) { order.push_back("before"); };
    tEntityLocalPresentation* presentation = services.fPresentation;
    {
        // The enclosing scope ends with the binder's destructor, which does the unbinding checked
        // below.
        tMusicVoiceBinder binder(fWorld.fManager, [] { return 4; });
        binder.Bind();
        EXPECT_EQ(GetMusicWorld(), &binder.World());
        VoiceMgr()->Start(3);
        services.fPresentation->VoiceCue(8);
        services.fPresentation->ReadyCheckPost(2425);
        // Three posts leave only two queued lines: sound 1700 is not taken.
        services.fPresentation->ReadyCheckPost(1700);
        ASSERT_EQ(VoiceMgr()->mGetQueue().size(), 2u);
        EXPECT_EQ(VoiceMgr()->mGetQueue()[0].fSoundId, 1836) << "event 8 of race 4";
        EXPECT_EQ(VoiceMgr()->mGetQueue()[1].fSoundId, 2425);
        MusicDirectorStart();
        services.fBeforeUpdate(0.1f);
        ASSERT_FALSE(fSound.fMusic.empty());
        EXPECT_EQ(fSound.fMusic.front(), "fade 500") << "the director stepped";
        EXPECT_EQ(order, std::vector<std::string>{"before"});
        EXPECT_EQ(&services.fPresentation->Sound(), &presentation->Sound());
    }
    EXPECT_EQ(services.fPresentation, presentation);
    EXPECT_EQ(GetMusicWorld(), nullptr);
    // Counted after the binder is gone: the next pass must add a second "before" but no music
    // call.
    const size_t calls = fSound.fMusic.size();
    services.fBeforeUpdate(0.1f);
    EXPECT_EQ(fSound.fMusic.size(), calls) << "no director after unbinding";
    EXPECT_EQ(order.size(), 2u);
}

}  // namespace nMusicVoiceBindingTest
