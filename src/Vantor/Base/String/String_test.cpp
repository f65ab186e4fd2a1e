/*
 * Pins down the rules of tString and its free helpers: how storage grows, how long a text may get,
 * and how texts are assigned, compared, converted, searched, walked and summed. Some tests run a
 * table of inputs through one call. Others are a sequence on one string, where a step starts from
 * what the step before left behind, so their order matters. Error cases go through ThrownText,
 * which turns a thrown text into a value to compare.
 */
#include "Vantor/Base/String/String.h"

#include "Vantor/Base/String/Cp1252.h"
#include "Vantor/Base/String/ThrownText.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

tString Repeat(int32_t count, char16_t c = u'x')
{
    const std::u16string text(static_cast<size_t>(count), c);
    return tString(text.c_str());
}

std::u16string Text(const tString& s)
{
    // An empty string may have a null data pointer, so length 0 is answered without looking at the
    // data.
    return s.mLength() == 0 ? std::u16string() : std::u16string(s.mGetData(), static_cast<size_t>(s.mLength()));
}

int32_t Capacity(const tString& s)
{
    return s.mGetStorageSize() / 2;
}

}  // namespace

TEST(StringGrowth, NeedGivesCapacityByRule)
{
    // The rows sit on both sides of the points where the rule changes. Below 50 the spare room is
    // twice the need plus one (10 + 21 = 31), from 50 a fifth of it (999 + 199 = 1198), from 1000
    // a twentieth (49999 + 2499 = 52498), fractions dropped.
    const struct {
        int32_t need, capacity;
    } cases[] = {
        {1, 4}, {10, 31}, {49, 148}, {50, 60}, {999, 1198}, {1000, 1050}, {49999, 52498},
    };
    for (const auto& c : cases) {
        tString s = Repeat(c.need);
        EXPECT_EQ(Capacity(s), c.capacity) << "need " << c.need;
        EXPECT_EQ(c.need + tString::mGetGrowth(c.need), c.capacity);
    }
}

TEST(StringGrowth, CapacityNeverShrinksAndReserveIsExact)
{
    // Ten characters get 31 places. Shorter texts and a smaller reserve must leave that alone; a
    // reserve of 40 then gives exactly 40, without the spare room of the growth rule.
    tString s = Repeat(10);
    s = "ab";
    EXPECT_EQ(Capacity(s), 31);
    s.mTruncate(0);
    EXPECT_EQ(Capacity(s), 31);
    s.mReserve(20);
    EXPECT_EQ(Capacity(s), 31);
    s.mReserve(40);
    EXPECT_EQ(Capacity(s), 40);
    s += 'c';
    EXPECT_EQ(Capacity(s), 40) << "room left: no growth";
    EXPECT_EQ(tString().mGetStorageSize(), 0);
}

TEST(StringLimit, ResultsOfFiftyThousandAreRefused)
{
    // 49999 characters is the longest text accepted. A constructor given more yields an empty
    // string, while an assignment, mSet or append that would exceed it leaves the old text as it
    // was.
    tString longest = Repeat(49999);
    EXPECT_EQ(longest.mLength(), 49999);
    EXPECT_EQ(tString(Repeat(50000)).mLength(), 0);
    EXPECT_EQ(tString(std::string(50000, 'a')).mLength(), 0);

    tString s("keep");
    const std::u16string tooLong(50000, u'x');
    s = tooLong.c_str();
    s.mSet(tooLong.c_str(), 50000);
    EXPECT_EQ(s, tString("keep"));
    s.mSet(std::string(50000, 'a').c_str());
    EXPECT_TRUE(s == "keep");

    longest += u'y';
    longest += "y";
    longest += tString("y");
    EXPECT_EQ(longest.mLength(), 49999);
    EXPECT_EQ(longest[49998], u'x');

    tString almost = Repeat(49998);
    almost += u'y';
    EXPECT_EQ(almost.mLength(), 49999);
    EXPECT_EQ(almost[49998], u'y');
    almost += u'z';
    EXPECT_EQ(almost.mLength(), 49999);
}

