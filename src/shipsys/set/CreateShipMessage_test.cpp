// The create-ship message as a sender fills it and a receiver reads it: its wire form
// with the defaults, the name's bounds, the row through the 480-byte buffer for every
// row of the sample tables, and the rows that do not fit or read past their bytes.
#include "shipsys/set/CreateShipMessage.h"

#include "QvTestPaths.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetMsg.h"
#include "shipsys/testing/SampleTables.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

tBytes Wire(const tNetMsg_kCreateShipFromSpec& message)
{
    tBytes bytes(2048);
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    EXPECT_GT(written, 0);
    bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return bytes;
}

// The row as its stream writes it, for comparing rows.
tBytes Streamed(const tShipSpecs& spec)
{
    tNetMsg_kCreateShipFromSpec message;
    EXPECT_TRUE(WriteCreateShipSpec(message, spec));
    return {message.fSpecification.fBytes, message.fSpecification.fBytes + message.fSpecification.fSize};
}

// A row whose texts fill their fields: far more than the buffer holds.
tShipSpecs LongTexts()
{
    tShipSpecs spec = nShipRows::Cruiser();
    const std::string text(255, 'x');
    spec.SetClassName(text.c_str());
    spec.SetGeometryFileName(text.c_str());
    spec.SetUIName(text.c_str());
    spec.SetFullName(text.c_str());
    return spec;
}

TEST(CreateShipMessage, DefaultsStandInWireOrder)
{
    const tNetMsg_kCreateShipFromSpec message;
    tBytes golden(60, 0);
    // The companion value -2 after position, facing point, heading, id, the two flags,
    // team and script assignment; then empty name, buffer and second name.
    golden[40] = 0xFE;
    golden[41] = golden[42] = golden[43] = 0xFF;
    EXPECT_EQ(Wire(message), golden);
}

TEST(CreateShipMessage, QueuesTheRowForEveryMachineAtOnce)
{
    nShipSysTest::tRecordingNetQueue queue;
    tNetMsg_kCreateShipFromSpec message;
    message.fPosition = {10.0f, -20.0f, 0.0f};
    message.fTeam = 3;
    const tShipSpecs row = nShipRows::Cruiser();
    ASSERT_TRUE(QueueCreateShip(queue, message, "Vigil", row));
    ASSERT_EQ(queue.fQueued.size(), 1u);
    const auto& queued = queue.fQueued[0];
    EXPECT_EQ(queued.fId, 12);
    EXPECT_EQ(queued.fTarget, -1);
    EXPECT_EQ(queued.fDelay, 0.0);
    tNetMsg_kCreateShipFromSpec back;
    ASSERT_EQ(tNetMsg::mStreamIn(back, queued.fBody.data(), queued.fBody.size()),
              static_cast<int32_t>(queued.fBody.size()));
    EXPECT_STREQ(back.fShipName, "Vigil");
    EXPECT_EQ(back.fTeam, 3);
    EXPECT_EQ(back.fScriptCompanion, -2);
    tShipSpecs read;
    ASSERT_TRUE(ReadCreateShipSpec(back, read));
    EXPECT_EQ(Streamed(read), Streamed(row));
}

TEST(CreateShipMessage, AThirtyOneCharacterNameArrivesWholeAndALongerOneIsNotSent)
{
    nShipSysTest::tRecordingNetQueue queue;
    tNetMsg_kCreateShipFromSpec message;
    const std::string name(31, 'N');
    ASSERT_TRUE(QueueCreateShip(queue, message, name.c_str(), nShipRows::Cruiser()));
    ASSERT_EQ(queue.fQueued.size(), 1u);
    tNetMsg_kCreateShipFromSpec back;
    ASSERT_GT(tNetMsg::mStreamIn(back, queue.fQueued[0].fBody.data(), queue.fQueued[0].fBody.size()), 0);
    EXPECT_EQ(std::string(back.fShipName), name);

    EXPECT_FALSE(QueueCreateShip(queue, message, (name + "N").c_str(), nShipRows::Cruiser()));
    EXPECT_EQ(queue.fQueued.size(), 1u);
}

