// The min-max float field streams through the handler that the values library registers
// with the field stream, beside the min-max integer field and the fields the field
// stream serves itself.
#include "CORE/vxr3d/math/Matrix4.h"
#include "common/DataStore/FieldStreamKinds.h"
#include "common/DataStore/FieldStreamTest.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nFieldStreamTest;

// Matrices and ranges alternate and a plain float comes last, so a field that reads too many or
// too few bytes upsets the ones after it.
struct tRecord {
    tMatrix4 fMatrix{1};
    tMatrix4 fOrientation{1};
    tMinMaxInt fRange;
    tMinMaxFloat fRatio;
    float fAfter = 0;

    // One method both writes and reads, as the mode says, so the order of these calls is the
    // record's format. Each increase of depth needs its decrease; the depth gives the fields their
    // tab in the text form.
    void Serialize(tFieldStream& stream, uint32_t mode)
    {
        stream.BeginBlock("Record:", mode);
        stream.IncreaseDepth();
        StreamFieldMatrix(fMatrix, stream, mode, "fMatrix");
        StreamFieldMinMaxInt(fRange, stream, mode, "fRange");
        StreamFieldMatrix(fOrientation, stream, mode, "fOrientation");
        StreamFieldMinMaxFloat(fRatio, stream, mode, "fRatio");
        StreamFieldFloat(fAfter, stream, mode, "fAfter");
        stream.DecreaseDepth();
        stream.EndBlock(mode);
    }
};

void Fill(tRecord& r)
{
    // Only fOrientation is changed, so the record carries one matrix that is written as an
    // identity and one that is not, with different 3x4 flags.
    float* m = r.fOrientation.mGetElements();
    m[3] = 5;
    m[6] = -0.5f;
    r.fOrientation.mSet3x4(0);
    r.fRange.mSetRange(-5, 50);
    r.fRange.mSetValue(20);
    // Range before value: under the default maximum of 1 the 2 would be capped to 1. Setting the
    // range first lifts the value from 0 to 0.5, then the next call makes it 2.
    r.fRatio.mSetRange(0.5f, 8.0f);
    r.fRatio.mSetValue(2.0f);
    // Like the other fractions here, 1.25 is exact in binary and fits six decimals, so the text
    // form loses nothing and the copies can be compared for equality.
    r.fAfter = 1.25f;
}

}  // namespace

TEST(MinMaxFloatField, TheValuesLibraryRegistersItsKindBesideTheIntegerKind)
{
    // The registration is a static object in the same source file as the class's destructor, so
    // using a tMinMaxFloat links it in.
    EXPECT_NE(FindFieldHandler(tFieldKind::kMinMaxFloat), nullptr);
    EXPECT_NE(FindFieldHandler(tFieldKind::kMinMaxInt), nullptr);
}

TEST(MinMaxFloatField, RoundTripsBesideMatricesAndAnIntegerRangeInEveryForm)
{
    RoundTripInEveryForm<tRecord>(Fill, [](const tRecord& original, const tRecord& copy) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(copy.fMatrix.mGetElement(r, c), original.fMatrix.mGetElement(r, c));
                EXPECT_EQ(copy.fOrientation.mGetElement(r, c), original.fOrientation.mGetElement(r, c));
            }
        }
        // The flags have to travel too: 1 for the untouched matrix, 0 for the one that Fill
        // changed.
        EXPECT_EQ(copy.fMatrix.mIs3x4(), 1);
        EXPECT_EQ(copy.fOrientation.mIs3x4(), 0);
        EXPECT_EQ(copy.fRange.mGetMin(), -5);
        EXPECT_EQ(copy.fRange.mGetMax(), 50);
        EXPECT_EQ(copy.fRange.mGetValue(), 20);
        EXPECT_EQ(copy.fRatio.mGetMin(), 0.5f);
        EXPECT_EQ(copy.fRatio.mGetMax(), 8.0f);
        EXPECT_EQ(copy.fRatio.GetFloatValue(), 2.0f);
        EXPECT_EQ(copy.fAfter, 1.25f);
    });
}

