/*
 * Checks the framed stream form of streamable objects down to its bytes, and the registry that
 * gives their classes ids. Small record classes are written to a buffer through a tOutput and read
 * back through a tInput, while the flags on either side decide which header parts surround the
 * body. Versions and field values are picked so that a header byte taken wrongly shows up in the
 * object read. The registry tests compare ids between differently ordered registrations, then
 * look-ups, creation and the static allocator of this program.
 */
#include "common/DataStore/Streamable.h"

#include "common/DataStore/CRC32.h"
#include "common/DataStore/DynamicAllocator.h"
#include "common/DataStore/Encoding.h"
#include "common/DataStore/TransporterHoldItem.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Timer/DateAndTime.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nStreamableTest {

namespace nTestRecords {

// Its version, 3, is neither 0 nor the 9 written in the flag tests, so a kept, a zeroed and a read
// version can be told apart.
class tPoint : public nDataStore::tStreamable, public tAllocatedClass {
    QV_CLASS_KEY(tPoint, ".?AVtPoint@nTestRecords@@")

    tPoint() : tStreamable(3) {}
    void WriteBody(nDataStore::tOutput& output) const override { output.WriteU32(fX).WriteU32(fY); }
    void ReadBody(nDataStore::tInput& input) override { input.BufferTransfer32(fX).BufferTransfer32(fY); }

    uint32_t fX = 0;
    uint32_t fY = 0;
};

// Its body is one word against tPoint's two, so a tPoint body read as a tOther gives fX and leaves
// fY in the stream.
class tOther : public nDataStore::tStreamable, public tAllocatedClass {
    QV_CLASS_KEY(tOther, ".?AVtOther@nTestRecords@@")

    tOther() : tStreamable(0) {}
    void WriteBody(nDataStore::tOutput& output) const override { output.WriteU32(fValue); }
    void ReadBody(nDataStore::tInput& input) override { input.BufferTransfer32(fValue); }

    uint32_t fValue = 0;
};

// Forgot its own key: streams under its base's, which is reported.
class tDerivedPoint : public tPoint {};

// Used by one test only, so that its check word is unknown until that test computes it,
// whichever tests ran before in the same process.
class tCheckedOnce : public nDataStore::tStreamable {
    // ClassKeysGiveQualifiedNamesAndCRCs spells the same text out to compute the expected word;
    // change both together.
    QV_CLASS_KEY(tCheckedOnce, ".?AVtCheckedOnce@nTestRecords@@")

    tCheckedOnce() : tStreamable(0) {}
    void WriteBody(nDataStore::tOutput&) const override {}
    void ReadBody(nDataStore::tInput&) override {}
};

}  // namespace nTestRecords

