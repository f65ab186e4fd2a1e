/*
 * Runs a queue of timed music steps and refills it from what the threat scan finds.
 * MusicDirectorStep runs steps from the front until one has to wait; once the queue is empty it
 * scans the entities and either queues a new sequence or plays a mood piece directly. Queue,
 * timers, world pointer and the last announced theme and level share one static tDirector.
 * MusicDirectorStart must come before stepping, since an inactive director returns at once. Time
 * comes from the world's clock, so waits advance only as that clock does.
 */
#include "sound/MusicDirector.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/TeamRelation.h"
#include "sound/MusicWorld.h"
#include "sound/SndMgr.h"

#include <array>
#include <cmath>

namespace {

// A one-shot timer that is handed the current time and reads no clock itself. A duration of 0
// leaves it stopped, and a stopped timer never reports expiry.
struct tTimer {
    bool fRunning = false;
    float fStart = 0.0f;
    float fDuration = 0.0f;

    void mStart(float now, float duration)
    {
        fRunning = duration != 0.0f;
        fStart = now;
        fDuration = duration;
    }
    void mStop() { fRunning = false; }
    bool mExpired(float now)
    {
        // The comparison is strict: a 5-second timer started at 10 has not expired at 15, only at
        // a later time. Expiry also stops the timer, so it is reported once per start.
        if (!fRunning || !(now - fStart > fDuration))
            return false;
        fRunning = false;
        return true;
    }
};

// The first fCount entries of fSteps are the queue, with its front at index 0. fTheme and fLevel
// hold the last announced pair, or -1 for none. fWorld is not owned.
struct tDirector {
    bool fActive = false;
    int32_t fCount = 0;
    std::array<tMusicStep, kMusicDirectorSteps> fSteps{};
    tTimer fWait, fCalm, fCruise, fThreat;
    int32_t fTheme = -1;
    int32_t fLevel = -1;
    tMusicWorld* fWorld = nullptr;
};

tDirector& Director()
{
    static tDirector director;
    return director;
}

// The three tables are indexed by race: race 2 opens with 37, and an enemy of race 4 is announced
// with 13.
constexpr int32_t kOpening[] = {9, 22, 37, 25, 15, 12, 19, 31, 9, 9};
constexpr int32_t kEnemy[] = {7, 20, 35, 23, 13, 10, 17, 29, 33, 38};
constexpr int32_t kEnemyBase[] = {8, 21, 36, 24, 14, 11, 18, 30, 34, 8};

int32_t RaceTheme(const int32_t (&table)[10], int32_t race, int32_t other)
{
    return race >= 0 && race < 10 ? table[race] : other;
}

bool OwnSide(int32_t relation)
{
    return relation == kRelationSameTeam || relation == kRelationAllied;
}

float Now()
{
    tMusicWorld* world = Director().fWorld;
    return world != nullptr ? static_cast<float>(world->mSeconds()) : 0.0f;
}

// The result of each push is ignored, so steps that no longer fit in the queue are dropped
// silently.
void Push(std::initializer_list<tMusicStep> steps)
{
    for (const tMusicStep& step : steps)
        MusicDirectorPush(step.fOpcode, step.fValue);
}

bool Threat()
{
    int32_t theme = 0, level = 0;
    return ThreatScan(theme, level);
}

// Whether the step completed.
bool Execute(const tMusicStep& step)
{
    tDirector& d = Director();
    tSndMgr_Base* sound = SndMgr();
    const float now = Now();
    switch (step.fOpcode) {
    case 1:
        // The wait starts when the step reaches the front, not when it was queued. Later calls
        // find the timer running and just test it.
        if (!d.fWait.fRunning)
            d.fWait.mStart(now, static_cast<float>(step.fValue));
        return d.fWait.mExpired(now);
    case 2:
    case 5:
        sound->mPlayMusic(static_cast<uint16_t>(step.fValue));
        return true;
    case 3:
    case 6:
        sound->mFadeMusic(0.0, false);
        return true;
    case 4:
        sound->mFadeMusic(static_cast<double>(step.fValue), false);
        return true;
    case 7:
        return Threat();
    case 8:
        return !sound->mIsMusicPlaying();
    case 9:
        if (sound->mIsMusicPlaying())
            sound->mFadeMusic(5000.0, false);
        if (!d.fCalm.fRunning)
            d.fCalm.mStart(now, 120.0f);
        // A threat ends calm at once. With the queue then empty, MusicDirectorStep goes on to its
        // own scan in the same call.
        if (Threat())
            return true;
        if (d.fCalm.mExpired(now)) {
            // The new step is appended while this one still holds the front slot, and RunQueue
            // removes this one afterwards.
            Push({{10, 0}});
            return true;
        }
        return false;
    case 10:
        if (!d.fCruise.fRunning) {
            d.fCruise.mStart(now, 360.0f);
            // The nebula is looked at once, when cruise starts. Entering or leaving one later does
            // not change the piece.
            const bool nebula = d.fWorld != nullptr && d.fWorld->mNebulaActive();
            sound->mPlayMusic(nebula ? 32 : 5);
        }
        if (Threat()) {
            Push({{6, 0}, {1, 5}, {4, 5000}, {8, 0}});
            return true;
        }
        if (d.fCruise.mExpired(now)) {
            Push({{9, 0}});
            return true;
        }
        return false;
    default:
        return true;
    }
}

// One call can finish several steps, for example cut the music and then start the wait behind it.
// A step that reports false stays in front and is tried again on the next call.
void RunQueue()
{
    tDirector& d = Director();
    while (d.fCount > 0) {
        if (!Execute(d.fSteps[0]))
            return;
        for (int32_t i = 1; i < d.fCount; ++i)
            d.fSteps[static_cast<size_t>(i - 1)] = d.fSteps[static_cast<size_t>(i)];
        --d.fCount;
    }
}

// Own and enemy averages of the ships' condition.
void Strength(float& own, float& enemy)
{
    float ownSum = 0.0f, enemySum = 0.0f;
    int32_t ownCount = 0, enemyCount = 0;
    if (tMusicWorld* world = Director().fWorld)
        for (const tMusicEntity& e : world->mEntities()) {
            if (!e.fIsShip || e.fHullType < 0 || e.fHullType >= kShipHullTypeCount)
                continue;
            if (OwnSide(e.fRelation)) {
                ownSum += e.fCondition;
                ++ownCount;
            } else if (IsHostile(e.fRelation)) {
                enemySum += e.fCondition;
                ++enemyCount;
            }
        }
    own = ownCount > 0 ? ownSum / static_cast<float>(ownCount) : 0.0f;
    enemy = enemyCount > 0 ? enemySum / static_cast<float>(enemyCount) : 0.0f;
}

// Each level queues its theme, a wait of 70 to 78 seconds, piece 3 and a 5-second wait. Only
// levels 1 and 2 depend on the race; for the others the theme argument is not used.
void Announce(int32_t theme, int32_t level)
{
    switch (level) {
    case 1:
        Push({{2, RaceTheme(kEnemy, theme, 7)}, {1, 70}, {2, 3}, {1, 5}});
        break;
    case 2:
        Push({{2, RaceTheme(kEnemyBase, theme, 8)}, {1, 70}, {2, 3}, {1, 5}});
        break;
    case 3:
        Push({{2, 16}, {1, 75}, {2, 3}, {1, 5}});
        break;
    case 4:
        Push({{2, 1}, {1, 70}, {2, 3}, {1, 5}});
        break;
    case 5:
        Push({{2, 40}, {1, 78}, {2, 3}, {1, 5}});
        break;
    case 6:
        Push({{2, 39}, {1, 70}, {2, 3}, {1, 5}});
        break;
    default:
        break;
    }
}

// The scan's candidate pair, taken when none is set yet and it differs from the current.
struct tScanResult {
    bool fThreat = false;
    bool fSet = false;
    int32_t fTheme = 0;
    int32_t fLevel = 0;

