/*
 * Drives the director with a fake world whose clock the tests move, and a recording sound manager
 * that notes each music call. The fixture's Run advances one second at a time, steps the director
 * and logs new calls with their time; the tests then ask for the times of calls such as "play 13".
 * Other tests look at the queue or call ThreatScan directly, without stepping. The director's
 * state is process-wide, so the fixture resets it after each test.
 */
#include "sound/MusicDirector.h"

#include "sound/MusicWorld.h"
#include "sound/testing/RecordingSndMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nMusicDirectorTest {

// The values are public fields that a test changes between steps. mEntities returns a view of
// fEntities, so the vector must not be changed while a scan is using it.
class tFakeMusicWorld : public tMusicWorld {
public:
    double mSeconds() override { return fSeconds; }
    int32_t mLocalRace() override { return fRace; }
    bool mHasPlayerShip() override { return fHasShip; }
    bool mNebulaActive() override { return fNebula; }
    std::span<const tMusicEntity> mEntities() override { return fEntities; }

    // The clock starts at 10 and Run advances it before stepping, so the first step happens at 11.
    double fSeconds = 10.0;
    int32_t fRace = 2;
    bool fHasShip = true;
    bool fNebula = false;
    std::vector<tMusicEntity> fEntities;
};

// The distance is given plain and stored squared, as the scan compares squares. Kind 1 is none of
// the hazard kinds, so the scan goes on to the ship test.
tMusicEntity Ship(int32_t hull, int32_t race, int32_t relation, double distance, float condition = 1.0f)
{
    tMusicEntity e;
    e.fKind = 1;
    e.fIsShip = true;
    e.fHullType = hull;
    e.fRace = race;
    e.fRelation = relation;
    e.fCondition = condition;
    e.fDistanceSquared = distance * distance;
    return e;
}

// Race, hull and relation come from the launcher, but the distance is the weapon's own. A launcher
// need not be in the world's entity list.
tMusicEntity Weapon(const tMusicEntity& launcher, double distance, bool launcherIsPlayer = false)
{
    tMusicEntity e;
    e.fKind = 2;
    e.fIsFiredWeapon = true;
    e.fLauncherExists = true;
    e.fLauncherIsPlayer = launcherIsPlayer;
    e.fLauncherHullType = launcher.fHullType;
    e.fLauncherRace = launcher.fRace;
    e.fLauncherRelation = launcher.fRelation;
    e.fDistanceSquared = distance * distance;
    return e;
}

tMusicEntity Hazard(int32_t kind, double distance)
{
    tMusicEntity e;
    e.fKind = kind;
    e.fDistanceSquared = distance * distance;
    return e;
}

class MusicDirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSndMgr(&fSound);
        SetMusicWorld(&fWorld);
    }
    void TearDown() override
    {
        // The director and the sound manager hold pointers to this fixture's members, so both are
        // reset before the members are destroyed.
        ResetMusicDirector();
        ResetSndMgr();
    }
    // Steps once a second for the seconds, recording each music call with its time.
    void Run(double seconds)
    {
        const double end = fWorld.fSeconds + seconds;
        while (fWorld.fSeconds < end) {
            fWorld.fSeconds += 1.0;
            // One step can make several music calls, so everything added since this count gets the
            // same time.
            const size_t before = fSound.fMusic.size();
            MusicDirectorStep();
            for (size_t i = before; i < fSound.fMusic.size(); ++i)
                fLog.emplace_back(fWorld.fSeconds, fSound.fMusic[i]);
        }
    }
    std::vector<double> TimesOf(const std::string& call) const
    {
        std::vector<double> times;
        for (const auto& [t, c] : fLog)
            if (c == call)
                times.push_back(t);
        return times;
    }
    std::vector<tMusicStep> Steps() const
    {
        std::vector<tMusicStep> steps;
        for (int32_t i = 0; i < MusicDirectorStepCount(); ++i)
            steps.push_back(MusicDirectorStepAt(i));
        return steps;
    }

    nSoundTest::tRecordingSndMgr fSound;
    tFakeMusicWorld fWorld;
    std::vector<std::pair<double, std::string>> fLog;
};

