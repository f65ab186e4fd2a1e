/*
 * Implements a 16-bit string on a vector, with its bounds-checked iterator and the decimal
 * conversions. Changes to the text keep fLength equal to the vector's size, and growth goes
 * through mGrowFor, which applies the string's own capacity rule. The vector holds no terminator,
 * so the forms that need one are built in a cache or in the caller's buffer. That cache and the
 * sum object behind operator+ are mutable, so const calls change them too, and threads sharing a
 * string need a lock even for these. Iterators hold an index and a string pointer, and check
 * against the current length when used.
 */
#include "Vantor/Base/String/String.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

// 8-bit forms keep the low byte of each character; there is no code page here.
unsigned char LowByte(char16_t character)
{
    return static_cast<unsigned char>(character & 0xFF);
}

const char* const kBadIndex = "Invalid index for dereference of tString";
const char* const kUninitialized = "Access to uninitialized iterator";
const char* const kPastBounds = "Access past bounds of tString";
const char* const kForeignIterator = "You can't use someone else's iterator to terminate yourself!";

// Order of two character runs as their little-endian bytes: the low byte decides first.
int CompareBytes(const char16_t* a, const char16_t* b, int32_t count)
{
    // Memory order is already low byte first here. 0x0100 is stored as 00 01 and 0x0002 as 02 00,
    // so 0x0100 sorts first although its value is larger.
    if constexpr (std::endian::native == std::endian::little) {
        return std::memcmp(a, b, static_cast<size_t>(count) * sizeof(char16_t));
    } else {
        for (int32_t i = 0; i < count; ++i) {
            if (a[i] == b[i])
                continue;
            // Swapping the bytes gives the same order as memcmp does on little-endian: 0x0100
            // becomes 0x0001 and 0x0002 becomes 0x0200.
            auto key = [](char16_t c) { return ((c & 0xFF) << 8) | (c >> 8); };
            return key(a[i]) < key(b[i]) ? -1 : 1;
        }
        return 0;
    }
}

bool Matches(const char16_t* at, const tString& pattern)
{
    // An empty pattern matches anywhere and must be settled first, since its mGetData is null.
    const int32_t n = pattern.mLength();
    return n == 0 || std::equal(at, at + n, pattern.mGetData());
}

}  // namespace

tString::tString() = default;

tString::tString(const char* text)
{
    // A null text or one of kLengthLimit characters or more is refused by mSet, so the new string
    // stays empty.
    mSet(text);
}

tString::tString(const char* text, int32_t count)
{
    mSet(text, count);
}

tString::tString(const char16_t* text)
{
    mSet(text);
}

tString::tString(const char16_t* text, int32_t count)
{
    mSet(text, count);
}

tString::tString(char16_t character)
{
    const char16_t text[2] = {character, 0};
    mSet(text);
}

// Goes through the assignment, which copies the characters but neither the narrow cache nor the
// cached sum.
tString::tString(const tString& other)
{
    *this = other;
}

// The caches move along with the text, so pointers from mGetChars stay valid but now belong to the
// new string. The source is left empty with capacity 0, in step with its emptied vector.
tString::tString(tString&& other) noexcept
    : fNarrowCache(std::move(other.fNarrowCache)),
      fNarrowCacheSize(std::exchange(other.fNarrowCacheSize, 0)),
      fCachedSum(std::move(other.fCachedSum)),
      fCapacity(std::exchange(other.fCapacity, 0)),
      fLength(std::exchange(other.fLength, 0)),
      fChars(std::move(other.fChars))
{
    other.fChars.clear();
}

// Copies the text from the iterator's position to the end; an end iterator gives an empty string.
// The position is checked against the current length because the string may have shrunk since the
// iterator was made.
tString::tString(const iterator& from)
{
    const tString* string = from.mGetString();
    if (string == nullptr)
        throw kUninitialized;
    const int32_t position = from.mGetPosition();
    if (position < string->fLength)
        mSet(string->fChars.data() + position, string->fLength - position);
}

tString::tString(const std::string& text)
{
    // Passing c_str() ends the text at its first null byte, even when the std::string goes on.
    mSet(text.c_str());
}

tString::~tString() = default;