    void mOffer(int32_t theme, int32_t level)
    {
        // The threat is recorded even if the pair is the one already announced. With (4, 1)
        // current, offers of (4, 1) and then (15, 3) yield (15, 3); later offers change nothing.
        fThreat = true;
        const tDirector& d = Director();
        if (!fSet && !(theme == d.fTheme && level == d.fLevel)) {
            fSet = true;
            fTheme = theme;
            fLevel = level;
        }
    }
};

constexpr double Squared(double d)
{
    return d * d;
}

}  // namespace

void SetMusicWorld(tMusicWorld* world)
{
    Director().fWorld = world;
}
tMusicWorld* GetMusicWorld()
{
    return Director().fWorld;
}

bool MusicDirectorPush(int32_t opcode, int32_t value)
{
    tDirector& d = Director();
    if (d.fCount >= kMusicDirectorSteps)
        return false;
    d.fSteps[static_cast<size_t>(d.fCount++)] = tMusicStep{opcode, value};
    return true;
}

void MusicDirectorStart()
{
    tDirector& d = Director();
    if (d.fActive)
        return;
    d.fActive = true;
    d.fCount = 0;
    d.fTheme = d.fLevel = -1;
    d.fWait.mStop();
    d.fCalm.mStop();
    d.fCruise.mStop();
    d.fThreat.mStop();
    // Without a world race 0 is used. In the program below, cruise appends its follow-up behind
    // the final {1, 1}, so a short wait precedes it.
    const int32_t race = d.fWorld != nullptr ? d.fWorld->mLocalRace() : 0;
    Push({{4, 500},
          {8, 0},
          {2, RaceTheme(kOpening, race, 9)},
          {1, 120},
          {6, 0},
          {1, 5},
          {4, 5000},
          {8, 0},
          {10, 0},
          {1, 1}});
}

