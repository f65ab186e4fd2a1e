// The sample heavy cruiser's full set, built from the sample ship table's row with the
// sample string table on two machines: the one that drives the ship and a copy. Both
// number, stream and name the systems alike; then the driver runs 1,000 paced energy
// passes through a warp overload that starts and stops on both, and every die it casts
// comes from its services.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "lockstep/RandomSequence.h"
#include "platform/CrtRand.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/HullGroupSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nShipSystemsBuildHeadlineTest {

namespace {

constexpr const char* kCruiser = "CA-V";
constexpr const char* kStrings = "assets/strings/strings.txt";
constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;
constexpr uint32_t kDumpBytes = 16384;

constexpr int32_t kFrames = 1000;
// Each frame is one paced update: twice the pacing interval of engine time passes.
constexpr double kFrameMicroseconds = 200000.0;
constexpr int32_t kOverloadStart = 100;
constexpr int32_t kOverloadStop = 500;

// The set-up draws of the seven officers, in the order the builder makes them; each
// picks variant draw % 3 of its tag.
const std::vector<int32_t> kNameDraws = {3, 7, 2, 0, 4, 5, 8};

// One machine's copy of the ship.
class tPeer {
public:
    tPeer(const tShipSpecs& spec, bool drivenHere)
    {
        fServices.fDrivenHere = drivenHere;
        fServices.fRace = spec.fRaceType;
        fServices.fSizeClass = spec.fSizeClass;
        fServices.fClassType = spec.fClassType;
        fServices.fSetupScript.assign(kNameDraws.begin(), kNameDraws.end());
        // Every machine sets its counter before the create-ship message builds the set.
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
    }

    std::vector<int32_t> IDsAndKinds()
    {
        std::vector<int32_t> out;
        Walk(*fSet.GetSystemList(), out);
        return out;
    }
    std::vector<uint8_t> Complete()
    {
        std::vector<uint8_t> bytes(kDumpBytes);
        tFieldStream out(bytes.data(), kDumpBytes);
        fSet.GetSystemList()->StreamSystems(out, tIndividualShipSystem::kStreamComplete, tFieldStream::kWrite);
        EXPECT_LT(out.GetWriteLength(), kDumpBytes);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }
    std::vector<std::string> OfficerNames()
    {
        std::vector<std::string> names;
        for (const tOfficerSystem* officer : {static_cast<const tOfficerSystem*>(fSet.GetEngineeringOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetScienceOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetSecurityOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetWeaponsOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetHelmOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetCommunicationsOfficer()),
                                              static_cast<const tOfficerSystem*>(fSet.GetCaptain())})
            names.push_back(officer != nullptr ? std::string(officer->GetOfficerName().mGetChars()) : "(none)");
        return names;
    }

    // The clocks of the next frame.
    void Advance()
    {
        fServices.fEngineTime += kFrameMicroseconds;
        fServices.fGameTime += fServices.fFrameStep;
    }
    // The driver's energy passes of a frame; each top-level system is updated in them.
    void RunEnergyPasses()
    {
        tIndividualShipSystemList& list = *fSet.GetSystemList();
        const float step = fServices.fFrameStep;
        float reserve = 0.0f;
        float available = list.PayHoldingCosts(fSet.GetTotalEnginePower(), &reserve, step);
        list.AllocateEnergy(available, &reserve, step, 0);
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};

private:
    static void Walk(tIndividualShipSystemList& list, std::vector<int32_t>& out)
    {
        for (tIndividualShipSystem* system = list.First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system)) {
            out.push_back(system->GetUniqueID());
            out.push_back(system->GetKind());
            if (system->GetSubSystems() != nullptr)
                Walk(*system->GetSubSystems(), out);
        }
    }
};

// The process's own generators, which building and driving a ship must leave alone.
struct tOtherDice {
    static tOtherDice Now()
    {
        return {gRandomSequence.fCurrent, gRandomSequence.fDrawCount, LocalRandom().fCurrent,
                LocalRandom().fDrawCount, SetupRandom().fCurrent,     SetupRandom().fDrawCount};
    }
    bool operator==(const tOtherDice&) const = default;

