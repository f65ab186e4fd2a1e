/*
 * Pins down the bytes and text lines that the field operations produce, and how reads behave when
 * data is short, too long or misnamed. Most tests write a field into a tFieldStream and read it
 * back from the same stream, which works because the read and write positions move separately.
 * tSample runs the field operations through one Serialize in binary, raw and text form. The
 * expected byte lists are the stream format itself, so a change that breaks them also breaks data
 * already written.
 */
#include "common/DataStore/FieldStream.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "Vantor/Base/String/String.h"
#include "common/DataStore/FieldStreamTest.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nFieldStreamTest;

// Leaves exactly these bytes to be read, with the read position at the base, so a test can measure
// how far a read went.
tFieldStream& Feed(tFieldStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Reset();
    stream.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return stream;
}

}  // namespace

TEST(FieldStreamVarint, SignedEncodingsAndRoundTrip)
{
    // The first byte holds a continuation bit (0x80), a sign bit (0x40) and the low six bits of
    // the magnitude; later bytes hold seven bits each, lowest first. So 100 = 36 + (1 << 6) gives
    // A4 01, and -64 gives C0 01. For 8256 the low six bits are 0 and the rest is 129, which needs
    // two more bytes, 81 01. INT_MIN works because its magnitude, 2^31, is kept as an unsigned
    // pattern: bit 31 lands as 0x10 in the fifth byte.
    const struct {
        int32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {63, {0x3F}},
        {-1, {0x41}},
        {64, {0x80, 0x01}},
        {-64, {0xC0, 0x01}},
        {100, {0xA4, 0x01}},
        {8256, {0x80, 0x81, 0x01}},
        {INT_MIN, {0xC0, 0x80, 0x80, 0x80, 0x10}},
        {INT_MAX, {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        tFieldStream stream(16);
        int32_t field = c.value;
        StreamFieldI32(field, stream, kWriteBinary, "fValue");
        EXPECT_EQ(Written(stream), c.bytes) << c.value;
        // A start value found nowhere in the table, so a read that left the field alone would fail
        // in each case, 0 included.
        int32_t back = 12345;
        StreamFieldI32(back, stream, kReadBinary, "fValue");
        EXPECT_EQ(back, c.value);
    }
}

TEST(FieldStreamVarint, UnsignedEncodingsAndNarrowFields)
{
    // Without a sign bit each byte carries seven bits: 300 = 44 + (2 << 7) gives AC 02. UINT32_MAX
    // fills four bytes with 28 bits and leaves four bits, 0F, for the fifth.
    const struct {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {{127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {UINT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
    for (const auto& c : cases) {
        tFieldStream stream(16);
        uint32_t field = c.value;
        StreamFieldU32(field, stream, kWriteBinary, "fValue");
        EXPECT_EQ(Written(stream), c.bytes) << c.value;
        uint32_t back = 0;
        StreamFieldU32(back, stream, kReadBinary, "fValue");
        EXPECT_EQ(back, c.value);
    }

    // Narrow fields use the same varints as the 32-bit ones, so their width does not show in the
    // data: 300 takes two bytes and -1 takes one.
    tFieldStream stream(16);
    uint16_t u16 = 300;
    int16_t i16 = -1;
    StreamFieldU16(u16, stream, kWriteBinary, "fA");
    StreamFieldI16(i16, stream, kWriteBinary, "fB");
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{0xAC, 0x02, 0x41}));

    // A varint too wide for a 16-bit field is held at its range.
    Feed(stream, {0xFF, 0xFF, 0x03});  // 65535 + ... = 0xFFFF | 3 << 14
    uint16_t narrow = 0;
    StreamFieldU16(narrow, stream, kReadBinary, "fA");
    EXPECT_EQ(narrow, 65535);
}

TEST(FieldStreamVarint, HostileBytesStopAfterFiveAndEndOfDataKeepsWhatWasRead)
{
    tFieldStream stream(32);
    // Continuation bits forever: the read takes five bytes and leaves the rest.
    Feed(stream, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07});
    int32_t value = 0;
    EXPECT_TRUE(stream.ReadSignedVarint(value));
    EXPECT_EQ(stream.GetReadPosition() - stream.GetBase(), 5);
    uint32_t unsignedValue = 0;
    Feed(stream, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07});
    EXPECT_TRUE(stream.ReadUnsignedVarint(unsignedValue));
    // Five groups of seven make 35 bits; the three above bit 31 are dropped, and the continuation
    // bit of the fifth byte is ignored.
    EXPECT_EQ(unsignedValue, 0xFFFFFFFFu);
    EXPECT_EQ(stream.GetReadPosition() - stream.GetBase(), 5);

    // Cut short: what was read stands.
    Feed(stream, {0x80 | 5});
    value = 99;
    // The byte 0x85 promises another one that never comes. The read still succeeds with the six
    // bits it has, so a true result does not prove that the varint was complete.
    EXPECT_TRUE(stream.ReadSignedVarint(value));
    EXPECT_EQ(value, 5);
    // Nothing at all: the field keeps its value.
    int32_t field = 77;
    // The read above used up the only byte, so this one starts at the end of the data.
    StreamFieldI32(field, stream, kReadBinary, "fValue");
    EXPECT_EQ(field, 77);
}

TEST(FieldStreamBlock, WritesStopAtTheEndAndReadsAtTheWrittenData)
{
    // The stream owns the first 480 bytes; the rest lets the test name positions past them.
    uint8_t backing[1200] = {};
    uint8_t* const block = backing;
    tFieldStream stream(block, 480);
    std::vector<uint8_t> source(500);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    // A write that does not fit is cut, not refused: 480 of the 500 bytes go in.
    stream.WriteBytes(source.data(), 500);
    EXPECT_EQ(stream.GetWriteLength(), 480u);
    EXPECT_EQ(std::memcmp(block, source.data(), 480), 0);
    stream.WriteU8(1);
    EXPECT_EQ(stream.GetWriteLength(), 480u);

    uint8_t out[600];
    // The fill value marks the bytes that the read must not touch: 600 are asked for, 480 exist,
    // and out[480] keeps its 0xEE.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(stream.ReadBytes(out, 600), 480u);
    EXPECT_EQ(out[480], 0xEE);

    // Positions are clamped; the length set after a copy-in starts at the read position.
    stream.SetReadPosition(block + 1000);
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    stream.Reset();
    stream.SetWriteLength(1000);
    EXPECT_EQ(stream.GetWriteLength(), 480u);
    stream.SetReadPosition(block + 10);
    // The write position cannot fall behind the read position: 5 is raised to 10, which leaves
    // nothing to read instead of a negative length.
    stream.SetWritePosition(block + 5);
    EXPECT_EQ(stream.GetWritePosition(), block + 10);

    // The off switches.
    stream.Reset();
    stream.SetWritesOff(true);
    stream.WriteU8(1);
    EXPECT_EQ(stream.GetWriteLength(), 0u);
    stream.Reset();
    stream.WriteU8(1);
    stream.SetReadsOff(true);
    EXPECT_EQ(stream.ReadBytes(out, 1), 0u);

    // With a null block the given size of 100 counts for nothing, so writes are dropped, and the
    // version reads as -1.
    tFieldStream none(nullptr, 100);
    none.WriteU8(1);
    EXPECT_EQ(none.GetWriteLength(), 0u);
    EXPECT_EQ(none.GetVersion(), -1);
}

TEST(FieldStreamText, IndentedLinesAndMismatchedNames)
{
    tFieldStream stream(256);
    // The depth gives the number of tabs before a text line; two steps give the two tabs expected
    // below.
    stream.IncreaseDepth();
    stream.IncreaseDepth();
    int32_t health = 100;
    StreamFieldI32(health, stream, kWriteText, "fHealth");
    EXPECT_EQ(WrittenText(stream), "\t\tfHealth = 100\n");

    int32_t back = 0;
    StreamFieldI32(back, stream, kReadText, "fHealth");
    EXPECT_EQ(back, 100);

    // Another name, or a longer name starting with this one, leaves the field unchanged.
    for (const char* name : {"fShield", "fHealt", "fHealthMax"}) {
        // Each name is tried from the start of the same line. Otherwise a read that had moved on
        // would find no line, and the field would stay unchanged for the wrong reason.
        stream.SetReadPosition(stream.GetBase());
        int32_t other = 7;
        StreamFieldI32(other, stream, kReadText, name);
        EXPECT_EQ(other, 7) << name;
    }
    stream.SetReadPosition(stream.GetBase());
    int32_t prefix = 7;
    tFieldStream longer(256);
    // The reverse case: the name asked for is the start of the name in the line, so comparing only
    // the length of the asked name would wrongly accept it.
    longer.WriteLine("fHealthMax = 5");
    StreamFieldI32(prefix, longer, kReadText, "fHealth");
    EXPECT_EQ(prefix, 7);
}

namespace {

// kB does not fit in 16 bits and kSmallValue is negative in an 8-bit type, so a round trip shows
// whether StreamFieldEnum keeps both width and sign.
enum class tKind : int32_t { kA = 3, kB = -70000 };
enum tSmall : int8_t { kSmallValue = -3 };

// The start values differ from most of what Fill sets, so a member that is not read back shows up
// in ExpectSame. A member added here needs a line in Serialize, Fill and ExpectSame.
struct tSample {
    int32_t fI32 = 0;
    uint32_t fU32 = 0;
    int16_t fI16 = 0;
    uint16_t fU16 = 0;
    int8_t fByte = 0;
    uint8_t fU8 = 0;
    bool fBool = false;
    tKind fKind = tKind::kA;
    tSmall fSmall = tSmall{};
    float fFloat = 0;
    double fDouble = 0;
    float fVector2[2] = {};
    float fVector3[3] = {};
    float fQuaternion[4] = {};
    float fPoint[3] = {};
    float fNormal[3] = {};
    tMatrix4 fMatrix{1};
    tMatrix4 fOrientation{1};
    tString fName;
    std::string fStdName;
    char fTag[16] = {};

    // One function serves both directions. The binary form carries no names, so the order of these
    // calls is the format, and a write and its read must agree on it. The depth is raised after
    // BeginBlock and lowered before EndBlock, so it is balanced when the next block starts.
    void Serialize(tFieldStream& stream, uint32_t mode)
    {
        stream.BeginBlock("Sample:", mode);
        stream.IncreaseDepth();
        StreamFieldI32(fI32, stream, mode, "fI32");
        StreamFieldU32(fU32, stream, mode, "fU32");
        StreamFieldI16(fI16, stream, mode, "fI16");
        StreamFieldU16(fU16, stream, mode, "fU16");
        StreamFieldByte(fByte, stream, mode, "fByte");
        StreamFieldU8(fU8, stream, mode, "fU8");
        StreamFieldBool(fBool, stream, mode, "fBool");
        StreamFieldEnum(fKind, stream, mode, "fKind");
        StreamFieldEnum(fSmall, stream, mode, "fSmall");
        StreamFieldFloat(fFloat, stream, mode, "fFloat");
        StreamFieldDouble(fDouble, stream, mode, "fDouble");
        StreamFieldVector2(fVector2, stream, mode, "fVector2");
        StreamFieldVector3(fVector3, stream, mode, "fVector3");
        StreamFieldQuaternion(fQuaternion, stream, mode, "fQuaternion");
        StreamFieldPointNormal(fPoint, fNormal, stream, mode, "fPointNormal");
        StreamFieldMatrix(fMatrix, stream, mode, "fMatrix");
        StreamFieldMatrix(fOrientation, stream, mode, "fOrientation");
        StreamFieldString(fName, stream, mode, "fName");
        StreamFieldStdString(fStdName, stream, mode, "fStdName");
        StreamFieldChars(fTag, stream, mode, "fTag");
        stream.DecreaseDepth();
        stream.EndBlock(mode);
    }
};

void Fill(tSample& s)
{
    // The integers reach for the edges: 4000000000 is above INT_MAX, 65000 is above the signed
    // 16-bit range, and -128 and 255 are the ends of the two 8-bit types.
    s.fI32 = -123456;
    s.fU32 = 4000000000u;
    s.fI16 = -300;
    s.fU16 = 65000;
    s.fByte = -128;
    s.fU8 = 255;
    s.fBool = true;
    s.fKind = tKind::kB;
    s.fSmall = kSmallValue;
    // The floating-point values here are exact in single precision and within six decimals. That
    // lets ExpectSame compare with plain equality, although the packed form narrows the double and
    // the text form prints digits.
    s.fFloat = 1.5f;
    s.fDouble = 0.25;
    s.fVector2[0] = 1;
    s.fVector2[1] = -2;
    s.fVector3[2] = 3.5f;
    s.fQuaternion[3] = 1;
    s.fPoint[0] = 10;
    s.fNormal[1] = 1;
    // Elements are stored row by row, four to a row: index 3 is row 0, column 3, and index 6 is
    // row 1, column 2. fMatrix is left as the identity, so that one sample covers both the short
    // and the full matrix form.
    float* m = s.fOrientation.mGetElements();
    m[3] = 5;
    m[6] = -0.5f;
    s.fOrientation.mSet3x4(0);
    s.fName = "Vessel \xE9";  // Windows-1252 e acute
    s.fStdName = "std name";
    std::strcpy(s.fTag, "tag");
}

void ExpectSame(const tSample& a, const tSample& b)
{
    EXPECT_EQ(a.fI32, b.fI32);
    EXPECT_EQ(a.fU32, b.fU32);
    EXPECT_EQ(a.fI16, b.fI16);
    EXPECT_EQ(a.fU16, b.fU16);
    EXPECT_EQ(a.fByte, b.fByte);
    EXPECT_EQ(a.fU8, b.fU8);
    EXPECT_EQ(a.fBool, b.fBool);
    EXPECT_EQ(a.fKind, b.fKind);
    EXPECT_EQ(a.fSmall, b.fSmall);
    EXPECT_EQ(a.fFloat, b.fFloat);
    EXPECT_EQ(a.fDouble, b.fDouble);
    // Compares the bits, so a zero that came back as negative zero would fail here.
    EXPECT_EQ(0, std::memcmp(a.fVector2, b.fVector2, sizeof a.fVector2));
    EXPECT_EQ(0, std::memcmp(a.fVector3, b.fVector3, sizeof a.fVector3));
    EXPECT_EQ(0, std::memcmp(a.fQuaternion, b.fQuaternion, sizeof a.fQuaternion));
    EXPECT_EQ(0, std::memcmp(a.fPoint, b.fPoint, sizeof a.fPoint));
    EXPECT_EQ(0, std::memcmp(a.fNormal, b.fNormal, sizeof a.fNormal));
    for (const auto* pair : {&a.fMatrix, &a.fOrientation}) {
        const tMatrix4& x = *pair;
        // pair points into a, so comparing it with the address of a.fMatrix tells which matrix of
        // b is its partner.
        const tMatrix4& y = pair == &a.fMatrix ? b.fMatrix : b.fOrientation;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(x.mGetElement(r, c), y.mGetElement(r, c));
        // The flag is streamed beside the elements, so equal elements alone would not show that it
        // came back.
        EXPECT_EQ(x.mIs3x4(), y.mIs3x4());
    }
    EXPECT_TRUE(a.fName == b.fName);
    EXPECT_EQ(a.fStdName, b.fStdName);
    EXPECT_STREQ(a.fTag, b.fTag);
}

}  // namespace

TEST(FieldStreamRoundTrip, EveryFieldKindInEveryForm)
{
    RoundTripInEveryForm<tSample>(Fill, ExpectSame);
}

TEST(FieldStreamRoundTrip, TextFormLooksAsDocumented)
{
    tSample sample;
    Fill(sample);
    tFieldStream stream(4096);
    sample.Serialize(stream, kWriteText);
    const std::string text = WrittenText(stream);
    // A search from the end limited to position 0 can only match at the start, so this asks
    // whether the text begins with the block's title and its first field.
    EXPECT_EQ(text.rfind("Sample:\n\tfI32 = -123456\n", 0), 0u) << text;
    EXPECT_NE(text.find("\tfBool = 1\n"), std::string::npos);
    EXPECT_NE(text.find("\tfByte = -128\n"), std::string::npos);
    EXPECT_NE(text.find("\tfVector2 = x=1.000000 y=-2.000000\n"), std::string::npos);
    // A field made of several parts puts its name on a line of its own and its parts one tab
    // deeper.
    EXPECT_NE(text.find("\tfPointNormal\n\t\tfXYZ = x=10.000000 y=0.000000 z=0.000000\n"), std::string::npos);
    // The identity ends after its flags line, with fOrientation following at once; the other
    // matrix goes on with its rows.
    EXPECT_NE(text.find("\tfMatrix\n\t\tidentity =1 3x4=1\n\tfOrientation\n\t\tidentity =0 3x4=0\n"
                        "\t\tmtx[0] = [0]=1.000000 [1]=0.000000 [2]=0.000000 [3]=5.000000\n"),
              std::string::npos);
    EXPECT_NE(text.find("\tfTag = tag\n"), std::string::npos);
    // Strings: the whole "name = value" line as 8-bit or 16-bit text with its terminator.
    EXPECT_NE(text.find(std::string("\tfStdName = std name\0\n", 22)), std::string::npos);
    // One newline ends the line of fTag, the last field, and the other comes from EndBlock.
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");  // the end of the block
}

TEST(FieldStreamMatrix, IdentityTakesTwoBytesOthersEighteen)
{
    tFieldStream stream(128);
    tMatrix4 identity(1);
    StreamFieldMatrix(identity, stream, kWriteBinary, "fMatrix");
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{0x01, 0x01}));

    tMatrix4 moved(2);
    moved.mGetElements()[7] = 2.0f;
    stream.Reset();
    StreamFieldMatrix(moved, stream, kWriteBinary | tFieldStream::kRaw, "fMatrix");
    const std::vector<uint8_t> bytes = Written(stream);
    // Two flag bytes and 16 elements of four bytes: 2 + 16 * 4 = 66.
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x00);
    // Element 7 (row 1, column 3) is 2.0f, 0x40000000 little-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2 + 28, bytes.begin() + 2 + 32),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x40}));

    // Starts as an identity, so the read has to clear both flags as well as fill in the elements.
    tMatrix4 back(1);
    StreamFieldMatrix(back, stream, kReadBinary, "fMatrix");
    EXPECT_EQ(back.mGetElement(1, 3), 2.0f);
    EXPECT_EQ(back.mIs3x4(), 0);
    EXPECT_EQ(back.mIsIdentity(), 0);
}

