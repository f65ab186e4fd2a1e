#include "missions/MissionCatalogue.h"

#include "common/DataStore/FieldStream.h"
#include "platform/FileAccess.h"
#include "platform/LittleEndian.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Modules as files of the folder: "accept <title> <type> <race mask> <key>" loads and
// describes itself, anything else fails to load. Records what it was asked.
class tFileModules : public tCatalogueModules {
public:
    explicit tFileModules(std::string folder) : fFolder(std::move(folder)) {}

    int32_t LoadScript(const std::string& fileName) override
    {
        // Recorded before any check, so refused modules count as requests too.
        fLoads.push_back(fileName);
        // Cleared first, so a failed load leaves no module loaded, even if one was before.
        fLoaded = false;
        std::vector<uint8_t> bytes;
        if (!nPlatform::ReadFileBytes(fFolder + "/" + fileName, bytes))
            return 1;
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::string word;
        in >> word;
        if (word != "accept")
            return 1;
        // Starts from a fresh description so that nothing of the previous module remains. "accept
        // Gamma 2 4 9" gives the title Gamma, type 2, race mask 4 and key 9 in word 4, the word
        // SelectForRace compares.
        fDescription = tMissionDescription();
        in >> fDescription.fTitle >> fDescription.fMissionType >> fDescription.fRaceMask >> fDescription.fEightWords[4];
        fDescription.fFileName = fileName;
        fLoaded = true;
        return 0;
    }
    bool GetScriptDescription(tMissionDescription& description) override
    {
        // With nothing loaded the caller's description is left untouched.
        if (fLoaded)
            description = fDescription;
        return fLoaded;
    }
    void UnloadScript() override
    {
        ++fUnloads;
        fLoaded = false;
    }
    void SetVoiceMission(bool on) override { fVoice.push_back(on); }

    std::string fFolder;
    bool fLoaded = false;
    tMissionDescription fDescription;
    std::vector<std::string> fLoads;
    int32_t fUnloads = 0;
    std::vector<bool> fVoice;
};

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    nPlatform::ReadFileBytes(path, bytes);
    return bytes;
}

