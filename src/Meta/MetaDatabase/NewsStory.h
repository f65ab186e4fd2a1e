#pragma once
// One item of the campaign news: its text per language, persistence, urgency (0
// "Ultra" ... 5 "VeryLow"), category (0 system-wide, 1 empire, 2 player-specific),
// when it was made and the colour the client shows it in (red + green x 256 + blue x
// 65536; 0 when made: the channel's default, LookupColor).
//
// Current version 3: the three levels as bytes, the text of language 0 as a string
// (empty for a story without text; read back into both languages), the time nested,
// the colour as a u32. Version 2 holds the whole idiom nested; version 1 the string,
// for language 0 only; version 0 the levels as three u32 (their low bytes kept) and
// the whole idiom. Another version reads nothing after the base part. Table
// "NewsStory"; the idiom is a blob column pair.
#include "Meta/Servers/Values/Idiom.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <string>

class tNewsStory : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tNewsStory, ".?AVtNewsStory@@")

    // When a story was made: calendar seconds since 1970 and the low 32 bits of the
    // microsecond clock, which orders stories of one second. Body: two 32-bit words.
    class tDetailTime : public nDataStore::tStreamable {
        QV_CLASS_KEY(tDetailTime, ".?AVtDetailTime@tNewsStory@@")

        static constexpr uint8_t kVersion = 0;

        tDetailTime() : tStreamable(kVersion) {}
        tDetailTime(int32_t seconds, uint32_t counter) : tStreamable(kVersion), fSeconds(seconds), fCounter(counter) {}

        // By the seconds as signed, then by the counter as unsigned.
        bool operator<(const tDetailTime& other) const;
        bool operator==(const tDetailTime& other) const;

        int32_t GetSeconds() const { return fSeconds; }
        uint32_t GetCounter() const { return fCounter; }

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

    private:
        int32_t fSeconds = 0;
        uint32_t fCounter = 0;
    };

    enum eCategory : uint8_t { kSystem = 0, kEmpire = 1, kPlayerSpecific = 2 };

    static constexpr uint8_t kVersion = 3;
    static constexpr uint8_t kCategoryCount = 3;
    static constexpr uint8_t kUrgencyCount = 6;
    static constexpr const char* kTableName = "NewsStory";
    static constexpr const char* kFieldNames = " ( ID, Locked, LockID, PersistenceLevel, UrgencyLevel, Category, "
                                               "IdiomSize, Idiom, NewsTime, TimeDetail, Color ) ";
    static constexpr const char* kColorKey = "News/Channel/Color";
    static constexpr const char* kBadCategoryMessage = "NewsStory asked for a category that does not exsist";
    static constexpr const char* kBadUrgencyMessage = "NewsStory asked for an urgency that does not exist";

    // No text, time (0, 0), levels and colour 0: for readers, which fill every field.
    tNewsStory();
    // The text as language 0; then stamped with the current time.
    tNewsStory(const std::string& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t color);
    tNewsStory(const tIdiom& idiom, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t color);
    tNewsStory(const tNewsStory& other) = default;
    tNewsStory& operator=(const tNewsStory& other) = default;
    ~tNewsStory() override;

    tNewsStory& SetPersistence(uint8_t level);
    tNewsStory& SetUrgency(uint8_t level);
    tNewsStory& SetCategory(uint8_t category);
    uint8_t GetPersistence() const { return fPersistence; }
    uint8_t GetUrgency() const { return fUrgency; }
    uint8_t GetCategory() const { return fCategory; }
    void SetIdiom(const tIdiom& idiom) { fIdiom = idiom; }
    const tIdiom& GetIdiom() const { return fIdiom; }
    tIdiom& GetIdiom() { return fIdiom; }
    // The text of the language (throws when the story has none).
    const std::string& GetText(uint32_t language) const { return fIdiom.GetText(language); }
    void StampTime();
    void SetTime(int32_t seconds, uint32_t counter) { fTime = tDetailTime(seconds, counter); }
    tDetailTime GetDetailTime() const { return fTime; }
    void SetColor(uint32_t color) { fColor = color; }
    uint32_t GetColor() const { return fColor; }

    // The channel's default colour from the server settings' "News/Channel/Color/
    // <category>/<urgency>/Red", "/Green" and "/Blue" (a missing one counts as 1.0),
    // each x 255 truncated to 0 ... 255. A category or urgency outside the tables is
    // logged, then thrown as nException::tBaseException.
    uint32_t LookupColor() const;

    // The base's values, the levels, the idiom as a blob, the two time words (signed),
    // the colour and " )".
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "Persistence=p, Urgency=u, Category=c, " the idiom's blob pair ", Time=s,
    // TimeDetail=d, Color=c".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    // A story without text is written with an empty text, which reads back as the text
    // of both languages.
    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    uint8_t fPersistence = 0;
    uint8_t fUrgency = 0;
    uint8_t fCategory = 0;
    tIdiom fIdiom;
    tDetailTime fTime;
    uint32_t fColor = 0;
};
