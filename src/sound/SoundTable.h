#pragma once
// The game sound table ("assets/sound/sounds.txt"): a tab table of "wave" rows (one
// sound each, found by the id in column 13) and "class" rows (found by their order,
// from 1), both words in any case; every other row is ignored whole, as are cells of
// undeclared columns and rows whose first cell is empty.
//
// Ids are checked on both ends: a row whose id is negative or kMaxSoundId or more is
// not indexed, and a look-up outside 0 .. capacity - 1 answers none. Of two rows with
// one id the later wins.
#include "sound/TabTable.h"

#include <cstdint>
#include <vector>

class tSoundZipDirectory;

class ParseVQXSoundTable : public ParseTabData {
public:
    // Ids at or above this are refused (the index would not be allocated sensibly).
    static constexpr int32_t kMaxSoundId = 1 << 20;

    ParseVQXSoundTable();

    bool Parse(char* text, size_t size) override;
    using ParseTabData::Parse;

    // Column 2 of the sound row, or null.
    const char* GetWaveName(int32_t id);
    // Column 0 of the sound row, or null.
    const char* GetKind(int32_t id);
    // Column 9 begins with 'y' or 'Y'.
    bool IsLooping(int32_t id);
    int32_t GetColumn12(int32_t id);
    // Column 16, or -1.
    int32_t GetPriority(int32_t id);
    // Columns 18 and 19; false unless both are there.
    bool GetRateRange(int32_t id, int32_t& low, int32_t& high);
    // Columns 20 and 21; false unless both are there.
    bool GetVolume(int32_t id, int32_t& first, int32_t& volume);
    // 1 + the position of the class row named (any case) by column 17; 0 for none.
    int32_t GetClassIndex(int32_t id);
    // Column 3 of class row index (1 ..), with mayReplace false for column 4 "never"
    // (any case); 0, mayReplace untouched, when out of range or column 3 is missing.
    int32_t GetClassLimit(int32_t classIndex, bool& mayReplace);
    int32_t GetClassColumn5(int32_t classIndex);
    int32_t GetClassCount() const { return static_cast<int32_t>(fClassRows.size()); }
    int32_t GetSoundCapacity() const { return static_cast<int32_t>(fSoundRows.size()); }

    // Kept for the manager; the table does not read them.
    void SetArchives(tSoundZipDirectory* sounds, tSoundZipDirectory* voices)
    {
        fSoundArchive = sounds;
        fVoiceArchive = voices;
    }
    tSoundZipDirectory* GetSoundArchive() const { return fSoundArchive; }
    tSoundZipDirectory* GetVoiceArchive() const { return fVoiceArchive; }

protected:
    const tCell* AddCell(char* begin, char* end, int32_t row, int32_t column) override;

private:
    // The row of that sound, or -1.
    int32_t mSoundRow(int32_t id) const;
    int32_t mClassRow(int32_t classIndex) const;
    bool mInt(int32_t row, int32_t column, int32_t& value);
    // Columns column and column + 1 of the sound row; false unless both are there.
    bool mPair(int32_t id, int32_t column, int32_t& first, int32_t& second);
    const char* mText(int32_t row, int32_t column);

    std::vector<int32_t> fSoundRows;  // row by id, -1 for none
    std::vector<int32_t> fClassRows;  // class rows in order
    bool fSkipRow = true;
    tSoundZipDirectory* fSoundArchive = nullptr;
    tSoundZipDirectory* fVoiceArchive = nullptr;
};
