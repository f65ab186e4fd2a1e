// The stream blocks of the fired weapons, blasts and beams: golden texts and binary
// round trips.
#include "common/DataStore/FieldStream.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/DirectFire.h"
#include "entity/fired/MineBlast.h"
#include "entity/fired/QRB.h"
#include "entity/fired/QXLFire.h"
#include "entity/fired/Shockwave.h"
#include "entity/fired/TractorBeam.h"
#include "entity/fired/Transporter.h"
#include "entity/fired/VortaneBlast.h"
#include "entity/testing/WeaponTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nWeaponStreamsTest {

namespace {

using nWeaponTest::tWeaponWorld;

// The golden texts print this id as 1030 in fFromID, so the two have to change together.
constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;

// Streams the entity in text mode and cuts the string by the written length, so the buffer needs
// no terminating zero.
std::string Text(tEntity& entity)
{
    tFieldStream stream(1u << 16);
    entity.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// The text from the heading on.
std::string From(const std::string& text, const char* heading)
{
    // A missing heading gives an empty string, since substr with npos would throw; the comparison
    // with the golden text then fails and shows the difference.
    const auto at = text.find(heading);
    return at == std::string::npos ? std::string() : text.substr(at);
}

// Mode 2 and special damage flags 1 are arguments that Launched and SetupQRB are given, and birth
// time 1.5 is the world's fGameSeconds. The three marked values are filled in by WeaponBlock.
const std::string kWeaponBlock = "Entity weapon:\n"
                                 "\tfWeaponType = %KIND%\n"
                                 "\tfMode = 2\n"
                                 "\tfFromID = 1030\n"
                                 "\tfMaxDamage = %DAMAGE%\n"
                                 "\tfOffset = x=0.000000 y=0.000000 z=0.000000\n"
                                 "\tfSpecialDamageFlags = 1\n"
                                 "\tfBirthTime = 1.500000\n"
                                 "\tfMaxAge = %AGE%\n"
                                 "\n";

std::string WeaponBlock(const char* kind, const char* damage, const char* age)
{
    std::string text = kWeaponBlock;
    // Each marker must occur in the template, because replace throws when find returns npos.
    for (const auto& [key, value] : {std::pair{"%KIND%", kind}, {"%DAMAGE%", damage}, {"%AGE%", age}})
        text.replace(text.find(key), std::string(key).size(), value);
    return text;
}

// Unlike values on the two clocks let a golden text show which one a class stamped: 1.5 is game
// time, 2000000 is real time in microseconds.
struct tStreamWorld : tWeaponWorld {
    tStreamWorld()
    {
        AddWeaponShip(kShooter);
        fGameSeconds = 1.5;
        fRealMicros = 2.0e6;
    }
    template <class T>
    T* Launched(T* weapon, int32_t kind, float damage)
    {
        // Allocate takes no manager, so it is set before Launch runs. The same pointer comes back
        // with its own type, and the caller's unique_ptr owns it.
        weapon->fManager = &fManager;
        weapon->Launch(1100, kShooter, -1, kind, 2, nullptr, 1, damage);
        return weapon;
    }
};

TEST(WeaponStreams, DirectFireBlock)
{
    tStreamWorld world;
    std::unique_ptr<tEntity_DirectFire> beam(world.Launched(tEntity_DirectFire::Allocate(), 8, 8.0f));
    EXPECT_EQ(From(Text(*beam), "Entity weapon:"),
              WeaponBlock("8", "8.000000", "0.025000") + "Entity direct Fire:\n\tfHitShip = 0\n");
}

TEST(WeaponStreams, QXLAndQRBBlocksHaveNoFields)
{
    tStreamWorld world;
    std::unique_ptr<tEntity_QXLFire> pulse(world.Launched(tEntity_QXLFire::Allocate(), 23, 1008.0f));
    EXPECT_EQ(From(Text(*pulse), "Entity weapon:"),
              WeaponBlock("23", "1008.000000", "0.031250") + "Entity QXL Fire:\n");
    std::unique_ptr<tEntity_QRB> sphere(tEntity_QRB::Allocate());
    sphere->fManager = &world.fManager;
    // SetupQRB takes the place of Launch and is given no kind, yet the block shows type 24; the
    // 3.0 passed last does not appear as fMaxDamage, which prints as 0.
    sphere->SetupQRB(1101, kShooter, -1, 2, nullptr, 1, 3.0f);
    EXPECT_EQ(From(Text(*sphere), "Entity weapon:"), WeaponBlock("24", "0.000000", "0.025000") + "Entity QRB:\n");
}

// fMake hands over a new entity that the caller owns. It is a function because the constructors
// differ and the test needs two objects, the blast and its copy.
struct tBlastCase {
    const char* fHeading;
    std::function<tEntity*(tEntityMgr&)> fMake;
    const char* fBirth;
};

class BlastStreams : public testing::TestWithParam<tBlastCase> {};

TEST_P(BlastStreams, BlockAndBinaryRoundTrip)
{
    const tBlastCase& c = GetParam();
    tStreamWorld world;
    std::unique_ptr<tEntity> entity(c.fMake(world.fManager));
    // The cast is unchecked, so each factory in the list must return a class derived from
    // tEntity_Blast.
    auto* blast = static_cast<tEntity_Blast*>(entity.get());
    EXPECT_EQ(From(Text(*blast), c.fHeading),
              std::string(c.fHeading) + "\n\tfBirthTime = " + c.fBirth + "\n\tfScale = 0.000000\n");

    // Both clocks move on before the copy is made. A class that stamps its birth from a clock
    // gives the copy a later time, say 3000000 against 2000000, so equality after reading shows
    // that the value came through the stream.
    world.fRealMicros = 3.0e6;
    world.fGameSeconds = 2.0;
    blast->PostUpdate();
    tFieldStream stream(1u << 16);
    blast->Stream(stream, tFieldStream::kWrite | tFieldStream::kRaw);
    std::unique_ptr<tEntity> copy(c.fMake(world.fManager));
    auto* read = static_cast<tEntity_Blast*>(copy.get());
    read->Stream(stream, tFieldStream::kRaw);
    EXPECT_EQ(read->GetBirthTime(), blast->GetBirthTime());
    EXPECT_EQ(read->GetScale(), blast->GetScale());
}

INSTANTIATE_TEST_SUITE_P(
    Classes, BlastStreams,
    testing::Values(
        tBlastCase{"Entity shockwave:", [](tEntityMgr& m) -> tEntity* { return new tEntity_Shockwave(m); }, "1.500000"},
        tBlastCase{"Entity ADDBlast:", [](tEntityMgr& m) -> tEntity* { return new tEntity_ADDBlast(m); },
                   "2000000.000000"},
        tBlastCase{"Entity MineBlast:", [](tEntityMgr& m) -> tEntity* { return new tEntity_MineBlast(m); },
                   "2000000.000000"},
        tBlastCase{"Entity VortaneBlast:", [](tEntityMgr& m) -> tEntity* { return new tEntity_VortaneBlast(m, -1, 2); },
                   "2000000.000000"},
        tBlastCase{"Entity tractor:", [](tEntityMgr& m) -> tEntity* { return new tEntity_Tractor(m, kShooter, -1); },
                   "0.000000"},
        tBlastCase{"Entity transporter:",
                   [](tEntityMgr& m) -> tEntity* {
                       return new tEntity_Transporter(m, kShooter, tVector3{1, 2, 3});
                   },
                   "2000000.000000"}),
    [](const testing::TestParamInfo<tBlastCase>& info) {
        std::string name;
        // Skips the seven characters of "Entity " and stops at the colon, so "Entity MineBlast:"
        // gives MineBlast. Test names may not hold spaces or colons, and a heading without a colon
        // would run past its end.
        for (const char* p = info.param.fHeading + 7; *p != ':'; ++p)
            name += *p;
        return name;
    });

TEST(WeaponStreams, WeaponsRoundTripInBinary)
{
    tStreamWorld world;
    std::unique_ptr<tEntity_DirectFire> beam(world.Launched(tEntity_DirectFire::Allocate(), 9, 12.0f));
    tFieldStream stream(1u << 16);
    beam->Stream(stream, tFieldStream::kWrite | tFieldStream::kRaw);
    std::unique_ptr<tEntity_DirectFire> copy(tEntity_DirectFire::Allocate());
    // The copy is never launched, so the values checked below have to come from the stream.
    copy->fManager = &world.fManager;
    copy->Stream(stream, tFieldStream::kRaw);
    EXPECT_EQ(copy->GetWeaponType(), 9);
    EXPECT_EQ(copy->GetFiringMode(), 2);
    EXPECT_EQ(copy->GetFromID(), kShooter);
    EXPECT_EQ(copy->GetMaxDamage(), 12.0f);
    EXPECT_EQ(copy->GetSpecialDamageFlags(), 1);
    EXPECT_EQ(copy->GetBirthTime(), 1.5);
    EXPECT_EQ(copy->GetMaxAge(), tEntity_Weapon::kDefaultMaxAge);
    EXPECT_FALSE(copy->HasHitShip());
}

}  // namespace

}  // namespace nWeaponStreamsTest