// Small strings get generous room and larger ones a share of their need: 49 adds 99, 50 adds 10
// and 1000 adds 50. The products are taken in 64 bits so they can't overflow.
int32_t tString::mGetGrowth(int32_t needed)
{
    if (needed < 50)
        return 2 * needed + 1;
    if (needed < 1000)
        return static_cast<int32_t>(int64_t{needed} * 20 / 100);
    return static_cast<int32_t>(int64_t{needed} * 5 / 100);
}

// The capacity does not shrink here, and fCapacity is the figure mGetStorageSize reports, whatever
// the vector itself has allocated.
void tString::mGrowFor(int32_t needed)
{
    if (needed <= fCapacity)
        return;
    fCapacity = needed + mGetGrowth(needed);
    fChars.reserve(static_cast<size_t>(fCapacity));
}

// Reserves exactly the requested room, without the extra that mGrowFor adds.
void tString::mReserve(int32_t capacity)
{
    if (capacity <= fCapacity)
        return;
    fCapacity = capacity;
    fChars.reserve(static_cast<size_t>(capacity));
}

// Callers must have checked the total against kLengthLimit, as no test is made here.
void tString::mAppend(const char16_t* text, int32_t count)
{
    if (count <= 0)
        return;
    // The text may lie in this string's own characters, which growing can move.
    const char16_t* own = fChars.data();
    // The copy lies outside this string, so the nested call takes the plain path below.
    if (text >= own && text < own + fChars.size()) {
        const std::u16string copy(text, static_cast<size_t>(count));
        mAppend(copy.data(), count);
        return;
    }
    mGrowFor(fLength + count);
    fChars.insert(fChars.end(), text, text + count);
    fLength += count;
}

void tString::mSet(const char16_t* text, int32_t count)
{
    if (text == nullptr || count < 0 || count >= kLengthLimit)
        return;
    const char16_t* own = fChars.data();
    // Clearing would destroy a source that lies in this string, so it is copied out first.
    if (count > 0 && text >= own && text < own + fChars.size()) {
        const std::u16string copy(text, static_cast<size_t>(count));
        mSet(copy.data(), count);
        return;
    }
    fChars.clear();
    // The length has to be zero before mAppend, which adds to it and sizes the growth from it.
    fLength = 0;
    mAppend(text, count);
}

// The narrow cache is left alone, so text obtained from this string's mGetChars can be passed back
// in.
void tString::mSet(const char* text, int32_t count)
{
    if (text == nullptr || count < 0 || count >= kLengthLimit)
        return;
    fChars.clear();
    mGrowFor(count);
    // Without the unsigned cast a byte such as 0xE9 would widen to 0xFFE9 where char is signed.
    for (int32_t i = 0; i < count; ++i)
        fChars.push_back(static_cast<unsigned char>(text[i]));
    fLength = count;
}

void tString::mSet(const char* text)
{
    mSet(text, TextLength(text));
}

void tString::mSet(const char16_t* text)
{
    mSet(text, TextLength(text));
}

tString& tString::operator=(const char* text)
{
    mSet(text);
    return *this;
}

tString& tString::operator=(const char16_t* text)
{
    mSet(text);
    return *this;
}

// Temporaries are copied as well, since the class declares no move assignment. The target keeps
// its own caches and any larger capacity.
tString& tString::operator=(const tString& other)
{
    if (this == &other)
        return *this;
    mGrowFor(other.fLength);
    fChars.assign(other.fChars.begin(), other.fChars.end());
    fLength = other.fLength;
    return *this;
}

// Null for an empty string, and the characters are not null-terminated; use mLength for the end.
char16_t* tString::mGetData()
{
    return fLength == 0 ? nullptr : fChars.data();
}

const char16_t* tString::mGetData() const
{
    return fLength == 0 ? nullptr : fChars.data();
}

char16_t& tString::operator[](int32_t index)
{
    if (index < 0 || index >= fLength)
        throw kBadIndex;
    return fChars[static_cast<size_t>(index)];
}

const char16_t& tString::operator[](int32_t index) const
{
    if (index < 0 || index >= fLength)
        throw kBadIndex;
    return fChars[static_cast<size_t>(index)];
}