TEST(FieldStreamFloats, PackedDoubleReadsBackAsSingleAndRawKeepsIt)
{
    // 0.1 has no exact binary form, and its single and double roundings differ, so the result
    // shows which width went through the stream.
    const double value = 0.1;
    tFieldStream stream(32);
    double field = value;
    StreamFieldDouble(field, stream, kWriteBinary, "fDouble");
    EXPECT_EQ(stream.GetWriteLength(), 4u);
    double back = 0;
    StreamFieldDouble(back, stream, kReadBinary, "fDouble");
    EXPECT_EQ(back, static_cast<double>(static_cast<float>(value)));

    stream.Reset();
    StreamFieldDouble(field, stream, kWriteBinary | tFieldStream::kRaw, "fDouble");
    EXPECT_EQ(stream.GetWriteLength(), 8u);
    // The data holds the eight bytes and no mark of the form, so the reader must pass kRaw exactly
    // when the writer did.
    StreamFieldDouble(back, stream, kReadBinary | tFieldStream::kRaw, "fDouble");
    EXPECT_EQ(back, value);
}

TEST(FieldStreamChars, AnEmptyTextReadsBackEmptyInEveryForm)
{
    for (const uint32_t form : {0u, tFieldStream::kText}) {
        SCOPED_TRACE(form);
        tFieldStream stream(64);
        char empty[4] = {0, 0, 0, 0};
        StreamFieldChars(empty, stream, form | tFieldStream::kWrite, "fText");
        char back[4];
        // Filled with letters and no terminator, so the read itself must end the text.
        std::memset(back, 'Q', sizeof back);
        StreamFieldChars(back, stream, form, "fText");
        EXPECT_STREQ(back, "");
        EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    }
}

