#pragma once
// The glyph font store: one per process. It reads the font list (FontListPath) on
// first use, keeps the header and offset table of every listed font file, reads glyphs
// on their first lookup and keeps them, and maps font names to face ids.
//
// Font file ("FONT", little-endian): a 32-byte header (magic, name offset, type 1 to 3,
// key, first and last character as 16-bit codes, height, baseline, 4 unread bytes), a
// 32-bit file offset per character from first to last, and per character a record: 16-bit
// tag, 32-bit width (the advance), 32-bit bitmap size, 4 unread bytes, then height rows of
// ((width + 31) / 32) × 4 bytes, most significant bit first. Type 2 has a 32-byte name (16
// 16-bit characters, zero padded) at the name offset, type 3 a 32-bit count and that many
// 16-bit characters. Named fonts carry face 201 in their key.
//
// The list: lines ending at CR, LF or CR LF (split at 511 bytes); empty lines and lines
// starting with ';' are skipped; every other line is a font file name as written. A font
// listed later goes before those listed earlier, so of two fonts of one key covering one
// character the later one serves it.
//
// Damage: a font whose header is short, whose magic or type is wrong, whose last
// character is below its first, whose height is past kMaxGlyphSize or whose offset table
// is cut is skipped. A glyph whose record or bitmap lies outside the file, whose width is
// negative or past kMaxGlyphSize, or whose bitmap is smaller than its rows, is absent
// (and tried again at its next lookup). A named font whose name lies outside the file
// stays listed with key -1 and never matches. Nothing is allocated before its size is
// checked against the file.
//
// Names: ids 201 to 255 go to new names in the order met (exact comparison of 16-bit
// characters); the 56th distinct name finds the ids used up, and its font gets face 0,
// which no handle's key selects (traced once). The name table lives for the process;
// clearing the store keeps it.
//
// States: 0 not loaded, 1 loaded, 2 failed (final until cleared). Every lookup loads the
// store when its state is 0 and answers nothing unless it is 1. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Text/FontFileIO.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tGlyph {
    uint16_t fTag = 0;
    int32_t fWidth = 0;     // also the advance
    int32_t fHeight = 0;    // the font's
    int32_t fBaseline = 0;  // rows from the top to the baseline
    uint32_t fBitmapSize = 0;
    const uint8_t* fBitmap = nullptr;  // fHeight rows of Stride(fWidth) bytes
    uint32_t fUses = 0;
    std::vector<uint8_t> fBits;

    static uint32_t Stride(int32_t width) { return static_cast<uint32_t>((width + 31) / 32) * 4; }
};

struct tGlyphPage {
    std::array<std::unique_ptr<tGlyph>, 256> fGlyphs;
};

class tGlyphFont {
public:
    static constexpr uint32_t kHeaderSize = 32;
    static constexpr uint32_t kRecordSize = 14;
    static constexpr int32_t kMaxGlyphSize = 4096;

    tGlyphFont();

    // False when the file cannot serve as a font (the record is then cleared).
    bool mLoad(const char* fileName, tFontFileIO& reader);
    void mClear();
    // Null when the glyph cannot be read; the reader's file stays open after a success.
    std::unique_ptr<tGlyph> mLoadGlyph(char16_t character, tFontFileIO& reader) const;

    uint32_t mGetKey() const { return fKey; }
    bool mCovers(char16_t character) const { return fKey != kNoKey && character >= fFirst && character <= fLast; }
    int32_t mGetHeight() const { return fHeight; }
    const std::string& mGetFileName() const { return fFileName; }
    // The page of a character's high byte, made when missing.
    tGlyphPage& mPage(char16_t character);

    static constexpr uint32_t kNoKey = 0xFFFFFFFFu;

private:
    bool mReadName(tFontFileIO& reader, uint32_t type, uint32_t nameOffset, uint32_t fileSize);
    bool mAssignFace(const tString& name);

    uint32_t fKey = kNoKey;
    uint16_t fFirst = 0;
    uint16_t fLast = 0;
    int32_t fHeight = 0;
    int32_t fBaseline = 0;
    std::vector<uint32_t> fOffsets;
    std::string fFileName;
    std::array<std::unique_ptr<tGlyphPage>, 256> fPages;
};

class tFontStore {
public:
    enum : int32_t { kNotLoaded = 0, kLoaded = 1, kFailed = 2 };

    tFontStore() = default;
    tFontStore(const tFontStore&) = delete;
    tFontStore& operator=(const tFontStore&) = delete;
    ~tFontStore() { mClear(); }

    // The state after loading (a state other than 0 is returned unchanged).
    int32_t mLoad();
    void mClear();
    int32_t mGetState() const { return fState; }

    tGlyph* mGetGlyph(char16_t character, uint32_t key);
    int32_t mGetHeight(uint32_t key, char16_t character);
    int32_t mFaceFromName(const tString& name);
    // The number of fonts listed (skipped ones not counted).
    size_t mGetFontCount() const { return fFonts.size(); }

private:
    bool mReady();
    tGlyphFont* mFindFont(uint32_t key, char16_t character);

    int32_t fState = kNotLoaded;
    std::vector<std::unique_ptr<tGlyphFont>> fFonts;  // head first: the last listed
    uint32_t fCacheKey = tGlyphFont::kNoKey;
    tGlyphFont* fCacheFont = nullptr;
    std::unique_ptr<tFontFileIO> fReader;
};

// The process's store.
tFontStore& GetFontStore();

// The face id of a named font's name: the table's id, a new id while ids remain, or 0.
uint32_t AssignFontFace(const tString& name);
// Test support: the name table back to empty (next id 201).
void ResetFontNamesForTesting();