    uint32_t fGlobal, fGlobalDraws, fLocal, fLocalDraws, fSetup, fSetupDraws;
};

class SampleCruiser : public testing::Test {
protected:
    void SetUp() override
    {
        // The sample tree is only read.
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
        ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
        FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
        ASSERT_TRUE(ShipSpecManager().FindSpec(kCruiser, fSpec));
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile(kStrings, false));
        nPlatform::CrtSrand(1);
        fBefore = tOtherDice::Now();
    }
    void TearDown() override
    {
        tPart::mStopAll();
        ShipSpecManager().Reset();
        FighterSpecMgr().Reset();
    }

    // Nothing drew the main thread's C-runtime generator or the process's sequences.
    void ExpectOtherDiceUntouched()
    {
        EXPECT_EQ(tOtherDice::Now(), fBefore);
        uint32_t state = 1;
        EXPECT_EQ(nPlatform::CrtRand(), nPlatform::CrtRandStep(state));
    }

    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
    tShipSpecs fSpec;
    tOtherDice fBefore{};
};

// A role the row asks for, and the boxes its column gives.
struct tRole {
    const char* fName;
    std::function<tIndividualShipSystem*(tShipSystemsExt&)> fGet;
    std::function<int32_t(const tShipSpecs&)> fBoxes;
};

#define QV_ROLE(getter, column)                                                                                         \
    tRole                                                                                                               \
    {                                                                                                                   \
#getter,                                                                                                        \
            [](tShipSystemsExt & set)                                                                                   \
                 -> tIndividualShipSystem* { return set.getter(); },                                                    \
                                                                  []([[maybe_unused]] const tShipSpecs&                 \
                                                                         spec) { return static_cast<int32_t>(column); } \
    }

const std::vector<tRole> kRoles = {
    QV_ROLE(GetExcessDamage, spec.fExtraDamage),
    QV_ROLE(GetEngineGroup, spec.fLeftWarp + spec.fRightWarp + spec.fCenterWarp + spec.fImpulse + spec.fAPR),
    QV_ROLE(GetLeftWarp, spec.fLeftWarp),
    QV_ROLE(GetRightWarp, spec.fRightWarp),
    QV_ROLE(GetCenterWarp, spec.fCenterWarp),
    QV_ROLE(GetImpulse, spec.fImpulse),
    QV_ROLE(GetAPR, spec.fAPR),
    QV_ROLE(GetOfficerGroup, 7),
    QV_ROLE(GetEngineeringOfficer, 1),
    QV_ROLE(GetScienceOfficer, 1),
    QV_ROLE(GetSecurityOfficer, 1),
    QV_ROLE(GetWeaponsOfficer, 1),
    QV_ROLE(GetHelmOfficer, 1),
    QV_ROLE(GetCommunicationsOfficer, 1),
    QV_ROLE(GetCaptain, 1),
    QV_ROLE(GetHullGroup, spec.fForwardHull + spec.fCenterHull + spec.fAftHull),
    QV_ROLE(GetForwardHull, spec.fForwardHull),
    QV_ROLE(GetCenterHull, spec.fCenterHull),
    QV_ROLE(GetAftHull, spec.fAftHull),
    QV_ROLE(GetLab, spec.fLab),
    QV_ROLE(GetBattery, spec.fBattery),
    QV_ROLE(GetProbes, spec.fProbes),
    QV_ROLE(GetCargo, spec.fCargo),
    QV_ROLE(GetBarracks, spec.fBarracks),
    QV_ROLE(GetArmor, spec.fArmor),
};

#undef QV_ROLE

// A system checked through the table by its index and kind.
struct tEntry {
    const char* fName;
    int32_t fIndex;
    int32_t fKind;
    std::function<int32_t(const tShipSpecs&)> fBoxes;
};