// Frees the old cache before allocating, so earlier cache pointers die even if the allocation
// fails. Storage is in char16_t units, rounded up (5 bytes take 3 units), which also aligns it for
// the wide form.
char* tString::mNewCache(int32_t bytes) const
{
    fNarrowCache.reset();
    fNarrowCacheSize = 0;
    fNarrowCache.reset(new (std::nothrow) char16_t[static_cast<size_t>(bytes + 1) / 2]);
    if (!fNarrowCache)
        return nullptr;
    fNarrowCacheSize = bytes;
    return reinterpret_cast<char*>(fNarrowCache.get());
}

// A caller's buffer must have room for fLength + 1 bytes, as no size is passed to check.
char* tString::mGetChars(char* buffer) const
{
    if (buffer == nullptr) {
        buffer = mNewCache(fLength + 1);
        if (buffer == nullptr)
            return nullptr;
    }
    for (int32_t i = 0; i < fLength; ++i)
        buffer[i] = static_cast<char>(LowByte(fChars[static_cast<size_t>(i)]));
    buffer[fLength] = 0;
    return buffer;
}

char16_t* tString::mGetWideChars() const
{
    if (mNewCache(fLength * 2 + 2) == nullptr)
        return nullptr;
    char16_t* wide = fNarrowCache.get();
    std::copy(fChars.begin(), fChars.end(), wide);
    wide[fLength] = 0;
    return wide;
}

// The layout is a count byte, the characters and a terminating null. One byte can't count past
// 255, so a 300-character text gives its first 255.
unsigned char* tString::mGetCountedChars() const
{
    auto* counted = reinterpret_cast<unsigned char*>(mNewCache(fLength + 2));
    if (counted == nullptr)
        return nullptr;
    const int32_t n = std::min(fLength, 255);
    counted[0] = static_cast<unsigned char>(n);
    for (int32_t i = 0; i < n; ++i)
        counted[i + 1] = LowByte(fChars[static_cast<size_t>(i)]);
    counted[n + 1] = 0;
    return counted;
}

