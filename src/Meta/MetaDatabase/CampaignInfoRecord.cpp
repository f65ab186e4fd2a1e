// The campaign information record's stream form and SQL-like texts.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace {

// Every text takes at least its length word, every race its word.
constexpr uint32_t kMinTextSize = 4;
constexpr uint32_t kRaceSize = 4;

// Writes a count word, then each text with its own length word, the layout ReadTexts takes back. A
// list holding only "m" becomes 9 bytes: count 1, length 1 and the letter.
void WriteTexts(nDataStore::tOutput& output, const std::vector<std::string>& texts)
{
    output.WriteU32(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        output.WriteString(text);
}

// Same shape as WriteTexts, but each race is one fixed word, so a list of n races takes 4 + 4n
// bytes.
void WriteRaces(nDataStore::tOutput& output, const std::vector<int32_t>& races)
{
    output.WriteU32(static_cast<uint32_t>(races.size()));
    for (const int32_t race : races)
        output.WriteU32(race);
}

void ReadTexts(nDataStore::tInput& input, std::vector<std::string>& texts)
{
    // Clearing first makes the read replace the list; otherwise the texts would be appended to
    // those a reused record already holds.
    texts.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    // The count comes from the stream, so it is checked before reserve acts on it. At 4 bytes a
    // text at least, a count of 1000 needs 4000 more bytes of input.
    input.CheckCount(count, kMinTextSize);
    texts.reserve(count);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        input.ReadString(text);
        texts.push_back(text);
    }
}

void ReadRaces(nDataStore::tInput& input, std::vector<int32_t>& races)
{
    races.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    input.CheckCount(count, kRaceSize);
    // The races have a fixed size, so the list is sized once and filled in place. This must follow
    // CheckCount, since resize allocates for whatever count it gets.
    races.resize(count);
    for (int32_t& race : races)
        input.BufferTransfer32(race);
}

// Runs one of the list writers into a buffer of its own, so a blob column holds the same bytes as
// the list's part of the stream body. An empty list still gives 4 bytes, its zero count.
template <class tWrite, class tList>
nDataStore::tBuffer ListBlob(tWrite write, const tList& list)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    write(output, list);
    return buffer;
}

}  // namespace

// Writes the values without column names, so their order alone ties them to the columns; a new
// field must take the same place here as in the table. WriteBaseValues opens the parenthesis that
// the last line closes. The flag is ignored.
void tCampaignInfo::WriteSQLValues(std::ostream& stream, bool) const
{
    using nRecordForm::Number;
    using nRecordForm::Text;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    nRecordForm::WriteBaseValues(*this, stream);
    stream << Text(fTemplateName) << ", " << Text(fDescription) << ", " << Text(fEarlyMapName) << ", "
           << Text(fMidMapName) << ", " << Text(fLateMapName) << ", ";
    // No separator is streamed after a blob: with false as the last argument the blob writer puts
    // out the ", " itself.
    blobs->WriteBlobValue(stream, ListBlob(&WriteTexts, fMissionList), false);
    blobs->WriteBlobValue(stream, ListBlob(&WriteRaces, fRaceList), false);
    // The password's hash is no text for listings: always ''.
    stream << Number(fCampaignEra) << ", " << Number(fCampaignDifficulty) << ", " << Number(fTriggerPrestige) << ", "
           << Text(fTriggerMission) << ", " << Text(fCampaignName) << ", " << Text(fCharacterName) << ", "
           << Number(fCharacterRace) << ", '', ";
    blobs->WriteBlobValue(stream, nRecordForm::StreamBlob(fCurrentTime), false);
    stream << Number(fPlayersCurrent) << ", " << Number(fPlayersMax) << ", " << Number(fPlayersLoggedOnCurrent) << ", "
           << Number(fPlayersLoggedOnMax) << ", " << Text(fServerVersion) << ", " << Text(fValidClientVersion) << " )";
}

