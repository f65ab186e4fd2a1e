// Writes the seed corpus of every fuzz target into <folder>/<target>/, each input made
// by the project's own writers: the stored-zip builder, the data-stream output, the
// streamables' writers, the field stream, the UI byte stream, the database storage, the
// statistics share, the .gf writer. Usage: fuzz_seeds <folder>
#include "CORE/vxr3d/common/testing/ImageFixtures.h"
#include "CampaignRecordClasses.h"
#include "FieldRecord.h"
#include "FuzzSupport.h"
#include "LumenarShip.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/Turn.h"
#include "Meta/MetaDatabase/testing/ValueSets.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "Meta/Servers/Values/MapValues.h"
#include "RacksShip.h"
#include "ShieldShip.h"
#include "ShipWorld.h"
#include "SmallShip.h"
#include "SnapshotInput.h"
#include "TransportShip.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/UI/Cast/SampleCast.h"
#include "Vantor/UI/Script/Assembler.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stream.h"
#include "app/testing/CursorTestSupport.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/FieldStream.h"
#include "common/DataStore/GenericFile.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/TransporterHoldItem.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/FileDatabaseMgr.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Debug/CallStack.h"
#include "common/Stats/Stats.h"
#include "common/Timer/DateAndTime.h"
#include "entity/core/EntityMgr.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecs.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/Strength.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgCatalogue.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/testing/NetMsgTestSupport.h"
#include "platform/LittleEndian.h"
#include "platform/NamedShared.h"
#include "shipsys/records/DamageState.h"
#include "shipsys/records/OfficerList.h"
#include "shipsys/records/StoresState.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "switch/ControlMessages.h"
#include "switch/NameRecords.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"
#include "tools/specgen/SpecGen.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

std::filesystem::path gOut;

void Put(const std::string& target, const std::string& name, const tBytes& bytes)
{
    nTestFiles::WriteBytes((gOut / target / name).string(), bytes);
}

tBytes Join(uint8_t head, const tBytes& body)
{
    tBytes bytes{head};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

tBytes Of(const nDataStore::tBuffer& buffer)
{
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

template <class tObject>
tBytes Framed(const tObject& object, uint32_t flags)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(flags, true);
        nDataStore::WriteStreamable(output, object);
    }
    return Of(buffer);
}

void Zips()
{
    using nTestFiles::Bytes;
    const std::vector<nTestFiles::tZipItem> items{
        {"Sounds\\Beep.WAV", Bytes("beep-data"), 0, -1},
        {"fonts/Arial.fnt", Bytes("font-data-0123456789"), 0, -1},
        {"a.txt", Bytes("A"), 0, -1},
    };
    Put("zip_archive", "three.zip", nTestFiles::BuildZip(items));
    Put("zip_archive", "comment.zip", nTestFiles::BuildZip({items[2]}, "a comment"));
    Put("zip_archive", "deflated.zip", nTestFiles::BuildZip({{"packed.bin", Bytes("xx"), 8, 100}}));
    Put("zip_archive", "empty.zip", nTestFiles::BuildZip({}));
    Put("sound_zip", "sounds.zip",
        nTestFiles::BuildZip({{"Engine\\Hum.wav", Bytes("RIFF-hum"), 0, -1}, {"ui/click.wav", Bytes("RIFF"), 0, -1}}));
    Put("sound_zip", "empty.zip", nTestFiles::BuildZip({}));
}

// The sound files over a small archive (its length first), then calls: open, seeks,
// reads at the edges of an entry, queued reads and the queue worked off.
void SoundFiles()
{
    using nTestFiles::Bytes;
    tBytes tone;
    for (int i = 0; i < 100; ++i)
        tone.push_back(static_cast<uint8_t>(i));
    const tBytes zip = nTestFiles::BuildZip(
        {{"a.raw", tone, 0, -1}, {"b.raw", Bytes("stored-b"), 0, -1}, {"dir/c.raw", Bytes("xx"), 8, 100}});
    tBytes bytes{static_cast<uint8_t>(zip.size() & 0xFF), static_cast<uint8_t>(zip.size() >> 8)};
    bytes.insert(bytes.end(), zip.begin(), zip.end());
    // Each call: its kind, then a 16-bit value. Open a.raw; seek to size - 10 and read 100;
    // seek to the size, one past; a queued read, the queue worked off; open B.RAW and
    // read; open the deflated dir\\c.raw.
    const tBytes calls{0, 0, 0, 2, 90, 0, 1, 100, 0,  2, 100, 0, 2, 101, 0, 6, 20,
                       0, 7, 0, 0, 0,  1, 0, 1,   20, 0, 0,   2, 0, 7,   0, 0};
    bytes.insert(bytes.end(), calls.begin(), calls.end());
    Put("sound_file_zip", "entries", bytes);
    Put("sound_file_zip", "no_archive", {0, 0, 0, 0, 0, 1, 10, 0});
}

// The block manager: 8 blocks, then allocations, locks, frees and purges.
void SoundMemoryBlocks()
{
    Put("sound_memory_blocks", "eight", {8, 0, 43, 0, 40, 1, 2, 2, 0, 3, 0, 4, 1, 0, 5, 5, 0, 6, 0, 7, 30, 4, 0, 4, 2});
    Put("sound_memory_blocks", "refusals", {8, 0, 0, 0, 48, 7, 200, 5, 1});
    Put("sound_memory_blocks", "many", {40, 0, 9, 0, 9, 0, 9, 0, 9, 2, 1, 2, 2, 6, 0, 0, 90, 6, 0, 4, 3, 7, 255});
}

// The sound part: a channel made, a selection attached, volume, play, passes, a fade-out.
void SoundPartCalls()
{
    Put("sound_part_calls", "play",
        {0, 1, 0, 1, 0x20, 0x4E, 0x82, 80, 0, 10, 0, 0, 19, 0xD0, 0x07, 19, 0xD0, 0x07, 6, 100, 0, 19, 0xFF, 0xFF});
    Put("sound_part_calls", "loop",
        {0, 0x02, 0x08, 1, 0x10, 0x27, 1, 0x10, 0x27, 8, 0x44, 0, 10, 0, 0, 19, 0x10, 0x27, 17, 0, 0});
}

// The platform channels on the fake: a streaming channel, a selection, play, passes with
// the cursor moved, a lost buffer played again, a duplicate.
void SoundStream()
{
    Put("sound_stream", "stream", {0,    0x22, 0x40, 1, 0x10, 0x27, 2, 0,  0,    13,   0x10, 0x27, 7, 0x20, 0, 13, 0x10,
                                   0x27, 8,    0,    2, 2,    0,    0, 13, 0x10, 0x27, 10,   0,    0, 4,    0, 0});
    Put("sound_stream", "static_failures",
        {0, 0x11, 0x20, 1, 0x00, 0x01, 9, 0x05, 0x00, 2, 0, 0, 2, 0, 0, 3, 0, 0, 13, 0xFF, 0x00, 5, 0, 0, 11, 0, 0});
}

void StringTables()
{
    Put("string_table", "groups.txt", nTestFiles::Utf16Bytes(u"|hello|Hello there\r\n||Hi\r\n|bye|Goodbye"));
    Put("string_table", "big_endian.txt", nTestFiles::Utf16Bytes(u"|a|first\n||second\n|b|third\n", true));
    Put("string_table", "end.txt", nTestFiles::Utf16Bytes(u"|x|cut\xFFFF|y|after"));
}

void Streams()
{
    constexpr uint32_t kFramed = nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC;
    constexpr uint8_t kReadFramed =
        nDataStore::tInput::kReadVersion | nDataStore::tInput::kReadClassCRC | nDataStore::tInput::kCompareClassCRC;
    tTestRecord record("alpha", 42);
    record.SetID(nDatabase::tID(7));
    record.SetLockID(3);
    tTransporterHoldItem item;
    item.fKind = 4;
    item.fCount = 12;
    nDatabase::tFileDatabaseMgr::tDatabaseInfo info;
    info.fName = "Campaign one";
    info.fDate = tDateAndTime(1000000000);
    tCallStack stack(true);
    const nDatabase::tDatabaseObjectUpdate update(&record);

    Put("data_stream", "id", Join(kReadFramed, Framed(nDatabase::tID(5), kFramed)));
    Put("data_stream", "id_bare", Join(0, Framed(nDatabase::tID(5), 0)));
    Put("data_stream", "hold_item", Join(kReadFramed, Framed(item, kFramed)));
    Put("data_stream", "date", Join(kReadFramed, Framed(tDateAndTime(1000000000), kFramed)));
    Put("data_stream", "call_stack", Join(kReadFramed, Framed(stack, kFramed)));
    Put("data_stream", "update", Join(kReadFramed, Framed(update, kFramed)));
    Put("data_stream", "info", Join(kReadFramed, Framed(info, kFramed)));
    Put("data_stream", "record", Join(kReadFramed, Framed(record, kFramed)));
    {
        nDataStore::tBuffer buffer;
        nDataStore::tOutput output(&buffer);
        output.WriteByte(0).WriteU8(9).WriteByte(3).WriteU32(0x12345678u).WriteByte(7).WriteString("text");
        nDataStore::tBuffer inner;
        inner.Append("abc", 3);
        output.WriteByte(8).WriteBuffer(inner).WriteByte(5).WriteU64(uint64_t{1} << 40);
        Put("data_stream", "primitives", Join(0, Of(buffer)));
    }

    nDataStore::tBuffer body;
    {
        nDataStore::tOutput output(&body);
        stack.WriteBody(output);
    }
    Put("call_stack", "captured", Of(body));
    tCallStack two;
    two.Append(stack);
    nDataStore::tBuffer twoBody;
    {
        nDataStore::tOutput output(&twoBody);
        two.WriteBody(output);
    }
    Put("call_stack", "appended", Of(twoBody));

    Put("db_update", "record", Framed(update, kFramed));
    Put("db_update", "fresh", Framed(nDatabase::tDatabaseObjectUpdate(), kFramed));
}

void FieldStreams()
{
    struct tForm {
        const char* fName;
        uint8_t fHead;
        uint32_t fMode;
    };
    for (const tForm form :
         {tForm{"binary", 0, 0}, tForm{"raw", 2, tFieldStream::kRaw}, tForm{"text", 1, tFieldStream::kText}}) {
        nFuzz::tRecord record;
        record.fI32 = -123456;
        record.fStdString = "written";
        tFieldStream stream(4096);
        record.Serialize(stream, form.fMode | tFieldStream::kWrite);
        Put("field_stream", form.fName,
            Join(form.fHead, tBytes(stream.GetBase(), stream.GetBase() + stream.GetWriteLength())));
    }
}

// The UI byte stream into memory.
class tMemoryStream : public tStream {
public:
    int32_t mTell() override { return static_cast<int32_t>(fBytes.size()); }
    void mSeek(int32_t) override {}
    tStream& mRead(void*, int32_t) override { throw "file read error"; }
    tStream& mWrite(const void* buffer, int32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        fBytes.insert(fBytes.end(), bytes, bytes + count);
        return *this;
    }
    tBytes fBytes;
};

void UIStreams()
{
    tMemoryStream stream;
    stream << uint8_t{0} << uint8_t{7} << uint8_t{1} << uint16_t{0x1234} << uint8_t{2} << uint32_t{0xCAFEF00Du};
    stream << uint8_t{3} << tString("engine text") << uint8_t{4} << tString("counted");
    stream << uint8_t{5} << tString("owned") << uint8_t{6};
    stream.WriteBytes({1, 2, 3});
    stream << uint8_t{7};
    stream.WriteQuad16({1, 2, 3, 4});
    stream << uint8_t{8} << uint8_t{0};
    Put("ui_stream", "every_read", stream.fBytes);
}

