// The wire form of every message class, pinned against the catalogue's layouts as the
// network documents give them (type codes in wire order, copied here by hand), and a
// few classes byte for byte.
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgCatalogue.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/testing/NetMsgTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

// One expected row per message id. The catalogue entry found under the id must name this class as
// its outgoing one, and that class's own field table must yield the same codes in the same order.
struct tLayout {
    int fId;
    const char* fClass;  // the class a sender streams out
    // Codes separated by spaces, in wire order. A positive code is the field's width in bytes; -1
    // is a tString, -2 a C text and -3 a byte buffer, whose lengths vary.
    const char* fCodes;
};

// Each id has one row, even where two ids share a class, as 1 and 2 do. The number of rows is
// compared with the number of ids that have a class, so giving a new id a class means adding its
// row here.
const tLayout kLayouts[] = {
    {1, "tNetMsg_kAdjustSpeed", "4"},
    {2, "tNetMsg_kAdjustSpeed", "4"},
    {3, "tNetMsg_kBreakDown", "2 1"},
    {4, "tNetMsg_kCorrectPos", "12 2 2 2 4 4 4 4 4 4 4"},
    {5, "tNetMsg_kCaptureShip", "4"},
    {6, "tNetMsg_kCreateDirect", "4 4 1 1 1 4 1"},
    {7, "tNetMsg_kCreateQXLFire", "4 4 1 1 1 4 1"},
    {8, "tNetMsg_kCreateQRB", "4 4 1 1 4 1 4"},
    {9, "kNetMsg_CreatePhysicalEntity", "4 4 12"},
    {10, "tNetMsg_kCreateSeeker", "4 4 1 1 1 2 1"},
    {11, "tNetMsg_kCreateSeekerAtPoint", "4 4 1 1 4 1 12"},
    {12, "tNetMsg_kCreateShipFromSpec", "12 12 2 4 1 1 4 4 4 4 4 -2 -3 -1"},
    {14, "tNetMsg_kDamage", "2 2 4 1 4"},
    {15, "tNetMsg_kEnableShipModeChange", "4 1"},
    {16, "tNetMsg_kTractorChangeMessage", "4 1 1 1"},
    {20, "tNetMsg_kKillEntity", "1"},
    {21, "tNetMsg_kHoldPosition", "4"},
    {22, "tNetMsg_kLayMine", "12 4 1 1"},
    {23, "tNetMsg_kMoveInDirection", "2 1"},
    {24, "tNetMsg_kMoveTo", "12"},
    {25, "tNetMsg_kOrbit", "4"},
    {27, "tNetMsg_kRotateTractor", "1"},
    {28, "tNetMsg_kSelectTarget", "4"},
    {30, "tNetMsg_kSetGameSpeed", "4"},
    {31, "tNetMsg_kSetTurningAndFiringSpeed", "4 4"},
    {34, "tNetMsg_kTransportBomb", "4 4 12 4"},
    {35, "tNetMsg_kTransportMen", "4 4 4 4 4"},
    {37, "tNetMsg_kUpdateInternals", "4 -3"},
    {38, "tNetMsg_kDeepScan", "4"},
    {39, "tNetMsg_kSelectMap", "2 4 4 -1 -1"},
    {40, "tNetMsg_kSetPlayerReady", "4 1"},
    {41, "tNetMsg_kAICalculation", "1 4 4"},
    {42, "tNetMsg_kSetPlayerTeam", "4 4"},
    {43, "tNetMsg_kSetPlayerTag", "4 4"},
    {45, "tNetMsg_kSetPlayerFleetInfo", "4 4 4"},
    {46, "tNetMsg_kPlayerInfo", "4 4 4 4 4 4 1 4 4 4 4 1 4"},
    {47, "tNetMsg_kSessionChat", "4 1 4 -1"},
    {48, "tNetMsg_kReadyToStart", "4"},
    {49, "tNetMsg_kRejectPlayer", "-1"},
    {50, "tNetMsg_kAIChangeTeamRelationshipToWar", "4"},
    {51, "tNetMsg_kSetPlayerRace", "4 4 4 4 4"},
    {52, "tNetMsg_kSetPlayerRace", "4 4 4 4 4"},
    {53, "tNetMsg_kSetPlayerBPVLimit", "4 4"},
    {54, "tNetMsg_kChangeHost", "4 4 4"},
    {55, "tNetMsg_kWarpOut", "4"},
    {56, "tNetMsg_kReadyPolling", "4"},
    // Mode and mask: a body of the mode alone would lose the mask on every peer.
    {57, "tNetMsg_kNotifyScriptEvent", "4 4"},
    {58, "tShipSystemsInfo", "4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 -1 -2"},
    {59, "tNetMsg_kSelectMap", "2 4 4 -1 -1"},
    {60, "tNetMsg_kSetPlayerShipID", "4 4"},
    {61, "tNetMsg_kShipTargetable", "1"},
    {62, "tNetMsg_kShipCanTarget", "1"},
    {64, "tNetMsg_kTeamScriptDescription", "4 4 1 4 4"},
    {65, "tNetMsg_kShipScriptDescription", "4 -1 4 4 -1"},
    {66, "tNetMsg_kTeamReady", "4"},
    {68, "tNetMsg_kDisplayInGameMessage", "-1 4 4"},
    {69, "tShipSystemsInfo", "4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 -1 -2"},
    {71, "tNetMsg_kBriefingText", "-1"},
    {72, "tNetMsg_kPlayerStatusChange", "4 4 4 4"},
    {73, "tNetMsg_kSetTeamRelation", "4 4 4 4 4"},
    {74, "tNetMsg_kScriptPrimitive", "4 4"},
    {75, "tNetMsg_kTrackDistanceFromTarget", "4 4 4 12"},
    {76, "tNetMsg_kSetFinalDestination", "4 4 12"},
    {77, "tNetMsg_kSetGoalIndicator", "4 4 4 4 4"},
    {80, "tNetMsg_kSendDropInPlayerInfo", "4"},
    {81, "tNetMsg_kSetShipPlayerControlled", "4"},
    {82, "tNetMsg_kDamageORHealSystem", "4 4"},
    {83, "tNetMsg_kDamageORHealSystem", "4 4"},
    {84, "tNetMsg_kSetPercentage", "4 4 1"},
    {85, "tNetMsg_kSetPercentage", "4 4 1"},
    {86, "tNetMsg_kGetHealthOfSystem", "4"},
    {87, "tNetMsg_kGetHealthOfSystem", "4"},
    {88, "tNetMsg_kGetPercentAtMark_Trigger", "4 4 1"},
    {90, "tNetMsg_kClearPreviousTrigger", "4"},
    {91, "tNetMsg_kQUERRYREQUEST_HEALTH", "4 4 4"},
    {92, "tNetMsg_kQUERRYREQUEST_HEALTH", "4 4 4"},
    {93, "tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE", "4 4 4"},
    {94, "tNetMsg_kRemoveItemFromStores", "4 4 4"},
    {95, "tNetMsg_kAddItemToStores", "4 4 4"},
    {96, "tNetMsg_kSetItemInStores", "4 4 4"},
    {97, "tNetMsg_kGetItemAmountFromStores", "4 4 4"},
    {98, "tNetMsg_kGetItemAmountFromStores", "4 4 4"},
    {99, "tNetMsg_kGetItemAmountFromStoresAtMark", "4 4 1"},
    {100, "tNetMsg_kClearPreviousStoresTrigger", "4 4"},
    {101, "tNetMsg_kSendVoice", "4 4 1"},
    {102, "tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT", "4 4 4 4 4"},
    {103, "tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT", "4 4 4 4 4"},
    {105, "tNetMsg_kUpdateCloakStatus", "4"},
    {106, "tNetMsg_kSeekerContact", "4 4 12 8"},
};

