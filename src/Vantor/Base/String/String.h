#pragma once
// tString: the engine's text, 16-bit characters, at most 49,999 of them.
//
// 8-bit texts (C strings, counted byte runs, std::string) are widened byte by byte (a
// byte becomes the character of the same value) and handed back as the low byte of each
// character; code-page conversions belong to the edges (Cp1252.h). Errors are thrown as constant message texts
// (catch const char*).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tString {
public:
    class iterator;

    // Results of 50,000 characters or more are refused and leave the string unchanged.
    static constexpr int32_t kLengthLimit = 50000;

    tString();
    tString(const char* text);
    tString(const char* text, int32_t count);
    tString(const char16_t* text);
    tString(const char16_t* text, int32_t count);
    tString(char16_t character);
    tString(const tString& other);
    tString(tString&& other) noexcept;
    tString(const iterator& from);
    tString(const std::string& text);
    virtual ~tString();

    void mSet(const char* text, int32_t count);
    void mSet(const char16_t* text, int32_t count);
    void mSet(const char* text);
    void mSet(const char16_t* text);
    tString& operator=(const char* text);
    tString& operator=(const char16_t* text);
    tString& operator=(const tString& other);

    // Extra room that the growth rule adds to a need of n characters.
    static int32_t mGetGrowth(int32_t needed);

    int32_t mLength() const { return fLength; }
    int32_t mSize() const { return fLength; }
    int32_t mGetStorageSize() const { return fCapacity * 2; }
    void mReserve(int32_t capacity);
    char16_t* mGetData();
    const char16_t* mGetData() const;
    char16_t& operator[](int32_t index);
    const char16_t& operator[](int32_t index) const;

    // The 8-bit, wide and counted forms. With no buffer they return the string's own
    // cache, valid until the next such call on this string; null when it can't be had.
    char* mGetChars(char* buffer = nullptr) const;
    char16_t* mGetWideChars() const;
    unsigned char* mGetCountedChars() const;
    int32_t mCopyChars(char* buffer, int32_t size) const;
    int32_t mCopyWideChars(char16_t* buffer, int32_t size) const;
    int32_t mCopyCountedChars(unsigned char* buffer, int32_t size) const;
    int32_t mToInt() const;
    float mToFloat() const;

    tString& operator+=(const tString& other);
    tString& operator+=(const char* text);
    tString& operator+=(char16_t character);
    tString& mAppendInt(int32_t value, int32_t minimumDigits);
    // The sum lives inside this string until its next + or its destruction.
    const tString& operator+(const tString& other) const;
    const tString& operator+(const char* text) const;

    int mCompare(const tString& other) const;
    int mCompareNoCase(const tString& other) const;
    int mCompare(const char* text) const;
    bool operator==(const char* text) const { return mCompare(text) == 0; }
    bool operator<(const char* text) const { return mCompare(text) < 0; }
    bool operator>(const char* text) const { return mCompare(text) > 0; }
    bool operator<=(const char* text) const { return mCompare(text) <= 0; }
    bool operator>=(const char* text) const { return mCompare(text) >= 0; }

    iterator mFindChar(char16_t character) const;
    iterator mFindLastChar(char16_t character) const;
    int32_t mFind(const tString& pattern, int32_t start) const;
    int32_t mFind(const char* pattern, int32_t start) const;
    int32_t mFind(char character) const;
    int32_t mFindReverse(const tString& pattern, int32_t start) const;
    int32_t mFindReverse(const char* pattern, int32_t start) const;
    int32_t mFindReverse(const char* pattern) const;
    tString mSubString(int32_t start, int32_t count) const;
    tString mRight(int32_t start) const;
    void mTruncate(int32_t length);
    void mTerminate(const iterator& at);
    void mToUpper();
    void mToLower();

    // Iterators of a const string may still write through it, as the engine's always could.
    iterator mBegin() const;
    iterator mEnd() const;

    // A bounds-checked position in a string.
    class iterator {
    public:
        iterator() = default;
        iterator(int32_t position, const tString* string);
        iterator(const iterator&) = default;
        iterator& operator=(const iterator&) = default;

        int32_t mGetPosition() const { return fPosition; }
        const tString* mGetString() const { return fString; }

        char16_t& operator*() const;
        // Stores a character at the position and returns it.
        char16_t operator=(char16_t character) const;
        char16_t& operator[](int32_t offset) const;
        iterator operator+(int32_t offset) const;
        iterator operator-(int32_t offset) const;
        iterator& operator++();
        iterator operator++(int);
        iterator& operator--();
        iterator operator--(int);

        bool operator==(const iterator& other) const;
        bool operator<(const iterator& other) const;
        bool operator==(char16_t character) const;
        bool operator<(char16_t character) const;
        bool operator>(char16_t character) const;
        bool operator<=(char16_t character) const;
        bool operator>=(char16_t character) const;

    private:
        const tString& mChecked() const;
        char16_t& mAt(int64_t position) const;

        int32_t fPosition = 0;
        tString* fString = nullptr;
    };

private:
    void mGrowFor(int32_t needed);
    void mAppend(const char16_t* text, int32_t count);
    char* mNewCache(int32_t bytes) const;

    mutable std::unique_ptr<char16_t[]> fNarrowCache;
    mutable int32_t fNarrowCacheSize = 0;
    mutable std::unique_ptr<tString> fCachedSum;
    int32_t fCapacity = 0;
    int32_t fLength = 0;
    std::vector<char16_t> fChars;
};

bool operator==(const tString& a, const tString& b);
bool operator<(const tString& a, const tString& b);
inline bool operator>(const tString& a, const tString& b)
{
    return b < a;
}
inline bool operator<=(const tString& a, const tString& b)
{
    return !(b < a);
}
inline bool operator>=(const tString& a, const tString& b)
{
    return !(a < b);
}

int32_t TextLength(const char* text);
int32_t TextLength(const char16_t* text);
int32_t ParseDecimalInt(const char* text);
void FormatDecimalInt(tString& result, int32_t value, int32_t minimumDigits);

// The text of a missing string-table entry: "???".
extern const tString kMissingString;