TEST(StringLimit, SumAtTheLimitIsTheLeftOperand)
{
    const tString a = Repeat(30000, u'a');
    const tString b = Repeat(20000, u'b');
    // 30000 + 20000 = 50000 is one too many, so the sum holds just the left operand. The reference
    // must be checked before the next sum on a, which reuses the same storage.
    const tString& sum = a + b;
    EXPECT_EQ(sum, a);
    const tString& fits = a + Repeat(19999, u'b');
    EXPECT_EQ(fits.mLength(), 49999);
    EXPECT_EQ(fits[49998], u'b');
}

TEST(StringAssign, NullAndZeroCharacters)
{
    tString s("text");
    // Assigning a null pointer keeps the old text, even with a count, whereas constructing from
    // one gives an empty string.
    s = static_cast<const char*>(nullptr);
    s = static_cast<const char16_t*>(nullptr);
    s.mSet(static_cast<const char*>(nullptr), 3);
    EXPECT_TRUE(s == "text");
    s.mSet("abc", -1);
    EXPECT_TRUE(s == "text") << "a negative count changes nothing";
    EXPECT_EQ(tString(static_cast<const char*>(nullptr)).mLength(), 0);

    // Constructing from a zero character gives an empty string, but += stores it as a real
    // character: the length goes from 4 to 5.
    EXPECT_EQ(tString(char16_t{0}).mLength(), 0);
    EXPECT_EQ(tString(u'Q').mLength(), 1);
    s += char16_t{0};
    EXPECT_EQ(s.mLength(), 5);
    EXPECT_EQ(s[4], 0);
    // With a count the embedded zero is kept and five characters go in; the std::string form stops
    // at the zero and keeps two.
    EXPECT_EQ(tString("ab\0cd", 5).mLength(), 5);
    EXPECT_EQ(tString(std::string("ab\0cd", 5)).mLength(), 2);
    EXPECT_EQ(tString().mGetData(), nullptr);
}

TEST(StringAssign, SelfAliasing)
{
    tString s("abcdef");
    s = s;
    EXPECT_TRUE(s == "abcdef");
    s += s;
    EXPECT_TRUE(s == "abcdefabcdef");
    // The source lies inside the string's own buffer, so the copy has to survive source and target
    // overlapping.
    s.mSet(s.mGetData() + 2, 3);
    EXPECT_TRUE(s == "cde");
    tString big = Repeat(40);
    big += big;  // grows while appending its own characters
    EXPECT_EQ(Text(big), std::u16string(80, u'x'));
}