// Turns a row's text into numbers: the stream skips the spaces and reads the minus signs, so "4
// -3" becomes {4, -3}. Reading stops at the end of the text or at the first thing that is not a
// number.
std::vector<int> Codes(const char* text)
{
    std::vector<int> codes;
    std::istringstream in(text);
    for (int code = 0; in >> code;)
        codes.push_back(code);
    return codes;
}

// The bytes a class filled with 1, 2, 3, ... in its fixed fields and empty texts and
// buffers must stream to, from its codes alone: k pattern bytes for a raw field, a
// zero 16-bit count for a tString or C text, a zero 32-bit size for a byte buffer.
tBytes Expected(const std::vector<int>& codes)
{
    tBytes bytes;
    // The pattern runs on from field to field and variable fields take nothing from it. The codes
    // "4 1 4 -1" give the bytes 1 to 9, then two zeros.
    uint8_t next = 1;
    for (const int code : codes) {
        if (code == -1 || code == -2) {
            bytes.insert(bytes.end(), {0, 0});
        } else if (code == -3) {
            bytes.insert(bytes.end(), {0, 0, 0, 0});
        } else {
            for (int i = 0; i < code; ++i)
                bytes.push_back(next++);
        }
    }
    return bytes;
}

// Checks each row in two ways: the codes read from the class's table against the row, then the
// bytes of a filled object against those Expected builds from the row alone. A last count makes
// sure that the rows cover the catalogue.
TEST(NetMsgGolden, EveryIdHasTheDocumentedLayoutAndBytes)
{
    int checked = 0;
    for (const tLayout& layout : kLayouts) {
        // All rows run through the same checks, so the id is attached to any failure message.
        SCOPED_TRACE(layout.fId);
        const tNetCatalogueEntry& entry = NetCatalogue(layout.fId);
        // Fatal on purpose, since the lines below go through fOutClass, which matters only for an
        // entry with a class body.
        ASSERT_EQ(entry.fBody, tNetBody::kClass);
        EXPECT_STREQ(entry.fOutClass->fName, layout.fClass);
        std::vector<int> own;
        // The table carries no length; the entry with kNetCodeEnd closes it and is not itself a
        // field.
        for (const tNetField* field = entry.fOutClass->fTable(); field->fCode != kNetCodeEnd; ++field)
            own.push_back(field->fCode);
        const std::vector<int> codes = Codes(layout.fCodes);
        EXPECT_EQ(own, codes);
        nNetMsgTest::tMessageObject message(*entry.fOutClass);
        // The start value 1 has to match the first pattern byte in Expected, and the length 0
        // leaves texts and buffers empty, so that only their zero counts are streamed.
        nNetMsgTest::Fill(message.mTable(), message.mGet(), 1, 0);
        tBytes bytes(1024);
        const int32_t written = tNetMsg::mStreamOut(message.mGet(), message.mTable(), bytes.data(), bytes.size());
        // A negative result must stop the test here: cast to size_t below, it would ask for an
        // enormous vector.
        ASSERT_GE(written, 0);
        bytes.resize(static_cast<std::size_t>(written));
        EXPECT_EQ(bytes, Expected(codes));
        // The catalogue's fixed size includes the counts of the variable fields. For id 37, "4
        // -3", that is 4 + 4 = 8 bytes.
        EXPECT_EQ(written, entry.fFixedBytes);
        ++checked;
    }
    // Every id with a class is in the table above.
    int withClass = 0;
    // Counts the class ids from the catalogue's side, so an id that has a class but no row makes
    // the totals differ.
    for (int id = 0; id < kNetMessageIds; ++id)
        withClass += NetCatalogue(id).fBody == tNetBody::kClass ? 1 : 0;
    EXPECT_EQ(checked, withClass);
}