// Cuts the text to fit and still terminates it: "hello" into a size of 4 stores "hel" and returns
// 3.
int32_t tString::mCopyChars(char* buffer, int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const int32_t n = std::min(size - 1, fLength);
    for (int32_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(LowByte(fChars[static_cast<size_t>(i)]));
    buffer[n] = 0;
    return n;
}

int32_t tString::mCopyWideChars(char16_t* buffer, int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const int32_t n = std::min(size - 1, fLength);
    std::copy_n(fChars.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

// Writes the count byte and at most 254 characters, with no null after them, unlike
// mGetCountedChars.
int32_t tString::mCopyCountedChars(unsigned char* buffer, int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const int32_t n = std::min({size - 1, fLength, 254});
    buffer[0] = static_cast<unsigned char>(n);
    for (int32_t i = 0; i < n; ++i)
        buffer[i + 1] = LowByte(fChars[static_cast<size_t>(i)]);
    return n;
}

// Refills the narrow cache, so a pointer from an earlier mGetChars is no longer valid. If the
// cache can't be had, the parser turns the null into 0.
int32_t tString::mToInt() const
{
    return ParseDecimalInt(mGetChars());
}

float tString::mToFloat() const
{
    const char* text = mGetChars();
    if (text == nullptr)
        return 0.0f;
    const int32_t length = TextLength(text);
    int32_t dot = 0;
    // Without a '.', dot ends at the length, so all characters count as the whole part and the
    // second loop doesn't run.
    while (dot < length && text[dot] != '.')
        ++dot;
    float value = 0.0f;
    float weight = 1.0f;
    // Whole digits are added from the dot leftwards: "12.5" gives 2, then 10, and the loop after
    // it adds 5 * 0.1.
    for (int32_t i = dot - 1; i >= 0; --i) {
        value += static_cast<float>(static_cast<signed char>(text[i]) - '0') * weight;
        weight *= 10.0f;
    }
    weight = 0.1f;
    for (int32_t i = dot + 1; i < length; ++i) {
        value += static_cast<float>(static_cast<signed char>(text[i]) - '0') * weight;
        weight *= 0.1f;
    }
    return value;
}

// A total of kLengthLimit or more leaves the string unchanged. Appending a string to itself works
// because mAppend copies text that lies in its own characters.
tString& tString::operator+=(const tString& other)
{
    if (fLength + other.fLength < kLengthLimit)
        mAppend(other.fChars.data(), other.fLength);
    return *this;
}

tString& tString::operator+=(const char* text)
{
    return *this += tString(text);
}

tString& tString::operator+=(char16_t character)
{
    if (fLength + 1 < kLengthLimit) {
        mGrowFor(fLength + 1);
        fChars.push_back(character);
        ++fLength;
    }
    return *this;
}

tString& tString::mAppendInt(int32_t value, int32_t minimumDigits)
{
    tString digits;
    FormatDecimalInt(digits, value, minimumDigits);
    return *this += digits;
}

const tString& tString::operator+(const tString& other) const
{
    // The sum object is kept and refilled, so a reference to an earlier sum shows the
    // latest one. When the other operand is that object, the sum is built aside first.
    if (!fCachedSum)
        fCachedSum = std::make_unique<tString>();
    // Refilling the sum would overwrite this operand. The copy is a different object, so the
    // nested call goes straight to the refill.
    if (&other == fCachedSum.get()) {
        tString copy(other);
        return *this + copy;
    }
    // In a + b + c the second sum is kept inside the first one, which is kept inside a, so the
    // result lives no longer than a does.
    tString& sum = *fCachedSum;
    const int32_t total = fLength + other.fLength;
    if (total < kLengthLimit) {
        sum.mGrowFor(total);
        sum.fChars.assign(fChars.begin(), fChars.end());
        sum.fChars.insert(sum.fChars.end(), other.fChars.begin(), other.fChars.end());
        sum.fLength = total;
    } else {
        sum = *this;  // too long: the sum is the left operand, as an append would leave it
    }
    return sum;
}

const tString& tString::operator+(const char* text) const
{
    return *this + tString(text);
}

// Gives -1, 0 or 1. An empty string sorts before any other, and when one text begins the other,
// the shorter comes first.
int tString::mCompare(const tString& other) const
{
    if (other.fLength == 0)
        return fLength == 0 ? 0 : 1;
    if (fLength == 0)
        return -1;
    const int order = CompareBytes(fChars.data(), other.fChars.data(), std::min(fLength, other.fLength));
    if (order != 0)
        return order < 0 ? -1 : 1;
    if (fLength == other.fLength)
        return 0;
    return fLength < other.fLength ? -1 : 1;
}

// Works on upper-cased copies, so '_' sorts after the letters, and characters outside a to z are
// compared as they are.
int tString::mCompareNoCase(const tString& other) const
{
    tString a(*this);
    tString b(other);
    a.mToUpper();
    b.mToUpper();
    return a.mCompare(b);
}

// Compares character values, not bytes as the tString overload does, so the two can order
// characters above 0xFF differently. A mismatch returns the difference itself, so test the sign
// and don't expect just -1 or 1. A null text counts as empty.
int tString::mCompare(const char* text) const
{
    if (text == nullptr)
        text = "";
    int32_t i = 0;
    for (; i < fLength && text[i] != 0; ++i) {
        const char16_t byte = static_cast<unsigned char>(text[i]);
        const auto difference = static_cast<int16_t>(fChars[static_cast<size_t>(i)] - byte);
        if (difference != 0)
            return difference;
    }
    const bool textEnded = text[i] == 0;
    if (i == fLength)
        return textEnded ? 0 : -1;
    return 1;
}

// When nothing is found the position equals the length, so the result equals mEnd().
tString::iterator tString::mFindChar(char16_t character) const
{
    const auto found = std::find(fChars.begin(), fChars.end(), character);
    return iterator(static_cast<int32_t>(found - fChars.begin()), this);
}

tString::iterator tString::mFindLastChar(char16_t character) const
{
    for (int32_t i = fLength - 1; i >= 0; --i) {
        if (fChars[static_cast<size_t>(i)] == character)
            return iterator(i, this);
    }
    return mEnd();
}

int32_t tString::mFind(const tString& pattern, int32_t start) const
{
    const int64_t from = std::max(start, 0);
    // The number of starts where the pattern still fits: length 5, pattern 2 and start 1 leave 3,
    // at 1, 2 and 3. An empty pattern is found at the start itself, up to and including the
    // length.
    const int64_t positions = int64_t{fLength} - pattern.fLength + 1 - from;
    for (int64_t i = 0; i < positions; ++i) {
        if (Matches(fChars.data() + from + i, pattern))
            return static_cast<int32_t>(from + i);
    }
    return -1;
}

int32_t tString::mFind(const char* pattern, int32_t start) const
{
    return mFind(tString(pattern), start);
}

int32_t tString::mFind(char character) const
{
    return mFind(tString(&character, 1), 0);
}

// Looks backwards from start, inclusive, after pulling it back to the last place where the pattern
// fits: length 5, pattern 2 and start 5 begin at 3. A pattern longer than the string makes that
// negative and gives -1.
int32_t tString::mFindReverse(const tString& pattern, int32_t start) const
{
    int64_t from = start;
    if (int64_t{fLength} - from < pattern.fLength)
        from = int64_t{fLength} - pattern.fLength;
    for (int64_t i = from; i >= 0; --i) {
        if (Matches(fChars.data() + i, pattern))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t tString::mFindReverse(const char* pattern, int32_t start) const
{
    return mFindReverse(tString(pattern), start);
}

int32_t tString::mFindReverse(const char* pattern) const
{
    return mFindReverse(pattern, fLength);
}

// A count of -1 means the rest of the string, and other negative counts mean nothing. A negative
// start becomes 0 without shortening the count. On "hello", start 3 and count 10 give "lo".
tString tString::mSubString(int32_t start, int32_t count) const
{
    int64_t n = count == -1 ? fLength : count;
    int64_t from = start;
    if (n < 0)
        n = 0;
    if (from < 0)
        from = 0;
    tString result;
    if (from > fLength)
        return result;
    if (from + n > fLength)
        n = fLength - from;
    result.mSet(fChars.data() + from, static_cast<int32_t>(n));
    return result;
}

// Returns everything from start to the end, not the last start characters.
tString tString::mRight(int32_t start) const
{
    return mSubString(start, static_cast<int32_t>(std::clamp<int64_t>(int64_t{fLength} - start, INT32_MIN, INT32_MAX)));
}

void tString::mTruncate(int32_t length)
{
    if (length < fLength)
        *this = mSubString(0, length);
}

// The iterator must belong to this very string; an equal text elsewhere or a default-built
// iterator is refused.
void tString::mTerminate(const iterator& at)
{
    if (at.mGetString() != this)
        throw kForeignIterator;
    mTruncate(at.mGetPosition());
}

// Changes the letters a to z in place; accented and other characters stay as they are.
void tString::mToUpper()
{
    for (char16_t& c : fChars) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    }
}

void tString::mToLower()
{
    for (char16_t& c : fChars) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
}

tString::iterator tString::mBegin() const
{
    return iterator(0, this);
}

tString::iterator tString::mEnd() const
{
    return iterator(fLength, this);
}

bool operator==(const tString& a, const tString& b)
{
    // The length test comes first so that std::equal can't run past b, and the empty case avoids
    // the null data pointers.
    return a.mLength() == b.mLength() &&
           (a.mLength() == 0 || std::equal(a.mGetData(), a.mGetData() + a.mLength(), b.mGetData()));
}

bool operator<(const tString& a, const tString& b)
{
    return a.mCompare(b) < 0;
}

// --- iterator

tString::iterator::iterator(int32_t position, const tString* string)
    : fPosition(position),
      fString(const_cast<tString*>(string))
{
    if (string == nullptr)
        throw kUninitialized;
    // A position equal to the length is allowed, as that is the end iterator.
    if (position < 0 || position > string->fLength)
        throw kPastBounds;
}

const tString& tString::iterator::mChecked() const
{
    if (fString == nullptr)
        throw kUninitialized;
    return *fString;
}

// The end position passes the constructor but not this test, so it can be held but not read or
// written. The returned reference is good until the string's characters are moved by growth.
char16_t& tString::iterator::mAt(int64_t position) const
{
    const tString& string = mChecked();
    if (position < 0 || position >= string.fLength)
        throw kPastBounds;
    return fString->fChars[static_cast<size_t>(position)];
}

char16_t& tString::iterator::operator*() const
{
    return mAt(fPosition);
}

// Assigning a character writes into the string and does not move the iterator; it throws at the
// end position.
char16_t tString::iterator::operator=(char16_t character) const
{
    mAt(fPosition) = character;
    return character;
}

char16_t& tString::iterator::operator[](int32_t offset) const
{
    return mAt(int64_t{fPosition} + offset);
}

tString::iterator tString::iterator::operator+(int32_t offset) const
{
    // The sum is taken in 64 bits, so a large offset is caught by the range test instead of
    // wrapping into it.
    const int64_t position = int64_t{fPosition} + offset;
    if (position < 0 || position > mChecked().fLength)
        throw kPastBounds;
    return iterator(static_cast<int32_t>(position), fString);
}

tString::iterator tString::iterator::operator-(int32_t offset) const
{
    // Negating INT32_MIN doesn't fit in 32 bits; it is clamped to INT32_MAX, which still lands
    // past the end and throws.
    return *this + static_cast<int32_t>(std::clamp<int64_t>(-int64_t{offset}, INT32_MIN, INT32_MAX));
}

tString::iterator& tString::iterator::operator++()
{
    // Stepping onto the end is allowed and stepping beyond it throws, so a loop has to compare
    // with mEnd() before advancing.
    if (fPosition + 1 > mChecked().fLength)
        throw kPastBounds;
    ++fPosition;
    return *this;
}

tString::iterator tString::iterator::operator++(int)
{
    iterator before = *this;
    ++*this;
    return before;
}

tString::iterator& tString::iterator::operator--()
{
    // Called for its throw on an iterator without a string.
    mChecked();
    if (fPosition - 1 < 0)
        throw kPastBounds;
    --fPosition;
    return *this;
}

tString::iterator tString::iterator::operator--(int)
{
    iterator before = *this;
    --*this;
    return before;
}

bool tString::iterator::operator==(const iterator& other) const
{
    return fPosition == other.fPosition && fString == other.fString;
}

// Positions in different strings are unordered: both a < b and b < a are false.
bool tString::iterator::operator<(const iterator& other) const
{
    return fPosition < other.fPosition && fString == other.fString;
}

// The comparisons with a character read the current one, so at the end position they throw instead
// of returning false.
bool tString::iterator::operator==(char16_t character) const
{
    return **this == character;
}
bool tString::iterator::operator<(char16_t character) const
{
    return **this < character;
}
bool tString::iterator::operator>(char16_t character) const
{
    return **this > character;
}
bool tString::iterator::operator<=(char16_t character) const
{
    return **this <= character;
}
bool tString::iterator::operator>=(char16_t character) const
{
    return **this >= character;
}

// --- free functions

int32_t TextLength(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX));
}

int32_t TextLength(const char16_t* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int32_t>(std::min<size_t>(std::char_traits<char16_t>::length(text), INT32_MAX));
}

// Takes a '-' in the first place only, then builds the value digit by digit: "-12" gives 1, then
// 12, then -12. Null and empty texts give 0.
int32_t ParseDecimalInt(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    // Every byte counts as a digit of its code's value; the arithmetic wraps.
    uint32_t value = 0;
    for (; *text != 0; ++text)
        value = value * 10u + static_cast<uint32_t>(static_cast<signed char>(*text) - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

void FormatDecimalInt(tString& result, int32_t value, int32_t minimumDigits)
{
    // Cleared first, so a refused width leaves an empty result and not the old text.
    result.mSet("");
    if (minimumDigits >= tString::kLengthLimit)
        return;
    const bool negative = value < 0;
    // The unsigned magnitude has room for the most negative value too.
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string digits;
    // Digits come out lowest first and are turned round at the end: -42 with four digits goes
    // "24", "2400", "2400-", "-0042". The sign is not counted in the minimum.
    while (magnitude != 0) {
        digits.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    // Zero yields no digits in the loop, so a width of at least 1 is what makes it "0".
    const size_t width = static_cast<size_t>(std::max(minimumDigits, 1));
    if (digits.size() < width)
        digits.append(width - digits.size(), '0');
    if (negative)
        digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    result.mSet(digits.c_str(), static_cast<int32_t>(digits.size()));
}

// Built during static initialization, so static initializers in other source files can't count on
// it being ready.
const tString kMissingString("???");
