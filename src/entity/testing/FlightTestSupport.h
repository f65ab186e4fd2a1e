#pragma once
// Test support for the helm and the flight model: a recording system set with a helm
// officer, a disabled switch and a speed setting, a maker scope that hands such sets out,
// and a world of fakes that adds the frame clock, the turn fraction, the mission map,
// the captains' commands, voice cues and head-up texts. Not used by the programs.
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsg.h"
#include "shipsys/officers/HelmOfficerSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nShipTest {

class tFlightShipSystems : public tRecordingShipSystems {
public:
    tFlightShipSystems(tShipServices& services, std::vector<std::string>& log)
        : tRecordingShipSystems(services, log),
          fHelm(std::make_unique<tHelmOfficerSystem>(this, nullptr, nullptr, 0))
    {
    }
    tHelmOfficerSystem* GetHelmOfficer() override { return fHasHelm ? fHelm.get() : nullptr; }
    bool IsDisabled() override { return fDisabled; }
    // A hull that outlasts any test's damage.
    int32_t GetTotalInternalHealth() override { return 1 << 24; }
    float SetDesiredSpeed(float speed) override
    {
        fLog.push_back("speed " + std::to_string(speed));
        DesiredSpeedValue()->mSetValue(std::min(speed, 31.0f));
        return DesiredSpeedValue()->Get();
    }
    void SetCurrentSpeed(float speed) override
    {
        fReportedSpeed = speed;
        tRecordingShipSystems::SetCurrentSpeed(speed);
    }

    std::unique_ptr<tHelmOfficerSystem> fHelm;
    bool fHasHelm = true;
    bool fDisabled = false;
    float fReportedSpeed = -1.0f;
};

// Hands out flight sets while it lives; fLast is the newest.
struct tFlightMaker {
    tFlightMaker()
        : fScope([this](tEntityShip&, int32_t, tShipServices& services) -> tShipSystems* {
              if (fNoSet)
                  return nullptr;
              fLast = new tFlightShipSystems(services, fLog);
              return fLast;
          })
    {
    }
    std::vector<std::string> fLog;
    tFlightShipSystems* fLast = nullptr;
    bool fNoSet = false;
    tShipSystemsMakerScope fScope;
};

// Records every queued message with its delay, its body's wire bytes, the game time and
// the one player's queue it went to (-1 every machine's); delivers nothing.
class tRecordingNet : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    struct tSent {
        uint8_t fId;
        int32_t fTarget;
        double fDelay;
        double fGameTime;
        double fRealMicros;
        std::vector<uint8_t> fBody;
        int32_t fPlayer = -1;
    };
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        QueueMsg(body, table, id, target, delay);
        fSent.back().fPlayer = player;
    }
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        tSent sent{id, target, delay, fGameTime ? fGameTime() : 0.0, fRealTime ? fRealTime() : 0.0, {}, -1};
        if (body != nullptr && table != nullptr) {
            std::array<uint8_t, 512> bytes{};
            const int32_t written = tNetMsg::mStreamOut(body, table, bytes.data(), bytes.size());
            if (written > 0)
                sent.fBody.assign(bytes.begin(), bytes.begin() + written);
        }
        fSent.push_back(std::move(sent));
    }
    std::vector<tSent> Of(uint8_t id) const
    {
        std::vector<tSent> found;
        for (const tSent& sent : fSent)
            if (sent.fId == id)
                found.push_back(sent);
        return found;
    }
    template <class T>
    static T Body(const tSent& sent)
    {
        T message;
        EXPECT_GT(tNetMsg::mStreamIn(message, sent.fBody.data(), sent.fBody.size()), 0);
        return message;
    }
    std::vector<tSent> fSent;
    std::function<double()> fGameTime;
    std::function<double()> fRealTime;
};