// A cache file: the length word, then the stream of a version, a count and entries.
std::string CacheBytes(float version, int32_t count, int32_t entries, uint32_t lengthWord = 0)
{
    // The count and the number of entries are separate so that a test can make them disagree, as a
    // count of 5 with 2 entries does. A length word of 0 means the true length; another value
    // replaces it.
    tFieldStream stream(1000);
    const uint32_t mode = tFieldStream::kWrite;
    StreamFieldFloat(version, stream, mode, "specversion");
    StreamFieldI32(count, stream, mode, "count");
    for (int32_t i = 0; i < entries; ++i) {
        uint32_t high = 1, low = 2;
        int16_t checksum = 3;
        StreamFieldU32(high, stream, mode, "fDate_hi");
        StreamFieldU32(low, stream, mode, "fDate_lo");
        StreamFieldI16(checksum, stream, mode, "fFileChecksum");
    }
    uint8_t length[4];
    nPlatform::PutLittleEndian<uint32_t>(length, lengthWord != 0 ? lengthWord : stream.GetWriteLength());
    return std::string(reinterpret_cast<const char*>(length), 4) +
           std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// The names in catalogue order, which follows the folder listing; a test that compares several
// names sorts them first.
std::vector<std::string> Names(const tMissionCatalogue& catalogue)
{
    std::vector<std::string> names;
    for (const auto& e : catalogue.Entries())
        names.push_back(e->fFileName);
    return names;
}

// The members are built in the order they are declared: the folder must exist before the modules
// and the catalogue take its path, and the catalogue keeps a reference to the modules.
class MissionCatalogueTest : public ::testing::Test {
protected:
    void WriteThree()
    {
        // Mask 5 has bits 0 and 2 set, so Alpha suits races 0 and 2; mask 2 is race 1 and mask 4
        // is race 2. The upper-case name checks that the extension is matched without regard to
        // case.
        fFolder.Write("a.scr", "accept Alpha 0 5 7");
        fFolder.Write("B.SCR", "accept Beta 1 2 7");
        fFolder.Write("c.scr", "accept Gamma 2 4 9");
    }
    nPlatform::tTestFolder fFolder;
    tFileModules fModules{fFolder.Path()};
    tMissionCatalogue fCatalogue{fModules, fFolder.Path()};
};

TEST(MissionCatalogueChecksum, NamesGiveTheirTableValues)
{
    // Pairs that differ just in case must agree. The last name has a byte above 0x7F, which is
    // neither folded nor treated as unsigned.
    const std::vector<std::pair<std::string, uint16_t>> cases = {{"", 0x39},
                                                                 {"A", 0x4139},
                                                                 {"a", 0x4139},
                                                                 {"a.scr", 0x03d7},
                                                                 {"A.SCR", 0x03d7},
                                                                 {"Vhl_1Errand.scr", 0x669b},
                                                                 {"vhl_1errand.SCR", 0x669b},
                                                                 {"\xe9x", 0x2c34}};
    for (const auto& [name, checksum] : cases)
        EXPECT_EQ(tMissionCatalogue::NameChecksum(name), checksum) << name;
}

TEST(MissionCatalogueChecksum, AScenarioIdIsTheScriptNamesChecksum)
{
    // The extension is part of the id, so "Intercept" and "Intercept.scr" differ. The last case
    // shows the sign extension: 0xE9 enters as 0xFFE9, and the closing round turns that into
    // 0xF7C9; an unsigned byte would give 0xE939.
    const std::vector<std::pair<std::string, uint16_t>> cases = {{"", 0x0039},
                                                                 {"a", 0x4139},
                                                                 {"A", 0x4139},
                                                                 {"Intercept", 0xB473},
                                                                 {"Intercept.scr", 0xE76E},
                                                                 {"intercept.scr", 0xE76E},
                                                                 {"\xe9", 0xF7C9}};
    for (const auto& [name, id] : cases)
        EXPECT_EQ(MissionNameHash(name), id) << name;
}

TEST_F(MissionCatalogueTest, AnEmptyFolderGivesAnEmptyCatalogueRebuiltEachTime)
{
    fCatalogue.RefreshCatalogue();
    EXPECT_EQ(fCatalogue.Count(), 0);
    EXPECT_EQ(FileBytes(fCatalogue.CachePath()), FileBytes(fCatalogue.CachePath()));
    fFolder.Write("a.scr", "accept Alpha 0 1 0");
    // The first refresh left no entries, so this one scans the folder again and finds the new
    // file.
    fCatalogue.RefreshCatalogue();
    EXPECT_EQ(Names(fCatalogue), (std::vector<std::string>{"a.scr"}));
    EXPECT_EQ(fCatalogue.Entries()[0]->fFileChecksum, 0x03d7);
    EXPECT_EQ(fCatalogue.Entries()[0]->fTitle, "Alpha");
}

TEST_F(MissionCatalogueTest, BuildTakesEveryModuleThatLoadsAndWritesTheCache)
{
    WriteThree();
    // One module that refuses to load, then three things that must not be tried at all: another
    // extension, a name that is nothing but the extension, and a folder with a module's name.
    fFolder.Write("refused.scr", "refuse");
    fFolder.Write("notes.txt", "accept Notes 0 0 0");
    fFolder.Write(".scr", "accept Short 0 0 0");
    nPlatform::MakeFolder(fFolder / "folder.scr");
    fCatalogue.RefreshCatalogue();
    std::vector<std::string> names = Names(fCatalogue);
    // Sorted because the test should not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.SCR", "a.scr", "c.scr"}));
    // Three accepted modules and the refused one make four; the text file, the bare extension and
    // the folder were never requested.
    EXPECT_EQ(fModules.fLoads.size(), 4u) << "each module loads once";
    EXPECT_FALSE(fModules.fLoaded) << "every load is undone";
    // The cache: the length, then the version, the count and each entry's stamp and checksum.
    const std::vector<uint8_t> bytes = FileBytes(fCatalogue.CachePath());
    ASSERT_GE(bytes.size(), 4u);
    const uint32_t length = nPlatform::GetLittleEndian<uint32_t>(bytes.data());
    // Nothing may follow the stated length.
    ASSERT_EQ(bytes.size(), 4u + length);
    tFieldStream stream(length + 1);
    stream.WriteBytes(bytes.data() + 4, length);
    float version = 0;
    int32_t count = 0;
    StreamFieldFloat(version, stream, 0, "specversion");
    StreamFieldI32(count, stream, 0, "count");
    EXPECT_EQ(version, 22.0f);
    ASSERT_EQ(count, 3);
    for (const auto& e : fCatalogue.Entries()) {
        uint32_t high = 0, low = 0;
        int16_t checksum = 0;
        StreamFieldU32(high, stream, 0, "fDate_hi");
        StreamFieldU32(low, stream, 0, "fDate_lo");
        StreamFieldI16(checksum, stream, 0, "fFileChecksum");
        // The two halves must join to the entry's full 64-bit date, which shows that they were
        // written high half first.
        EXPECT_EQ((uint64_t(high) << 32) | low, e->fDate);
        EXPECT_NE(e->fDate, 0u);
        EXPECT_EQ(uint16_t(checksum), tMissionCatalogue::NameChecksum(e->fFileName));
    }
    // The reader has used up the whole stream, so there is nothing behind the last entry.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    // Built: a refresh only resets the schedule.
    fCatalogue.ScheduleMission("a.scr");
    fCatalogue.RefreshCatalogue();
    // Still four: the refresh of a filled catalogue loaded no module.
    EXPECT_EQ(fModules.fLoads.size(), 4u);
    EXPECT_TRUE(fCatalogue.Schedule().empty());
}

TEST_F(MissionCatalogueTest, TheCacheKeepsItsReadOnlyState)
{
    fFolder.Write("a.scr", "accept Alpha 0 1 0");
    // Three bytes are too short for a length word, so the cache is refused and Build has to write
    // a new one over the read-only file.
    fFolder.Write("scripts.lst", "old");
    const std::string cache = fCatalogue.CachePath();
    uint32_t mode = 0;
    ASSERT_TRUE(nPlatform::GetMode(cache, mode));
    const uint32_t readOnly = nPlatform::ModeWithReadOnly(mode, true);
    ASSERT_TRUE(nPlatform::SetMode(cache, readOnly));
    fCatalogue.Build();
    const std::vector<uint8_t> bytes = FileBytes(cache);
    ASSERT_GT(bytes.size(), 4u);
    // The length word now fits the file, so the write did get through the read-only flag.
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(bytes.data()), bytes.size() - 4) << "rewritten";
    uint32_t after = 0;
    ASSERT_TRUE(nPlatform::GetMode(cache, after));
    // The whole mode is compared, not just the flag, so the other bits must come back as well.
    EXPECT_EQ(after, readOnly);
}