TEST(CreateShipMessage, AWireNameIsCutAndTerminatedWithinItsBytes)
{
    tNetMsg_kCreateShipFromSpec message;
    tBytes body = Wire(message);
    // The text's count claims 40 characters of 'A'.
    const std::size_t text = 52;
    body[text] = 40;
    body.insert(body.begin() + text + 2, 40, 'A');
    tNetMsg_kCreateShipFromSpec back;
    std::memset(back.fShipName, 'Z', sizeof back.fShipName);
    ASSERT_EQ(tNetMsg::mStreamIn(back, body.data(), body.size()), static_cast<int32_t>(body.size()));
    EXPECT_EQ(std::string(back.fShipName), std::string(31, 'A'));
}

TEST(CreateShipMessage, ARowPastTheBufferIsNotSent)
{
    nShipSysTest::tRecordingNetQueue queue;
    tNetMsg_kCreateShipFromSpec message;
    EXPECT_FALSE(WriteCreateShipSpec(message, LongTexts()));
    EXPECT_EQ(message.fSpecification.fSize, 0u);
    EXPECT_FALSE(QueueCreateShip(queue, message, "Long", LongTexts()));
    EXPECT_TRUE(queue.fQueued.empty());
}

// A row cut anywhere short of its end reads past its bytes; the whole row does not, also
// when the buffer holds more after it. A size past the capacity is refused.
TEST(CreateShipMessage, AReadThatRunsOutIsTold)
{
    tNetMsg_kCreateShipFromSpec message;
    ASSERT_TRUE(WriteCreateShipSpec(message, nShipRows::Cruiser()));
    const uint32_t whole = message.fSpecification.fSize;
    tShipSpecs spec;
    EXPECT_TRUE(ReadCreateShipSpec(message, spec));
    for (const uint32_t cut : {whole - 1, whole / 2, 1u, 0u}) {
        tNetMsg_kCreateShipFromSpec shorter = message;
        shorter.fSpecification.fSize = cut;
        EXPECT_FALSE(ReadCreateShipSpec(shorter, spec)) << cut;
    }
    tNetMsg_kCreateShipFromSpec longer = message;
    longer.fSpecification.fSize = whole + 7;
    EXPECT_TRUE(ReadCreateShipSpec(longer, spec));
    longer.fSpecification.fSize = tNetMsg_kCreateShipFromSpec::kSpecBytes + 1;
    EXPECT_FALSE(ReadCreateShipSpec(longer, spec));
}

class CreateShipSampleRows : public testing::Test {
protected:
    nShipSysTest::tSampleTablesScope fTables{QV_SAMPLE_DATA_DIR};
};

// Each ship row and a squadron of each fighter through the buffer and the wire.
TEST_F(CreateShipSampleRows, EveryRowRoundTrips)
{
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    std::vector<tShipSpecs> rows;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n)
        rows.push_back(*ShipSpecManager().GetSpecByIndex(n));
    for (const tFighterSpec& fighter : FighterSpecMgr().GetRecords()) {
        tShipSpecs squadron;
        ASSERT_TRUE(FighterSpecMgr().FindSquadronSpec(fighter.fName + ":4", squadron));
        rows.push_back(squadron);
    }
    ASSERT_GE(rows.size(), 3u);
    for (const tShipSpecs& row : rows) {
        SCOPED_TRACE(row.fClassName);
        tNetMsg_kCreateShipFromSpec message;
        ASSERT_TRUE(WriteCreateShipSpec(message, row));
        tNetMsg_kCreateShipFromSpec back;
        const tBytes wire = Wire(message);
        ASSERT_EQ(tNetMsg::mStreamIn(back, wire.data(), wire.size()), static_cast<int32_t>(wire.size()));
        tShipSpecs read;
        ASSERT_TRUE(ReadCreateShipSpec(back, read));
        EXPECT_STREQ(read.fClassName, row.fClassName);
        EXPECT_EQ(Streamed(read), Streamed(row));
    }
}

}  // namespace