TEST(StringCompare, OrderIsLittleEndianBytes)
{
    // As bytes in memory 0x0100 is 00 01 and 0x00FF is FF 00, so the numerically larger character
    // sorts first. Comparing character values would turn these results round.
    const char16_t low[] = {0x0100, 0};
    const char16_t high[] = {0x00FF, 0};
    EXPECT_TRUE(tString(low) < tString(high));
    EXPECT_FALSE(tString(high) < tString(low));
    EXPECT_EQ(tString(low).mCompare(tString(high)), -1);
    EXPECT_EQ(tString(high).mCompare(tString(low)), 1);

    // Between two tStrings the result is exactly -1, 0 or 1. A prefix sorts before the longer
    // text, and the six operators must agree with the sign.
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"", "", 0},      {"", "a", -1},     {"a", "", 1},      {"ab", "abc", -1},
        {"abc", "ab", 1}, {"abc", "abc", 0}, {"abd", "abc", 1}, {"B", "a", -1},
    };
    for (const auto& c : cases) {
        const tString a(c.a), b(c.b);
        EXPECT_EQ(a.mCompare(b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(a < b, c.result < 0);
        EXPECT_EQ(a > b, c.result > 0);
        EXPECT_EQ(a <= b, c.result <= 0);
        EXPECT_EQ(a >= b, c.result >= 0);
        EXPECT_EQ(a == b, c.result == 0);
        EXPECT_EQ(a != b, c.result != 0);
    }
}

TEST(StringCompare, AgainstEightBitText)
{
    const tString abc("abc");
    // Against eight-bit text the result is the difference of the first unequal characters, so aba
    // gives 'c' - 'a' = 2. When one text is a prefix of the other, it is just 1 or -1.
    const struct {
        const char* text;
        int result;
    } cases[] = {
        {"abd", -1}, {"ab", 1}, {"abcd", -1}, {"abc", 0}, {"aba", 2}, {"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(abc.mCompare(c.text), c.result) << c.text;
    EXPECT_EQ(tString().mCompare(""), 0);
    EXPECT_EQ(tString().mCompare("a"), -1);
    EXPECT_EQ(abc.mCompare(static_cast<const char*>(nullptr)), 1);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE(abc > "ab");
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE(abc >= "abc");
    EXPECT_EQ(tString("abc").mCompareNoCase(tString("ABC")), 0);
    EXPECT_EQ(tString("abc").mCompareNoCase(tString("ABD")), -1);
}

TEST(StringCp1252, EightBitTextIsWindows1252)
{
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(NarrowCp1252(WidenCp1252(static_cast<unsigned char>(byte))), byte);
    const tString euro = StringFromCp1252("\x80 \xE9");
    EXPECT_EQ(euro[0], 0x20AC);
    EXPECT_EQ(euro[2], 0x00E9);
    EXPECT_EQ(StringToCp1252(euro), "\x80 \xE9");
    const char16_t cjk[] = {0x4E2D, u'a', 0};
    EXPECT_EQ(StringToCp1252(tString(cjk)), "?a") << "a character with no byte becomes '?'";
    EXPECT_EQ(StringFromCp1252("\x81")[0], 0x0081) << "undefined bytes keep their value";
}

TEST(StringEightBit, BytesWidenToTheirOwnValueAndNarrowToTheLowByte)
{
    // Unlike the Cp1252 functions, the plain constructor widens a byte to the same number: 0x80
    // becomes 0x0080, not 0x20AC.
    const tString bytes("\x80 \xE9\x9F");
    EXPECT_EQ(bytes[0], 0x0080);
    EXPECT_EQ(bytes[2], 0x00E9);
    EXPECT_EQ(bytes[3], 0x009F);
    EXPECT_EQ(bytes.mCompare("\x80 \xE9\x9F"), 0);
    EXPECT_STREQ(bytes.mGetChars(), "\x80 \xE9\x9F") << "every byte comes back as it went in";

    // Narrowing keeps the low byte: 0x0141 gives 0x41, 0x4E2D gives 0x2D, 0x20AC gives 0xAC. The
    // expected literals are split before the final a because the hex escape would otherwise take
    // it as one more digit.
    const char16_t wide[] = {0x0141, 0x4E2D, 0x20AC, u'a', 0};
    const tString text(wide);
    EXPECT_STREQ(text.mGetChars(), "\x41\x2D\xAC"
                                   "a");
    char copy[8];
    EXPECT_EQ(text.mCopyChars(copy, sizeof copy), 4);
    EXPECT_STREQ(copy, "\x41\x2D\xAC"
                       "a");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.mGetCountedChars())), "\x04\x41\x2D\xAC"
                                                                                   "a");
    unsigned char counted[8] = {};
    EXPECT_EQ(text.mCopyCountedChars(counted, sizeof counted), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(counted)), "\x04\x41\x2D\xAC"
                                                                   "a");
}