TEST(NetMsgGolden, PlayerInfoByteForByte)
{
    tNetMsg_kPlayerInfo info;
    const tNetField* table = tNetMsg_kPlayerInfo::mGetFieldTable();
    nNetMsgTest::Fill(table, &info, 0x10, 0);
    tBytes bytes(64);
    // 6 * 4 + 1 + 4 * 4 + 1 + 4 = 46. The pattern runs unbroken from 0x10 to 0x3D, so no padding
    // follows the single bytes, whatever the struct's layout in memory.
    ASSERT_EQ(tNetMsg::mStreamOut(info, bytes.data(), bytes.size()), 46);
    bytes.resize(46);
    // Six words, a byte, four words, a byte, a word.
    const tBytes golden{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
                        0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
                        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D};
    EXPECT_EQ(bytes, golden);
}

TEST(NetMsgGolden, SessionChatIsElevenBytesAndTwoPerCharacter)
{
    tNetMsg_kSessionChat chat;
    const tNetField* table = tNetMsg_kSessionChat::mGetFieldTable();
    nNetMsgTest::Fill(table, &chat, 1, 0);
    // Set after Fill, which was asked for empty texts.
    chat.fText = "Hi";
    tBytes bytes(64);
    ASSERT_EQ(tNetMsg::mStreamOut(chat, bytes.data(), bytes.size()), 15);
    bytes.resize(15);
    // Nine pattern bytes, then the count 2, which counts characters and not bytes, low byte first.
    // Each character takes two bytes, giving 9 + 2 + 4 = 15.
    EXPECT_EQ(bytes, (tBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 0, 'H', 0, 'i', 0}));
    tNetMsg_kSessionChat back;
    // Reading must consume exactly what was written.
    ASSERT_EQ(tNetMsg::mStreamIn(back, bytes.data(), bytes.size()), 15);
    EXPECT_TRUE(back.fText == chat.fText);
}