// Names each column, in the same order as WriteSQLValues. The text ends after ValidClientVersion
// with no comma.
void tCampaignInfo::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    using nRecordForm::Number;
    using nRecordForm::Text;
    tDatabaseObject::WriteSQLAssignments(stream, last);
    // The base is called even with a null stream; only this class's own part needs one and is left
    // out.
    if (stream == nullptr)
        return;
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    *stream << "TemplateName=" << Text(fTemplateName) << ", Description=" << Text(fDescription)
            << ", EarlyMapName=" << Text(fEarlyMapName) << ", MidMapName=" << Text(fMidMapName)
            << ", LateMapName=" << Text(fLateMapName) << ", ";
    blobs->WriteBlobAssignment(*stream, "MissionListSize", "MissionList", ListBlob(&WriteTexts, fMissionList), false);
    blobs->WriteBlobAssignment(*stream, "RaceListSize", "RaceList", ListBlob(&WriteRaces, fRaceList), false);
    *stream << "CampaignEra=" << Number(fCampaignEra) << ", CampaignDifficulty=" << Number(fCampaignDifficulty)
            << ", TriggerPrestige=" << Number(fTriggerPrestige) << ", TriggerMission=" << Text(fTriggerMission)
            << ", CampaignName=" << Text(fCampaignName) << ", CharacterName=" << Text(fCharacterName)
            << ", CharacterRace=" << Number(fCharacterRace) << ", ServerPassword='', ";
    blobs->WriteBlobAssignment(*stream, "CurrentTimeSize", "CurrentTime", nRecordForm::StreamBlob(fCurrentTime), false);
    *stream << "PlayersCurrent=" << Number(fPlayersCurrent) << ", PlayersMax=" << Number(fPlayersMax)
            << ", PlayersLoggedOnCurrent=" << Number(fPlayersLoggedOnCurrent)
            << ", PlayersLoggedOnMax=" << Number(fPlayersLoggedOnMax) << ", ServerVersion=" << Text(fServerVersion)
            << ", ValidClientVersion=" << Text(fValidClientVersion);
}

// Writes the newest layout whatever version the record was read from, so the order must match the
// path ReadBody takes for kVersion. Unlike the SQL texts, the stream does carry the stored
// password hash.
void tCampaignInfo::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteString(fTemplateName)
        .WriteString(fDescription)
        .WriteString(fEarlyMapName)
        .WriteString(fMidMapName)
        .WriteString(fLateMapName);
    WriteTexts(output, fMissionList);
    WriteRaces(output, fRaceList);
    output.WriteU32(fCampaignEra)
        .WriteU32(fCampaignDifficulty)
        .WriteU32(fTriggerPrestige)
        .WriteString(fTriggerMission)
        .WriteString(fCampaignName)
        .WriteString(fCharacterName)
        .WriteU32(fCharacterRace)
        .WriteString(fServerPassword);
    nDataStore::WriteStreamable(output, fCurrentTime);
    output.WriteU32(fPlayersCurrent)
        .WriteU32(fPlayersMax)
        .WriteU32(fPlayersLoggedOnCurrent)
        .WriteU32(fPlayersLoggedOnMax)
        .WriteString(fServerVersion)
        .WriteString(fValidClientVersion);
}

// Reads the base part, then the fields in the order of the version the stream was written with.
// Fields an older layout lacks keep the value the record had, except the two version texts, which
// become kOldVersion.
void tCampaignInfo::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    // An unknown newer layout cannot be parsed, so this must be decided before any field is
    // touched. The record keeps its own fields, and the rest of the body stays unread.
    if (version > kVersion) {
        nRecordForm::ReportUnknownVersion(*this, version);
        return;
    }
    input.ReadString(fTemplateName)
        .ReadString(fDescription)
        .ReadString(fEarlyMapName)
        .ReadString(fMidMapName)
        .ReadString(fLateMapName);
    ReadTexts(input, fMissionList);
    ReadRaces(input, fRaceList);
    // Version 0 has the campaign name first and the trigger fields last, and holds no password,
    // time or player counts. A record with 11 current players still has 11 after such a read.
    if (version == 0) {
        input.ReadString(fCampaignName)
            .BufferTransfer32(fCampaignEra)
            .BufferTransfer32(fCampaignDifficulty)
            .ReadString(fCharacterName)
            .BufferTransfer32(fCharacterRace)
            .BufferTransfer32(fTriggerPrestige)
            .ReadString(fTriggerMission);
        fServerVersion = fValidClientVersion = kOldVersion;
        return;
    }
    input.BufferTransfer32(fCampaignEra)
        .BufferTransfer32(fCampaignDifficulty)
        .BufferTransfer32(fTriggerPrestige)
        .ReadString(fTriggerMission)
        .ReadString(fCampaignName)
        .ReadString(fCharacterName)
        .BufferTransfer32(fCharacterRace);
    // Version 1 has no password text. Reading one there would take the bytes of the time that
    // follows.
    if (version >= 2)
        input.ReadString(fServerPassword);
    nDataStore::ReadStreamable(input, fCurrentTime);
    input.BufferTransfer32(fPlayersCurrent)
        .BufferTransfer32(fPlayersMax)
        .BufferTransfer32(fPlayersLoggedOnCurrent)
        .BufferTransfer32(fPlayersLoggedOnMax);
    // Only the current layout ends with the two version texts; versions 1 and 2 end at the player
    // counts.
    if (version == kVersion)
        input.ReadString(fServerVersion).ReadString(fValidClientVersion);
    else
        fServerVersion = fValidClientVersion = kOldVersion;
}