TEST_F(MissionCatalogueTest, ACacheThatCannotBeTakenIsRewritten)
{
    // The folder holds no modules in this test, so a rewritten cache is exactly this: the version
    // and a count of zero.
    const std::string canonical = CacheBytes(22.0f, 0, 0);
    struct tCase {
        const char* fName;
        std::string fBytes;
        bool fRewritten;
    };
    // The length 300000 is above the limit of 200000, the length 40 is more than the file holds,
    // and a count of 5 runs out of data after 2 entries. Two complete entries are read, but no
    // file backs them, so they are dropped and the cache is written again.
    const std::vector<tCase> cases = {
        // A good cache of no entries, one byte longer than its length: kept as it is.
        {"good", canonical + "x", false},
        {"entries of missing files", CacheBytes(22.0f, 2, 2), true},
        {"length 300000", CacheBytes(22.0f, 0, 0, 300000), true},
        {"version 21.0", CacheBytes(21.0f, 0, 0), true},
        {"shorter than its length", CacheBytes(22.0f, 0, 0, 40), true},
        {"count past the entries", CacheBytes(22.0f, 5, 2), true},
        {"garbage", "\x03\x00\x00\x00\xff\xff", true},
        {"no length", "\x01", true},
    };
    for (const tCase& c : cases) {
        fFolder.Write("scripts.lst", c.fBytes);
        fCatalogue.Build();
        EXPECT_EQ(fCatalogue.Count(), 0) << c.fName;
        const std::vector<uint8_t> bytes = FileBytes(fCatalogue.CachePath());
        // The accepted cache keeps its extra byte, which a rewrite would have removed; that is how
        // the test sees that it was left alone.
        const std::string expected = c.fRewritten ? canonical : c.fBytes;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << c.fName;
    }
}

