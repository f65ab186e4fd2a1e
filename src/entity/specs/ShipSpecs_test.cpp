/*
 * Pins down how a ship record is streamed, copied, range-checked and checksummed. Text and binary
 * both go through Stream, where kWrite picks the direction and kText the form. WriteText and
 * WriteBinary capture the output so that it can be compared with Golden's string and with a row of
 * hex bytes. Those comparisons are exact, so moving, adding or relabelling a streamed field means
 * changing the expected output here as well. The checksum is tested against ChecksumBytes, a
 * separate listing of the fields in the test support, which has to follow a change to AddToCRC.
 */
#include "entity/specs/ShipSpecs.h"

#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "platform/Crc32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kText = tFieldStream::kText;
constexpr uint32_t kWrite = tFieldStream::kWrite;

// Takes the record by non-const reference because the same Stream call also fills a record when
// kWrite is absent.
std::string WriteText(tShipSpecs& spec)
{
    tFieldStream stream(64 * 1024);
    spec.Stream(stream, kWrite | kText);
    // The length is passed explicitly, so the result does not depend on a terminator in the
    // stream's buffer.
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// The golden lines of a record with mount 1 set to (2, 3, 4, 255) and everything else
// at the defaults, in the stream's order and under its names.
std::string Golden()
{
    // The output starts with an empty line before the heading, and the fields below it are
    // indented by one tab.
    std::string g = "\nShip Spec:\n";
    auto line = [&g](const std::string& text) { g += "\t" + text + "\n"; };
    for (const char* text : {"fRaceType = -1",
                             "fHullType = -1",
                             "fClassName = ",
                             "fClassType = -1",
                             "fGeometryFileName = ",
                             "fUIName = ",
                             "fFullName = ",
                             "fRefits = ",
                             "fSpecialRole = -1",
                             "fHET = 0",
                             "fHETBreakDown = 0",
                             "fStealth = 0",
                             "fSizeClass = 0",
                             "fTurnMode = -1",
                             "fMoveCost = 0.000000",
                             "fRegularCrew = 0",
                             "fBoardingPartiesBase = 0",
                             "fBoardingPartiesMax = 0",
                             "fDeckCrews = 0",
                             "fTotalCrew = 0",
                             "fMinCrew = 0"})
        line(text);
    // The label is the literal text fShield[i]; the index is not filled in, so the six shields
    // give six identical lines here.
    for (int i = 0; i < 6; ++i)
        line("fShield[i] = 0");
    line("fCloakCost = 0");
    // Mount 1 appears as weapon 0, since the text counts from zero while the accessors count from
    // one. Count, type and arc all carry the label fNumber and differ just by position, and the
    // shot count 255 comes out as -1.
    g += "\tweapon 0:\n\t\tfNumber = 2\n\t\tfNumber = 3\n\t\tfNumber = 4\n\t\tfNumberOfShots = -1\n";
    // These 24 mounts have a count of 0, so their entries end after the count, with no type, arc
    // or shots.
    for (int n = 1; n < 25; ++n)
        g += "\tweapon " + std::to_string(n) + ":\n\t\tfNumber = 0\n";
    // The two blanks before the equals sign in some of the Max labels belong to the expected text,
    // so tidying them would break the comparison.
    for (const char* text : {"fProbes = 0", "fTBombBase = 0", "fTBombMax = 0", "fNuclearMineBase = 0",
                             "fNuclearMineMax = 0", "fDroneRackB = 0", "fADD_6 = 0", "fADD_12 = 0", "fShuttleSize = 0",
                             "fShuttleLaunchRate = 0", "fShuttlesGenBase = 0", "fShuttlesGenMax = 0",
                             "fShuttlesSPBase = 0", "fShuttlesSPMax  = 0", "fShuttlesSuBase = 0", "fShuttlesSuMax  = 0",
                             "fShuttlesWWBase = 0", "fShuttlesWWMax  = 0", "fReplShuttles = 0"})
        line(text);
    // Bay and type alternate for each fighter slot, and the label has a colon of its own before
    // the equals sign.
    for (int n = 0; n < 4; ++n) {
        line("fFighterBay " + std::to_string(n) + ": = 0");
        line("fFighterType " + std::to_string(n) + ": = ");
    }
    // Two lines carry the label fNumberOfShuttleBaysUsed. Their values 5 and 1 match the defaults
    // of fSquadronField1 and fSquadronField2, in that order.
    for (const char* text : {"fArmor = 0",
                             "fForwardHull = 0",
                             "fCenterHull = 0",
                             "fAftHull = 0",
                             "fCargo = 0",
                             "fBarracks = 0",
                             "fRepair = 0",
                             "fLeftWarp = 0",
                             "fRightWarp = 0",
                             "fCenterWarp = 0",
                             "fBPV = 0",
                             "fFirstYearAvailable = 0",
                             "fLastYearAvailable = 0",
                             "fImpulse = 0",
                             "fAPR = 0",
                             "fBattery = 0",
                             "fBridge = 0",
                             "fSecurity = 0",
                             "fLab = 0",
                             "fTransporters = 0",
                             "fTractors = 0",
                             "fMechTractors = 0",
                             "fSpecialSensors = 0",
                             "fSensors = 0",
                             "fScanners = 0",
                             "fDroneControl = 0",
                             "fExplosionStrength = 0",
                             "fAcceration = 0",
                             "fDamageControl = 0",
                             "fExtraDamage = 0",
                             "fShipCost = 0.000000",
                             "fRefitBaseClass = ",
                             "fRefitCost = 0",
                             "fFighterHitPoints = 1",
                             "fNumberOfShuttleBaysUsed = 5",
                             "fNumberOfShuttleBaysUsed = 1",
                             "fMaxEccm = 1000",
                             "fMaxEcm = 1000",
                             "fMaxSpeed = 31"})
        line(text);
    return g;
}

// The whole text is compared, so a changed label, default, separator or field order fails here
// even if the text would still read back.
TEST(ShipSpecs, TextStreamEqualsItsGolden)
{
    tShipSpecs spec;
    spec.SetWeaponMount(1, {2, 3, 4, 255});
    EXPECT_EQ(WriteText(spec), Golden());
}

// The values differ from the defaults a new record starts with, so a field that was skipped on
// reading would show up.
TEST(ShipSpecs, TextAndBinaryStreamsReadBackWhatWasWritten)
{
    tShipSpecs spec;
    spec.SetClassName("CA-test");
    spec.fRaceType = 3;
    // 1.5 is exact both in binary and in six decimals, so the equality check holds for the text
    // form too.
    spec.fMoveCost = 1.5f;
    spec.SetShield(2, 15);
    spec.SetWeaponMount(7, {1, 11, 5, 12});
    spec.SetFighterType(2, "F-14");
    spec.fMaxSpeed = 20;
    // Mode 0 is the binary form. The mode is added to the failure message of the class name check
    // to tell the two passes apart.
    for (uint32_t mode : {0u, kText}) {
        tFieldStream stream(64 * 1024);
        spec.Stream(stream, kWrite | mode);
        tShipSpecs back;
        // Without kWrite the same call reads. The stream keeps separate read and write positions,
        // so reading starts at the first byte without a rewind.
        back.Stream(stream, mode);
        EXPECT_STREQ(back.fClassName, "CA-test") << mode;
        EXPECT_EQ(back.fRaceType, 3);
        EXPECT_EQ(back.fMoveCost, 1.5f);
        EXPECT_EQ(back.GetShield(2), 15);
        EXPECT_EQ(back.GetWeaponMount(7), (tShipSpecs::tWeaponMount{1, 11, 5, 12}));
        EXPECT_EQ(back.GetFighterType(2), "F-14");
        EXPECT_EQ(back.fMaxSpeed, 20);
    }
}

// Only a mount with weapons carries its type, arc and shots; one without reads back as none.
TEST(ShipSpecs, MountWithoutWeaponsReadsBackAsNone)
{
    // Zero and a negative count both mean no weapons, yet the count itself is streamed as it
    // stands.
    for (int32_t count : {0, -3}) {
        tShipSpecs spec;
        spec.SetWeaponMount(4, {count, 9, 2, 7});
        tFieldStream stream(4096);
        spec.Stream(stream, kWrite);
        tShipSpecs back;
        back.Stream(stream, 0);
        // The count comes back, but 9, 2 and 7 are replaced by the defaults -1, -1 and 255.
        EXPECT_EQ(back.GetWeaponMount(4), (tShipSpecs::tWeaponMount{count, -1, -1, 255})) << count;
        // The next mount shows that reader and writer stay in step: had 9, 2 and 7 been written
        // and not read, mount 5 would take 9 as its count.
        EXPECT_EQ(back.GetWeaponMount(5), (tShipSpecs::tWeaponMount{0, -1, -1, 255})) << count;
    }
}

// Ordinary fields such as fBPV and the fighter types are copied, but six squadron values stay with
// the target. Both targets here are new records, so what they keep are the defaults.
TEST(ShipSpecs, AssignmentAndCloneKeepTheTargetsSquadronValues)
{
    tShipSpecs squadron;
    // None of these six numbers equals its default, so a value copied by mistake cannot pass for a
    // kept one.
    squadron.fFighterHitPoints = 9;
    squadron.fSquadronField1 = 8;
    squadron.fSquadronField2 = 7;
    squadron.fMaxEccm = 6;
    squadron.fMaxEcm = 5;
    squadron.fMaxSpeed = 4;
    squadron.fBPV = 33;
    squadron.SetFighterType(0, "F");
    tShipSpecs target;
    target = squadron;
    EXPECT_EQ(target.fBPV, 33);
    EXPECT_EQ(target.GetFighterType(0), "F");
    // The caller owns the clone, hence the unique_ptr. The clone must also start outside any list,
    // whatever the source is linked to.
    const std::unique_ptr<tShipSpecs> clone(tShipSpecs::Clone(squadron));
    EXPECT_TRUE(clone->IsUnlinked());
    EXPECT_EQ(clone->fBPV, 33);
    for (const tShipSpecs* spec :
         {static_cast<const tShipSpecs*>(&target), static_cast<const tShipSpecs*>(clone.get())}) {
        EXPECT_EQ(spec->fFighterHitPoints, 1);
        EXPECT_EQ(spec->fSquadronField1, 5);
        EXPECT_EQ(spec->fSquadronField2, 1);
        EXPECT_EQ(spec->fMaxEccm, 1000);
        EXPECT_EQ(spec->fMaxEcm, 1000);
        EXPECT_EQ(spec->fMaxSpeed, 31);
    }
}

// Shields run from 1 to 6 and mounts from 1 to 25, but fighter bays and types from 0 to 3. The
// setters get numbers just outside those ranges and must drop them, while the getters answer with
// an empty value.
TEST(ShipSpecs, NumberedPartsOutOfRangeAreIgnored)
{
    tShipSpecs spec;
    spec.SetShield(0, 5);
    spec.SetShield(7, 5);
    spec.SetWeaponCount(0, 3);
    spec.SetWeaponCount(26, 3);
    spec.SetFighterBay(4, 2);
    spec.SetFighterType(-1, "X");
    EXPECT_EQ(spec.GetShield(0), 0);
    EXPECT_EQ(spec.GetWeaponMount(26), tShipSpecs::tWeaponMount{});
    EXPECT_EQ(spec.GetFighterBay(4), 0);
    EXPECT_EQ(spec.GetFighterType(-1), "");
    // Checks that the writes to shields 0 and 7 did not land in a neighbouring shield either.
    for (int32_t i = 1; i <= 6; ++i)
        EXPECT_EQ(spec.GetShield(i), 0);
    // Texts are cut to their field.
    const std::string longName(100, 'n');
    spec.SetClassName(longName.c_str());
    // Of the 100 characters 31 remain, followed by the terminator that strlen relies on.
    EXPECT_EQ(std::strlen(spec.fClassName), 31u);
}

// AddToCRC is compared with a plain bitwise CRC over bytes listed separately, so a field that is
// missing, added or out of order on one side makes the values differ.
TEST(ShipSpecs, ChecksumTakes608BytesInItsOrder)
{
    tShipSpecs spec;
    // Every number distinct, so a field out of order changes the checksum.
    int32_t next = 100;
    // This list is not in checksum order and need not be; it just gives the fields different
    // values. fClassType and fMaxSpeed are set too, although the checksum leaves them out.
    for (int32_t* field : {&spec.fRaceType,
                           &spec.fHullType,
                           &spec.fClassType,
                           &spec.fSpecialRole,
                           &spec.fSizeClass,
                           &spec.fTurnMode,
                           &spec.fHET,
                           &spec.fHETBreakDown,
                           &spec.fStealth,
                           &spec.fRegularCrew,
                           &spec.fBoardingPartiesBase,
                           &spec.fBoardingPartiesMax,
                           &spec.fDeckCrews,
                           &spec.fTotalCrew,
                           &spec.fMinCrew,
                           &spec.fCloakCost,
                           &spec.fProbes,
                           &spec.fTBombBase,
                           &spec.fTBombMax,
                           &spec.fNuclearMineBase,
                           &spec.fNuclearMineMax,
                           &spec.fDroneRackB,
                           &spec.fADD_6,
                           &spec.fADD_12,
                           &spec.fShuttleSize,
                           &spec.fShuttleLaunchRate,
                           &spec.fShuttlesGenBase,
                           &spec.fShuttlesGenMax,
                           &spec.fShuttlesSPBase,
                           &spec.fShuttlesSPMax,
                           &spec.fShuttlesSuBase,
                           &spec.fShuttlesSuMax,
                           &spec.fShuttlesWWBase,
                           &spec.fShuttlesWWMax,
                           &spec.fReplShuttles,
                           &spec.fArmor,
                           &spec.fForwardHull,
                           &spec.fCenterHull,
                           &spec.fAftHull,
                           &spec.fCargo,
                           &spec.fBarracks,
                           &spec.fRepair,
                           &spec.fLeftWarp,
                           &spec.fRightWarp,
                           &spec.fCenterWarp,
                           &spec.fImpulse,
                           &spec.fAPR,
                           &spec.fBattery,
                           &spec.fBPV,
                           &spec.fFirstYearAvailable,
                           &spec.fLastYearAvailable,
                           &spec.fBridge,
                           &spec.fSecurity,
                           &spec.fLab,
                           &spec.fTransporters,
                           &spec.fTractors,
                           &spec.fMechTractors,
                           &spec.fSpecialSensors,
                           &spec.fSensors,
                           &spec.fScanners,
                           &spec.fDroneControl,
                           &spec.fExplosionStrength,
                           &spec.fAcceration,
                           &spec.fDamageControl,
                           &spec.fExtraDamage,
                           &spec.fRefitCost,
                           &spec.fMaxSpeed})
        *field = next++;
    for (int32_t i = 1; i <= 6; ++i)
        spec.SetShield(i, next++);
    // Braces evaluate their elements from left to right, so the repeated next++ gives count, type
    // and arc rising values in a defined order.
    for (int32_t m = 1; m <= 25; ++m)
        spec.SetWeaponMount(m, {next++, next++, next++, static_cast<uint8_t>(m)});
    for (int32_t b = 0; b < 4; ++b)
        spec.SetFighterBay(b, next++);
    spec.fMoveCost = 0.75f;
    spec.fShipCost = 1234.5f;
    spec.SetClassName("ignored");

    const std::vector<uint8_t> bytes = nShipTableTest::ChecksumBytes(spec);
    // 608 bytes are 152 values of four bytes: 75 of them come from the 25 mounts and 77 from the
    // other fields. Checking the size first separates a wrong listing from a wrong checksum.
    ASSERT_EQ(bytes.size(), 608u);

    nPlatform::tCrc32 crc;
    spec.AddToCRC(crc);
    EXPECT_EQ(crc.Value(), nShipTableTest::BitwiseCrc32(bytes));
    // Texts, the class type, fighter types and squadron values are left out.
    tShipSpecs other = spec;
    // All four changes fall on fields outside the checksum, so the second value must equal the
    // first.
    other.fClassType = 1;
    other.fMaxSpeed = 2;
    other.SetFighterType(1, "x");
    other.SetFullName("y");
    nPlatform::tCrc32 second;
    other.AddToCRC(second);
    EXPECT_EQ(second.Value(), crc.Value());
}

}  // namespace