TEST(FieldStreamChars, ReadsNeverRunPastTheArray)
{
    tFieldStream stream(256);
    std::string longText(100, 'x');
    StreamFieldStdString(longText, stream, kWriteBinary, "fText");
    char small[8];
    std::memset(small, 'Q', sizeof small);
    char guard[8];
    std::memset(guard, 'G', sizeof guard);
    StreamFieldChars(small, stream, kReadBinary, "fText");
    // Eight bytes hold seven letters and the terminator. The other 93 letters and the written
    // terminator are skipped, so that a following field would start at the right place.
    EXPECT_STREQ(small, "xxxxxxx");
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());  // the rest is consumed
    EXPECT_EQ(guard[0], 'G');

    // Text form: the value after "name = ", bounded too.
    stream.Reset();
    stream.WriteLine("fText = abcdefghijkl");
    StreamFieldChars(small, stream, kReadText, "fText");
    EXPECT_STREQ(small, "abcdefg");

    // A null array is written as an empty text and read back into nothing.
    stream.Reset();
    StreamFieldChars(nullptr, 0, stream, kWriteBinary, "fText");
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{0x00}));
    // Even with nowhere to put the text, the read must take its terminator, or the next field
    // would read that byte as its own.
    StreamFieldChars(nullptr, 0, stream, kReadBinary, "fText");
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());

    // Data that ends without a terminator: what is there is the text; with reads off
    // nothing is taken.
    stream.Reset();
    stream.WriteBytes("abc", 3);
    stream.SetReadsOff(true);
    StreamFieldChars(small, stream, kReadBinary, "fText");
    // The array held "abcdefg" from the step before, so a read that takes nothing still empties
    // it, unlike the integer fields, which keep their value.
    EXPECT_STREQ(small, "");
    EXPECT_EQ(stream.GetReadPosition(), stream.GetBase());
    stream.SetReadsOff(false);
    // The bytes are still there because the read position did not move. The end of the data ends
    // the text, and the read adds the terminator.
    StreamFieldChars(small, stream, kReadBinary, "fText");
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());

    // An unterminated array is written no further than its capacity.
    stream.Reset();
    char full[4] = {'a', 'b', 'c', 'd'};
    StreamFieldChars(full, stream, kWriteBinary, "fText");
    // Four letters fill the array, so the writer stops at the capacity and adds the terminator
    // itself, which makes five bytes.
    EXPECT_EQ(Written(stream), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0}));
}
