/*
 * Builds news stories, turns them into stream bytes and SQL text, reads them back from streams of
 * versions 0 to 3, and works out a channel's default colour. Writing emits the current layout
 * only, while reading branches on the version, so a change to the layout needs a new version
 * number and a branch in ReadBody. Levels are stored as given; LookupColor alone checks them,
 * because it uses them as table indexes. The stream and the SQL column order are each fixed by the
 * sequence of writes.
 */
#include "Meta/MetaDatabase/NewsStory.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Log/LogStream.h"
#include "common/Timer/DateAndTime.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

tClassAllocator<tNewsStory> gNewsStoryAllocator;

namespace {

// Both tables are indexed by the stored number, so their order is part of the data format. If a
// count in the header grows without a new entry here, the last element is null and building the
// key from it is undefined.
constexpr const char* kCategoryKeys[tNewsStory::kCategoryCount] = {"/System", "/Empire", "/PlayerSpecific"};
constexpr const char* kUrgencyKeys[tNewsStory::kUrgencyCount] = {"/Ultra", "/Top", "/High", "/Med", "/Low", "/VeryLow"};

// value x 255 truncated into 0 ... 255; limited in floating point first, as NaN and
// huge products have no integer value.
uint32_t ColorComponent(const std::string& key)
{
    // The start value doubles as the default: a key missing from the settings leaves 1.0, which
    // gives 255.
    float value = 1.0f;
    tServerSettings::Instance()->GetFloat(key, &value);
    const double scaled = double(value) * 255.0;
    if (std::isnan(scaled))
        return 0;
    // The cast drops the fraction: 0.5 gives 127.5 and so 127, 2.0 gives 510 and is held to 255,
    // -0.5 ends at 0.
    return static_cast<uint32_t>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

bool tNewsStory::tDetailTime::operator<(const tDetailTime& other) const
{
    return fSeconds != other.fSeconds ? fSeconds < other.fSeconds : fCounter < other.fCounter;
}

bool tNewsStory::tDetailTime::operator==(const tDetailTime& other) const
{
    return fSeconds == other.fSeconds && fCounter == other.fCounter;
}

void tNewsStory::tDetailTime::WriteBody(nDataStore::tOutput& output) const
{
    // ReadBody takes the two words in this same order; they change together.
    output.WriteU32(fSeconds).WriteU32(fCounter);
}

void tNewsStory::tDetailTime::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fSeconds).BufferTransfer32(fCounter);
}

tNewsStory::tNewsStory() : tDatabaseObject(kVersion) {}

tNewsStory::tNewsStory(const std::string& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t color)
    : tNewsStory(tIdiom(text), category, urgency, persistence, color)
{
}

// The text constructor delegates here, so both kinds of story get their time stamp in one place.
// The colour is kept as passed; a 0 is not replaced by LookupColor here.
tNewsStory::tNewsStory(const tIdiom& idiom, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t color)
    : tDatabaseObject(kVersion),
      fPersistence(persistence),
      fUrgency(urgency),
      fCategory(category),
      fIdiom(idiom),
      fColor(color)
{
    StampTime();
}

tNewsStory::~tNewsStory() = default;

tNewsStory& tNewsStory::SetPersistence(uint8_t level)
{
    fPersistence = level;
    return *this;
}

// Takes a number outside the urgency table without complaint; an urgency of 6 throws only once
// LookupColor runs.
tNewsStory& tNewsStory::SetUrgency(uint8_t level)
{
    fUrgency = level;
    return *this;
}

tNewsStory& tNewsStory::SetCategory(uint8_t category)
{
    fCategory = category;
    return *this;
}

void tNewsStory::StampTime()
{
    const tDateAndTime now;
    // The cast keeps the low 32 bits, which wrap about every 71.6 minutes, so the counter has a
    // meaning only beside the seconds.
    fTime = tDetailTime(now.GetTime(), static_cast<uint32_t>(nPlatform::MonotonicMicros()));
}