TEST_F(MusicDirectorTest, StartQueuesTheOpeningProgramOnce)
{
    MusicDirectorStart();
    const std::vector<tMusicStep> opening = {{4, 500}, {8, 0},    {2, 37}, {1, 120}, {6, 0},
                                             {1, 5},   {4, 5000}, {8, 0},  {10, 0},  {1, 1}};
    EXPECT_EQ(Steps(), opening);
    // The second start finds the director active and leaves the queue as it is; it does not append
    // the ten steps again.
    MusicDirectorStart();
    EXPECT_EQ(Steps(), opening);
    EXPECT_TRUE(MusicDirectorActive());
}

TEST_F(MusicDirectorTest, The26thPushIsDropped)
{
    // Pushing works without a start. Nothing steps the director here, so the queue only fills.
    for (int i = 0; i < kMusicDirectorSteps; ++i)
        EXPECT_TRUE(MusicDirectorPush(0, i));
    EXPECT_FALSE(MusicDirectorPush(0, 99));
    EXPECT_EQ(MusicDirectorStepCount(), kMusicDirectorSteps);
}

TEST_F(MusicDirectorTest, CruiseTurnsToCalmAfter360SecondsAndCalmBackAfter120)
{
    MusicDirectorStart();
    Run(1000);
    EXPECT_EQ(TimesOf("play 37"), std::vector<double>{11.0}) << "the opening theme of race 2";
    const std::vector<double> cruise = TimesOf("play 5");
    ASSERT_GE(cruise.size(), 2u);
    // The first entry belongs to the opening and the second to calm, hence the index 1 below.
    const std::vector<double> calm = TimesOf("fade 5000");
    ASSERT_GE(calm.size(), 2u);
    // The opening's fade, then the calm's fade of the cruise music 360 s (and the 1-s
    // wait) after cruise began; cruise again 120 s after calm began.
    EXPECT_NEAR(calm[1] - cruise[0], 363.0, 1.0);
    // Timers need strictly more than their duration, so at one-second steps each takes one second
    // extra. Cruise ends after 361 seconds and the 1-second wait after 2 more, which makes 363;
    // calm's 120 seconds become 121.
    EXPECT_NEAR(cruise[1] - calm[1], 121.0, 1.0);
}

TEST_F(MusicDirectorTest, InANebulaCruisePlays32)
{
    fWorld.fNebula = true;
    MusicDirectorStart();
    Run(200);
    EXPECT_EQ(TimesOf("play 5").size(), 0u);
    EXPECT_EQ(TimesOf("play 32").size(), 1u);
}

// The start value -7 shows what the scan writes: the theme stays -7 when no pair is found, while
// the level is set to 0 either way. The director is never started, so no pair counts as already
// announced.
TEST_F(MusicDirectorTest, WhatTheThreatScanCountsAsAThreat)
{
    // At 800 a starbase counts (limit 900) but another ship does not (limit 450). The case with
    // the weapon is therefore a threat because of the weapon alone, at 3000.
    const tMusicEntity enemyShip = Ship(3, 4, 5, 800.0);
    const tMusicEntity farShip = Ship(3, 4, 6, 5000.0);
    const struct {
        const char* fWhat;
        std::vector<tMusicEntity> fEntities;
        bool fThreat;
        int32_t fTheme, fLevel;
    } cases[] = {
        {"hostile starbase at 800", {Ship(6, 3, 5, 800.0)}, true, 3, 2},
        {"hostile ship at 800", {enemyShip}, false, -7, 0},
        {"hostile ship at 400", {Ship(3, 4, 5, 400.0)}, true, 4, 1},
        {"its weapon in flight", {enemyShip, Weapon(farShip, 3000.0)}, true, 4, 1},
        {"the player's own weapon", {Weapon(farShip, 10.0, true)}, false, -7, 0},
        {"a friendly ship at 10", {Ship(3, 1, 1, 10.0)}, false, -7, 0},
        {"asteroid field at 500", {Hazard(3, 500.0)}, false, -7, 0},
        {"asteroid field at 400", {Hazard(3, 400.0)}, true, 15, 4},
        {"sun at 600", {Hazard(21, 600.0)}, true, 15, 5},
        {"hypermass at 600", {Hazard(22, 600.0)}, true, 15, 3},
        {"pulsar at 600", {Hazard(28, 600.0)}, true, 15, 6},
        {"the first pair wins", {Hazard(22, 600.0), Ship(6, 3, 5, 100.0)}, true, 15, 3},
    };
    for (const auto& c : cases) {
        fWorld.fEntities = c.fEntities;
        int32_t theme = -7, level = -7;
        EXPECT_EQ(ThreatScan(theme, level), c.fThreat) << c.fWhat;
        EXPECT_EQ(theme, c.fTheme) << c.fWhat;
        EXPECT_EQ(level, c.fLevel) << c.fWhat;
    }
    // Without a player ship even a starbase at 10 is no threat.
    fWorld.fHasShip = false;
    fWorld.fEntities = {Ship(6, 3, 5, 10.0)};
    int32_t theme = -7, level = -7;
    EXPECT_FALSE(ThreatScan(theme, level));
}