TEST(StringConvert, NarrowWideAndCountedForms)
{
    const tString s("hello");
    char buffer[8];
    EXPECT_EQ(s.mGetChars(buffer), buffer);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_STREQ(s.mGetChars(), "hello");
    EXPECT_EQ(std::u16string(s.mGetWideChars()), u"hello");

    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(s.mCopyChars(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'z') << "size 0 writes nothing";
    EXPECT_EQ(s.mCopyChars(buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
    // The size includes the terminator and the return value does not, so size 3 leaves room for
    // two characters.
    EXPECT_EQ(s.mCopyChars(buffer, 3), 2);
    EXPECT_STREQ(buffer, "he");
    EXPECT_EQ(s.mCopyChars(buffer, 8), 5);
    EXPECT_STREQ(buffer, "hello");

    char16_t wide[4];
    EXPECT_EQ(s.mCopyWideChars(wide, 4), 3);
    EXPECT_EQ(std::u16string(wide), u"hel");

    // The count is a single byte, so 300 characters are cut to 255, with the terminator at index
    // 256. The copying form stops at 254, or at size minus one in a small buffer: size 3 takes the
    // count byte, h and e.
    const tString long300 = Repeat(300, u'q');
    const unsigned char* counted = long300.mGetCountedChars();
    EXPECT_EQ(counted[0], 255);
    EXPECT_EQ(counted[255], 'q');
    EXPECT_EQ(counted[256], 0);
    unsigned char out[300];
    EXPECT_EQ(long300.mCopyCountedChars(out, 300), 254);
    EXPECT_EQ(out[0], 254);
    EXPECT_EQ(s.mCopyCountedChars(out, 3), 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 'e');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.mGetCountedChars())), "\x05hello");
}

TEST(StringConvert, NumbersFromText)
{
    EXPECT_EQ(tString("1234").mToInt(), 1234);
    // The letter counts as a digit of value 'a' - '0' = 49, so the result is -(1 * 10 + 49) = -59.
    EXPECT_EQ(tString("-1a").mToInt(), -59);
    EXPECT_FLOAT_EQ(tString("12.5").mToFloat(), 12.5f);
    EXPECT_FLOAT_EQ(tString("3").mToFloat(), 3.0f);
    EXPECT_FLOAT_EQ(tString(".25").mToFloat(), 0.25f);
    EXPECT_FLOAT_EQ(tString("").mToFloat(), 0.0f);
}

TEST(StringDecimal, ParseCountsEveryByteAsADigit)
{
    // A leading minus is the one sign recognised. Other bytes count as their distance from '0':
    // '+' is -5, so "+5" gives -5 * 10 + 5 = -45, and a space is -16, so " 7" gives -160 + 7 =
    // -153. One past INT_MAX wraps to INT_MIN.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1a", 59},
        {"-12", -12},
        {"-", 0},
        {"", 0},
        {"0", 0},
        {"+5", -45},
        {" 7", -153},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimalInt(c.text), c.value) << c.text;
    EXPECT_EQ(ParseDecimalInt(nullptr), 0);
}

TEST(StringDecimal, FormatPadsAndSigns)
{
    // The minimum counts digits without the sign, so -5 with 3 becomes -005. It pads but does not
    // cut, and a minimum of 0 or less still gives a digit.
    const struct {
        int32_t value, minimum;
        const char* text;
    } cases[] = {
        {-5, 3, "-005"},
        {42, 1, "42"},
        {0, 1, "0"},
        {0, 3, "000"},
        {123, 2, "123"},
        {INT_MAX, 1, "2147483647"},
        {INT_MIN, 1, "-2147483648"},
        {-1, 1, "-1"},
        {7, 0, "7"},
        {0, 0, "0"},
        {5, -4, "5"},
    };
    for (const auto& c : cases) {
        tString result("old");
        FormatDecimalInt(result, c.value, c.minimum);
        EXPECT_TRUE(result == c.text) << c.value << "," << c.minimum << " gave " << result.mGetChars();
    }
    tString result("old");
    FormatDecimalInt(result, 1, tString::kLengthLimit);
    EXPECT_EQ(result.mLength(), 0);
    tString s("n=");
    EXPECT_TRUE(s.mAppendInt(INT_MIN, 1) == "n=-2147483648");
}