uint32_t tNewsStory::LookupColor() const
{
    // Both checks must come before the tables are indexed. With both levels out of range, the
    // category is the one reported.
    if (fCategory >= kCategoryCount) {
        nLog::ErrorStream << kBadCategoryMessage << nLog::EndMessage;
        throw nException::tBaseException(kBadCategoryMessage, QV_SOURCE_FILE, __LINE__);
    }
    if (fUrgency >= kUrgencyCount) {
        nLog::ErrorStream << kBadUrgencyMessage << nLog::EndMessage;
        throw nException::tBaseException(kBadUrgencyMessage, QV_SOURCE_FILE, __LINE__);
    }
    const std::string key = std::string(kColorKey) + kCategoryKeys[fCategory] + kUrgencyKeys[fUrgency];
    // Each component is at most 255, so the sums cannot carry into the next byte: red 255, green
    // 255 and blue 127 give 255 + 65280 + 8323072 = 8388607.
    return ColorComponent(key + "/Red") + ColorComponent(key + "/Green") * 256 + ColorComponent(key + "/Blue") * 65536;
}

void tNewsStory::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    // Persistence comes first, as in kFieldNames, whereas the constructors take the category
    // first.
    stream << nRecordForm::Number(int32_t(fPersistence)) << ", " << nRecordForm::Number(int32_t(fUrgency)) << ", "
           << nRecordForm::Number(int32_t(fCategory)) << ", ";
    tSQLBlobWriter::Instance()->WriteBlobValue(stream, nRecordForm::StreamBlob(fIdiom), false);
    // The counter is written as signed, so 0xFFFFFFFF appears as -1. The blob writer has already
    // put the separator before the seconds.
    stream << nRecordForm::Number(fTime.GetSeconds()) << ", " << nRecordForm::Number(int32_t(fTime.GetCounter()))
           << ", " << nRecordForm::Number(fColor) << " )";
}

void tNewsStory::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base runs even for a null stream; only this class's own columns are skipped then.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "Persistence=" << nRecordForm::Number(int32_t(fPersistence))
            << ", Urgency=" << nRecordForm::Number(int32_t(fUrgency))
            << ", Category=" << nRecordForm::Number(int32_t(fCategory)) << ", ";
    tSQLBlobWriter::Instance()->WriteBlobAssignment(*stream, "IdiomSize", "Idiom", nRecordForm::StreamBlob(fIdiom),
                                                    false);
    *stream << "Time=" << nRecordForm::Number(fTime.GetSeconds())
            << ", TimeDetail=" << nRecordForm::Number(int32_t(fTime.GetCounter()))
            << ", Color=" << nRecordForm::Number(fColor);
}

void tNewsStory::WriteBody(nDataStore::tOutput& output) const
{
    // A story without text (a reader's default, an old record's empty idiom) writes an
    // empty one, as the layout has no place to tell the two apart: refusing it would
    // keep the whole database from being saved.
    static const std::string kNoText;
    // Just the first text is stored: a story with "Hi" and "Du" reads back as "Hi" in both
    // languages.
    const std::vector<std::string>& texts = fIdiom.GetTexts();
    const std::string& text = texts.empty() ? kNoText : texts.front();
    tDatabaseObject::WriteBody(output);
    output.WriteU8(fPersistence).WriteU8(fUrgency).WriteU8(fCategory).WriteString(text);
    nDataStore::WriteStreamable(output, fTime);
    output.WriteU32(fColor);
}

void tNewsStory::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    // The base part is consumed before the version is looked at, so even a story of unknown
    // version gets its base fields. The other fields then keep what they held before the read.
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    if (version > kVersion) {
        nRecordForm::ReportUnknownVersion(*this, version);
        return;
    }
    if (version == 0) {
        uint32_t levels[3] = {0, 0, 0};
        input.BufferTransfer32(levels[0]).BufferTransfer32(levels[1]).BufferTransfer32(levels[2]);
        // Only the low byte survives: a stored 258 (0x0102) becomes 2.
        fPersistence = static_cast<uint8_t>(levels[0]);
        fUrgency = static_cast<uint8_t>(levels[1]);
        fCategory = static_cast<uint8_t>(levels[2]);
    } else {
        input.ReadU8(fPersistence).ReadU8(fUrgency).ReadU8(fCategory);
    }
    if (version == 0 || version == 2) {
        nDataStore::ReadStreamable(input, fIdiom);
    } else {
        std::string text;
        input.ReadString(text);
        // Built apart and then assigned whole, so texts the story held before the read do not
        // linger. Version 1 leaves language 1 absent, while version 3 fills it with the same text.
        tIdiom idiom(0, text);
        if (version == 3)
            idiom.SetText(1, text);
        fIdiom = idiom;
    }
    // The time and colour end all four layouts alike, so they stay outside the branches.
    nDataStore::ReadStreamable(input, fTime);
    input.BufferTransfer32(fColor);
}