TEST_F(MissionCatalogueTest, SelectionLoadsTheModuleAndTakesItsDescription)
{
    WriteThree();
    fCatalogue.RefreshCatalogue();
    // Before a selection the type is 8, the value of kNoMission.
    EXPECT_EQ(fCatalogue.GetMissionType(), 8);
    // Whichever file is listed third will do, since its content is replaced on the next line.
    tMissionCatalogueEntry* gamma = fCatalogue.Entries()[2].get();
    fFolder.Write(gamma->fFileName, "accept Changed 2 4 9");
    // Forgets the loads of the build, so that the check below sees just the one made by the
    // selection.
    fModules.fLoads.clear();
    fCatalogue.SelectMission(gamma);
    EXPECT_EQ(fModules.fLoads, (std::vector<std::string>{gamma->fFileName}));
    EXPECT_EQ(fCatalogue.Instance(), gamma);
    EXPECT_EQ(gamma->fTitle, "Changed");
    EXPECT_EQ(fCatalogue.GetMissionType(), 2);
    // The module reports type 2, the one type that turns the voice flag on.
    EXPECT_EQ(fModules.fVoice.back(), true);
    // A module that no longer loads keeps the selection and the description.
    fFolder.Write(gamma->fFileName, "refuse");
    fCatalogue.SelectMission(gamma);
    EXPECT_EQ(fCatalogue.Instance(), gamma);
    EXPECT_EQ(gamma->fTitle, "Changed");
    fCatalogue.SelectMission(nullptr);
    EXPECT_EQ(fCatalogue.Instance(), nullptr);
}

TEST_F(MissionCatalogueTest, SelectNextWrapsAndStartsAtTheSecond)
{
    WriteThree();
    fCatalogue.RefreshCatalogue();
    const auto& e = fCatalogue.Entries();
    EXPECT_EQ(fCatalogue.SelectNext(), e[1].get()) << "no selection takes index 1";
    EXPECT_EQ(fCatalogue.SelectNext(), e[2].get());
    EXPECT_EQ(fCatalogue.SelectNext(), e[0].get()) << "wraps";
    // Its address is not in the catalogue, so IndexOf gives -1 and SelectNext returns it
    // unchanged.
    tMissionCatalogueEntry stranger;
    fCatalogue.SelectMission(&stranger);
    EXPECT_EQ(fCatalogue.SelectNext(), &stranger) << "an entry outside the catalogue stays";
}

TEST_F(MissionCatalogueTest, OneEntryIsItsOwnNext)
{
    fFolder.Write("a.scr", "accept Alpha 0 1 0");
    fCatalogue.RefreshCatalogue();
    // There is no index 1 to start from, so the first step takes index 0; the second wraps as (0 +
    // 1) % 1 = 0.
    EXPECT_EQ(fCatalogue.SelectNext(), fCatalogue.Entries()[0].get());
    EXPECT_EQ(fCatalogue.SelectNext(), fCatalogue.Entries()[0].get());
}