// The name, the specification and the second name lie before fEntityID in memory, so this pins
// that the wire follows the field table and not the member order.
TEST(NetMsgGolden, CreateShipFromSpecPutsItsTextsLast)
{
    tNetMsg_kCreateShipFromSpec ship;
    const tNetField* table = tNetMsg_kCreateShipFromSpec::mGetFieldTable();
    nNetMsgTest::Fill(table, &ship, 1, 0);
    std::strcpy(ship.fShipName, "FF");
    // The size decides how much of the 480-byte buffer travels: here three bytes.
    ship.fSpecification.fSize = 3;
    ship.fSpecification.fBytes[0] = 0xA0;
    ship.fSpecification.fBytes[1] = 0xA1;
    ship.fSpecification.fBytes[2] = 0xA2;
    ship.fSecondName = "Z";
    tBytes bytes(1024);
    const int32_t written = tNetMsg::mStreamOut(ship, bytes.data(), bytes.size());
    // 60 + n + n + 2n with a 2-letter class name, 3 bytes of internals and 1 character.
    ASSERT_EQ(written, 60 + 2 + 3 + 2);
    bytes.resize(static_cast<std::size_t>(written));
    tBytes golden;
    // The fixed fields come first: 12 + 12 + 2 + 4 + 1 + 1 + 5 * 4 = 52 bytes.
    for (uint8_t b = 1; b <= 52; ++b)
        golden.push_back(b);
    // The C text has a 16-bit count and one byte per character, with no terminator. The buffer has
    // a 32-bit size before its bytes, and the tString a 16-bit count and two bytes per character:
    // 4 + 7 + 4 = 15 bytes.
    golden.insert(golden.end(), {2, 0, 'F', 'F', 3, 0, 0, 0, 0xA0, 0xA1, 0xA2, 1, 0, 'Z', 0});
    EXPECT_EQ(bytes, golden);
}

TEST(NetMsgGolden, ScriptEventRecordIsSixtyFourBytesAndItsTexts)
{
    tShipSystemsInfo info;
    const tNetField* table = tShipSystemsInfo::mGetFieldTable();
    nNetMsgTest::Fill(table, &info, 0, 2);  // two characters in each text
    tBytes bytes(1024);
    // Fifteen words and two 16-bit counts make the 64. Two characters add 4 bytes in the tString
    // and 2 in the C text, 70 in all.
    EXPECT_EQ(tNetMsg::mStreamOut(info, bytes.data(), bytes.size()), 64 + 2 * 2 + 2);
}

TEST(NetMsgGolden, NotifyScriptEventCarriesModeAndMask)
{
    tNetMsg_kNotifyScriptEvent notify;
    notify.fMode = 1;
    // Bits in both halves of the word show that the whole mask travels: 0x20002 goes out as 2, 0,
    // 2, 0.
    notify.fMask = 0x20002;
    tBytes bytes(16);
    ASSERT_EQ(tNetMsg::mStreamOut(notify, bytes.data(), bytes.size()), 8);
    bytes.resize(8);
    EXPECT_EQ(bytes, (tBytes{1, 0, 0, 0, 2, 0, 2, 0}));
}

}  // namespace