namespace {

// A row whose numbers take every varint length, both signs and the ends of the range,
// with texts, a mount with weapons, mounts without and fighter bays.
tShipSpecs WireRow()
{
    tShipSpecs spec;
    spec.fRaceType = 3;
    // The sign takes one bit of the first byte, leaving six for the magnitude. So 63 fits in one
    // byte, 3f, while -64 needs two, c0 01.
    spec.fHullType = -64;
    spec.SetClassName("CA-V");
    spec.fClassType = 63;
    spec.SetGeometryFileName("ca.mod");
    spec.fSpecialRole = 64;
    spec.fHET = -8191;
    spec.fHETBreakDown = 8192;
    spec.fStealth = 1048575;
    spec.fSizeClass = -1048576;
    spec.fTurnMode = 134217727;
    spec.fMoveCost = 0.75f;
    spec.fRegularCrew = 134217728;
    spec.fBoardingPartiesBase = INT32_MAX;
    // The magnitude is 2147483648, one more than an int32_t can hold as a positive number, so the
    // coder has to negate in a wider or unsigned type. It becomes c0 80 80 80 10.
    spec.fBoardingPartiesMax = INT32_MIN;
    spec.fMinCrew = -1;
    spec.SetShield(1, 30);
    // The last shield needs two bytes: 200 is 3 * 64 + 8, which gives 88 03.
    spec.SetShield(6, 200);
    spec.SetWeaponMount(1, {2, 3, 4, 255});
    // The negative count is streamed as the single byte 43, and 9, 2 and 7 are not written.
    spec.SetWeaponMount(2, {-3, 9, 2, 7});
    // The last mount has a type that needs two bytes and a negative arc: 140 becomes 8c 02 and -2
    // becomes 42. The shots follow as the plain byte 0c.
    spec.SetWeaponMount(25, {1, 140, -2, 12});
    spec.fShuttlesSPMax = 5;
    spec.SetFighterBay(0, 6);
    spec.SetFighterType(0, "F-14");
    spec.fBPV = 125;
    // Floats are stored as their four raw bytes, lowest first, so -2.5 gives 00 00 20 c0.
    spec.fShipCost = -2.5f;
    spec.SetRefitBaseClass("CA");
    spec.fMaxSpeed = 20;
    return spec;
}

std::vector<uint8_t> WriteBinary(tShipSpecs& spec)
{
    tFieldStream stream(4096);
    spec.Stream(stream, kWrite);
    // The braces select the vector's iterator-range constructor, which copies the bytes before the
    // stream and its buffer go away.
    return {stream.GetBase(), stream.GetBase() + stream.GetWriteLength()};
}

// Turns pairs of hex digits into bytes and skips blanks between them. The text must consist of
// whole pairs, because each step moves on by two characters; stoul throws if a pair does not start
// with a number.
std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (const char* at = text; *at != 0;) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        // Cutting out two characters keeps stoul from reading on when pairs stand next to each
        // other without a blank.
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(at, 2), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

}  // namespace