const std::vector<tEntry> kEntries = {
    {"BridgeGroup", tShipSystemsExt::kBridgeGroupIndex, kKindBridgeGroup,
     [](const tShipSpecs& s) { return s.fBridge; }},
    {"SensorGroup", tShipSystemsExt::kSensorGroupIndex, kKindSensorGroup,
     // The group's own six boxes and its members'.
     [](const tShipSpecs& s) { return 6 + s.fSensors + s.fScanners + s.fSpecialSensors; }},
    {"Transporters", tShipSystemsExt::kTransporterIndex, kKindTransporters,
     [](const tShipSpecs& s) { return s.fTransporters; }},
    {"Tractors", tShipSystemsExt::kTractorIndex, kKindTractors, [](const tShipSpecs& s) { return s.fTractors; }},
    {"ShuttleBay", tShipSystemsExt::kShuttleBayIndex, kKindShuttleBay,
     [](const tShipSpecs& s) { return s.fShuttleSize; }},
    {"ShieldGroup", tShipSystemsExt::kShieldGroupIndex, kKindShieldGenerator,
     [](const tShipSpecs& s) {
         int32_t boxes = 0;
         for (int32_t facing = 1; facing <= kShieldFacings; ++facing)
             boxes += s.GetShield(facing);
         return boxes;
     }},
    {"DamageControlGroup", tShipSystemsExt::kDamageControlGroupIndex, kKindDamageControlGroup,
     [](const tShipSpecs& s) { return s.fDamageControl; }},
};