TEST_F(MusicDirectorTest, ANewEnemyRaceIsAnnouncedOnceUntilTheThreatPeriodResetsIt)
{
    // The hostile ship at 300 is the threat. The friendly one at 3000 only adds to its side's
    // strength.
    fWorld.fEntities = {Ship(3, 4, 5, 300.0), Ship(3, 2, 1, 3000.0)};
    MusicDirectorStart();
    Run(200);
    // Race 4's enemy theme is 13.
    ASSERT_EQ(TimesOf("play 13").size(), 1u);
    const double first = TimesOf("play 13")[0];
    Run(600);
    const std::vector<double> again = TimesOf("play 13");
    ASSERT_GE(again.size(), 2u);
    // The announced pair is forgotten only after the 240-second period, and a pause of 180 seconds
    // follows before the next scan. The gap is thus well above this bound.
    EXPECT_GE(again[1] - first, 240.0);
}

TEST_F(MusicDirectorTest, TheSidesStrengthChoosesTheMood)
{
    const struct {
        float fOwn, fEnemy;
        const char* fPlayed;
    } cases[] = {{0.60f, 0.40f, "play 4"}, {0.45f, 0.40f, "play 3"}, {0.20f, 0.40f, "play 2"}};
    for (const auto& c : cases) {
        ResetMusicDirector();
        // The reset dropped the world pointer, so it is set again. The clock is not put back and
        // runs on from one case to the next.
        SetMusicWorld(&fWorld);
        fLog.clear();
        fWorld.fEntities = {Ship(3, 4, 5, 300.0, c.fEnemy), Ship(3, 2, 2, 3000.0, c.fOwn)};
        MusicDirectorStart();
        // The opening, cruise ended by the threat and the announcement take 225 s; then
        // every step plays the mood.
        Run(230);
        const size_t calls = fLog.size();
        Run(3);
        // Exactly one call a second: with the queue empty and the enemy already announced, each
        // step plays a mood piece and queues nothing.
        ASSERT_EQ(fLog.size(), calls + 3) << c.fOwn;
        EXPECT_EQ(fLog.back().second, c.fPlayed) << c.fOwn;
    }
}

TEST_F(MusicDirectorTest, StopFadesTheMusicOver5120Milliseconds)
{
    MusicDirectorStart();
    MusicDirectorStop();
    EXPECT_FALSE(MusicDirectorActive());
    ASSERT_FALSE(fSound.fMusic.empty());
    EXPECT_EQ(fSound.fMusic.back(), "fade 5120");
    // The opening steps are still queued after the stop, so an unchanged count shows that the
    // inactive director does not run them.
    const size_t calls = fSound.fMusic.size();
    MusicDirectorStep();
    EXPECT_EQ(fSound.fMusic.size(), calls) << "an inactive director does nothing";
}

}  // namespace nMusicDirectorTest
