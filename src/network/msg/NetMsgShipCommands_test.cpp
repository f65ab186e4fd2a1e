// The ship command messages a peer makes something from, byte for byte under their
// field names: every field set to its own value, the body as it goes on the wire.
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

// Streams a message into a zeroed 256-byte buffer, far more than the longest body here (27 bytes),
// and returns just the part that was written.
template <class T>
tBytes Out(const T& message)
{
    std::array<uint8_t, 256> bytes{};
    // Nothing written gives an empty body, which no case expects.
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    // A negative result would put the end before the beginning, so it counts as zero bytes and the
    // comparison fails instead.
    return {bytes.begin(), bytes.begin() + (written > 0 ? written : 0)};
}

// Three floats 1.0, 2.0 and 3.0, little-endian.
const tBytes kOneTwoThree = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};

// Joins the parts in argument order, so that the shared float bytes can stand at the front, middle
// or end of an expected body.
tBytes Cat(std::initializer_list<tBytes> parts)
{
    tBytes all;
    for (const tBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One message: the bytes it streamed to and the bytes it must stream to. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
struct tGoldenCase {
    const char* fName;
    tBytes fWire;
    tBytes fExpected;
};

class ShipCommandGolden : public ::testing::TestWithParam<tGoldenCase> {};

// The streaming is done by the time the parameter exists; the test itself only compares the two
// byte lists.
TEST_P(ShipCommandGolden, FieldsTravelInTableOrder)
{
    EXPECT_EQ(GetParam().fWire, GetParam().fExpected);
}

// Each byte value occurs once, so a swapped field or a wrong width shows up at its place. The
// damage 0x0C0D0E0F travels low byte first, as 0F 0E 0D 0C.
tBytes Direct()
{
    tNetMsg_kCreateDirect m;
    m.fTargetID = 0x01020304;
    m.fNewEntityID = 0x05060708;
    m.fWeaponKind = 0x09;
    m.fWeaponIndex = 0x0A;
    m.fMode = 0x0B;
    m.fMaxDamage = 0x0C0D0E0F;
    m.fSpecialDamageFlags = 0x10;
    return Out(m);
}

// The size comes last, as the float 1.0 (00 00 80 3F), which makes 19 bytes.
tBytes Sphere()
{
    tNetMsg_kCreateQRB m;
    m.fTargetID = 0x01020304;
    m.fNewEntityID = 0x05060708;
    m.fWeaponIndex = 0x09;
    m.fMode = 0x0A;
    m.fValue = 0x0B0C0D0E;
    m.fSpecialDamageFlags = 0x0F;
    m.fSize = 1.0f;
    return Out(m);
}

// The damage has two bytes here, not the four of Direct: 0x0C0D goes out as 0D 0C, and the body is
// 14 bytes.
tBytes Seeker()
{
    tNetMsg_kCreateSeeker m;
    m.fTargetID = 0x01020304;
    m.fNewEntityID = 0x05060708;
    m.fWeaponKind = 0x09;
    m.fWeaponIndex = 0x0A;
    m.fMode = 0x0B;
    m.fMaxDamage = 0x0C0D;
    m.fSpecialDamageFlags = 0x0E;
    return Out(m);
}

// The damage is four bytes wide again, and the point follows the flags: 15 bytes and then 12.
tBytes SeekerAtPoint()
{
    tNetMsg_kCreateSeekerAtPoint m;
    m.fTargetID = 0x01020304;
    m.fNewEntityID = 0x05060708;
    m.fWeaponKind = 0x09;
    m.fMode = 0x0A;
    m.fMaxDamage = 0x0B0C0D0E;
    m.fSpecialDamageFlags = 0x0F;
    m.fPoint = {1.0f, 2.0f, 3.0f};
    return Out(m);
}

// The position leads here, and the mine type takes a single byte.
tBytes Mine()
{
    tNetMsg_kLayMine m;
    m.fPosition = {1.0f, 2.0f, 3.0f};
    m.fMineID = 0x01020304;
    m.fMineType = 0x05;
    m.fBeamFlag = 0x06;
    return Out(m);
}

// Unlike in Mine, the type comes before the id and fills four bytes.
tBytes Bomb()
{
    tNetMsg_kTransportBomb m;
    m.fMineType = 0x01020304;
    m.fMineID = 0x05060708;
    m.fPosition = {1.0f, 2.0f, 3.0f};
    m.fValue = 0x090A0B0C;
    return Out(m);
}

// All five fields are full words, 20 bytes in all. SenderMayRun reads the mode, first ship and
// flag of this body as words, so their widths matter there too.
tBytes Men()
{
    tNetMsg_kTransportMen m;
    m.fMode = 1;
    m.fTargetShipID = 2;
    m.fSecondShipID = 3;
    m.fIndex = 4;
    m.fFlag = 5;
    return Out(m);
}

// Two words and one byte, 9 bytes in all.
tBytes Voice()
{
    tNetMsg_kSendVoice m;
    m.fShipID = 0x01020304;
    m.fCue = 0x05060708;
    m.fPrivate = 0x09;
    return Out(m);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, ShipCommandGolden,
    ::testing::Values(
        tGoldenCase{"Direct6",
                    Direct(),
                    {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0B, 0x0F, 0x0E, 0x0D, 0x0C, 0x10}},
        tGoldenCase{"Sphere8",
                    Sphere(),
                    {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0E, 0x0D, 0x0C, 0x0B, 0x0F, 0x00,
                     0x00, 0x80, 0x3F}},
        tGoldenCase{
            "Seeker10", Seeker(), {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0B, 0x0D, 0x0C, 0x0E}},
        tGoldenCase{"SeekerAtPoint11", SeekerAtPoint(),
                    Cat({{0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0E, 0x0D, 0x0C, 0x0B, 0x0F},
                         kOneTwoThree})},
        tGoldenCase{"Mine22", Mine(), Cat({kOneTwoThree, {0x04, 0x03, 0x02, 0x01, 0x05, 0x06}})},
        tGoldenCase{"Bomb34", Bomb(),
                    Cat({{0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05}, kOneTwoThree, {0x0C, 0x0B, 0x0A, 0x09}})},
        tGoldenCase{"Men35", Men(), {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}},
        tGoldenCase{"Voice101", Voice(), {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x09}}),
    [](const ::testing::TestParamInfo<tGoldenCase>& info) { return std::string(info.param.fName); });

}  // namespace
