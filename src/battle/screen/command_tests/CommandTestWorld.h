/*
 * Gives command tests a battle in which one queued command can be run and its effects read back
 * from fakes. The fixture adds a ship to its own flight world, swaps that ship's systems for a
 * recording set, and hands the entity manager and a fake camera to the kit's services before the
 * battle is entered. Run then pushes a command through one frame, after which a test reads the
 * logged orders, the reinforced shields, the camera fields or the ids of sent messages. The swap
 * is undone at teardown because the recording set is a member of the fixture.
 */
#pragma once
// The ship orders' test world: the battle kit with the player's ship, at the origin, in
// a world of fakes whose messages are recorded, over a test set that logs the alert
// and power orders and holds a shield group whose reinforcements the test reads.
#include "battle/screen/CameraMgr.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nCommandTest {

// Keeps reinforcement as a plain set of kinds, so reinforcing a kind twice leaves one entry and
// taking back a kind that is not held changes nothing.
class tSpyShields : public tShieldGroup {
public:
    explicit tSpyShields(tShipSystems* owner) : tShieldGroup(owner, nullptr, nullptr, 0) {}
    bool IsShieldReinforced(int32_t kind) override { return fReinforced.contains(kind); }
    void ReinforceShield(int32_t kind) override { fReinforced.insert(kind); }
    void UnreinforceShield(int32_t kind) override { fReinforced.erase(kind); }
    std::set<int32_t> fReinforced;
};

// A camera manager that keeps what the commands set.
class tFakeCameraMgr : public tState_Namespace_Tactical::tCameraMgr {
public:
    void Reset(int32_t index) override { fIndex = index; }
    void SetViewportSize(int32_t, int32_t) override {}
    void Update() override {}
    const tMatrix4& GetViewMatrix() const override { return fView; }
    const tVector3& GetEyePosition() const override { return fEye; }
    bool GetLookPoint(tVector3&) const override { return false; }
    void SelectCamera(int32_t index) override { fIndex = index; }
    int32_t GetCameraIndex() const override { return fIndex; }
    void SetLock(bool locked) override { fLocked = locked; }
    bool IsLocked() const override { return fLocked; }
    // The three inputs share one log in call order, with the signed direction after the word:
    // TurnInput(-1) adds "turn -1".
    void TurnInput(int32_t direction) override { fInputs.push_back("turn " + std::to_string(direction)); }
    void TiltInput(int32_t direction) override { fInputs.push_back("tilt " + std::to_string(direction)); }
    void ZoomInput(int32_t direction) override { fInputs.push_back("zoom " + std::to_string(direction)); }
    void SetFollowID(int32_t id) override { fFollow = id; }
    int32_t GetFollowID() const override { return fFollow; }
    void SetLookPlaneHeight(float) override {}

    // The camera starts at index 2 and locked, so selecting 2 or locking again leaves no visible
    // change.
    int32_t fIndex = 2;
    bool fLocked = true;
    int32_t fFollow = -1;
    std::vector<std::string> fInputs;
    tMatrix4 fView;
    tVector3 fEye{0.0f, 0.0f, 0.0f};
};

class tOrderSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    void SetYellowAlert() override { fCalls.push_back("yellow"); }
    void LowerShields() override { fCalls.push_back("lower"); }
    void SetRedAlert() override { fCalls.push_back("red"); }
    void StandDown() override { fCalls.push_back("standdown"); }
    void PutAllPowerIntoSpeed() override { fCalls.push_back("flee"); }
    void ClearAlertState() override { fCalls.push_back("clear"); }
    // Each flag is written as a digit, so FireWeapons(true, false) logs "fire 10".
    void FireWeapons(bool a, bool b) override { fCalls.push_back("fire " + std::to_string(a) + std::to_string(b)); }
    tShieldGroup* GetShieldGroup() override { return fShields; }
    tTractorSystem* GetTractor() override { return fTractor; }
    tEngineGroupSystem* GetEngineGroup() override { return fEngines; }
    std::vector<std::string> fCalls;
    // These three stay null until set; the fixture sets the shield group alone, so a test that
    // needs a tractor or engines must supply them.
    tShieldGroup* fShields = nullptr;
    tTractorSystem* fTractor = nullptr;
    tEngineGroupSystem* fEngines = nullptr;
};

class tCommandKit : public nBattleKit::tBattleKit {
protected:
    static constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;

    void SetUp() override
    {
        tBattleKit::SetUp();
        fShip = fWorld.AddShip(kShip, {0, 0, 0});
        // Systems gives access to the ship's own pointer, so the next line replaces the set inside
        // the ship. The former pointer is kept for TearDown.
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        tEntityShipTestAccess::Systems(*fShip) = &fSet;
        fSet.fShields = &fShields;
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
        fServices.fEntityMgr = &fWorld.fManager;
        fServices.fCameraMgr = &fCameras;
        fServices.fGameRunning = true;
        EnterBattle();
        Frame();
        ASSERT_TRUE(State().IsActive());
    }
    void TearDown() override
    {
        tBattleKit::TearDown();
        // Members are destroyed in reverse order, so fSet goes before fWorld and its ship. Without
        // this line the ship would still point at the destroyed set.
        tEntityShipTestAccess::Systems(*fShip) = fOwnSet;
    }
    // The ids of the messages the world's queue took.
    std::vector<int32_t> SentIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& sent : fWorld.fSent.fSent)
            ids.push_back(sent.fId);
        return ids;
    }
    // Runs exactly one frame. To have several commands handled in the same frame, call Queue for
    // the earlier ones and Run for the last.
    void Run(uint32_t code, uint32_t parameter = 0, int32_t x = -1, int32_t y = -1)
    {
        Queue(code, parameter, x, y);
        Frame();
    }

    nShipTest::tFlightWorld fWorld;
    nShipSysTest::tFakeShipServices fSetServices;
    // The declaration order matters: the set takes the services and the shields take the set, so
    // each must stand below what it is built from.
    tOrderSet fSet{fSetServices};
    tSpyShields fShields{&fSet};
    tEntityShip* fShip = nullptr;
    tShipSystems* fOwnSet = nullptr;
    tFakeCameraMgr fCameras;
};

}  // namespace nCommandTest