TEST(StringErrors, ThrownTexts)
{
    tString s("abc");
    const tString& cs = s;
    EXPECT_EQ(ThrownText([&] { (void)s[3]; }), "Invalid index for dereference of tString");
    EXPECT_EQ(ThrownText([&] { (void)cs[-1]; }), "Invalid index for dereference of tString");
    EXPECT_EQ(ThrownText([&] { (void)tString()[0]; }), "Invalid index for dereference of tString");

    tString::iterator none;
    EXPECT_EQ(ThrownText([&] { (void)*none; }), "Access to uninitialized iterator");
    EXPECT_EQ(ThrownText([&] { ++none; }), "Access to uninitialized iterator");
    EXPECT_EQ(ThrownText([&] { (void)(none == u'a'); }), "Access to uninitialized iterator");
    EXPECT_EQ(ThrownText([&] { tString t(none); }), "Access to uninitialized iterator");
    EXPECT_EQ(ThrownText([&] { tString::iterator(0, nullptr); }), "Access to uninitialized iterator");

    // The end, position 3, is a legal place to stand but holds no character. Reading there fails,
    // as does moving beyond it or in front of position 0.
    const char* past = "Access past bounds of tString";
    EXPECT_EQ(ThrownText([&] {
                  auto e = s.mEnd();
                  ++e;
              }),
              past);
    EXPECT_EQ(ThrownText([&] {
                  auto e = s.mEnd();
                  e++;
              }),
              past);
    EXPECT_EQ(ThrownText([&] {
                  auto b = s.mBegin();
                  --b;
              }),
              past);
    EXPECT_EQ(ThrownText([&] { (void)(s.mBegin() + 4); }), past);
    EXPECT_EQ(ThrownText([&] { (void)(s.mBegin() - 1); }), past);
    EXPECT_EQ(ThrownText([&] { (void)s.mBegin()[3]; }), past);
    EXPECT_EQ(ThrownText([&] { tString::iterator(4, &s); }), past);
    EXPECT_EQ(ThrownText([&] { (void)*s.mEnd(); }), past) << "the end holds no character";
    EXPECT_EQ(ThrownText([&] {
                  auto i = s.mBegin() + 2;
                  // The iterator keeps position 2 while the string shrinks to one character, so
                  // bounds must be tested against the length at the time of the read.
                  s.mTruncate(1);
                  (void)*i;
              }),
              past);
    EXPECT_EQ(ThrownText([&] {
                  auto e = s.mEnd();
                  (void)(e - 0);
              }),
              "<nothing thrown>");

    tString other("xyz");
    s = "abc";
    EXPECT_EQ(ThrownText([&] { s.mTerminate(other.mBegin() + 1); }),
              "You can't use someone else's iterator to terminate yourself!");
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE(other == "xyz");
}

TEST(StringIterator, WalkStoreAndCompare)
{
    tString s("abc");
    auto it = s.mBegin();
    EXPECT_TRUE(it == u'a');
    EXPECT_TRUE(it < u'b');
    EXPECT_TRUE(it <= u'a');
    EXPECT_TRUE(it > char16_t{0});
    EXPECT_TRUE(it >= u'a');
    EXPECT_EQ(it[2], u'c');
    auto before = it++;
    EXPECT_EQ(before.mGetPosition(), 0);
    EXPECT_EQ((++it).mGetPosition(), 2);
    // Assigning a character writes it into the string at the iterator's position and does not move
    // the iterator.
    EXPECT_EQ((it = u'Z'), u'Z');
    EXPECT_TRUE(s == "abZ");
    *(s.mBegin() + 1) = u'Y';
    EXPECT_TRUE(s == "aYZ");
    EXPECT_EQ((it--).mGetPosition(), 2);
    EXPECT_EQ(it.mGetPosition(), 1);
    EXPECT_TRUE(s.mBegin() < it);
    EXPECT_FALSE(it < s.mBegin());
    const tString copy(s);
    EXPECT_FALSE(copy.mBegin() < it) << "different strings never order";
    EXPECT_TRUE(s.mBegin() == s.mBegin());
    EXPECT_TRUE(copy.mBegin() != s.mBegin());
    EXPECT_TRUE(tString(it) == "YZ");
    EXPECT_TRUE(tString(s.mEnd()) == "");
    EXPECT_EQ(s.mFindChar(u'Z').mGetPosition(), 2);
    EXPECT_TRUE(s.mFindChar(u'q') == s.mEnd());
    tString path("a/b/c");
    EXPECT_EQ(path.mFindLastChar(u'/').mGetPosition(), 3);
    EXPECT_TRUE(path.mFindLastChar(u'\\') == path.mEnd());
    path.mTerminate(path.mFindLastChar(u'/'));
    EXPECT_TRUE(path == "a/b");
}