TEST_F(MissionCatalogueTest, SearchesFindByTypeRaceKeyTitleAndChecksum)
{
    WriteThree();
    fCatalogue.RefreshCatalogue();
    // Looks entries up by title because their positions depend on the folder listing.
    auto byTitle = [&](const char* title) {
        for (const auto& e : fCatalogue.Entries())
            if (e->fTitle == title)
                return e.get();
        return static_cast<tMissionCatalogueEntry*>(nullptr);
    };
    tMissionCatalogueEntry* alpha = byTitle("Alpha");  // type 0, races 0 and 2, key 7
    tMissionCatalogueEntry* beta = byTitle("Beta");    // type 1, race 1, key 7
    tMissionCatalogueEntry* gamma = byTitle("Gamma");  // type 2, race 2, key 9
    EXPECT_EQ(fCatalogue.SelectForRace(0, 2, 7), alpha);
    // 34 % 32 is 2, and Alpha's mask 5 has bit 2 set.
    EXPECT_EQ(fCatalogue.SelectForRace(0, 34, 7), alpha) << "the race's bit is taken modulo 32";
    // Alpha has the type and the key but lacks race 1; Beta has the race and the key but is of
    // type 1.
    EXPECT_EQ(fCatalogue.SelectForRace(0, 1, 7), nullptr);
    // Gamma has the type and the race, but its key is 9.
    EXPECT_EQ(fCatalogue.SelectForRace(2, 2, 7), nullptr);
    // Here the race comes first and the type second, the reverse of SelectForRace; both are 2 in
    // these calls.
    EXPECT_EQ(fCatalogue.SelectNextForRace(2, 2, nullptr), gamma);
    // No match lies behind Gamma and the search does not start over, so the result is null.
    EXPECT_EQ(fCatalogue.SelectNextForRace(2, 2, gamma), nullptr);
    tMissionCatalogueEntry stranger;
    // An unknown starting entry finds nothing, although Gamma would match from the front.
    EXPECT_EQ(fCatalogue.SelectNextForRace(2, 2, &stranger), nullptr);
    ASSERT_NE(fCatalogue.FindFileByTitle("Beta", 0), nullptr) << "type 0 takes type 1";
    EXPECT_EQ(*fCatalogue.FindFileByTitle("Beta", 0), beta->fFileName);
    EXPECT_EQ(fCatalogue.FindFileByTitle("Beta", 2), nullptr);
    // The widening goes one way: a search for type 1 does not take an entry of type 0.
    EXPECT_EQ(fCatalogue.FindFileByTitle("Alpha", 1), nullptr);
    ASSERT_NE(fCatalogue.FindFileByTitle("Gamma"), nullptr);
    // Titles are compared with their case, unlike file names.
    EXPECT_EQ(fCatalogue.FindFileByTitle("gamma"), nullptr);
    fModules.fLoads.clear();
    // The checksum of the lower-case name finds "B.SCR", as letters are folded before they are
    // mixed in.
    const std::string* name = fCatalogue.SelectByChecksum(tMissionCatalogue::NameChecksum("b.scr"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "B.SCR");
    EXPECT_EQ(fCatalogue.Instance(), beta);
    EXPECT_TRUE(fModules.fLoads.empty()) << "no load";
    EXPECT_EQ(fCatalogue.SelectByChecksum(1), nullptr);
    // A checksum that matches nothing also clears the selection of Beta made above.
    EXPECT_EQ(fCatalogue.Instance(), nullptr);
}

TEST_F(MissionCatalogueTest, TheScheduleIsAStackWithNullSlotsForUnknownNames)
{
    fFolder.Write("Vhl_1Errand.scr", "accept Errand 2 1 0");
    fFolder.Write("b.scr", "accept Beta 2 1 0");
    fCatalogue.RefreshCatalogue();
    // 10 and -1 lie just outside the races 0 to 9, so not even a null slot is added.
    fCatalogue.SelectMedalTemplate(10);
    fCatalogue.SelectMedalTemplate(-1);
    EXPECT_TRUE(fCatalogue.Schedule().empty());
    // A race inside the range whose mission is not found still takes a slot.
    fCatalogue.SelectMedalTemplate(8);
    ASSERT_EQ(fCatalogue.Schedule().size(), 1u);
    EXPECT_EQ(fCatalogue.Schedule()[0], nullptr);
    // Race 6 has the same first mission as race 0. It lands above the null slot, and the next
    // mission above it.
    fCatalogue.SelectMedalTemplate(6);
    fCatalogue.ScheduleMission("B.scr");
    ASSERT_EQ(fCatalogue.Schedule().size(), 3u);
    EXPECT_EQ(fCatalogue.Schedule()[1]->fFileName, "Vhl_1Errand.scr");
    // Taken in reverse order of adding: the last mission, then the race's, then the null slot.
    EXPECT_EQ(fCatalogue.TakeScheduledMission()->fFileName, "b.scr");
    EXPECT_EQ(fCatalogue.TakeScheduledMission()->fFileName, "Vhl_1Errand.scr");
    EXPECT_EQ(fCatalogue.TakeScheduledMission(), nullptr) << "the null slot clears the selection";
    EXPECT_EQ(fCatalogue.Instance(), nullptr);
    // Selects an entry first, so that the next check shows a selection being cleared and not one
    // that was null already.
    fCatalogue.SelectMission(fCatalogue.Entries()[0].get());
    EXPECT_EQ(fCatalogue.TakeScheduledMission(), nullptr) << "an empty schedule selects nothing";
    fCatalogue.AddPendingMission("b.SCR");
    fCatalogue.AddPendingMission("missing.scr");
    ASSERT_EQ(fCatalogue.Pending().size(), 2u);
    EXPECT_EQ(fCatalogue.Pending()[1], nullptr);
    fCatalogue.Entries()[0]->fLastUsed = 4;
    fCatalogue.ResetSchedule();
    EXPECT_TRUE(fCatalogue.Pending().empty());
    EXPECT_EQ(fCatalogue.Entries()[0]->fLastUsed, 0);
}

TEST_F(MissionCatalogueTest, TheScheduleStreamsBackAndKeepsNullSlotsForMissingMissions)
{
    // Runs once in binary and once in text mode, since text fields end in a zero byte in one and
    // in a newline in the other.
    for (uint32_t textMode : {0u, tFieldStream::kText}) {
        fFolder.Write("a.scr", "accept Alpha 2 1 0");
        fFolder.Write("b.scr", "accept Beta 2 1 0");
        tMissionCatalogue source(fModules, fFolder.Path());
        source.Build();
        // Different values for the two files show whether each one gets back to its own entry.
        for (const auto& e : source.Entries())
            e->fLastUsed = e->fFileName == "a.scr" ? 11 : 22;
        source.ScheduleMission("b.scr");
        // No such file exists, so the source already has a null slot in the middle.
        source.ScheduleMission("gone.scr");
        source.ScheduleMission("a.scr");
        tFieldStream stream(4000);
        ASSERT_TRUE(source.StreamSchedule(stream, tFieldStream::kWrite | textMode));

        // The reader's folder lacks b.scr.
        nPlatform::tTestFolder other;
        // The capital letter checks that the names in the record find their entries without regard
        // to case.
        other.Write("A.scr", "accept Alpha 2 1 0");
        tFileModules otherModules(other.Path());
        tMissionCatalogue reader(otherModules, other.Path());
        reader.Build();
        // This mission must be gone after the read; otherwise the schedule would hold four.
        reader.ScheduleMission("A.scr");
        ASSERT_TRUE(reader.StreamSchedule(stream, textMode)) << textMode;
        // The 22 that was stored for b.scr has no entry here and is dropped.
        EXPECT_EQ(reader.Entries()[0]->fLastUsed, 11);
        ASSERT_EQ(reader.Schedule().size(), 3u) << "the read resets first";
        // Slot 0 is null because the reader lacks b.scr, slot 1 because it was null when written.
        // Both keep their places, so a.scr stays on top.
        EXPECT_EQ(reader.Schedule()[0], nullptr);
        EXPECT_EQ(reader.Schedule()[1], nullptr);
        EXPECT_EQ(reader.Schedule()[2], reader.Entries()[0].get());
    }
}

TEST_F(MissionCatalogueTest, AShortScheduleRecordFails)
{
    fFolder.Write("a.scr", "accept Alpha 2 1 0");
    fCatalogue.Build();
    fCatalogue.ScheduleMission("a.scr");
    tFieldStream full(4000);
    ASSERT_TRUE(fCatalogue.StreamSchedule(full, tFieldStream::kWrite));
    const uint32_t length = full.GetWriteLength();
    // Tries every shorter length from 0 to one byte below the full record. That longest cut loses
    // just the terminator of the last name, which is noticed because ReadText looks for it.
    for (uint32_t cut = 0; cut < length; ++cut) {
        // A fresh stream for each cut, since a read moves the position. The failed reads also
        // reset the catalogue's schedule, which does no harm as the full record was written before
        // the loop.
        tFieldStream stream(4000);
        stream.WriteBytes(full.GetBase(), cut);
        EXPECT_FALSE(fCatalogue.StreamSchedule(stream, 0)) << cut;
    }
}

}  // namespace