TEST_F(SampleCruiser, BothMachinesBuildTheRowsSystemsAlikeWithTheSampleOfficerNames)
{
    ASSERT_EQ(std::string(kRaceNames[static_cast<size_t>(fSpec.fRaceType)]), "Vehlani");
    tPeer driver(fSpec, true);
    tPeer copy(fSpec, false);

    const std::vector<int32_t> ids = driver.IDsAndKinds();
    EXPECT_EQ(ids, copy.IDsAndKinds());
    // The excess damage system is made first, numbered 3; ids follow creation order. The
    // list stands in descending order of power priority: the shield generator (60) first.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[1], kKindShieldGenerator);
    const tIndividualShipSystemList& list = *driver.fSet.GetSystemList();
    const tIndividualShipSystem* excess = driver.fSet.GetSystem(tShipSystemsExt::kExcessDamageIndex);
    ASSERT_NE(excess, nullptr);
    EXPECT_EQ(excess->GetUniqueID(), 3);
    EXPECT_EQ(excess->GetKind(), kKindExcessDamage);
    for (const tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        if (const tIndividualShipSystem* next = tIndividualShipSystemList::Next(system))
            EXPECT_GE(system->GetPowerPriority(), next->GetPowerPriority()) << system->GetKind();
    EXPECT_EQ(driver.Complete(), copy.Complete());

    // Draws 3, 7, 2, 0, 4, 5, 8 pick the variants 0, 1, 2, 0, 1, 2, 2 of the tags.
    const std::vector<std::string> names = {"Tamsin Hale", "Soren Adair", "Rafe Morrow", "Corin Drael",
                                            "Pip Calder",  "Ansel Quill", "Doran Vey"};
    EXPECT_EQ(driver.OfficerNames(), names);
    EXPECT_EQ(copy.OfficerNames(), names);
    EXPECT_EQ(driver.fServices.fSetupDraws, 7u);
    EXPECT_EQ(copy.fServices.fSetupDraws, 7u);

    for (tPeer* peer : {&driver, &copy}) {
        for (const tRole& role : kRoles) {
            tIndividualShipSystem* system = role.fGet(peer->fSet);
            ASSERT_NE(system, nullptr) << role.fName;
            EXPECT_EQ(system->GetMaxBoxes(), role.fBoxes(fSpec)) << role.fName;
            EXPECT_EQ(system->GetHealth(), system->GetMaxHealth()) << role.fName;
        }
        for (const tEntry& entry : kEntries) {
            tIndividualShipSystem* system = peer->fSet.GetSystem(entry.fIndex);
            ASSERT_NE(system, nullptr) << entry.fName;
            EXPECT_EQ(system->GetKind(), entry.fKind) << entry.fName;
            EXPECT_EQ(system->GetMaxBoxes(), entry.fBoxes(fSpec)) << entry.fName;
        }
        // The row has no cloak; the classes still to come answer no getter.
        EXPECT_EQ(fSpec.fCloakCost, 0);
        EXPECT_EQ(peer->fSet.GetCloak(), nullptr);
        EXPECT_EQ(peer->fSet.GetSystem(tShipSystemsExt::kCloakIndex), nullptr);
        for (void* none :
             {static_cast<void*>(peer->fSet.GetFlagBridge()), static_cast<void*>(peer->fSet.GetEmergencyBridge()),
              static_cast<void*>(peer->fSet.GetAuxilliaryControl()),
              static_cast<void*>(peer->fSet.GetInternalRepair())})
            EXPECT_EQ(none, nullptr);
        EXPECT_EQ(static_cast<tIndividualShipSystem*>(peer->fSet.GetShieldGroup()),
                  peer->fSet.GetSystem(tShipSystemsExt::kShieldGroupIndex));
        EXPECT_EQ(static_cast<tIndividualShipSystem*>(peer->fSet.GetBridgeGroup()),
                  peer->fSet.GetSystem(tShipSystemsExt::kBridgeGroupIndex));
        EXPECT_NE(peer->fSet.GetBridge(), nullptr);
        // Engine power: 15 + 15 + 15 warp, 4 impulse, 4 APR.
        EXPECT_EQ(peer->fSet.GetTotalEnginePower(), 53.0f);
        EXPECT_EQ(peer->fSet.GetOriginalBoxes(), peer->fSet.GetTotalBoxes());
    }
    ExpectOtherDiceUntouched();
}

TEST_F(SampleCruiser, TheDriversPacedUpdatesThroughAnOverloadDrawOnlyThroughItsServices)
{
    // Without damage control, which would mend the overload's hits and draw for its choices.
    fSpec.fDamageControl = 0;
    tPeer driver(fSpec, true);
    tPeer copy(fSpec, false);
    tEngineGroupSystem* engines = driver.fSet.GetEngineGroup();
    tEngineGroupSystem* copyEngines = copy.fSet.GetEngineGroup();
    ASSERT_NE(engines, nullptr);
    ASSERT_NE(copyEngines, nullptr);
    // A size class below 4: each overload hit takes half a box of every warp engine.
    ASSERT_LT(fSpec.fSizeClass, 4);
    const int32_t warp = fSpec.fLeftWarp * kBox;

    for (int32_t frame = 0; frame < kFrames; ++frame) {
        driver.Advance();
        copy.Advance();
        // The mode message executes on every machine before the frame's passes.
        if (frame == kOverloadStart || frame == kOverloadStop) {
            for (tEngineGroupSystem* group : {engines, copyEngines}) {
                if (frame == kOverloadStart)
                    group->StartWarpOverload();
                else
                    group->StopWarpOverload();
            }
        }
        if (frame == kOverloadStart + 1) {
            EXPECT_EQ(engines->GetMaxEnginePower(), 98.0f);
            EXPECT_EQ(copyEngines->GetMaxEnginePower(), 98.0f);
        }
        driver.RunEnergyPasses();
    }

    // 400 frames of 1/32 turn: twelve period ends on the driver, then the stop's hit on
    // both machines (half a turn of the period had passed).
    for (tWarpEngine* engine : {engines->GetLeftWarp(), engines->GetRightWarp(), engines->GetCenterWarp()})
        EXPECT_EQ(engine->GetHealth(), warp - 13 * kBox / 2);
    for (tWarpEngine* engine : {copyEngines->GetLeftWarp(), copyEngines->GetRightWarp(), copyEngines->GetCenterWarp()})
        EXPECT_EQ(engine->GetHealth(), warp - kBox / 2);
    EXPECT_FALSE(engines->IsWarpOverloaded());
    EXPECT_FALSE(copyEngines->IsWarpOverloaded());
    EXPECT_EQ(engines->GetMaxEnginePower(), 53.0f);

    // One pacing draw per paced update of the engine, the officer, the bridge group (no
    // boarders aboard: no dice), the transporters, the tractor, the shuttle bay and the
    // sensor group, which also rolls its lock-on; nothing else; the copy ran none and
    // drew nothing.
    EXPECT_EQ(driver.fServices.fSequence.fScaledDraws, 8u * kFrames);
    EXPECT_EQ(copy.fServices.fSequence.fScaledDraws, 0u);
    EXPECT_EQ(copy.fServices.fSequence.fDrawCount, 0u);
    EXPECT_EQ(driver.fServices.fSetupDraws, 7u);
    EXPECT_EQ(copy.fServices.fSetupDraws, 7u);
    ExpectOtherDiceUntouched();
}

}  // namespace