void MusicDirectorStop()
{
    // Queue and timers keep their contents while inactive; the next start clears them.
    Director().fActive = false;
    SndMgr()->mFadeMusic(5120.0, false);
}

bool ThreatScan(int32_t& theme, int32_t& level)
{
    // The level is reset on every call, but the theme is written only when a new pair is found. A
    // true result with level 0 therefore means a threat that has already been announced.
    level = 0;
    tMusicWorld* world = Director().fWorld;
    if (world == nullptr || !world->mHasPlayerShip())
        return false;
    tScanResult scan;
    for (const tMusicEntity& e : world->mEntities()) {
        // A weapon in flight from a hostile launcher counts at any distance, so this test must
        // come before the range check.
        if (e.fIsFiredWeapon && !e.fLauncherIsPlayer && e.fLauncherExists && IsHostile(e.fLauncherRelation))
            scan.mOffer(e.fLauncherRace, e.fLauncherHullType == kHullSB ? 2 : 1);
        const double d2 = e.fDistanceSquared;
        // Nothing farther than a starbase's range counts by its distance.
        if (!(d2 < Squared(900.0)))
            continue;
        switch (e.fKind) {
        case 3:
            if (d2 < Squared(450.0))
                scan.mOffer(15, 4);
            // This continue moves on to the next entity, so a hazard never reaches the ship test
            // below.
            continue;
        case 21:
            if (d2 < Squared(675.0))
                scan.mOffer(15, 5);
            continue;
        case 22:
            if (d2 < Squared(675.0))
                scan.mOffer(15, 3);
            continue;
        case 25:
        case 26:
        case 27:
        case 28:
            if (d2 < Squared(675.0))
                scan.mOffer(15, 6);
            continue;
        default:
            break;
        }
        // A hostile ship, or a weapon one launched: its distance and the ship's facts.
        int32_t hull = -1, race = -1;
        if (e.fIsShip && IsHostile(e.fRelation)) {
            hull = e.fHullType;
            race = e.fRace;
        } else if (e.fIsFiredWeapon && e.fLauncherExists && !e.fLauncherIsPlayer && IsHostile(e.fLauncherRelation)) {
            hull = e.fLauncherHullType;
            race = e.fLauncherRace;
        } else {
            continue;
        }
        if (hull == kHullSB && d2 < Squared(900.0))
            scan.mOffer(race, 2);
        else if (hull != kHullSB && d2 < Squared(450.0))
            scan.mOffer(race, 1);
    }
    if (scan.fSet) {
        theme = scan.fTheme;
        level = scan.fLevel;
    }
    return scan.fThreat;
}

void MusicDirectorStep()
{
    tDirector& d = Director();
    if (!d.fActive)
        return;
    RunQueue();
    if (d.fCount > 0)
        return;
    int32_t theme = -1, level = 0;
    if (!ThreatScan(theme, level)) {
        // Stopping the period here gives the next fight a full 240 seconds.
        d.fThreat.mStop();
        Push({{6, 0}, {1, 5}, {4, 5000}, {1, 20}, {8, 0}, {9, 0}});
        return;
    }
    const float now = Now();
    if (d.fThreat.fRunning && d.fThreat.mExpired(now)) {
        // After more than 240 seconds of threat the announced pair is forgotten, so the same enemy
        // can be announced again after the 180-second wait.
        d.fTheme = d.fLevel = -1;
        Push({{6, 0}, {1, 5}, {4, 5000}, {8, 0}, {1, 180}, {9, 0}});
        return;
    }
    if (!d.fThreat.fRunning)
        d.fThreat.mStart(now, 240.0f);
    float own = 0.0f, enemy = 0.0f;
    Strength(own, enemy);
    if (level != 0 && !(theme == d.fTheme && level == d.fLevel)) {
        d.fTheme = theme;
        d.fLevel = level;
        Announce(theme, level);
        return;
    }
    // With averages 0.45 and 0.40 the gap is below 0.15 and piece 3 plays; 0.60 against 0.40 gives
    // 4, and 0.20 against 0.40 gives 2.
    if (std::fabs(own - enemy) < 0.15f)
        SndMgr()->mPlayMusic(3);
    else
        SndMgr()->mPlayMusic(own > enemy ? 4 : 2);
}

bool MusicDirectorActive()
{
    return Director().fActive;
}
int32_t MusicDirectorStepCount()
{
    return Director().fCount;
}
tMusicStep MusicDirectorStepAt(int32_t index)
{
    const tDirector& d = Director();
    return index >= 0 && index < d.fCount ? d.fSteps[static_cast<size_t>(index)] : tMusicStep{-1, -1};
}

void ResetMusicDirector()
{
    // This also drops the world pointer, so a caller must set the world again before it steps.
    Director() = tDirector{};
}