namespace {

using nDataStore::tBuffer;
using nDataStore::tInput;
using nDataStore::tOutput;
using nTestRecords::tOther;
using nTestRecords::tPoint;

std::vector<uint8_t> Bytes(const tBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Computes the expected check word from the text alone, without tClassKey: the sum starts at all
// ones and leaves out the terminating zero.
uint32_t CRCOf(const char* text)
{
    return tCRC32().Update(0xFFFFFFFFu, text, static_cast<int32_t>(std::strlen(text)));
}

// The casts keep the low eight bits of each shift: 0x01020304 gives 4, 3, 2, 1.
std::vector<uint8_t> LittleEndian(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

class StreamableTest : public testing::Test {
protected:
    // The switches are reset before and after a test, so that it neither inherits a changed one
    // nor hands one on.
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_F(StreamableTest, ClassKeysGiveQualifiedNamesAndCRCs)
{
    EXPECT_EQ(nDataStore::tStreamable::StaticClassKey().QualifiedName(), "nDataStore::tStreamable");
    // The key text names the class first and its scopes outwards, so the readable name reverses
    // the parts.
    EXPECT_EQ(tPoint::StaticClassKey().QualifiedName(), "nTestRecords::tPoint");
    EXPECT_EQ(tTransporterHoldItem::StaticClassKey().QualifiedName(), "tTransporterHoldItem");
    EXPECT_EQ(nDataStore::QualifiedNameOf(".?AVtShip@@"), "tShip");
    EXPECT_EQ(nDataStore::QualifiedNameOf(".?AVtPoliticalTension@tPoliticalTensionVector@tPoliticalTensionMatrix@@"),
              "tPoliticalTensionMatrix::tPoliticalTensionVector::tPoliticalTension");
    // Refused in turn: no prefix, a single closing @, and no name between prefix and end.
    EXPECT_FALSE(nDataStore::IsValidClassKeyText("tShip"));
    EXPECT_FALSE(nDataStore::IsValidClassKeyText(".?AVtShip@"));
    EXPECT_FALSE(nDataStore::IsValidClassKeyText(".?AV@@"));

    // Not known by check word until first computed.
    const uint32_t crc = CRCOf(".?AVtCheckedOnce@nTestRecords@@");
    // This look-up has to come before GetClassCRC, which makes the word known.
    EXPECT_EQ(nDataStore::tClassKey::FindByCRC(crc), nullptr);
    nTestRecords::tCheckedOnce checked;
    EXPECT_EQ(checked.GetClassCRC(), crc);
    EXPECT_EQ(nDataStore::tClassKey::FindByCRC(crc), &nTestRecords::tCheckedOnce::StaticClassKey());
}

TEST_F(StreamableTest, DefaultFlagsFrameVersionCRCAndBody)
{
    tTransporterHoldItem item;
    tBuffer buffer;
    {
        tOutput out(&buffer);
        nDataStore::WriteStreamable(out, item);
    }
    // Thirteen bytes in all: the version 0, four check word bytes with the lowest first, and eight
    // zero bytes for the two fields.
    std::vector<uint8_t> expected{0x00};
    for (uint8_t b : LittleEndian(CRCOf(".?AUtTransporterHoldItem@@")))
        expected.push_back(b);
    expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(Bytes(buffer), expected);

    tTransporterHoldItem source;
    // Different values in the two fields, so that a reader that swapped them would fail.
    source.fKind = 12;
    source.fCount = 3;
    tBuffer second;
    {
        tOutput out(&second);
        out << source;
    }
    tTransporterHoldItem read;
    tInput in(&second);
    in >> read;
    EXPECT_EQ(read.fKind, 12u);
    EXPECT_EQ(read.fCount, 3u);
    // Nothing left over means the read took exactly the 13 bytes written.
    EXPECT_EQ(in.Remaining(), 0u);

    const tTransporterHoldItem copy(source);
    EXPECT_EQ(copy.fKind, source.fKind);
    EXPECT_EQ(copy.fCount, source.fCount);
    EXPECT_EQ(copy.GetVersion(), source.GetVersion());
    EXPECT_EQ(copy.GetClassCRC(), source.GetClassCRC());
}

TEST_F(StreamableTest, CRCMismatchThrowsAndLeavesTheBodyUnread)
{
    tPoint point;
    point.fX = 1;
    point.fY = 2;
    tBuffer buffer;
    {
        tOutput out(&buffer);
        out << point;
    }
    tOther other;
    // A marker value: it is still 77 after the throw only if the body was not read into it.
    other.fValue = 77;
    tInput in(&buffer);
    try {
        in >> other;
        // FAIL leaves the test here when nothing was thrown, so the checks after the handler run
        // only after a mismatch.
        FAIL() << "no exception";
    } catch (const nDataStore::tStreamable::tCRCFailed& e) {
        EXPECT_EQ(e.GetExpectedName(), "nTestRecords::tOther");
        // The stream holds just the word, so the name has to be looked up from it; writing the
        // point computed that word, which made it known.
        EXPECT_EQ(e.GetReceivedName(), "nTestRecords::tPoint");
        EXPECT_STREQ(e.what(), "tStreamable::tCRCFailed");
    }
    EXPECT_EQ(other.fValue, 77u);
    EXPECT_EQ(other.GetVersion(), 3);  // the version byte read stays
    // One version byte and four check word bytes are consumed; the eight body bytes are still
    // ahead.
    EXPECT_EQ(in.GetPosition(), 5u);
}

TEST_F(StreamableTest, UnknownReceivedClassHasAnEmptyName)
{
    tBuffer buffer;
    {
        tOutput out(&buffer);
        // A header made by hand: version 0, a word that belongs to no class known here, then one
        // body word.
        out.WriteU8(0).WriteU32(0x12345678u).WriteU32(0u);
    }
    tOther other;
    tInput in(&buffer);
    try {
        in >> other;
        FAIL() << "no exception";
    } catch (const nDataStore::tStreamable::tCRCFailed& e) {
        EXPECT_EQ(e.GetReceivedName(), "");
    }
}

TEST_F(StreamableTest, InputFlagsChooseTheHeaderRead)
{
    tPoint point;
    point.fX = 5;
    point.fY = 6;
    tBuffer framed;
    {
        tOutput out(&framed);
        // 9 differs from the constructor's 3, so the version found after a read tells where it
        // came from.
        point.SetVersion(9);
        out << point;
    }
    // 5: version and check word read, the wrong word not compared.
    {
        tOther other;
        tInput in(&framed);
        in.SetFlags(5, true);
        in >> other;
        EXPECT_EQ(other.GetVersion(), 9);
        // The body starts right after the five header bytes, so the point's fX, 5, lands in
        // fValue.
        EXPECT_EQ(other.fValue, 5u);
    }
    // 8: no header read at all, the own version kept.
    tBuffer bare;
    {
        tOutput out(&bare);
        // With output flags 0 only the body goes out, two words of four bytes; the next two cases
        // both read these 8 bytes.
        out.SetFlags(0, true);
        out << point;
    }
    EXPECT_EQ(bare.Size(), 8u);
    {
        tPoint read;
        tInput in(&bare);
        in.SetFlags(8, true);
        in >> read;
        EXPECT_EQ(read.GetVersion(), 3);
        EXPECT_EQ(read.fX, 5u);
        EXPECT_EQ(read.fY, 6u);
    }
    // 0: no header, version 0.
    {
        tPoint read;
        tInput in(&bare);
        in.SetFlags(0, true);
        in >> read;
        // The bytes are those of the case before; only the flags differ, and they turn the
        // constructor's 3 into 0.
        EXPECT_EQ(read.GetVersion(), 0);
    }
    // 12: the version byte is consumed but the own version kept.
    {
        tPoint read;
        tBuffer withVersion;
        tOutput out(&withVersion);
        // Output flags 1 write the version byte without a check word, so the stream is the byte 9
        // and then the body.
        out.SetFlags(1, true);
        out << point;
        tInput in(&withVersion);
        in.SetFlags(12, true);
        in >> read;
        EXPECT_EQ(read.GetVersion(), 3);
        // Had the version byte not been consumed, fX would start one byte early and hold 9 + 5 *
        // 256 = 1289.
        EXPECT_EQ(read.fX, 5u);
    }
}

TEST_F(StreamableTest, DefaultOutputFlagsZeroWriteBodiesAlone)
{
    // Set before the output is made, and SetFlags is not called on it, so the default alone
    // decides: 8 bytes instead of the framed 13.
    tOutput::SetDefaultFlags(0);
    tTransporterHoldItem item;
    tOutput out(0u);
    out << item;
    EXPECT_EQ(out.GetBuffer()->Size(), 8u);
}

TEST_F(StreamableTest, ContainersOfStreamablesAreFramedPerElement)
{
    std::vector<tTransporterHoldItem> hold(2);
    hold[1].fKind = 4;
    tBuffer buffer;
    {
        tOutput out(&buffer);
        out << hold;
    }
    // Four bytes stand ahead of the elements, and each element carries its own header: 1 + 4 + 8 =
    // 13 bytes, 30 in all.
    EXPECT_EQ(buffer.Size(), 4u + 2 * 13u);
    std::vector<tTransporterHoldItem> read;
    tInput in(&buffer);
    in >> read;
    // Stops the test on a wrong size, since read[1] would then be out of range.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].fKind, 4u);
}

TEST_F(StreamableTest, AClassWithoutItsOwnKeyIsReported)
{
    // Must exist before GetClassCRC is called, so that the report made on the way is among its
    // messages.
    tTestLogFile log;
    nTestRecords::tDerivedPoint derived;
    // The inherited ClassKey answers with tPoint's key, so both classes share one check word.
    EXPECT_EQ(derived.GetClassCRC(), tPoint::StaticClassKey().CRC());
    EXPECT_NE(log.Messages().find("ClassKey() declared by the object's own class failed the validate"),
              std::string::npos);
}

TEST_F(StreamableTest, DateAndTimeBodyIsFourBytes)
{
    tDateAndTime date(0x01020304);
    tBuffer buffer;
    {
        tOutput out(&buffer);
        // Flags 0 on both sides leave out the header, so the four bytes are the value itself,
        // lowest byte first.
        out.SetFlags(0, true);
        out << date;
    }
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{4, 3, 2, 1}));
    tDateAndTime read(0);
    tInput in(&buffer);
    in.SetFlags(0, true);
    in >> read;
    EXPECT_EQ(read, date);
}

// Keeps the id the registry hands it. Create makes a tPoint whatever key it was registered under,
// so the test creates through tPoint's key only; the caller owns the object.
class tRecordingAllocator : public tAllocator {
public:
    tAllocatedClass* Create() override { return new tPoint; }
    void SetID(int32_t id) override { fID = id; }
    // Ids count from 0, so -1 means that none was given.
    int32_t fID = -1;
};

TEST(DynamicAllocatorTest, IdsDependOnTheClassesNotTheRegistrationOrder)
{
    // Listed against their sorted order, so ids given by position here would fail the checks
    // below.
    const nDataStore::tClassKey* keys[] = {&tPoint::StaticClassKey(), &tOther::StaticClassKey(),
                                           &tTransporterHoldItem::StaticClassKey()};
    // One set for each registry, because a shared allocator would keep only the id set last.
    tRecordingAllocator first[3];
    tRecordingAllocator second[3];
    tDynamicAllocator forward;
    tDynamicAllocator backward;
    for (int i = 0; i < 3; ++i)
        forward.Register(keys[i], &first[i]);
    for (int i = 2; i >= 0; --i)
        backward.Register(keys[i], &second[i]);
    for (int i = 0; i < 3; ++i) {
        // The look-ups come before the recorded ids are compared: an id depends on all the classes
        // registered, so it is final only once registration is over.
        EXPECT_EQ(forward.FindIndex(keys[i]), backward.FindIndex(keys[i]));
        EXPECT_EQ(first[i].fID, second[i].fID);
        EXPECT_EQ(forward.FindIndex(keys[i]), first[i].fID);
    }
    // Byte order of the key texts: ".?AUtTransporterHoldItem@@" < ".?AVtOther..." < ".?AVtPoint...".
    EXPECT_EQ(first[2].fID, 0);
    EXPECT_EQ(first[1].fID, 1);
    EXPECT_EQ(first[0].fID, 2);
    // The look-up by name takes the raw key text, not the readable name.
    EXPECT_EQ(forward.FindIndexByName(".?AVtOther@nTestRecords@@"), 1);
    EXPECT_EQ(forward.FindIndexByName(".?AVtNone@@"), tDynamicAllocator::kInvalidAllocatorID);
    EXPECT_EQ(forward.GetType(2), keys[0]);
    // Three classes have the ids 0 to 2, so 3 is the first past the end and -1 lies below the
    // range; both answer null.
    EXPECT_EQ(forward.GetType(3), nullptr);
    EXPECT_EQ(forward.Create(-1), nullptr);
    EXPECT_EQ(forward.Create(3), nullptr);

    tAllocatedClass* made = forward.CreateByType(keys[0]);
    ASSERT_NE(made, nullptr);
    // The recording allocator returns a plain new tPoint, so this id was put on it by the
    // registry.
    EXPECT_EQ(made->GetAllocatorID(), 2);
    EXPECT_TRUE(made->IsOfType(keys[0]));
    EXPECT_FALSE(made->IsOfType(keys[1]));
    delete made;
}

TEST(DynamicAllocatorTest, RegistrationAfterTheFirstLookupIsDropped)
{
    tDynamicAllocator registry;
    // Finds nothing, and as the first look-up it also closes the registry to later classes.
    EXPECT_EQ(registry.FindIndex(&tPoint::StaticClassKey()), tDynamicAllocator::kInvalidAllocatorID);
    tRecordingAllocator late;
    registry.Register(&tPoint::StaticClassKey(), &late);
    EXPECT_EQ(registry.FindIndex(&tPoint::StaticClassKey()), tDynamicAllocator::kInvalidAllocatorID);
    // SetID was not called for the dropped allocator.
    EXPECT_EQ(late.fID, -1);
}

// A class with a static allocator in the process registry.
tClassAllocator<tOther> gOtherAllocator;

TEST(DynamicAllocatorTest, StaticClassAllocatorsRegisterAtStartUp)
{
    tDynamicAllocator* registry = tDynamicAllocator::Instance();
    // The id depends on which classes the program registers, so it is compared with ClassID and
    // not with a fixed number.
    const int32_t id = registry->FindIndex(&tOther::StaticClassKey());
    ASSERT_NE(id, tDynamicAllocator::kInvalidAllocatorID);
    EXPECT_EQ(tClassAllocator<tOther>::ClassID(), id);
    tAllocatedClass* made = registry->Create(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetAllocatorID(), id);
    // Checks the real type of the object, beyond the id it carries.
    EXPECT_NE(dynamic_cast<tOther*>(made), nullptr);
    delete made;
}

}  // namespace

}  // namespace nStreamableTest