namespace {

TEST_F(SampleCruiser, TheSampleTableHoldsTheMineAndRaidMessages)
{
    EXPECT_EQ(tStrManagerPart::Instance()->mGetVariantCount("MineStatus"), 3);
    EXPECT_EQ(tStrManagerPart::Instance()->mGetVariantCount("HnRDestroy"), 1);
}

// The power-up's weapon report and the weapon summary name a weapon by its kind.
TEST_F(SampleCruiser, TheSampleTableNamesEachWeaponKindInThePowerUpAndTheSummary)
{
    const std::pair<int32_t, const char*> kinds[] = {
        {kKindQlot, "Quellon Tube"}, {kKindFus, "Fusion Cannon"},   {kKindPlaR, "Plasma R"},
        {kKindQv1, "Lumenar 1"},     {kKindADD30, "Anti-Drone 30"},
    };
    for (const auto& [kind, name] : kinds) {
        tFormatStr format;
        format.mAddIntTag("Weapon", kind);
        tString line;
        format.mFormatVariant(line, "Powerup", 6);
        EXPECT_EQ(std::string(line.mGetChars()), std::string(name) + " on line") << kind;
        format.mFormatVariant(line, "Powerup", 8);
        EXPECT_EQ(std::string(line.mGetChars()), name) << kind;
    }
}

// The ship's handlers reach the cruiser's transporter hold and tractor through the set.
TEST_F(SampleCruiser, TheSetHandsItemsToTheHoldAndTheRotationToTheTractor)
{
    tPeer peer(fSpec, true);
    ASSERT_NE(peer.fSet.GetTransporters(), nullptr);
    ASSERT_NE(peer.fSet.GetTractor(), nullptr);
    EXPECT_TRUE(peer.fSet.AddTransporterItem(5, 2));
    EXPECT_EQ(peer.fSet.GetTransporters()->GetItemCount(5), 2);
    peer.fSet.SetTractorRotation(2);
    EXPECT_EQ(peer.fSet.GetTractorMode(), 2);
    peer.fSet.SetTractorRotation(7);
    EXPECT_EQ(peer.fSet.GetTractorMode(), 2) << "a byte outside 0..2 is ignored";
}

// A class's turn chance starts at its bonus turns' share plus its breakdown rating's base:
// a sure turn at most, so the helm panel's figure stays a percentage (erratic maneuvers
// take a sixth off it).
TEST_F(SampleCruiser, EverySampleClasssHelmStartsWithATurnChanceOfAtMostASureOne)
{
    ASSERT_GE(ShipSpecManager().GetSpecCount(), 10);
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        tPeer peer(*spec, true);
        const tHelmOfficerSystem* helm = peer.fSet.GetHelmOfficer();
        ASSERT_NE(helm, nullptr) << spec->fClassName;
        EXPECT_GE(helm->GetSuccessChance(), 0.0f) << spec->fClassName;
        EXPECT_LE(helm->GetSuccessChance(), 1.0f) << spec->fClassName;
    }
    // The cruiser's turn is a near-sure one.
    tPeer cruiser(fSpec, true);
    EXPECT_NEAR(cruiser.fSet.GetHelmOfficer()->GetSuccessChance(), 1.0f, 0.001f);
}

}  // namespace

}  // namespace nShipSystemsBuildHeadlineTest