void BufFiles()
{
    tBytes bytes{16, 12, 0, 0x41, 1, 2, 3, 4, 5, 6, 7, 0x80, 0x1C, 0x25};
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    Put("buf_file", "moves", bytes);
    Put("buf_file", "empty_file", {4, 3, 0, 1, 4});
}

void CastFiles()
{
    tCastWriter writer;
    nSampleCast::AddSample(writer);
    Put("cast_file", "cast", Join(0, writer.mCastBytes()));
    Put("cast_file", "index", Join(1, WriteCastIndex({{"art\\fuzz", &writer}})));
}

void Databases()
{
    const std::string folder = nFuzz::InFolder("sds");
    std::filesystem::create_directories(folder);
    {
        // Not compacted on close: the deleted entry stays in the file, marked.
        nDatabase::tStreamDatabaseStorage storage(folder + "/", "seed.sds", false);
        for (const char* name : {"alpha", "bravo", "charlie"}) {
            nDatabase::tID id;
            storage.AddNew(id, new tTestRecord(name, 1));
        }
        storage.Save();
        nDatabase::tID id;
        auto* deleted = new tTestRecord("deleted", 2);
        storage.AddNew(id, deleted);
        storage.Save();
        // A deleted record goes back to its owner.
        storage.Delete(id);
        delete deleted;
    }
    std::ifstream in(folder + "/seed.sds", std::ios::binary);
    Put("sds0", "three.sds", tBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    {
        // Campaign records, made again through their class allocators when read.
        nDatabase::tStreamDatabaseStorage storage(folder + "/", "campaign.sds", true);
        nDatabase::tID id;
        storage.AddNew(id, new tMetaMapDesc(40, 30, true));
        storage.AddNew(id, new tTurn());
        storage.AddNew(id, new tNotify(kNotifyShips, 3, 12, nSwitch::tUniqueName("", "relay"), 0x10002));
        storage.AddNew(id, nRecordTest::FilledShip().release());
        storage.AddNew(id, nRecordTest::FilledAuctionItem().release());
        storage.AddNew(id, nRecordTest::FilledServCharacter().release());
        storage.AddNew(id, nRecordTest::FilledPreparedMissions().release());
        storage.AddNew(id, nRecordTest::FilledBattles().release());
        storage.Save();
    }
    std::ifstream campaign(folder + "/campaign.sds", std::ios::binary);
    Put("sds0", "campaign.sds", tBytes(std::istreambuf_iterator<char>(campaign), std::istreambuf_iterator<char>()));

    // A journal over the three records of the journal target's save: a change, a new
    // record and a deletion, committed; read before the storage's last save empties it.
    const std::string journaled = nFuzz::InFolder("journal-seed");
    std::filesystem::create_directories(journaled);
    {
        nDatabase::tStreamDatabaseStorage storage(journaled + "/", "Vqx2Spd.sds", true, true);
        for (const char* name : {"alpha", "bravo", "charlie"}) {
            nDatabase::tID id;
            storage.AddNew(id, new tTestRecord(name, 1));
        }
        storage.Save();
        static_cast<tTestRecord*>(storage.GetIndex().at(nDatabase::tID(2)).fObject)->fValue = 7;
        storage.MarkChanged(nDatabase::tID(2));
        nDatabase::tID id;
        storage.AddNew(id, new tTestRecord("delta", 4));
        // A deleted record goes back to its owner.
        nDatabase::tDatabaseObject* first = storage.GetIndex().at(nDatabase::tID(1)).fObject;
        storage.Delete(nDatabase::tID(1));
        delete first;
        storage.GetJournal()->Commit();
        std::ifstream in(storage.GetJournal()->GetPath(), std::ios::binary);
        const tBytes frames(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        Put("database_journal", "three_changes", Join(0, frames));
        // The same cut inside its last frame: the CRCs mended where the lengths fit.
        Put("database_journal", "torn_tail", Join(1, tBytes(frames.begin(), frames.end() - 3)));
    }
}

void PutU32(tBytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// A description file: its size, then the bytes.
tBytes SizedFile(const tBytes& body)
{
    tBytes file;
    PutU32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// One part of a campaign folder input: its u16 length, then the bytes.
void AppendPart(tBytes& input, const tBytes& part)
{
    input.push_back(uint8_t(part.size()));
    input.push_back(uint8_t(part.size() >> 8));
    input.insert(input.end(), part.begin(), part.end());
}

void CampaignFolders()
{
    tCampaignInfo campaign;
    campaign.SetCampaignName("Alpha");
    campaign.SetDescription("A seed campaign");
    const tBytes campInfo = SizedFile(Framed(campaign, 3));
    // Version 1: name, then the date framed.
    tBytes current{1};
    PutU32(current, nDatabase::tFileDatabaseMgr::tDatabaseInfo::StaticClassKey().CRC());
    PutU32(current, 5);
    current.insert(current.end(), {'A', 'l', 'p', 'h', 'a', 0});
    PutU32(current, tDateAndTime::StaticClassKey().CRC());
    PutU32(current, 1000);
    // Version 0: the date framed, then the campaign framed.
    tBytes old{0};
    PutU32(old, 0);
    old.insert(old.end(), 0);
    PutU32(old, tDateAndTime::StaticClassKey().CRC());
    PutU32(old, 1000);
    const tBytes campaignFramed = Framed(campaign, 3);
    old.insert(old.end(), campaignFramed.begin(), campaignFramed.end());
    const std::string versionText = "2.6.6.0\n";
    const tBytes version(versionText.begin(), versionText.end());
    for (const auto& [name, info] : {std::pair<const char*, tBytes>{"current", SizedFile(current)},
                                     std::pair<const char*, tBytes>{"older", SizedFile(old)}}) {
        tBytes input;
        AppendPart(input, info);
        AppendPart(input, version);
        input.insert(input.end(), campInfo.begin(), campInfo.end());
        Put("campaign_folder", name, input);
    }
}

constexpr uint8_t Library(nFuzz::eCampaignClass index)
{
    return nFuzz::LibraryFlagsHead(index);
}

// The filled case of every value of the record node's sets, under either flags.
void CampaignValueSets()
{
    constexpr uint32_t kFramed = nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC;
    const std::vector<std::pair<const char*, nFuzz::eCampaignClass>> classes = {
        {"Ship", nFuzz::kShipClass},
        {"AuctionItem", nFuzz::kAuctionItemClass},
        {"ServCharacter", nFuzz::kServCharacterClass},
        {"ShipCache", nFuzz::kShipCacheClass},
        {"ClientCharacter", nFuzz::kClientCharacterClass},
        {"CharacterScore", nFuzz::kCharacterScoreClass},
        {"TeamSlot", nFuzz::kTeamSlotClass},
        {"TeamInfo", nFuzz::kTeamInfoClass},
        {"MissionInfo", nFuzz::kMissionInfoClass},
        {"MissionProfile", nFuzz::kMissionProfileClass},
        {"PreparedMissions", nFuzz::kPreparedMissionsClass},
        {"PlayingTeamInfo", nFuzz::kPlayingTeamInfoClass},
        {"MatchedMission", nFuzz::kMatchedMissionClass},
        {"TeamMissionCompleteResults", nFuzz::kTeamResultsClass},
        {"MissionCompleteResults", nFuzz::kMissionResultsClass},
        {"Battles", nFuzz::kBattlesClass},
    };
    for (const nRecordTest::tValueSet& set : nRecordTest::ValueSets()) {
        for (const nRecordTest::tValueCase& value : set.fCases) {
            for (const auto& [name, index] : classes) {
                if (std::string(name) != value.fName)
                    continue;
                const std::unique_ptr<nDataStore::tStreamable> filled = value.fFilled();
                const std::string seed = std::string("filled_") + name;
                Put("campaign_records", seed, Join(index, Framed(*filled, 0)));
                Put("campaign_records", seed + "_framed", Join(Library(index), Framed(*filled, kFramed)));
            }
        }
    }
    tSpecEntry spec;
    spec.fClassName = "CA";
    spec.fClassType = 14;
    Put("campaign_records", "spec_entry", Join(nFuzz::kSpecEntryClass, Framed(spec, 0)));
    Put("campaign_records", "spec_entry_framed", Join(Library(nFuzz::kSpecEntryClass), Framed(spec, kFramed)));
    Put("campaign_records", "ship", Join(nFuzz::kShipClass, Framed(tShip(), 0)));
    Put("campaign_records", "client_character", Join(nFuzz::kClientCharacterClass, Framed(tClientCharacter(), 0)));
    // The goldens of the auction item and the ship cache entry.
    Put("campaign_records", "auction_item",
        Join(nFuzz::kAuctionItemClass,
             nRecordTest::Hex("04000000 00000000 00 08000000 4173682776616C65 09000000 64000000 64000000 "
                              "000000000000F83F 00000000 00000000 96000000 00000000 00000000 00000000")));
    Put("campaign_records", "ship_cache",
        Join(nFuzz::kShipCacheClass, nRecordTest::Hex("09000000 78000000 06000000 02000000 434C 0000803F 06000000 "
                                                      "4B6527766F73 00000000")));
    // The goldens of the mission values.
    const std::vector<std::pair<const char*, std::pair<nFuzz::eCampaignClass, const char*>>> missions = {
        {"profile",
         {nFuzz::kMissionProfileClass, "00000000 CDCCCCBD 00000000 04030201 00000004 00000000 "
                                       "00000000 00000000 00000000 FFFFFFFF"}},
        {"score", {nFuzz::kCharacterScoreClass, "0A000000 03000000"}},
        {"slot", {nFuzz::kTeamSlotClass, "02000000 03000000 01 07000000 02000000 04000000 05000000 06000000"}},
        {"playing_team",
         {nFuzz::kPlayingTeamInfoClass, "02000000 416C 01000000 02000000 DC050000 00000000 "
                                        "07000000 03000000 00000000 02000000 00"}},
        {"team_results",
         {nFuzz::kTeamResultsClass, "FFFFFFFF 00000000 00000000 00000000 00000000 00000000 "
                                    "00000000 00000000 00000000 00000000"}},
        {"mission_results", {nFuzz::kMissionResultsClass, "0C000000 07000000 00000000"}},
        {"prepared_missions",
         {nFuzz::kPreparedMissionsClass, "00000000 00000000 00000000 00000000 00 00000000 "
                                         "00000000 00000000 00000000 00000000"}},
    };
    for (const auto& [name, golden] : missions)
        Put("campaign_records", name, Join(golden.first, nRecordTest::Hex(golden.second)));
    tServCharacter ai(true);
    ai.SetLastLoggedOn(0x01020304u);
    Put("campaign_records", "ai_character", Join(nFuzz::kServCharacterClass, Framed(ai, 0)));
}

// The campaign records' golden streams under the campaign's flags (head byte: the class),
// and the same values written under the library's flags (head byte: class + the count).
// The filled record of every class of the request set, under each of the target's
// three flag pairs (the third byte picks them).
void RequestRecords()
{
    const std::vector<nRecordTest::tValueCase>& cases = nRecordTest::FindValueSet("requests")->fCases;
    const uint32_t outputFlags[] = {0, 3, 1};
    for (uint32_t index = 0; index < cases.size(); ++index) {
        const std::unique_ptr<nDataStore::tStreamable> filled = cases[index].fFilled();
        for (uint8_t kind = 0; kind < 3; ++kind) {
            tBytes bytes{static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(index >> 8), kind};
            const tBytes body = Framed(*filled, outputFlags[kind]);
            bytes.insert(bytes.end(), body.begin(), body.end());
            Put("request_records", std::string(cases[index].fName) + "_" + std::to_string(kind), bytes);
        }
    }
}

void CampaignRecords()
{
    const std::vector<std::pair<const char*, tBytes>> goldens = {
        {"position", {0, 3, 0, 0, 0, 7, 0, 0, 0}},
        {"map", {1, 7, 0, 0, 0, 0, 0, 0, 0, 0x28, 0, 0, 0, 0x1E, 0, 0, 0, 1}},
        {"turn", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"notify",
         {3, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x61, 0x62, 9, 0, 0, 0}},
        {"time", {4,    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0,    0x60, 0xEA, 0, 0,
                  0x73, 8,    0,    0,    0,    0, 0, 0, 7, 0, 0, 0, 0x14, 0,    0,    0}},
        {"idiom", {5, 1, 0, 0, 0, 2, 0, 0, 0, 0x48, 0x69}},
        {"location", {6, 0, 0, 0, 0, 0x3F, 0, 0, 0, 1, 0, 0, 0}},
        {"ship_strength", {7,    2,    0, 0, 0,    0x10, 0,    0,    0,    0,    0,    0,    0,
                           0xFF, 0x7F, 0, 0, 0xCD, 0xCC, 0x4C, 0x3F, 0x9A, 0x99, 0x99, 0x3F, 0}},
        {"strength", {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"tension", {10,   0,    0,    0,    0,    0,    0,    0,    0,    0x02, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x64, 0x00, 0x2D, 0xFF, 0x7F, 0x64, 0xFB, 0xFF, 0xCE, 0x1E, 0x45}},
        {"news", {11,   0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x01, 0x02, 0x00, 0x00,
                  0x00, 0x48, 0x69, 0x64, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}},
        {"hex_point", {13, 3, 0, 0, 0, 7, 0, 0, 0}},
        {"economic_status", {14, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"distance", {15, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F}},
    };
    for (const auto& [name, bytes] : goldens)
        Put("campaign_records", name, bytes);

    constexpr uint32_t kFramed = nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC;
    tMetaMapDesc map(40, 30, true);
    map.SetID(nDatabase::tID(7));
    tNotify notify(kNotifyMapHexes, 255, kNotifyAnyExtraID, nSwitch::tUniqueName("", "ab"), 9);
    Put("campaign_records", "position_framed",
        Join(Library(nFuzz::kPositionClass), Framed(tCompressedPosition(3, 7), kFramed)));
    Put("campaign_records", "map_framed", Join(Library(nFuzz::kMapDescClass), Framed(map, kFramed)));
    Put("campaign_records", "turn_framed", Join(Library(nFuzz::kTurnClass), Framed(tTurn(), kFramed)));
    Put("campaign_records", "notify_framed", Join(Library(nFuzz::kNotifyClass), Framed(notify, kFramed)));
    Put("campaign_records", "time_framed",
        Join(Library(nFuzz::kCurrentTimeClass), Framed(tCurrentTime(125, 50, 60000, 2163, 0, 7, 20), kFramed)));
    tIdiom idiom("Hi");
    idiom.SetText(1, "Hallo");
    Put("campaign_records", "idiom_framed", Join(Library(nFuzz::kIdiomClass), Framed(idiom, kFramed)));
    Put("campaign_records", "location_framed",
        Join(Library(nFuzz::kLocationClass), Framed(tMetaLocationSpec(), kFramed)));
    Put("campaign_records", "ship_strength_framed",
        Join(Library(nFuzz::kShipStrengthClass), Framed(tShipStrength(1, 5, 0.5f, 1.5f), kFramed)));
    const tStrength strength({tShipStrength(), tShipStrength(3, 4, 10, 20)});
    Put("campaign_records", "strength_framed", Join(Library(nFuzz::kStrengthClass), Framed(strength, kFramed)));
    Put("campaign_records", "strength_bare", Join(8, Framed(strength, 0)));
    tMetaMapHex hex;
    hex.SetPosition(tHexPoint(4, 5));
    hex.SetBaseSpeedPoints(1.5);
    Put("campaign_records", "hex", Join(9, Framed(hex, 0)));
    Put("campaign_records", "hex_framed", Join(Library(nFuzz::kMapHexClass), Framed(hex, kFramed)));
    tPoliticalTensionMatrix tension;
    tension.GetRows().emplace_back(0);
    tension.GetRows()[0].GetEntries().emplace_back(0, 12, 0.5f);
    Put("campaign_records", "tension_framed", Join(Library(nFuzz::kTensionClass), Framed(tension, kFramed)));
    // Ratios that read back just below their hundredths: every rewrite keeps their bytes.
    tPoliticalTensionMatrix hundredths;
    hundredths.GetRows().emplace_back(0);
    hundredths.GetRows()[0].GetEntries().emplace_back(0, 7, 0.45f);
    hundredths.SetAllyRatio(0.29f);
    hundredths.SetNeutralRatio(0.7f);
    Put("campaign_records", "tension_hundredths", Join(10, Framed(hundredths, 0)));
    tNewsStory story("Hi", 1, 3, 2, 65280);
    Put("campaign_records", "news_framed", Join(Library(nFuzz::kNewsClass), Framed(story, kFramed)));
    tCampaignInfo info;
    info.SetTemplateName("Frontier");
    info.GetMissionList() = {"Patrol"};
    info.GetRaceList() = {0, 2};
    Put("campaign_records", "campaign_info", Join(12, Framed(info, 0)));
    Put("campaign_records", "campaign_info_framed", Join(Library(nFuzz::kCampaignInfoClass), Framed(info, kFramed)));
    Put("campaign_records", "hex_point_framed", Join(Library(nFuzz::kHexPointClass), Framed(tHexPoint(3, 7), kFramed)));
    Put("campaign_records", "economic_status_framed",
        Join(Library(nFuzz::kEconomicStatusClass), Framed(tEmpireEconomicStatus(), kFramed)));
    Put("campaign_records", "distance_framed",
        Join(Library(nFuzz::kDistanceClass), Framed(tDistanceToEmpireBase(), kFramed)));
}

// A share made by the statistics code, its mappings' bytes in the target's order.
// The ship records' target: the first byte picks the record (0 damage, 1 officer, 2
// officer list, 3 fighter type, 4 supply rates, 5 missiles, 6 stores), plus 7 for the
// library's framing.
void ShipRecords()
{
    constexpr uint32_t kFramed = nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC;
    tDamageState damage;
    damage.fSystemMaximum[tDamageState::kImpulse] = 4;
    damage.fSystemBoxes[tDamageState::kImpulse] = 2;
    damage.fWeaponMaximum[0] = 2;
    damage.fWeaponBoxes[0] = 2;
    tOfficer officer;
    officer.fName = "Kell";
    officer.fRank = 3;
    tOfficerList officers;
    officers.fOfficers[tOfficerList::kCaptain] = officer;
    const tStoresState::tFighterInfo fighter("F-4", 120);
    tStoresState::tItemRates rates;
    rates.fFighterTypes = {fighter, tStoresState::tFighterInfo("F-5", 200)};
    tStoresState stores;
    tStoresState::tMissileInfo& missiles = stores.GetMissileInfo();
    missiles.fReloadMultiple = 1;
    missiles.fSpeedClass = 1;
    missiles.fRacks[0] = 2;
    missiles.fRackCapacity[0] = 4;
    missiles.fRacks[3] = 1;
    missiles.fRackCapacity[3] = 6;
    missiles.DistributeMissiles(9);
    missiles.fLoaded[0] = 2;
    stores.fShuttles[tStoresState::kPlainShuttles] = {2, 4, 3};
    tTransporterHoldItem item;
    item.fKind = 5;
    item.fCount = 2;
    stores.fTransporterHold = {item, item};
    stores.fWeaponHealth[0] = 1000;
    stores.fWeaponArc[0] = 3;
    stores.fStockMaximum = {4, 2, 3};
    stores.fStockCount = {4, 1, 0};
    stores.fFighters[1] = 6;
    stores.fFighterType[1] = "F-4";

    const std::vector<std::pair<const char*, const nDataStore::tStreamable*>> records = {
        {"damage", &damage}, {"officer", &officer},   {"officers", &officers}, {"fighter", &fighter},
        {"rates", &rates},   {"missiles", &missiles}, {"stores", &stores}};
    for (uint8_t i = 0; i < records.size(); ++i) {
        Put("ship_records", records[i].first, Join(i, Framed(*records[i].second, 0)));
        Put("ship_records", std::string(records[i].first) + "_framed",
            Join(uint8_t(i + 7), Framed(*records[i].second, kFramed)));
    }
    // A hold count beyond the bytes left.
    tBytes beyond = Join(6, Framed(tStoresState(), 0));
    beyond.resize(1 + 214 + 12);
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x0F, 0x01, 0, 0, 0, 0x02, 0, 0, 0})
        beyond.push_back(b);
    Put("ship_records", "hold_count_beyond", beyond);
}

// The small ship's changes under every flag in both forms, and two a copy must end
// early on: one cut inside a block, one naming a system no ship of that kind carries.
void ShipSystemChanges()
{
    for (uint8_t head = 0; head < 8; ++head) {
        nFuzz::tSmallShip ship;
        Put("ship_system_changes", "flags_" + std::to_string(head),
            Join(head, ship.Changes(nFuzz::tSmallShip::FlagsOf(head))));
    }
    nFuzz::tSmallShip ship;
    tBytes cut = Join(3, ship.Changes(tIndividualShipSystem::kStreamState));
    cut.resize(cut.size() / 2);
    Put("ship_system_changes", "cut_block", cut);
    tBytes stranger = Join(2, ship.Changes(tIndividualShipSystem::kStreamChanges));
    stranger[1] = 99;
    Put("ship_system_changes", "unknown_id", stranger);
}

// The shield generator's streams under each flag in both forms, and one cut inside a
// block.
void ShieldStreams()
{
    for (uint8_t head = 0; head < 8; ++head) {
        nFuzz::tShieldShip ship;
        Put("ship_shields_stream", "flags_" + std::to_string(head),
            Join(head, ship.Written(nFuzz::tShieldShip::FlagsOf(head))));
    }
    nFuzz::tShieldShip ship;
    tBytes cut = Join(0, ship.Written(tIndividualShipSystem::kStreamComplete));
    cut.resize(cut.size() / 2);
    Put("ship_shields_stream", "cut_block", cut);
}

// Keeps the internals messages a set queues.
class tInternalsQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override {}
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t, double) override
    {
        if (id == 37)
            fMessages.push_back(*static_cast<const tNetMsg_kUpdateInternals*>(body));
    }
    std::vector<tNetMsg_kUpdateInternals> fMessages;
};

// An internals message as the target reads it: the flags, the size, the body.
tBytes InternalsInput(const tNetMsg_kUpdateInternals& message, uint32_t size)
{
    tBytes bytes;
    PutU32(bytes, message.fFlags);
    PutU32(bytes, size);
    const uint32_t body = std::min<uint32_t>(message.fInternals.fSize, sizeof(message.fInternals.fBytes));
    bytes.insert(bytes.end(), message.fInternals.fBytes, message.fInternals.fBytes + body);
    return bytes;
}

// The sample cruiser's broadcasts from its driver after damage: changes, the shield
// group's and health; one cut inside a record and one whose size runs past its body.
void ShipInternals()
{
    AnchorFactoryWeaponMaker();
    nShipSysTest::tFakeShipServices services;
    tInternalsQueue queue;
    services.fBoundNet = &queue;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, nShipRows::Cruiser());
    set.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    set.DestroyBoxes(tShipSystemsExt::kCloakIndex, 1);
    set.ComputeHealth();
    services.fEngineTime = 1.0e9;
    set.GetShieldGroup()->MarkShieldsChanged();
    set.SendHealthUpdate();
    // Then the health alone: the changes are sent, the next health is due before them.
    services.fEngineTime += 4.0e6;
    set.SendHealthUpdate();
    set.DestroyBoxes(tShipSystemsExt::kArmorIndex, 1);
    set.ComputeHealth();
    services.fEngineTime += 3.0e6;
    set.SendHealthUpdate();
    for (std::size_t i = 0; i < queue.fMessages.size(); ++i) {
        const tNetMsg_kUpdateInternals& message = queue.fMessages[i];
        Put("ship_internals", "flags_" + std::to_string(message.fFlags) + "_" + std::to_string(i),
            InternalsInput(message, message.fInternals.fSize));
    }
    if (queue.fMessages.empty())
        return;
    const tNetMsg_kUpdateInternals& first = queue.fMessages.front();
    Put("ship_internals", "cut_record", InternalsInput(first, first.fInternals.fSize / 2));
    Put("ship_internals", "size_past_body", InternalsInput(first, 100000));
}

// A Lumenar bank's streams for each kind under each flag in both forms (two banks),
// and one cut inside a block.
void LumenarStreams()
{
    for (uint8_t kind = 0; kind < 8; ++kind) {
        for (uint8_t flags = 0; flags < 8; ++flags) {
            const auto head = static_cast<uint8_t>(0x40 | (kind << 3) | flags);
            nFuzz::tLumenarShip ship(head);
            Put("lumenar_stream", "kind_" + std::to_string(kind) + "_flags_" + std::to_string(flags),
                Join(head, ship.Written(nFuzz::tLumenarShip::FlagsOf(head))));
        }
    }
    nFuzz::tLumenarShip ship(0xc0);
    tBytes cut = Join(0xc0, ship.Written(tIndividualShipSystem::kStreamComplete));
    cut.resize(cut.size() / 2);
    Put("lumenar_stream", "cut_block", cut);
}

// The racks' streams: each weapon under each flag in both forms, and one cut block.
void RackStreams()
{
    for (uint8_t weapon = 0; weapon < nFuzz::tRacksShip::kWeapons; ++weapon) {
        for (uint8_t flags = 0; flags < 8; ++flags) {
            const auto head = static_cast<uint8_t>(0x40 | (weapon << 3) | flags);
            nFuzz::tRacksShip ship(head);
            Put("weapon_racks_stream", "weapon_" + std::to_string(weapon) + "_flags_" + std::to_string(flags),
                Join(head, ship.Written(nFuzz::tRacksShip::FlagsOf(head))));
        }
    }
    // A field generator's and an anti-drone rack's.
    for (const uint8_t head : {uint8_t{0x48}, uint8_t{0x60}}) {
        nFuzz::tRacksShip ship(head);
        tBytes cut = Join(head, ship.Written(tIndividualShipSystem::kStreamComplete));
        cut.resize(cut.size() / 2);
        Put("weapon_racks_stream", head == 0x48 ? "cut_block" : "cut_rack_block", cut);
    }
}

// The transporters' and the tractor's streams under each flag in both forms, and one
// cut block.
void TransportStreams()
{
    for (const uint8_t system : {0, 8}) {
        for (uint8_t flags = 0; flags < 8; ++flags) {
            const auto head = static_cast<uint8_t>(0x30 | system | flags);
            nFuzz::tTransportShip ship(head);
            Put("ship_transport_stream",
                std::string(system != 0 ? "tractor" : "transporters") + "_flags_" + std::to_string(flags),
                Join(head, ship.Written(nFuzz::tTransportShip::FlagsOf(head))));
        }
    }
    nFuzz::tTransportShip ship(0x04);
    tBytes cut = Join(0x04, ship.Written(tIndividualShipSystem::kStreamComplete | tIndividualShipSystem::kStreamText));
    cut.resize(cut.size() / 2);
    Put("ship_transport_stream", "cut_block", cut);
}

void StatsShares()
{
    const std::string prefix = "fuzzseed." + nFuzz::Folder().substr(nFuzz::Folder().rfind('/') + 1) + ".";
    tStats::SetNamePrefix(prefix);
    tBytes bytes;
    {
        tStats stats("Fuzz");
        stats.GetCounter32("Logins").Get();
        stats.GetCounter32("Players").Get();
        stats.GetCounter64("BytesSent").Get();
        struct tMap {
            std::string fName;
            std::size_t fSize;
        };
        for (const tMap& map :
             {tMap{tStats::kDirectoryName, tStats::kDirectorySize}, tMap{"Fuzz.info", tStats::kInfoSize},
              tMap{"Fuzz.32", std::size_t{tStats::kCapacity32} * tStats::kEntrySize32},
              tMap{"Fuzz.64", std::size_t{tStats::kCapacity64} * tStats::kEntrySize64}}) {
            if (nPlatform::tSharedMapping mapping = nPlatform::OpenSharedMapping(prefix + map.fName, map.fSize)) {
                const auto* view = static_cast<const uint8_t*>(nPlatform::SharedMappingView(mapping));
                bytes.insert(bytes.end(), view, view + map.fSize);
                nPlatform::CloseSharedMapping(mapping);
            }
        }
    }
    tStats::RemoveNamedObjects({"Fuzz"});
    nPlatform::RemoveNamedObjects(prefix + tStats::kDirectoryName + ".lock");
    tStats::SetNamePrefix("");
    Put("stats_share", "three_counters", bytes);
    Put("stats_share", "empty", {});
}

void GfFiles()
{
    tGFSection root;
    root.SetEntry("Name", "\"Economy\"", tGFEntry::kString);
    root.SetEntry("ServerSetup/Settings/BlockSize", "512", tGFEntry::kInteger);
    root.SetEntry("ServerSetup/Settings/Rate", "2.5", tGFEntry::kReal);
    root.SetEntry("ServerSetup/Names/First", "'Kestrel'", tGFEntry::kString);
    std::ostringstream text;
    root.Write(&text, "");
    const std::string written = text.str();
    Put("gf_file", "written.gf", tBytes(written.begin(), written.end()));
    Put("settings", "written.gf", tBytes(written.begin(), written.end()));
}

void NulSeparated()
{
    auto nul = [](std::initializer_list<std::string> pieces) {
        tBytes bytes;
        for (const std::string& piece : pieces) {
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            bytes.push_back(0);
        }
        return bytes;
    };
    Put("command_line", "arguments", nul({"/opt/quorvane/Quorvane2", "-window", "two words", "tab\there"}));
    Put("command_line", "quoted", nul({"\"C:\\Program Files\\Q2.exe\"", "x"}));
    Put("path_text", "texts",
        nul({"f", "../f", "sub/f", "sub/../../A/f", "missing/f", "C:/x/y", "//nosuch/f", "A//f"}));
    Put("win_parse", "texts",
        nul({"@/Assets/Sounds/Beep.wav", "C:\\games\\x.txt", "\\\\server\\share\\x", "x.txt", "@/a//b"}));
    // Four tags (integer, real, text, engine text), four bag items (byte, long, text,
    // engine text), each a kind byte, a name and a value; then a pattern using the tags.
    tBytes format{3};  // the variant byte: the second alternative of "GREET"
    auto add = [&](uint8_t kind, const std::string& name, const std::string& value) {
        format.push_back(kind);
        const tBytes piece = nul({name, value});
        format.insert(format.end(), piece.begin(), piece.end());
    };
    format.push_back(4);
    add(0, "count", "7");
    add(1, "speed:0:2", "2.75");
    add(2, "name", "Kestrel");
    add(3, "wide:9:L", "ab");
    format.push_back(4);
    add(0, "b", "x");
    add(1, "l", "12");
    add(2, "c", "text");
    add(3, "t", "wide");
    const std::string pattern = "Ship %name%, %$:name:9% at %speed:6:2% [%count:3:L%] %wide% 100%%";
    format.insert(format.end(), pattern.begin(), pattern.end());
    Put("format_template", "tags", format);
}

// Body-creation frames: local player 0 as host, then (sender, length, id, kind, position)
// for every kind, a 17th hazard, a taken id and a forged sender.
void CreateBodies()
{
    tBytes bytes{0, 1};
    const auto body = [&bytes](uint8_t sender, uint32_t id, uint32_t kind) {
        bytes.push_back(sender);
        bytes.push_back(20);
        PutU32(bytes, id);
        PutU32(bytes, kind);
        for (const uint32_t word : {0x44800000u, 0xC4000000u, 0u})
            PutU32(bytes, word);
    };
    for (uint32_t kind = 0; kind <= 18; ++kind)
        body(1, 10 + kind, kind);
    for (uint32_t i = 0; i < 12; ++i)
        body(1, 40 + i, 7 + i % 4);
    body(1, 10, 3);
    body(5, 70, 8);
    Put("create_bodies", "every_kind", bytes);
}

// Map frames on the null connection's host: a description of one map "Arena" of 60 by
// 100 with a team start, a computer team of two ships, then the host's selection of it,
// selections naming images in and out of the data tree, a forged selection, the mission
// map and a dropped-in player.
void SelectMap()
{
    const auto text = [](tBytes& bytes, const std::string& value) {
        bytes.push_back(static_cast<uint8_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    };
    const auto u16 = [](tBytes& bytes, uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    tBytes bytes{1};
    text(bytes, "Arena");
    u16(bytes, 100);
    u16(bytes, 60);
    bytes.insert(bytes.end(), {1, 17, 30, 0, 50, 0, 0});
    // One computer team, 1 of race 2, with ships in its first and third slots.
    bytes.insert(bytes.end(), {1, 1, 2, 5});
    text(bytes, "DCA");
    text(bytes, "DDD");
    const auto selection = [&](uint8_t id, uint16_t index, const std::string& image, const std::string& map,
                               uint8_t sender) {
        bytes.push_back(id);
        bytes.push_back(1);
        u16(bytes, index);
        text(bytes, image);
        text(bytes, map);
        bytes.push_back(sender);
        bytes.push_back(25);
    };
    selection(0, 0, "", "Arena", 1);
    selection(0, 3, "Missing.bmp", "Arena", 1);
    selection(0, 1, "../../etc/passwd", "Arena", 1);
    selection(0, 2, "C:\\maps\\x.bmp", "Arena", 1);
    selection(0, 40, "assets/maps/x.bmp", "Arena", 3);
    selection(1, 0, "Arena", "", 1);
    bytes.insert(bytes.end(), {2, 0, 4, 1, 0, 0, 0, 1, 25});
    Put("select_map", "every_frame", bytes);
}

// Map images: 8-bit, 256 by 256 with one pixel of value 1 and with none, and 255 by 255.
void MapImages()
{
    using namespace nImageFixtures;
    for (const auto& [name, side, one] :
         {std::tuple{"one.bmp", 256, true}, std::tuple{"none.bmp", 256, false}, std::tuple{"small.bmp", 255, true}}) {
        tBmpSpec spec;
        spec.fWidth = side;
        spec.fHeight = side;
        const uint32_t pitch = StoredPitch(side, 8);
        spec.fPixels.assign(size_t(pitch) * size_t(side), 0);
        if (one)
            spec.fPixels[size_t(side - 1 - 20) * pitch + 10] = 1;
        Put("map_image", name, BuildBmp(spec));
    }
}

// Mission maps: host flag, height, width, then objects (kind, value, x, y) and searches.
void MissionMaps()
{
    tBytes full{1, 0, 1, 0, 1, 8};
    const uint8_t kinds[] = {7, 8, 9, 17, 18, 20, 2, 10};
    for (uint8_t i = 0; i < 8; ++i) {
        full.push_back(kinds[i]);
        PutU32(full, i == 3 ? 3u : (i == 4 ? 35u : 1u));
        full.insert(full.end(), {uint8_t(10 * i + 5), 0, uint8_t(7 * i + 3), 0});
    }
    full.insert(full.end(), {20, 0, 30, 0});
    PutU32(full, 0x45000000u);
    PutU32(full, 0xC2000000u);
    PutU32(full, 0);
    Put("mission_map", "objects", full);
    Put("mission_map", "small", tBytes{0, 10, 0, 6, 0, 1, 8, 0, 0, 0, 0, 2, 0, 2, 0, 2, 0, 2, 0});
}

void Images()
{
    using namespace nImageFixtures;
    tBmpSpec paletted;
    paletted.fWidth = 5;
    paletted.fHeight = 3;
    Put("image_file", "paletted.bmp", BuildBmp(paletted));
    tBmpSpec topDown;
    topDown.fWidth = 3;
    topDown.fHeight = -2;
    topDown.fBitsPerPixel = 24;
    Put("image_file", "topdown.bmp", BuildBmp(topDown));
    tBmpSpec core;
    core.fCoreHeader = true;
    core.fZeroOffBits = true;
    core.fWidth = 4;
    core.fHeight = 4;
    Put("image_file", "core.bmp", BuildBmp(core));
    tBmpSpec sixteen;
    sixteen.fWidth = 2;
    sixteen.fBitsPerPixel = 16;
    Put("image_file", "sixteen.bmp", BuildBmp(sixteen));
    tPcxSpec pcx;
    pcx.fWidth = 6;
    pcx.fHeight = 2;
    pcx.fData = EncodePcx({1, 1, 1, 2, 0xC8, 3});
    const tBytes second = EncodePcx({4, 4, 4, 4, 4, 4});
    pcx.fData.insert(pcx.fData.end(), second.begin(), second.end());
    pcx.fPalette = Ramp(256);
    Put("image_file", "paletted.pcx", BuildPcx(pcx));
    tPcxSpec planes;
    planes.fWidth = 2;
    planes.fHeight = 1;
    planes.fPlanes = 3;
    planes.fWithPalette = false;
    planes.fData = {0xC3, 0x05, 0x06, 0x07, 0x08};
    Put("image_file", "planes.pcx", BuildPcx(planes));
}

// Battle messages: one frame of every id with a class (filled, texts of three), the
// bodiless frames, and all of them back to back as one transport message.
void NetMessages()
{
    tBytes all;
    for (int id = 0; id < kNetMessageIds; ++id) {
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        if (entry.fBody == tNetBody::kUnused || entry.fBody == tNetBody::kNoClass)
            continue;
        tNetMsg_Header header;
        header.fTimeStamp = 1000.0 + id;
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = id % 3 == 0 ? -1 : 1024 + id;
        tBytes frame(kNetMaxFrameWithLength);
        int32_t written = 0;
        if (entry.fBody == tNetBody::kClass) {
            nNetMsgTest::tMessageObject message(*entry.fOutClass);
            nNetMsgTest::Fill(message.mTable(), message.mGet(), static_cast<uint8_t>(id), 3);
            written = NetWriteFrame(header, message.mGet(), message.mTable(), frame);
        } else {
            written = NetWriteFrame(header, nullptr, nullptr, frame);
        }
        if (written <= 0)
            continue;
        frame.resize(static_cast<std::size_t>(written));
        Put("netmsg", "id" + std::to_string(id) + ".bin", frame);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    Put("netmsg", "all.bin", all);
}

// The session's dispatch: the wait byte, the started byte, then rounds of frames (count;
// per frame stamp, id, target pick, body length and body), sender, clock step and the
// running byte. One seed per session id, from the host (1), the local machine (2) and
// a third player (3).
void SessionDispatch()
{
    const std::vector<std::pair<uint8_t, tBytes>> kFrames = {
        {30, {0x00, 0x00, 0xFC, 0x40}},  // speed 7.875
        {31, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F}},
        {48, {0x02, 0x00, 0x00, 0x00}},
        {54, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {60, {0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {104, {}},
        {47, {0x02, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x1B, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'h', 'i'}},
    };
    for (const auto& [id, body] : kFrames) {
        for (const uint8_t sender : {1, 2, 3}) {
            tBytes input{68, 1, 1, 0, id, 3, static_cast<uint8_t>(body.size())};
            input.insert(input.end(), body.begin(), body.end());
            input.insert(input.end(), {sender, 0, 0});
            Put("session_dispatch", "id" + std::to_string(id) + "from" + std::to_string(sender) + ".bin", input);
        }
    }
}

// The session and lobby messages: the flags byte, then rounds of frames (count; per
// frame stamp, id index, body length and body), sender and clock step. One seed per
// id from its own player (2), the host (1) and a third player (3).
void SessionMessages()
{
    const std::vector<std::pair<uint8_t, tBytes>> kFrames = {
        {0, {0x02, 0x00, 0x00, 0x00, 0x01}},                    // 40 ready
        {2, {0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}},  // 42 team
        {3, {0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},  // 43 tag
        {6, tBytes(45, 0x01)},                                  // 46 player info
        {7, {0x01, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x1B, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, '/', 'x'}},
        {9, {0x04, 0x00, 0x00, 0x00, 'C', 'r', 'e', 'd'}},                               // 49 reject
        {11, tBytes(20, 0x02)},                                                          // 52 race and checksums
        {13, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 54
        {14, {0x02, 0x00, 0x00, 0x00}},                                                  // 56 polling
    };
    for (const auto& [index, body] : kFrames) {
        for (const uint8_t sender : {1, 2, 3}) {
            tBytes input{7, 1, 0, index, static_cast<uint8_t>(body.size())};
            input.insert(input.end(), body.begin(), body.end());
            input.insert(input.end(), {sender, 0});
            Put("session_messages", "index" + std::to_string(index) + "from" + std::to_string(sender) + ".bin", input);
        }
    }
}

// The lobby's messages: the flags byte (1 this machine hosts, 2 the lobby is current),
// then rounds of a lobby call (call, player, its texts), frames (count; per frame stamp,
// id index, body length and body), sender and clock step. One seed per id for the
// computer player (4), a guest (2) and the host (1), from the host, a guest and a third
// player, on the host and on a guest.
void LobbyMessages()
{
    const std::vector<std::pair<uint8_t, tBytes>> kBodies = {
        {0, {0x01}},                                                                  // 40 ready
        {2, {0x03, 0x00, 0x00, 0x00}},                                                // 42 team
        {3, {0x02, 0x00, 0x00, 0x00}},                                                // 43 tag
        {5, {0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00}},                        // 45 fleet information
        {11, {0x05, 0x00, 0x00, 0x00, 0x0B, 0, 0, 0, 0x16, 0, 0, 0, 0x21, 0, 0, 0}},  // 51 race and checksums
        {13, {0xDC, 0x05, 0x00, 0x00}},                                               // 53 limit
        {14, {}},                                                                     // 56 polling
    };
    for (const auto& [index, rest] : kBodies) {
        for (const uint8_t player : {4, 2, 1}) {
            for (const uint8_t sender : {1, 2, 3}) {
                for (const uint8_t flags : {1, 2}) {
                    tBytes body{player, 0, 0, 0};
                    body.insert(body.end(), rest.begin(), rest.end());
                    tBytes input{flags, 0, 0, 1, 0, index, static_cast<uint8_t>(body.size())};
                    input.insert(input.end(), body.begin(), body.end());
                    input.insert(input.end(), {sender, 0});
                    Put("lobby_messages",
                        "index" + std::to_string(index) + "for" + std::to_string(player) + "from" +
                            std::to_string(sender) + (flags == 1 ? "host" : "guest") + ".bin",
                        input);
                }
            }
        }
    }
    // The lobby's calls: a computer player added, renamed and dropped, a chat line.
    Put("lobby_messages", "calls.bin", tBytes{1, 1, 0, 3, 'C', 'o', 'm', 0, 0, 0, 3, 4, 2, 'Z', 'z', 0, 0,
                                              0, 4, 0, 2, 'h', 'i', 0,   0, 0, 0, 0, 2, 4, 0,   0,   0});
}

// Chat texts: three tags, then rounds of a flags byte, a 16-bit length and the text.
void ChatCommand()
{
    const char* kTexts[] = {"/team x", "/c x", "/bOB x", "/zz x", "/q x", "/team", "/team ", "plain", "/ x", "/"};
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        const std::string text = kTexts[i];
        tBytes input{0, 2, 0};
        for (const uint8_t flags : {1, 3, 5, 0, 8}) {
            input.insert(input.end(), {flags, static_cast<uint8_t>(text.size()), 0});
            input.insert(input.end(), text.begin(), text.end());
        }
        Put("chat_command", "text" + std::to_string(i) + ".bin", input);
    }
}

// The network control's receive path: a mode byte, then operations (0 a payload from a
// sender, 1 a poll, 2 the pops, 3 a clock step) over frames of the catalogue's ids 4,
// 46 and 5, due now and ahead.
void NetReceive()
{
    tBytes payload;
    for (const auto& [stamp, id] : {std::pair<double, int8_t>{10000.0, 5}, {10040.0, 4}, {10020.0, 46}, {9990.0, 5}}) {
        tNetMsg_Header header;
        header.fTimeStamp = stamp;
        header.fMessageId = id;
        header.fTarget = 100;
        tBytes frame(kNetMaxFrameWithLength);
        const int32_t written = NetWriteFrame(header, nullptr, nullptr, frame);
        payload.insert(payload.end(), frame.begin(), frame.begin() + written);
    }
    for (const uint8_t sender : {1, 3}) {
        tBytes input{1, 0, sender, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
        input.insert(input.end(), payload.begin(), payload.end());
        input.insert(input.end(), {1, 2, 3, 40, 0, 0, 0, 0, 0, 1, 2});
        Put("net_receive", "sender" + std::to_string(sender) + ".bin", input);
    }
}

// The ship's command messages: a flags byte (bit 0 the full set, bit 1 the sender
// check), then frames of id, target (0 the ship driven here, 3590; else the remote
// one, 1030), sender, a 16-bit body length and the body. One input per id with a
// filled body on each set, and orders that make something with ids the ships own.
template <class T>
tBytes MessageBody(const T& message)
{
    tBytes bytes(1024);
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return bytes;
}

void AppendShipFrame(tBytes& input, uint8_t id, uint8_t target, uint8_t sender, const tBytes& body)
{
    input.insert(input.end(),
                 {id, target, sender, static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8)});
    input.insert(input.end(), body.begin(), body.end());
}

void ShipMessages()
{
    static constexpr uint8_t kIds[] = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 14, 15, 16, 20, 21, 22,  23,
                                       24, 25, 27, 28, 33, 34, 35, 37, 38, 55, 61, 62, 63, 90, 94, 101, 105};
    for (const uint8_t id : kIds) {
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        tBytes body;
        if (entry.fBody == tNetBody::kClass) {
            nNetMsgTest::tMessageObject message(*entry.fOutClass);
            nNetMsgTest::Fill(message.mTable(), message.mGet(), id, 3);
            body.resize(kNetMaxFrameWithLength);
            const int32_t written = tNetMsg::mStreamOut(message.mGet(), message.mTable(), body.data(), body.size());
            body.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
        }
        for (const uint8_t flags : {0, 1, 3}) {
            tBytes input{flags};
            AppendShipFrame(input, id, 0, 2, body);
            AppendShipFrame(input, id, 1, 1, body);
            Put("ship_messages", "id" + std::to_string(id) + "_" + std::to_string(flags) + ".bin", input);
        }
    }
    tNetMsg_kCreateDirect fire;
    fire.fTargetID = 1030;
    fire.fNewEntityID = 3600;
    fire.fWeaponKind = 8;
    fire.fWeaponIndex = 59;
    tNetMsg_kCreateSeeker seeker;
    seeker.fTargetID = 1030;
    seeker.fNewEntityID = 3601;
    seeker.fWeaponKind = 25;
    seeker.fWeaponIndex = 49;
    seeker.fMaxDamage = 12;
    tNetMsg_kCreateSeekerAtPoint blast;
    blast.fTargetID = 3590;
    blast.fNewEntityID = 1100;
    blast.fWeaponKind = 43;
    blast.fMaxDamage = 4;
    blast.fPoint = {10, 0, 0};
    tNetMsg_kCreateQRB sphere;
    sphere.fTargetID = 1030;
    sphere.fNewEntityID = 3602;
    sphere.fWeaponIndex = 50;
    sphere.fSize = 5.0f;
    tNetMsg_kLayMine mine;
    mine.fPosition = {0, 20, 0};
    mine.fMineID = 3603;
    mine.fMineType = 2;
    mine.fBeamFlag = 1;
    tNetMsg_kTransportMen men;
    men.fMode = 0;
    men.fTargetShipID = 1030;
    men.fSecondShipID = 3590;
    men.fIndex = 2;
    tNetMsg_kSendVoice voice;
    voice.fShipID = 3590;
    voice.fCue = 36;
    tNetMsg_kDamage damage;
    damage.fAmount = 400;
    damage.fKey = 99;
    damage.fSourceID = 1030;
    for (const uint8_t flags : {0, 1}) {
        tBytes input{flags};
        AppendShipFrame(input, 6, 0, 2, MessageBody(fire));
        AppendShipFrame(input, 10, 0, 2, MessageBody(seeker));
        AppendShipFrame(input, 11, 1, 1, MessageBody(blast));
        AppendShipFrame(input, 8, 0, 2, MessageBody(sphere));
        AppendShipFrame(input, 22, 0, 2, MessageBody(mine));
        AppendShipFrame(input, 35, 0, 2, MessageBody(men));
        AppendShipFrame(input, 101, 0, 1, MessageBody(voice));
        AppendShipFrame(input, 14, 1, 1, MessageBody(damage));
        AppendShipFrame(input, 55, 1, 1, {});
        Put("ship_messages", "orders_" + std::to_string(flags) + ".bin", input);
    }
}

// Tractor, mine, rotation and transport messages on two cruisers: a flags byte (bit 0
// the sender check, bit 1 the copy is the player's ship), then frames of a selector
// (bits 0 and 1: ids 16, 22, 27, 35; bit 2: the copy, 1030, else the ship driven here,
// 3590), a sender, a body length byte and the body. Tows both ways with a release and a
// rotation, every transport kind with values in and out of range, the three mines, and
// each id with an empty body.
void AppendTransportFrame(tBytes& input, uint8_t selector, uint8_t sender, const tBytes& body)
{
    input.insert(input.end(), {selector, sender, static_cast<uint8_t>(body.size())});
    input.insert(input.end(), body.begin(), body.end());
}

tBytes TractorChange(int32_t other, uint8_t engage, uint8_t level)
{
    tNetMsg_kTractorChangeMessage change;
    change.fTargetID = other;
    change.fEngage = engage;
    change.fMode = level;
    return MessageBody(change);
}

tBytes Transport(int32_t kind, int32_t value)
{
    tNetMsg_kTransportMen men;
    men.fMode = kind;
    men.fTargetShipID = 1030;
    men.fSecondShipID = 3590;
    men.fIndex = value;
    return MessageBody(men);
}

tBytes Mine(int32_t id, uint8_t type, uint8_t beam)
{
    tNetMsg_kLayMine mine;
    mine.fPosition = {0, 20, 0};
    mine.fMineID = id;
    mine.fMineType = type;
    mine.fBeamFlag = beam;
    return MessageBody(mine);
}

void TractorTransportMessages()
{
    constexpr uint8_t kTractor = 0, kMine = 1, kRotate = 2, kTransport = 3, kCopy = 4;
    tNetMsg_kRotateTractor rotate;
    rotate.fDirection = 2;
    for (const uint8_t flags : {0, 1, 3}) {
        const std::string suffix = "_" + std::to_string(flags) + ".bin";
        tBytes tow{flags};
        AppendTransportFrame(tow, kTractor, 2, TractorChange(1030, 1, 2));
        AppendTransportFrame(tow, kRotate, 2, MessageBody(rotate));
        AppendTransportFrame(tow, kTractor | kCopy, 1, TractorChange(3590, 1, 3));
        AppendTransportFrame(tow, kTractor, 1, TractorChange(1030, 0, 0));
        AppendTransportFrame(tow, kTractor | kCopy, 1, TractorChange(3590, 0, 0));
        Put("entity_tractor_transport", "tow" + suffix, tow);

        tBytes transports{flags};
        constexpr int32_t kTransports[][2] = {{0, 2}, {2, 13},  {2, 14}, {1, 52}, {3, 5},
                                              {3, 2}, {3, 200}, {0, -5}, {2, 99}, {7, 1}};
        for (const auto& transport : kTransports)
            AppendTransportFrame(transports, kTransport, 2, Transport(transport[0], transport[1]));
        Put("entity_tractor_transport", "transports" + suffix, transports);

        tBytes mines{flags};
        AppendTransportFrame(mines, kMine, 2, Mine(3600, 1, 1));
        AppendTransportFrame(mines, kMine, 2, Mine(3601, 2, 0));
        AppendTransportFrame(mines, kMine | kCopy, 1, Mine(1100, 0, 0));
        Put("entity_tractor_transport", "mines" + suffix, mines);
    }
    tBytes empty{0};
    for (uint8_t selector = 0; selector < 8; ++selector)
        AppendTransportFrame(empty, selector, selector < 4 ? 2 : 1, {});
    Put("entity_tractor_transport", "empty_bodies.bin", empty);
}

// Scripts written with the script assembler: a flags byte (1: old cast), the event, the
// offset of the named entry, then the code.
void UIScripts()
{
    const struct {
        const char* fName;
        uint8_t fFlags;
        const char* fSource;
    } kScripts[] = {
        {"loop", 0,
         ".event 0 s\n.var i int\ns: var i\npush 3\nstore\nl: var i\nvar i\nload\npush 1\nsub\nstore\n"
         "var i\nload\njz out\njmp l\nout: end"},
        {"texts", 0,
         ".event 0 s\n.var i int\n.var t string\ns: var t\nstr \"ab\"\nstr \"cd\"\nstrop 0\nstorestr\n"
         "str \"abc\"\nstr \"c\"\npush 0\nfunc 6\nprint\nstr \"x\"\npush 7\nstr \"y\"\npush 7\n"
         "typed 0\ntyped 74\nend"},
        {"sleep_and_transition", 0,
         ".event 0 s\ns: push 250\nsleep\nmy\nmemberid 6\npush 40\n"
         "transition 0x21, 1, 1\nstr \"x\"\nsay\nend"},
        {"events", 0,
         ".event 0 s\n.event 2 p\ns: str \"A\"\nsend 0\nstr \"A\"\nmy\nsendto 0\nmy\ndrive 2, 0\nend\n"
         "p: push 1\nprint\nend"},
        {"old_cast", 1, ".version 152\n.event 0 s\ns: say \"old\"\nfind \"x\"\nhide\nclosefile \"a.mpg\"\nend"},
        {"properties", 0,
         ".event 0 s\ns: str \"my.value\"\npush 72\ntyped 72\ntyped 74\nstr \"my.text\"\n"
         "str \"v\"\ntyped 20\nend"},
    };
    for (const auto& script : kScripts) {
        tScriptCode code;
        tScriptAsmError error;
        if (!tScriptAssembler::mAssemble(script.fSource, code, error)) {
            std::fprintf(stderr, "script seed %s: line %d: %s\n", script.fName, error.fLine, error.fMessage.c_str());
            std::exit(1);
        }
        tBytes bytes{script.fFlags, 0, 24};
        const std::vector<uint8_t> body = code.mCodeBytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        Put("ui_script", script.fName, bytes);
    }
}

// Sprites of every layout, written by the UI's sprite writer.
void UISprites()
{
    using R = tUISpriteRun;
    const auto put = [](const char* name, const tUISpriteImage& image) {
        Put("ui_sprite", name, WriteUISprite(image));
    };
    tUISpriteImage raw;
    raw.fWidth = 5;
    raw.fHeight = 3;
    raw.fHotX = 2;
    raw.fHotY = 1;
    for (int i = 0; i < 15; ++i)
        raw.fPixels.push_back(static_cast<uint16_t>(i % 3 == 0 ? 0 : 0x1000 + i));
    for (int i = 0; i < 256; ++i)
        raw.fPalette.push_back(static_cast<uint16_t>(i * 0x41));
    for (int16_t bits : {int16_t{8}, int16_t{16}}) {
        for (int16_t encoding : {int16_t{0}, int16_t{1}}) {
            raw.fBitsPerPixel = bits;
            raw.fEncoding = encoding;
            put(bits == 8 ? (encoding == 0 ? "raw8" : "raw8_keyed") : (encoding == 0 ? "raw16" : "raw16_keyed"), raw);
        }
    }
    raw.fBitsPerPixel = 32;
    raw.fEncoding = 0;
    put("raw32", raw);
    tUISpriteImage runs = raw;
    runs.fEncoding = 2;
    runs.fOpacity = 200;
    runs.fRows = {{R::Literal({1, 2}), R::Repeat(2, 9), R::Transparent(1)},
                  {R::Transparent(3), R::Literal({4, 5})},
                  {R::Repeat(5, 7)}};
    runs.fBitsPerPixel = 8;
    put("runs8", runs);
    runs.fBitsPerPixel = 16;
    put("runs16", runs);
    runs.fRows = {{R::Literal({1, 2})}};  // a short last row
    runs.fHeight = 1;
    put("runs16_short_row", runs);
    tUISpriteImage blend = runs;
    blend.fHeight = 2;
    blend.fBitsPerPixel = 32;
    for (int r = 0; r < 2; ++r)
        blend.fStreams.push_back({tUISpriteRow{R::Literal({1, 2, 3, 4})}, tUISpriteRow{R::Repeat(4, 4)},
                                  tUISpriteRow{R::Repeat(4, 31)},
                                  tUISpriteRow{R::Transparent(1), R::Literal({0, 128, 255, 64})}});
    put("blend32", blend);
}

// Models compiled by modc: a textured cube and one of several levels, parts and points.
void Models()
{
    auto compile = [](const std::string& text) { return nModc::WriteModel(nModc::ParseModel(text, "seed.mdl")); };
    Put("model_file", "cube.mod",
        compile("model 1.7\nmaterial m flags 2 colour 1 2 3 4 texture face texture2 glow\nlod\nbox m 2 2 2\n"));
    Put("model_file", "levels.mod",
        compile("model 2.5\nhysteresis 5\ndistances 0 50 90 0 0\nmaterial a flags 2 colour 9 9 9 9\n"
                "material b flags 0 colour 1 1 1 1 texture xxx_b\npoint HardPoint1 0 1 0\npoint Arc1a 1 0 0\n"
                "point pivot 0 0 0\nlod\npart 0\nbox a 1 1 1\npart 1\ncone b 1 2 5\nlod\ncylinder b 1 1 4\n"
                "lod\nsphere a 1 2 4\n"));
}

}  // namespace

// Messages to an asynchronous handler, 6 bytes each (see targets/switch_dispatch.cpp):
// procedure, code, origin kind, link, account, action.
void SwitchDispatch()
{
    // A procedure made by code 2 that moves through its states 3 and 4.
    Put("switch_dispatch", "three_states.bin", {0, 2, 0, 0, 0, 0, 1, 3, 1, 1, 0, 0, 1, 4, 1, 1, 0, 0});
    // A client's procedure, answered by another account, then removed from inside.
    Put("switch_dispatch", "client.bin", {0, 1, 2, 3, 1, 4, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 1, 5});
}

// Control messages to object 0 (see targets/switch_control.cpp): code, sender, body
// length, body.
void SwitchControl()
{
    tBytes bytes;
    const auto add = [&bytes](uint8_t code, uint8_t sender, const tBytes& body) {
        bytes.push_back(code);
        bytes.push_back(sender);
        bytes.push_back(static_cast<uint8_t>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
    };
    nDataStore::tOutput::SetDefaultFlags(0);
    add(0, 3, Framed(nSwitch::tAssignSwitchID(7), 0));
    add(4, 1, Framed(nSwitch::tPing(nSwitch::tAddress(1, 0)), 0));
    add(2, 2, Framed(nSwitch::tGetConnectionIP(nSwitch::tAddress(2, 0), 1), 0));
    add(1, 0, Framed(nSwitch::tAssignCentralDirectoryID(nSwitch::tAddress(0, 1)), 0));
    Put("switch_control", "codes.bin", bytes);
}

// The connection requests of the links between switches (see targets/link_admission.cpp
// and targets/won_link_messages.cpp): a server's, with a proof, and the client's.
tBytes ServerLinkRequest()
{
    tBytes body{1, 1, 1};
    for (uint8_t i = 0; i < 32; ++i)
        body.push_back(static_cast<uint8_t>(i * 7));
    return body;
}

tBytes ClientLinkRequest()
{
    const std::string email = "fuzz@example.org";
    tBytes body{1, 1, 2, static_cast<uint8_t>(email.size()), 0};
    body.insert(body.end(), email.begin(), email.end());
    body.insert(body.end(), {7, 0, 0, 0});
    return body;
}

// The campaign servers' listing as the log-on reads it (see targets/directory_replies.cpp):
// choice 7, then one entity-list reply (u16 length) of two services with a campaign
// record, one with another record type and one whose record is cut short.
void DirectoryReplies()
{
    const auto u16 = [](tBytes& bytes, size_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    const auto u32 = [&](tBytes& bytes, uint32_t value) {
        u16(bytes, value & 0xFFFF);
        u16(bytes, value >> 16);
    };
    constexpr uint32_t kFlags = 0x06000E52;
    const auto service = [&](tBytes& bytes, const std::string& name, uint16_t port, uint32_t time,
                             const std::string& type, const tBytes& record) {
        bytes.push_back('S');
        u16(bytes, name.size());
        for (const char c : name)
            u16(bytes, static_cast<uint8_t>(c));
        bytes.insert(bytes.end(), {6, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), 127, 0, 0, 1});
        u32(bytes, time);
        u16(bytes, 1);
        bytes.push_back(static_cast<uint8_t>(type.size()));
        bytes.insert(bytes.end(), type.begin(), type.end());
        u16(bytes, record.size());
        bytes.insert(bytes.end(), record.begin(), record.end());
    };
    constexpr uint32_t kFramed = nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC;
    tCampaignInfo frontier;
    frontier.SetCampaignName("Frontier");
    frontier.SetServerPassword("fuzz");
    tCampaignInfo rim;
    rim.SetCampaignName("Rim");
    const tBytes record = Framed(frontier, kFramed);
    tBytes reply{5, 2, 0, 3, 0, 0, 0, 0x81};
    u32(reply, kFlags);
    u16(reply, 4);
    service(reply, "Frontier", 27100, 1000, "tCampaignInfo", record);
    service(reply, "Rim", 27200, 3000, "tCampaignInfo", Framed(rim, kFramed));
    service(reply, "Other", 27300, 2000, "tNewsStory", record);
    service(reply, "Cut", 27400, 4000, "tCampaignInfo", tBytes(record.begin(), record.begin() + 6));
    tBytes input{7};
    u16(input, reply.size());
    input.insert(input.end(), reply.begin(), reply.end());
    Put("directory_replies", "campaigns.bin", input);
}

void LinkAdmission()
{
    Put("link_admission", "server.bin", ServerLinkRequest());
    Put("link_admission", "client.bin", ClientLinkRequest());
    const std::string answer = "\\ac\\1\\nick\\fuzz\\final\\";
    Put("link_admission", "answer.bin", tBytes(answer.begin(), answer.end()));
}

// Bodies into one link (see targets/won_link_messages.cpp): the link's kind, then each
// body as a u16 length and its bytes.
void WonLinkMessages()
{
    const auto add = [](tBytes& bytes, const tBytes& body) {
        bytes.push_back(static_cast<uint8_t>(body.size()));
        bytes.push_back(static_cast<uint8_t>(body.size() >> 8));
        bytes.insert(bytes.end(), body.begin(), body.end());
    };
    // A packet to switch 0, object 1, message 5, of 3 bytes, as a piece.
    const tBytes packet{0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 8, 7};
    const tBytes ping{3, 1, 5, 7, 0, 0, 0};
    tBytes accepted{0};
    add(accepted, packet);
    add(accepted, ping);
    add(accepted, ServerLinkRequest());
    add(accepted, ClientLinkRequest());
    add(accepted, packet);
    add(accepted, ClientLinkRequest());
    Put("won_link_messages", "accepted.bin", accepted);
    tBytes outgoing{1};
    tBytes challenge(33, 0x21);
    challenge[0] = 4;
    add(outgoing, ping);
    add(outgoing, challenge);
    add(outgoing, {2});
    add(outgoing, packet);
    add(outgoing, challenge);
    Put("won_link_messages", "outgoing.bin", outgoing);
    tBytes watchdog{2};
    add(watchdog, ping);
    add(watchdog, packet);
    add(watchdog, {3, 1, 5});
    Put("won_link_messages", "watchdog.bin", watchdog);
}

// Name records to the central (even first byte) and proxy (odd) directories (see
// targets/switch_directories.cpp): target and code, sender, body length, body.
void SwitchDirectories()
{
    using nSwitch::tAddress;
    tBytes bytes;
    const auto add = [&bytes](bool toProxy, uint8_t code, uint8_t sender, const tBytes& body) {
        bytes.push_back(static_cast<uint8_t>(code << 1 | (toProxy ? 1 : 0)));
        bytes.push_back(sender);
        bytes.push_back(static_cast<uint8_t>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
    };
    nDataStore::tOutput::SetDefaultFlags(0);
    const nSwitch::tUniqueName server("", " *~Server~* tTestRelay");
    const nSwitch::tUniqueName relay("", "relay");
    // A server link publishes a server name, a client tries to, a client asks for it.
    add(false, 0, 0, Framed(nSwitch::tPublishUniqueName(server, tAddress(1, 5)), 0));
    add(false, 0, 2, Framed(nSwitch::tPublishUniqueName(server, tAddress(3, 5)), 0));
    nSwitch::tFindUniqueName find(tRefPtr<tAddress>(new tAddress(3, 1)), 2);
    find.fName = server;
    add(false, 2, 2, Framed(find, 0));
    add(false, 1, 1, Framed(nSwitch::tUnPublishUniqueName(server, tAddress(1, 5), tAddress(2, 1)), 0));
    add(false, 6, 0, {});
    // The central link answers, replaces and closes a name at the proxy; a client tries.
    add(true, 3, 1, Framed(nSwitch::tFindUniqueName::tResponse(relay, tAddress(2, 4)), 0));
    add(true, 4, 2, Framed(nSwitch::tUniqueNameReplaced(relay, tAddress(3, 4)), 0));
    add(true, 5, 1, Framed(nSwitch::tUniqueNameClosed(relay), 0));
    Put("switch_directories", "records.bin", bytes);
}

void Cursors()
{
    using nCursorTest::tCurSpec;
    tCurSpec plain;
    Put("cursor_file", "plain.cur", nCursorTest::BuildCursor(plain));
    tCurSpec large;
    large.fWidth = large.fHeight = 32;
    large.fColoursUsed = 0;
    large.fPalette.resize(256, 0x808080);
    large.fMask.assign(32 * 32, 0);
    large.fMask[5] = 1;
    large.fPixels.assign(32 * 32, 200);
    Put("cursor_file", "large.cur", nCursorTest::BuildCursor(large));
    tCurSpec beyond;
    beyond.fColoursUsed = 2;
    beyond.fPalette.resize(2);
    Put("cursor_file", "beyond_palette.cur", nCursorTest::BuildCursor(beyond));
    const std::string list = "|starrow|a.cur\r\n||a.cur\r\nx|vorkesh|a.cur\n|empty|\n";
    Put("cursor_list", "sets.txt", tBytes(list.begin(), list.end()));
}

// Create-ship bodies of a sample row: a ship of the host's first ids, one asking for an
// id, and one whose row is cut short.
void CreateShipBodies(const tShipSpecs& spec)
{
    tNetMsg_kCreateShipFromSpec message;
    if (!WriteCreateShipSpec(message, spec))
        return;
    message.fPosition = {10.0f, 20.0f, 0.0f};
    message.fFacingPoint = {10.0f, 60.0f, 0.0f};
    message.fEntityID = 5;
    message.fTeam = 2;
    message.fScriptAssignment = 7;
    message.fFlags = 0x1000;
    const std::size_t nameLength = strnlen(spec.fClassName, sizeof message.fShipName - 1);
    std::memcpy(message.fShipName, spec.fClassName, nameLength);
    message.fSecondName = "Second";
    const auto body = [&message] {
        tBytes bytes(2048);
        const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
        bytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
        return bytes;
    };
    const std::string name = spec.fClassName;
    Put("create_ship", name + ".bin", body());
    message.fEntityID = -1;
    message.fPlayerFlag = 1;
    Put("create_ship", name + "_asks.bin", body());
    message.fEntityID = 6;
    message.fSpecification.fSize /= 2;
    Put("create_ship", name + "_cut.bin", body());
}

// The ship and fighter tables that specgen makes of a few blocks, their lines and
// records, and the blocks themselves.
void SpecTables()
{
    const std::string blocks =
        "ship CA\n    Race = Vehlani\n    Hull Type = CA\n    Class Type = HEAVY_CRUISER\n    BPV = 145\n"
        "    Shield 2 _ 6 = 31\n    Heavy Weapon 1 = Dis1 2 FA\n    Weapon 25 = Fus 1 Arc360\n"
        "    Move Cost = 1.5\n    Fighter Type 1 = F\n    Geometry = assets/models/ship/ship.mod\nend\n"
        "ship PF\n    Race = Draketh\n    Class Type = PF\nend\n";
    const std::string fighters =
        "fighter F\n    fRace = Vehlani\n    fMount 1 = 1 Dis1 FA 4\n    fBPV = 3\n"
        "    fGeometryFileName = f.mod\nend\nfighter VSH\n    fRace = Vehlani\n    fUIName = 0\n"
        "    fGeometryFileName = s.mod\nend\n";
    auto bytes = [](const std::string& text) { return tBytes(text.begin(), text.end()); };
    Put("specgen_input", "ships.txt", bytes(blocks));
    Put("specgen_input", "fighters.txt", bytes(fighters));
    const nSpecgen::tTables tables = nSpecgen::Generate({{"ships.txt", blocks}, {"fighters.txt", fighters}});
    Put("ship_table", "shiplist.txt", bytes(tables.fShipList));
    std::string shortRow = tables.fShipList.substr(0, tables.fShipList.find("\tEnd\t\n") + 6) + "Vehlani\tCA\n";
    Put("ship_table", "short_row.txt", bytes(shortRow));
    const std::string fighterLines = tables.fFighterList.substr(tables.fFighterList.find("\nVehlani") + 1);
    Put("fighter_line", "line.txt", bytes(fighterLines.substr(0, fighterLines.find('\n')) + "\x03"));
    Put("fighter_line", "tabs.txt", bytes("Vehlani\tT\t9\t\t1\tDis1\tFA\t4\r\x07"));
    for (std::size_t i = 0; i < tables.fShips.size(); ++i) {
        for (uint8_t form : {uint8_t{0}, uint8_t{1}}) {
            tShipSpecs spec = tables.fShips[i];
            tFieldStream stream(64 * 1024);
            spec.Stream(stream, tFieldStream::kWrite | (form != 0 ? tFieldStream::kText : 0u));
            const tBytes body(stream.GetBase(), stream.GetBase() + stream.GetWriteLength());
            const std::string name = std::string(tables.fShips[i].fClassName) + (form != 0 ? ".txt" : ".bin");
            Put("ship_spec_stream", name, Join(form, body));
            // The same rows, built into a full system set and into a ship.
            Put("ship_systems_build", name, Join(form, body));
            Put("entity_ship_from_spec", name, Join(form, body));
        }
        CreateShipBodies(tables.fShips[i]);
    }
}

// A ship's stream block in the binary form: a plain ship and one with a class, identity
// and motion values.
void ShipStreams()
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    const auto written = [](tEntityShip& ship) {
        tFieldStream stream(1u << 16);
        ship.Stream(stream, tFieldStream::kWrite);
        return tBytes(stream.GetBase(), stream.GetBase() + stream.GetWriteLength());
    };
    tEntityShip plain(manager);
    Put("entity_ship_stream", "plain.bin", written(plain));
    tEntityShip ship(manager);
    ship.SetClassName("CA-V");
    tEntityShipTestAccess::Race(ship) = 3;
    tEntityShipTestAccess::HullType(ship) = 4;
    tEntityShipTestAccess::ClassType(ship) = 5;
    tEntityShipTestAccess::CurrentThrust(ship) = 12.5f;
    tEntityShipTestAccess::CorrectionThrustersWork(ship) = {1, 2, 3};
    ship.AddTractored(7);
    Put("entity_ship_stream", "cruiser.bin", written(ship));
}

// The snapshot target: the cruiser's three bodies as captured (its officers named), a
// hold of two items, and the same bodies with a damage body cut short.
tBytes BodyOf(const nDataStore::tStreamable& record)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        record.WriteBody(output);
    }
    return Of(buffer);
}

void ShipSnapshots()
{
    AnchorFactoryWeaponMaker();
    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    std::unique_ptr<tEntityShip> ship(nFuzz::MakeSnapshotShip(manager));
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    mask.SetOfficerName(tOfficerList::kCaptain, "Kell");
    mask.SetOfficerName(tOfficerList::kHelm, "Tovar");
    const tBytes damage = BodyOf(mask.GetDamageState());
    const tBytes officers = BodyOf(mask.GetOfficerList());
    Put("ship_snapshot", "captured", nFuzz::JoinSnapshotInput(0, damage, BodyOf(mask.GetStoresState()), officers));
    tTransporterHoldItem item;
    item.fKind = 3;
    item.fCount = 2;
    mask.GetStoresState().fTransporterHold = {item, item};
    const tBytes stores = BodyOf(mask.GetStoresState());
    Put("ship_snapshot", "hold_rules_mode", nFuzz::JoinSnapshotInput(1, damage, stores, officers));
    Put("ship_snapshot", "damage_cut",
        nFuzz::JoinSnapshotInput(0, tBytes(damage.begin(), damage.end() - 1), stores, officers));
}

void EngineWaveFiles()
{
    tBytes wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
    PutU32(wave, 22050);
    PutU32(wave, 22050 * 4);
    const tBytes rest = {4, 0, 16, 0, 'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b', 'd', 'a', 't', 'a'};
    wave.insert(wave.end(), rest.begin(), rest.end());
    PutU32(wave, 3000);
    for (int i = 0; i < 3000; ++i)
        wave.push_back(uint8_t(i * 7));
    Put("engine_wave_file", "wave", wave);
    tBytes header = {12, 0, 16, 2};
    PutU32(header, 22050);
    PutU32(header, 2000);
    for (int i = 0; i < 1500; ++i)
        header.push_back(uint8_t(i));
    Put("engine_wave_file", "header", header);
}

void EngineSoundTables()
{
    // The first byte chooses set 0 and every variant.
    const std::string table =
        "8\r\nclass\tengines\t3\t2\tlower only\t1.5\r\n"
        "class\tshots\t5\t2\tsame\r\n"
        "wave\t\ta.wav\t\td\t\t\t\tshot\tn\t\t1\t0\t10\t-1\tn\t100\tengines shots\t22050\t22050\t80\t100\t0\t0\r\n"
        "pcm22k16m\t\tb.wav\t\tx\t\t10\t13\t\ty\t12\t2\t2;5\t12\t3,7\t\t\t\t11025\t44100\t\t\t1\t2\r\n"
        "WAVE\t\tb.wav\t\td\t\t\t\t\tn\t12\t1\t\t13\t\t\t\t\"shots\"\t\t\t\t\t\t0\r\n"
        "wave\t\txmissing.wav\t\td\t\t\t\t\tn\t\t1\t0\t\t-1\t\t\t\t\t\t\t\t\t0\r\n";
    Put("engine_sound_table", "table", tBytes(table.begin(), table.end()));
    const std::string merged = "8\r\nclass\tx\t1\t2\tnever\nwave\t\ta.wav\t\td\t\t\t\t\tn\t\t1\t0\t4\n";
    Put("engine_sound_table", "lf", tBytes(merged.begin(), merged.end()));
}

// Map displays: width, height, area, centre, objects (kind, icon type, column, row,
// visible), then steps (0 show, 1 draw, 2 tick, 3 label, 4 animate, 5 new map).
void MapDisplays()
{
    const auto u16 = [](tBytes& bytes, int32_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    };
    const auto head = [&](int32_t width, int32_t height, std::initializer_list<int32_t> area) {
        tBytes bytes;
        u16(bytes, width);
        u16(bytes, height);
        for (int32_t value : area)
            u16(bytes, value);
        return bytes;
    };
    tBytes every = head(40, 40, {0, 0, 96, 64, 48, 32});
    every.push_back(22);
    for (int32_t type = 0; type < 22; ++type) {
        every.insert(every.end(), {uint8_t(type % 21), uint8_t(type)});
        u16(every, 2 * type % 40);
        u16(every, type % 40);
        every.push_back(1);
    }
    every.insert(every.end(), {0, 2, 1, 4, 0, 1, 4, 1, 3, 60, 0, 32, 0, 2, 0, 2, 4, 1});
    Put("map_display", "every_icon", every);
    tBytes large = head(65535, 65535, {10, 5, 90, 60, 50, 30});
    large.insert(large.end(), {1, 7, 7, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 2, 1, 0, 1, 4, 1, 3, 50, 0, 30, 0});
    Put("map_display", "largest", large);
    tBytes empty = head(0, 0, {-20, -20, 200, 200, 300, 300});
    empty.insert(empty.end(), {0, 0, 2, 4, 1, 0, 1, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    Put("map_display", "empty", empty);
}

// Tutorial lists: a count, then per entry name, description (each a length byte and its
// text), race mask, sort key and score (32 bits each); then steps (0 select a row, 1
// start, 2 a fresh list).
void TutorialLists()
{
    const auto text = [](tBytes& bytes, const std::string& value) {
        bytes.push_back(static_cast<uint8_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    };
    const auto entry = [&](tBytes& bytes, const char* name, const char* description, uint32_t mask, uint32_t key,
                           uint32_t score) {
        text(bytes, name);
        text(bytes, description);
        PutU32(bytes, mask);
        PutU32(bytes, key);
        PutU32(bytes, score);
    };
    tBytes three{3};
    entry(three, "Fleet Drill", "a<b<c", 0x1, 5, 17);
    entry(three, "Helm Basics", "Helm<Turn", 0x6, 1, 0);
    entry(three, "Far Patrol", "no mark", 0x800, 3, 0);
    three.insert(three.end(), {0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 9, 0, 0, 0});
    Put("tutorial_list", "three", three);
    tBytes same{2};
    entry(same, "A", "<", 0, 7, 0xFFFFFFFFu);
    entry(same, "B", "", 0xFFFFFFFFu, 7, 0x80000000u);
    same.insert(same.end(), {1, 2, 0});
    Put("tutorial_list", "equal_keys", same);
    Put("tutorial_list", "empty", tBytes{0, 1, 0, 5, 0, 0, 0});
}

// A campaign battle's briefing and debriefing: a head byte (bits 0-1 the game type, 4
// host, 8 the debriefing, 16 no script, 32 auto-run, 64 automatic films), the mission's
// type, area (32 bits), speed (32 bits), victory level, expected and missing players,
// the local id and the clock (32 bits); then records (0 an event of the table's pick, 1
// a session event, 2 a clock step of 16 ms units, 3 a player in the session, 4 a frame).
void CampaignBriefingEvents()
{
    const auto head = [](uint8_t flags, uint8_t humans) {
        tBytes bytes = {flags, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, humans, 0, 1};
        const uint32_t clock = 50000;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(clock >> shift));
        return bytes;
    };
    tBytes single = head(0, 1);
    single.insert(single.end(), {4, 4, 0, 9, 4, 0, 0, 4, 0, 12, 4, 0, 0, 4, 0, 13, 4});
    Put("campaign_briefing_events", "single_player", single);
    tBytes host = head(5, 2);
    host.insert(host.end(), {3, 1, 1, 3, 2, 1, 4, 4, 1, 0, 1, 4, 1, 0, 2, 4, 2, 0xBC, 0x02, 4, 4});
    Put("campaign_briefing_events", "online_host", host);
    tBytes client = head(1, 2);
    client.insert(client.end(), {4, 4, 2, 0x88, 0x13, 4, 2, 0x88, 0x13, 4, 2, 0xFF, 0xFF, 4, 4});
    Put("campaign_briefing_events", "online_client", client);
    tBytes debriefing = head(8, 1);
    debriefing.insert(debriefing.end(), {4, 0, 11, 4, 0, 2, 4});
    Put("campaign_briefing_events", "debriefing", debriefing);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    gOut = argv[1];
    Zips();
    SoundFiles();
    SoundMemoryBlocks();
    SoundPartCalls();
    SoundStream();
    EngineWaveFiles();
    EngineSoundTables();
    StringTables();
    Streams();
    FieldStreams();
    UIStreams();
    BufFiles();
    UISprites();
    CastFiles();
    UIScripts();
    Databases();
    CampaignFolders();
    CampaignRecords();
    CampaignValueSets();
    RequestRecords();
    ShipRecords();
    ShipSystemChanges();
    ShieldStreams();
    ShipInternals();
    LumenarStreams();
    RackStreams();
    TransportStreams();
    StatsShares();
    GfFiles();
    NulSeparated();
    Images();
    MapImages();
    MissionMaps();
    CreateBodies();
    SelectMap();
    NetMessages();
    NetReceive();
    SessionDispatch();
    SessionMessages();
    LobbyMessages();
    ChatCommand();
    ShipMessages();
    TractorTransportMessages();
    Models();
    SwitchDispatch();
    SwitchControl();
    LinkAdmission();
    DirectoryReplies();
    WonLinkMessages();
    SwitchDirectories();
    Cursors();
    SpecTables();
    ShipStreams();
    ShipSnapshots();
    MapDisplays();
    TutorialLists();
    CampaignBriefingEvents();
    return 0;
}