TEST(MinMaxFloatField, BinaryIsThreeFloatsAndTextOneIndentedLine)
{
    tMinMaxFloat ratio;
    ratio.mSetRange(0.5f, 8.0f);
    ratio.mSetValue(2.0f);
    tFieldStream stream(64);
    // The binary form has no name or length, just 12 bytes, so the order minimum, maximum, value
    // is all that tells the floats apart.
    StreamFieldMinMaxFloat(ratio, stream, kWriteBinary, "fRatio");
    // 0.5f, 8.0f and 2.0f, least significant byte first.
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{0, 0, 0, 0x3F, 0, 0, 0, 0x41, 0, 0, 0, 0x40}));

    // Emptied so that the text does not follow the binary bytes; one level of depth gives the one
    // leading tab.
    stream.Reset();
    stream.IncreaseDepth();
    StreamFieldMinMaxFloat(ratio, stream, kWriteText, "fRatio");
    EXPECT_EQ(WrittenText(stream), "\tfRatio = min=0.500000 max=8.000000 val=2.000000\n");

    tRecord record;
    Fill(record);
    tFieldStream text(2048);
    record.Serialize(text, kWriteText);
    // A search instead of a full comparison leaves the lines of fOrientation's elements open. The
    // identity matrix takes a single line, with fRange straight after it.
    EXPECT_NE(WrittenText(text).find("\tfMatrix\n\t\tidentity =1 3x4=1\n\tfRange = min=-5 max=50 val=20\n"
                                     "\tfOrientation\n"),
              std::string::npos)
        << WrittenText(text);
    EXPECT_NE(WrittenText(text).find("\tfRatio = min=0.500000 max=8.000000 val=2.000000\n"
                                     "\tfAfter = 1.250000\n"),
              std::string::npos)
        << WrittenText(text);
}

TEST(MinMaxFloatField, SettersRunMinimumMaximumValue)
{
    tFieldStream stream(64);
    // The value lies above the maximum on purpose. In the order of the test's name, minimum 2
    // pushes the default maximum of 1 up to 2, maximum 4 widens the range, and 9 is capped to 4.
    // Were the value set first, it would end at 2.
    stream.WriteLine("fRatio = min=2.000000 max=4.000000 val=9.000000");
    tMinMaxFloat ratio;
    StreamFieldMinMaxFloat(ratio, stream, kReadText, "fRatio");
    EXPECT_EQ(ratio.mGetMin(), 2.0f);
    EXPECT_EQ(ratio.mGetMax(), 4.0f);
    EXPECT_EQ(ratio.GetFloatValue(), 4.0f);
}

TEST(MinMaxFloatField, AReadThatFindsNoRangeLeavesTheValue)
{
    const struct {
        const char* what;
        uint32_t mode;
        // A string with its own length, since one case holds zero bytes, which would end a C
        // string.
        std::string content;
    } cases[] = {
        {"binary, nothing left", kReadBinary, ""},
        {"binary, less than one float", kReadBinary, std::string("\x00\x00", 2)},
        {"text, another name", kReadText, "fOther = min=1.0 max=2.0 val=2.0\n"},
        {"text, a broken line", kReadText, "fRatio = min=1.0 max=two val=2.0\n"},
    };
    for (const auto& c : cases) {
        tFieldStream stream(64);
        stream.WriteBytes(c.content.data(), static_cast<uint32_t>(c.content.size()));
        tMinMaxFloat ratio;
        // These numbers differ from the defaults and from those in the cases, so a partly applied
        // line shows: taking min=1.0 before failing on max=two would move the minimum from 3 to 1.
        ratio.mSetRange(3.0f, 8.0f);
        ratio.mSetValue(6.0f);
        StreamFieldMinMaxFloat(ratio, stream, c.mode, "fRatio");
        EXPECT_EQ(ratio.mGetMin(), 3.0f) << c.what;
        EXPECT_EQ(ratio.mGetMax(), 8.0f) << c.what;
        EXPECT_EQ(ratio.GetFloatValue(), 6.0f) << c.what;
    }
}