class tRecordingHud : public tEntityHudText {
public:
    void ShowText(const char* key) override { fTexts.emplace_back(key); }
    void ShowMessage(const char* key, int32_t flag, uint32_t argb, float value) override
    {
        fMessages.push_back({key, flag, argb, value});
    }
    void ShowKeyed(const char* key, int32_t variant, float seconds) override
    {
        fKeyed.push_back({key, variant, 0, seconds});
    }
    void ShowLine(const char* text) override { fLines.emplace_back(text); }
    void ShowTaggedMessage(const char* key, const char* tag, const char* text, int32_t flag, uint32_t argb,
                           float value) override
    {
        fMessages.push_back({key, flag, argb, value, tag, text});
    }
    struct tMessage {
        std::string fKey;
        int32_t fFlag;
        uint32_t fArgb;
        float fValue;
        std::string fTag = {};
        std::string fTagText = {};
    };
    std::vector<std::string> fTexts;
    std::vector<tMessage> fMessages;
    // The keyed messages (no colour of their own) and the plain lines.
    std::vector<tMessage> fKeyed;
    std::vector<std::string> fLines;
};

// A world of fakes for flying ships: player 1 (ids from 1024 are driven here), a frame
// clock the test steps, a mission map of one region kind everywhere.
struct tFlightWorld : nEntityTest::tWorld {
    static constexpr int32_t kLocalID = 1030;
    static constexpr int32_t kRemoteID = 4000;

    tFlightWorld()
    {
        EXPECT_TRUE(fManager.SetPlayer(1));
        fRealMicros = 1000000.0;
        tEntityServices& services = fManager.Services();
        fSlots.fFrameStep = [this] { return fFrameStep; };
        fSlots.fTimeScale = [this] { return fTimeScale; };
        fSlots.fTurnRate = [this] { return fTurnRate; };
        fSlots.fTurnFraction = [this] { return fTurnFraction; };
        fSlots.fMissionRegion = [this](const tVector3&, int32_t& kind, int32_t& density) {
            kind = fRegionKind;
            density = fRegionDensity;
        };
        fSlots.fCaptainCommandKind = [this](const tEntity&) { return fCommandKind; };
        fSlots.fVoiceCue = [this](int32_t cue) { fVoiceCues.push_back(cue); };
        services.fHudText = &fHud;
        fSlots.fEntityRandom = &fRandom;
        services.fNet = &fSent;
        fSent.fGameTime = [this] { return fGameSeconds; };
        fSent.fRealTime = [this] { return fRealMicros; };
    }
    ~tFlightWorld() { fManager.RemoveAllEntities(); }

    // A registered ship of id with its helm, size class 4, turn mode 0.
    tEntityShip* AddShip(int32_t id, const tVector3& at = {0, 0, 0})
    {
        return AddShipOf(new tEntityShip(fManager), id, at);
    }
    // The same for a ship of a class of the test's, made on this world's manager.
    template <class tShip>
    tShip* AddShipOf(tShip* ship, int32_t id, const tVector3& at)
    {
        ship->fID = id;
        ship->SetSizeClass(4);
        ship->SetTurnMode(0);
        ship->LoadModel("");
        ship->SetRadius(10.0f);
        ship->tEntity::SetPosition(at);
        EXPECT_TRUE(fManager.AddEntity(ship));
        return ship;
    }

    // One frame of dt: the clocks move on, then the simulation step.
    void Step(float dt)
    {
        fFrameStep = dt;
        fGameSeconds += dt;
        fRealMicros += static_cast<double>(dt) * 1000000.0;
        fManager.RunSimulationStep(dt);
    }

    float fFrameStep = 0.0f;
    float fTimeScale = 1.0f;
    float fTurnRate = 1.0f;
    double fTurnFraction = 0.0;
    int32_t fRegionKind = 0;
    int32_t fRegionDensity = 0;
    int32_t fCommandKind = -1;
    std::vector<int32_t> fVoiceCues;
    tRecordingHud fHud;
    tRecordingNet fSent;
    tCrtState fRandomState;
    tCRandomSequence fRandom{tCRandomSequence::eMode::kCrt, 1, 0, &fRandomState};
};

}  // namespace nShipTest
