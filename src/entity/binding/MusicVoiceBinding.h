#pragma once
// The battle world as the music director and the voice-over manager see it.
// tEntityMusicWorld answers the director's questions from an entity manager: the real-time
// clock in seconds, the local race, the player's ship, the nebula flag and, per entity,
// its kind, ship facts, team relation to the player's team, condition, squared distance
// to the player's ship and, for a fired weapon, its launching ship's facts. It only reads
// the world.
// tMusicVoiceBinder installs both in a world: the presentation's voice cues speak through
// the voice-over manager (a ready-check post is a player-sent line by its sound id), and
// the director steps first in every simulation pass. Unbinding puts back what was there.
// Main thread only.
#include "sound/MusicWorld.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class tEntityMgr;
class tEntityLocalPresentation;

class tEntityMusicWorld : public tMusicWorld {
public:
    tEntityMusicWorld(tEntityMgr& manager, std::function<int32_t()> localRace)
        : fManager(manager),
          fLocalRace(std::move(localRace))
    {
    }

    double mSeconds() override;
    int32_t mLocalRace() override { return fLocalRace ? fLocalRace() : 0; }
    bool mHasPlayerShip() override;
    bool mNebulaActive() override;
    std::span<const tMusicEntity> mEntities() override;

private:
    tEntityMgr& fManager;
    std::function<int32_t()> fLocalRace;
    std::vector<tMusicEntity> fEntities;
};

class tMusicVoiceBinder {
public:
    tMusicVoiceBinder(tEntityMgr& manager, std::function<int32_t()> localRace);
    ~tMusicVoiceBinder();
    tMusicVoiceBinder(const tMusicVoiceBinder&) = delete;
    tMusicVoiceBinder& operator=(const tMusicVoiceBinder&) = delete;

    void Bind();
    void Unbind();
    tEntityMusicWorld& World() { return fWorld; }

private:
    class tVoicePresentation;

    tEntityMgr& fManager;
    std::function<int32_t()> fLocalRace;
    tEntityMusicWorld fWorld;
    std::unique_ptr<tVoicePresentation> fPresentation;
    tEntityLocalPresentation* fPreviousPresentation = nullptr;
    std::function<void(float)> fPreviousFirstStep;
    bool fBound = false;
};
