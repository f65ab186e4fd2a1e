// The min-max integer field streams through the handler that the values library
// registers with the field stream, beside fields that the field stream serves itself.
#include "CORE/vxr3d/math/Matrix4.h"
#include "common/DataStore/FieldStreamKinds.h"
#include "common/DataStore/FieldStreamTest.h"
#include "values/MinMaxInt.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMinMaxIntFieldTest {

namespace {

using namespace nFieldStreamTest;

// Puts the range between other fields: a handler that read too much or too little would spoil
// fAfter, which follows it.
struct tRecord {
    int32_t fBefore = 0;
    tMatrix4 fOrientation{1};
    tMinMaxInt fRange;
    int32_t fAfter = 0;

    void Serialize(tFieldStream& stream, uint32_t mode)
    {
        stream.BeginBlock("Record:", mode);
        stream.IncreaseDepth();
        StreamFieldI32(fBefore, stream, mode, "fBefore");
        StreamFieldMatrix(fOrientation, stream, mode, "fOrientation");
        StreamFieldMinMaxInt(fRange, stream, mode, "fRange");
        StreamFieldI32(fAfter, stream, mode, "fAfter");
        stream.DecreaseDepth();
        stream.EndBlock(mode);
    }
};

// Every field gets a value that a fresh record does not have, so a field skipped while reading
// shows up.
void Fill(tRecord& r)
{
    r.fBefore = -7;
    r.fOrientation.mGetElements()[3] = 5;
    r.fOrientation.mSet3x4(0);
    // The range goes first: within the initial 0 to 1, a value of 20 would be capped at 1.
    r.fRange.mSetRange(-5, 50);
    r.fRange.mSetValue(20);
    r.fAfter = 99;
}

}  // namespace

// A handler is found only once its registration object has been constructed. For the integer kind
// that object sits in the source of tMinMaxInt itself.
TEST(MinMaxIntField, TheValuesLibraryRegistersBothRangeKinds)
{
    EXPECT_NE(FindFieldHandler(tFieldKind::kMinMaxInt), nullptr);
    // The float kind is the same library's: a program that holds the values streams both
    // (the simulation links them without the UI framework or the game UI).
    EXPECT_NE(FindFieldHandler(tFieldKind::kMinMaxFloat), nullptr);
}

TEST(MinMaxIntField, RoundTripsBesideAMatrixInEveryForm)
{
    // The copy is compared with the literals from Fill, not with the original, so an original
    // changed by writing could not hide an error.
    RoundTripInEveryForm<tRecord>(Fill, [](const tRecord&, const tRecord& copy) {
        EXPECT_EQ(copy.fBefore, -7);
        EXPECT_EQ(copy.fOrientation.mGetElement(0, 3), 5.0f);
        EXPECT_EQ(copy.fOrientation.mIs3x4(), 0);
        EXPECT_EQ(copy.fRange.mGetMin(), -5);
        EXPECT_EQ(copy.fRange.mGetMax(), 50);
        EXPECT_EQ(copy.fRange.mGetValue(), 20);
        EXPECT_EQ(copy.fAfter, 99);
    });
}

TEST(MinMaxIntField, BinaryIsThreeSignedVarintsAndTextOneIndentedLine)
{
    tMinMaxInt range;
    range.mSetRange(-5, 50);
    range.mSetValue(20);
    tFieldStream stream(64);
    StreamFieldMinMaxInt(range, stream, kWriteBinary, "fRange");
    // One byte for each number, in the order minimum, maximum, value: 50 is 0x32, 20 is 0x14, and
    // -5 is 0x45, which is 5 plus 0x40.
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{0x45, 0x32, 0x14}));

    stream.Reset();
    // One level of depth gives the leading tab in the expected line.
    stream.IncreaseDepth();
    StreamFieldMinMaxInt(range, stream, kWriteText, "fRange");
    EXPECT_EQ(WrittenText(stream), "\tfRange = min=-5 max=50 val=20\n");

    tRecord record;
    Fill(record);
    tFieldStream text(1024);
    record.Serialize(text, kWriteText);
    // Searching for both lines together shows that the range ends its own line and leaves the
    // depth as it was for the next field.
    EXPECT_NE(WrittenText(text).find("\tfRange = min=-5 max=50 val=20\n\tfAfter = 99\n"), std::string::npos)
        << WrittenText(text);
}

TEST(MinMaxIntField, SettersRunMinimumMaximumValue)
{
    // A new range far above the old one only lands when the minimum goes first.
    tFieldStream stream(64);
    stream.WriteSignedVarint(100);
    stream.WriteSignedVarint(200);
    stream.WriteSignedVarint(150);
    tMinMaxInt range;
    // From the initial 0 to 1, the minimum of 100 lifts maximum and value to 100, the maximum then
    // opens to 200, and 150 fits. Were the value set first, it would be capped at 1.
    StreamFieldMinMaxInt(range, stream, kReadBinary, "fRange");
    EXPECT_EQ(range.mGetMin(), 100);
    EXPECT_EQ(range.mGetMax(), 200);
    EXPECT_EQ(range.mGetValue(), 150);
}

// A read must be all or nothing: in the broken line min=1 is well formed, yet the minimum has to
// stay 3 because the maximum is not a number.
TEST(MinMaxIntField, AReadThatFindsNoRangeLeavesTheValue)
{
    const struct {
        const char* what;
        uint32_t mode;
        std::string content;
    } cases[] = {
        {"binary, nothing left", kReadBinary, ""},
        {"text, another name", kReadText, "fOther = min=1 max=2 val=2\n"},
        {"text, a longer name", kReadText, "fRangeMax = min=1 max=2 val=2\n"},
        {"text, a broken line", kReadText, "fRange = min=1 max=two val=2\n"},
    };
    for (const auto& c : cases) {
        tFieldStream stream(64);
        stream.WriteBytes(c.content.data(), static_cast<uint32_t>(c.content.size()));
        tMinMaxInt range;
        // These numbers differ from both the initial state and the texts above, so a reset or a
        // partly applied read is noticed.
        range.mSetRange(3, 8);
        range.mSetValue(6);
        StreamFieldMinMaxInt(range, stream, c.mode, "fRange");
        EXPECT_EQ(range.mGetMin(), 3) << c.what;
        EXPECT_EQ(range.mGetMax(), 8) << c.what;
        EXPECT_EQ(range.mGetValue(), 6) << c.what;
    }
}

}  // namespace nMinMaxIntFieldTest