TEST(StringSearch, ForwardAndBackward)
{
    const tString s("abcabc");
    // From 2, "bc" is found at 4 going forward and at 1 going backward. A negative start means 0
    // going forward but finds nothing going backward. Start 7 is past the length 6: forward fails,
    // and backward falls back to 6.
    const struct {
        const char* pattern;
        int32_t start, forward, backward;
    } cases[] = {
        {"bc", 0, 1, -1}, {"bc", 2, 4, 1},  {"bc", -5, 1, -1}, {"", 3, 3, 3},  {"abcabcd", 0, -1, -1},
        {"c", 6, -1, 5},  {"bc", 6, -1, 4}, {"x", 0, -1, -1},  {"", 7, -1, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.mFind(c.pattern, c.start), c.forward) << c.pattern << " from " << c.start;
        EXPECT_EQ(s.mFindReverse(c.pattern, c.start), c.backward) << c.pattern << " back from " << c.start;
    }
    EXPECT_EQ(s.mFindReverse("bc"), 4) << "an occurrence ending at the last character";
    EXPECT_EQ(s.mFind(tString("ca"), 0), 2);
    EXPECT_EQ(s.mFind('c'), 2);
    EXPECT_EQ(s.mFind('z'), -1);
}

TEST(StringSearch, SubstringsTruncateAndCase)
{
    const tString s("Hello");
    // A negative start means 0 and a count of -1 means the rest, while -2 gives nothing. A count
    // beyond the end is clipped.
    const struct {
        int32_t start, count;
        const char* text;
    } cases[] = {
        {-3, -1, "Hello"}, {6, 2, ""}, {5, 1, ""}, {1, 3, "ell"}, {3, 10, "lo"}, {1, -2, ""}, {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(s.mSubString(c.start, c.count) == c.text) << c.start << "," << c.count;
    // The argument is a start position, not a count of characters.
    EXPECT_TRUE(s.mRight(2) == "llo");
    EXPECT_TRUE(s.mRight(-4) == "Hello");

    tString t("Hello");
    // -1 and lengths beyond the text change nothing, but -2 further down empties the string.
    t.mTruncate(-1);
    EXPECT_TRUE(t == "Hello");
    t.mTruncate(9);
    EXPECT_TRUE(t == "Hello");
    t.mTruncate(2);
    EXPECT_TRUE(t == "He");
    t.mTruncate(-2);
    EXPECT_TRUE(t == "");

    // '{' comes right after 'z' and '@' right before 'A', so they would show a range that is one
    // too wide. The accented letters show that case changes stop at ASCII.
    const char16_t mixed[] = {u'a', u'Z', u'{', u'@', 0x00E9, 0x00C9, 0};
    tString up(mixed), down(mixed);
    up.mToUpper();
    down.mToLower();
    const char16_t upper[] = {u'A', u'Z', u'{', u'@', 0x00E9, 0x00C9, 0};
    const char16_t lower[] = {u'a', u'z', u'{', u'@', 0x00E9, 0x00C9, 0};
    EXPECT_EQ(Text(up), upper);
    EXPECT_EQ(Text(down), lower);
}

TEST(StringSum, LivesInTheLeftOperand)
{
    tString a("a");
    // The sum is a reference to storage tied to a, so it lasts until the next sum on a and must be
    // copied to be kept longer.
    const tString& first = a + tString("b");
    EXPECT_TRUE(first == "ab");
    a + "c";
    EXPECT_TRUE(first == "ac") << "a later sum overwrites the kept reference";
    const tString& chain = (a + "1") + "2";
    EXPECT_TRUE(chain == "a12");
    EXPECT_TRUE(a == "a");

    // The right operand is the storage the new sum is written to, so its text must not be lost
    // before it is appended.
    const tString& nested = a + (a + "x");
    EXPECT_TRUE(nested == "aax") << "the operand may be the left string's own sum";
    tString x("x"), y("y");
    x = y + x;
    EXPECT_TRUE(x == "yx");
    EXPECT_TRUE(kMissingString == "???");
}