// The binary row, byte for byte: the create-ship message carries it, so the bytes are
// the wire's. Read back, they give the row again.
TEST(ShipSpecs, BinaryStreamEqualsItsGolden)
{
    // In a number's first byte 80 means more bytes follow, 40 is the sign and the low six bits are
    // magnitude; later bytes add seven bits each, lowest first. Thus c0 01 is minus (0 + 1 * 64) =
    // -64. Texts end in a zero byte, as in 43 41 2d 56 00 for CA-V.
    const std::vector<uint8_t> golden =
        Hex("03 c0 01 43 41 2d 56 00 3f 63 61 2e 6d 6f 64 00 00 00 00 80 01 ff 7f 80 80 01 bf ff 7f c0 80 80 01"
            " bf ff ff 7f 00 00 40 3f 80 80 80 80 01 bf ff ff ff 0f c0 80 80 80 10 00 00 41 1e 00 00 00 00 88 03"
            " 00 02 03 04 ff 43 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 8c 02 42 0c"
            " 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00 00 00 06 46 2d 31 34 00 00 00 00 00 00 00 00 00"
            " 00 00 00 00 00 00 00 00 bd 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20 c0"
            " 43 41 00 00 01 05 01 a8 0f a8 0f 14");
    tShipSpecs spec = WireRow();
    EXPECT_EQ(WriteBinary(spec), golden);

    // The stream works on a block it can write to, so the constant bytes are copied first.
    std::vector<uint8_t> block = golden;
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    // Declares the bytes already in the block as written data, since nothing was streamed into it.
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    tShipSpecs back;
    back.Stream(stream, 0);
    // Reading must use up exactly the bytes of the row; a field too many or too few would leave
    // the positions apart.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    // The records are compared through their bytes, because mount 2 has lost its type, arc and
    // shots and no longer equals the row it came from.
    EXPECT_EQ(WriteBinary(back), golden);
    EXPECT_STREQ(back.fClassName, "CA-V");
    EXPECT_EQ(back.fHullType, -64);
    EXPECT_EQ(back.fBoardingPartiesBase, INT32_MAX);
    EXPECT_EQ(back.fBoardingPartiesMax, INT32_MIN);
    EXPECT_EQ(back.fShipCost, -2.5f);
    EXPECT_EQ(back.GetWeaponMount(2), (tShipSpecs::tWeaponMount{-3, -1, -1, 255}));
    EXPECT_EQ(back.GetWeaponMount(25), (tShipSpecs::tWeaponMount{1, 140, -2, 12}));
    EXPECT_EQ(back.GetFighterType(0), "F-14");
}
