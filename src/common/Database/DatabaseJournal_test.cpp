/*
 * Checks the journal from the bytes of one frame up to recovery of a database after its process
 * was killed. Some tests build frames by hand, spoil them and give them to Scan or leave them as
 * the journal file for a storage to replay. Others drive a storage and look at the journal it
 * writes. Storages opened on the fixture's folder share the same files, so a test closes or
 * abandons one before it opens the next with a journal.
 */
#include "common/Database/DatabaseJournal.h"

#include "common/Database/AtomicFile.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/Crc32.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ResourceLimitTestSupport.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nDatabaseJournalTest {

namespace {

using nDatabase::tDatabaseJournal;
using nDatabase::tFileBytes;
using nDatabase::tID;
using nDatabase::tStreamDatabaseStorage;

// The body of a test record as the database file stores it.
tFileBytes BodyOf(uint32_t id, const std::string& name, uint32_t value)
{
    tTestRecord record(name, value);
    // Set before streaming, because the id is among the bytes a record writes.
    record.SetID(tID(id));
    nDataStore::tBuffer body;
    nDataStore::tOutput output(&body);
    output.SetFlags(3, true);
    output.WriteString(tTestRecord::StaticClassKey().KeyText());
    nDataStore::WriteStreamable(output, record);
    return tFileBytes(body.Data(), body.Data() + body.Size());
}

tFileBytes Put(uint32_t id, const std::string& name, uint32_t value)
{
    const tFileBytes body = BodyOf(id, name, value);
    return tDatabaseJournal::MakeFrame(tDatabaseJournal::kPut, id, body.data(), body.size());
}

tFileBytes Delete(uint32_t id)
{
    return tDatabaseJournal::MakeFrame(tDatabaseJournal::kDelete, id, nullptr, 0);
}

tFileBytes Joined(const std::vector<tFileBytes>& frames)
{
    tFileBytes all;
    for (const tFileBytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

// The storage picks the id, so callers read it from the returned record. They also keep the
// pointer to change the record in place, and do not delete it.
tTestRecord* Add(tStreamDatabaseStorage& storage, const std::string& name, uint32_t value)
{
    auto* record = new tTestRecord(name, value);
    tID id;
    storage.AddNew(id, record);
    return record;
}

class DatabaseJournalTest : public ::testing::Test {
protected:
    // Keeps a switch set by one test from reaching the next.
    void TearDown() override { nCommon::ResetProcessSwitches(); }

    std::string Folder() const { return fFolder.Path() + "/"; }
    std::string JournalPath() const { return fFolder / tDatabaseJournal::kDefaultFileName; }
    // Passing false reads the database file alone, which shows what a whole save holds without
    // help from a replay.
    std::unique_ptr<tStreamDatabaseStorage> Open(bool journal = true) const
    {
        return std::make_unique<tStreamDatabaseStorage>(Folder(), tStreamDatabaseStorage::kDefaultFileName, true,
                                                        journal);
    }
    // Records 1 "alpha" 1 and 2 "bravo" 2 saved whole, no journal.
    void SaveTwo() const
    {
        auto storage = Open(false);
        Add(*storage, "alpha", 1);
        Add(*storage, "bravo", 2);
        storage->Save();
    }
    tFileBytes JournalBytes() const
    {
        tFileBytes bytes;
        // The result is not looked at, so empty bytes alone do not show that the file exists;
        // where that matters the test asks NameExists too.
        nDatabase::ReadWholeFile(JournalPath(), bytes);
        return bytes;
    }
    // "name=value" of every record, in id order.
    static std::vector<std::string> Contents(const tStreamDatabaseStorage& storage)
    {
        std::vector<std::string> contents;
        for (const auto& [id, entry] : storage.GetIndex()) {
            const auto* record = static_cast<const tTestRecord*>(entry.fObject);
            // The id leads each entry, as in "1:alpha=10", so a record that comes back under the
            // wrong id fails the comparison as well.
            contents.push_back(std::to_string(id.Get()) + ":" + record->fName + "=" + std::to_string(record->fValue));
        }
        return contents;
    }
    static size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        // Moves on by one character, so overlapping matches would each be counted.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    nPlatform::tTestFolder fFolder;
};

// Spells the bytes out by hand, so that a layout change made to both MakeFrame and Scan still
// fails here. The payload has 1 byte of kind, 4 of id and 3 of body, which gives the length word
// 8, and the id 0x01020304 is stored as 4, 3, 2, 1.
TEST_F(DatabaseJournalTest, AFrameIsLengthCrcKindIdAndTheBodyLittleEndian)
{
    const tFileBytes frame =
        tDatabaseJournal::MakeFrame(tDatabaseJournal::kPut, 0x01020304u, reinterpret_cast<const uint8_t*>("xyz"), 3);
    const tFileBytes payload = {1, 0x04, 0x03, 0x02, 0x01, 'x', 'y', 'z'};
    const uint32_t crc = nPlatform::Crc32Of(payload.data(), payload.size());
    tFileBytes expected = {8, 0, 0, 0, uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(frame, expected);
    const tFileBytes deleted = Delete(7);
    // Eight header bytes and five of payload: the kind sits at offset 8 and the low byte of the id
    // at 9.
    ASSERT_EQ(deleted.size(), 13u);
    EXPECT_EQ(deleted[0], 5u);
    EXPECT_EQ(deleted[8], 2u);
    EXPECT_EQ(deleted[9], 7u);
}

// Scans of three frames with one spoilt: the whole frames before it are taken.
struct tScanCase {
    const char* fName;
    // The start is the offset of the second frame's header, and the size includes that header.
    void (*fSpoil)(tFileBytes& bytes, size_t secondStart, size_t secondSize);
    size_t fFrames;
};

// Each entry aims at one way for Scan to stop. The third frame is a 13-byte delete, so the two
// cuts leave 7 and 5 bytes of it, both less than a header. Setting the top length byte to 0x7F
// claims about 2 GiB, and a low byte of 4 falls one short of the smallest payload.
const tScanCase kScanCases[] = {
    {"Whole", [](tFileBytes&, size_t, size_t) {}, 3},
    {"CutInTheMiddleOfTheThird", [](tFileBytes& b, size_t, size_t) { b.resize(b.size() - 6); }, 2},
    {"CutInTheThirdsHeader", [](tFileBytes& b, size_t s, size_t n) { b.resize(s + n + 5); }, 2},
    {"BadCrcInTheSecond", [](tFileBytes& b, size_t s, size_t) { b[s + 4] ^= 0x40; }, 1},
    {"ABodyByteOfTheSecondChanged", [](tFileBytes& b, size_t s, size_t n) { b[s + n - 1] ^= 1; }, 1},
    {"TheSecondsLengthPastTheEnd", [](tFileBytes& b, size_t s, size_t) { b[s + 3] = 0x7F; }, 1},
    {"TheSecondsLengthBelowAPayload", [](tFileBytes& b, size_t s, size_t) { b[s] = 4; }, 1},
    {"AnUnknownKindWithItsCrc",
     [](tFileBytes& b, size_t s, size_t n) {
         // The CRC is made anew over the changed payload, the n - 8 bytes after the header, so
         // that the kind check is what ends the scan and not the CRC check.
         b[s + 8] = 3;
         const uint32_t crc = nPlatform::Crc32Of(b.data() + s + 8, n - 8);
         for (int i = 0; i < 4; ++i)
             b[s + 4 + i] = uint8_t(crc >> (8 * i));
     },
     1},
};

class JournalScanTest : public ::testing::TestWithParam<tScanCase> {};

TEST_P(JournalScanTest, TakesTheWholeFramesUpToTheFirstShortOrBadOne)
{
    // Sizes come from the unspoilt frames, because the spoilers may shorten the joined bytes.
    const tFileBytes first = Put(1, "alpha", 1), second = Put(2, "bravo", 2), third = Delete(1);
    tFileBytes bytes = Joined({first, second, third});
    GetParam().fSpoil(bytes, first.size(), second.size());
    const tDatabaseJournal::tScan scan = tDatabaseJournal::Scan(bytes.data(), bytes.size());
    ASSERT_EQ(scan.fFrames.size(), GetParam().fFrames);
    const size_t sizes[] = {first.size(), second.size(), third.size()};
    // Adds up the frames expected to survive. With 6 bytes cut from the end, that is the first two
    // frames, and the tail is the 7 bytes left of the third.
    size_t whole = 0;
    for (size_t i = 0; i < scan.fFrames.size(); ++i)
        whole += sizes[i];
    EXPECT_EQ(scan.fWholeBytes, whole);
    EXPECT_EQ(scan.fTailBytes, bytes.size() - whole);
    // No case spoils the first frame, so index 0 exists once the count above has matched.
    EXPECT_EQ(scan.fFrames[0].fKind, tDatabaseJournal::kPut);
    EXPECT_EQ(scan.fFrames[0].fID, 1u);
    const tFileBytes body = BodyOf(1, "alpha", 1);
    ASSERT_EQ(scan.fFrames[0].fBodySize, body.size());
    EXPECT_EQ(0, std::memcmp(scan.fFrames[0].fBody, body.data(), body.size()));
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JournalScanTest, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<tScanCase>& info) { return info.param.fName; });

// The child reports after each commit and is then killed, so the parent knows exactly which
// changes must survive. No destructor runs in the child, which leaves the journal as the only
// place that holds them.
TEST_F(DatabaseJournalTest, ThreeCommittedPutsOfAWriterKilledOutrightAreAllBack)
{
    SaveTwo();
    nPlatform::tChildProcess writer([&](nPlatform::tChildLink& parent) {
        // Never destroyed: the process is killed holding it.
        auto* storage = Open().release();
        auto* charlie = Add(*storage, "charlie", 3);
        storage->GetJournal()->Commit();
        // Sent after Commit has returned, so the third byte the parent receives means that all
        // three commits are done.
        parent.mSend(1);
        // A change made in place is unknown to the storage until MarkChanged is called, so the
        // order is change, mark, commit.
        static_cast<tTestRecord*>(storage->GetIndex().at(tID(1)).fObject)->fValue = 10;
        storage->MarkChanged(tID(1));
        storage->GetJournal()->Commit();
        parent.mSend(1);
        charlie->fName = "charles";
        storage->MarkChanged(charlie->GetID());
        storage->GetJournal()->Commit();
        parent.mSend(1);
        char byte = 0;
        // Waits here for the kill; returning would end the process in the ordinary way.
        parent.mReceive(byte);
        return 0;
    });
    ASSERT_TRUE(writer.mStarted());
    for (int answered = 0; answered < 3; ++answered) {
        char byte = 0;
        ASSERT_TRUE(writer.mLink().mReceive(byte));
    }
    ASSERT_TRUE(writer.mKill());
    // Proves that the child died from the signal and did not finish by itself.
    EXPECT_EQ(writer.mWait().fSignal, SIGKILL);

    auto storage = Open();
    // Record 3 was put twice, first as charlie and then as charles, and the later frame wins.
    EXPECT_EQ(Contents(*storage), (std::vector<std::string>{"1:alpha=10", "2:bravo=2", "3:charles=3"}));
    EXPECT_EQ(storage->GetLastID(), 3u);
    // Saved whole at the start: the journal is empty and the file holds the changes.
    EXPECT_TRUE(JournalBytes().empty());
    // Closed before the file is read on its own, so the next check sees only what was saved.
    storage.reset();
    EXPECT_EQ(Contents(*Open(false)), (std::vector<std::string>{"1:alpha=10", "2:bravo=2", "3:charles=3"}));
}

// The cut takes 9 bytes off the last of three frames, the put of alpha=10. Alpha therefore keeps
// the saved value 1, while the two frames before it are applied.
TEST_F(DatabaseJournalTest, AFrameCutInTheMiddleLeavesTheEarlierOnesAndOneWarning)
{
    SaveTwo();
    tFileBytes bytes = Joined({Put(3, "charlie", 3), Put(2, "bravo", 20), Put(1, "alpha", 10)});
    bytes.resize(bytes.size() - 9);
    // What is left of the cut frame, the number of bytes the warning has to name.
    const size_t tail = Put(1, "alpha", 10).size() - 9;
    nDatabase::WriteFileAtomically(JournalPath(), bytes);
    tTestLogFile log;
    auto storage = Open();
    EXPECT_EQ(Contents(*storage), (std::vector<std::string>{"1:alpha=1", "2:bravo=20", "3:charlie=3"}));
    const std::string messages = log.Messages();
    EXPECT_EQ(CountOf(messages, "Warning"), 1u) << messages;
    EXPECT_NE(messages.find(std::to_string(tail) + " bytes"), std::string::npos) << messages;
    EXPECT_TRUE(JournalBytes().empty());
}

// Replay stops at the bad frame and does not step over it: the third frame is whole, yet charlie
// must not appear.
TEST_F(DatabaseJournalTest, ABadCrcInTheSecondFrameLeavesTheFirstOnly)
{
    SaveTwo();
    const tFileBytes first = Put(1, "alpha", 10);
    tFileBytes bytes = Joined({first, Put(2, "bravo", 20), Put(3, "charlie", 3)});
    // Offset 4 within the second frame is the first byte of its CRC word, so length and payload
    // stay good.
    bytes[first.size() + 4] ^= 0xFF;
    nDatabase::WriteFileAtomically(JournalPath(), bytes);
    tTestLogFile log;
    EXPECT_EQ(Contents(*Open()), (std::vector<std::string>{"1:alpha=10", "2:bravo=2"}));
    EXPECT_EQ(CountOf(log.Messages(), "Warning"), 1u);
}

// The child abandons its storage with release, so the three frames reach the parent only through
// the journal: delete 1, put 3, delete 3.
TEST_F(DatabaseJournalTest, ADeleteJournaledIsReplayedAndANewRecordKeepsItsId)
{
    SaveTwo();
    const nPlatform::tChildEnd end = nPlatform::RunInChild([&] {
        auto* storage = Open().release();
        storage->Delete(tID(1));
        Add(*storage, "charlie", 3);
        storage->Delete(tID(3));
        return storage->GetJournal()->Commit() ? 0 : 1;
    });
    ASSERT_TRUE(end.mExitedWith(0));
    auto storage = Open();
    EXPECT_EQ(Contents(*storage), (std::vector<std::string>{"2:bravo=2"}));
    // Id 3 was handed out once: never again.
    EXPECT_EQ(storage->GetLastID(), 3u);
    // Replay has to raise the last id from the put of 3 although that record is deleted again, or
    // this one would get 3 instead of 4.
    EXPECT_EQ(Add(*storage, "delta", 4)->GetID().Get(), 4u);
}

// The database file is written by hand in one layout, while the journal frame comes from Put in
// the current one. Both hold record 1, so the result also shows that the journal's version is
// applied over the file's.
TEST_F(DatabaseJournalTest, OverAFileOfTheOlderLayoutTheJournalIsReadInItsOwn)
{
    // One record of the layout without record headers: key text, framed id, lock id,
    // name, value.
    tFileBytes body;
    const auto u32 = [&body](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(v >> (8 * i)));
    };
    const auto text = [&](const std::string& t) {
        u32(uint32_t(t.size()));
        body.insert(body.end(), t.begin(), t.end());
    };
    text(tTestRecord::StaticClassKey().KeyText());
    body.push_back(0);
    u32(tID::StaticClassKey().CRC());
    u32(1);
    u32(0);
    text("old");
    u32(5);
    tFileBytes file = {'S', 'D', 'S', '0', 1, 0, 0, 0, 1, 0, 0, 0};
    const uint32_t size = uint32_t(body.size());
    for (int word = 0; word < 2; ++word)
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(size >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
    nDatabase::WriteFileAtomically(Folder() + tStreamDatabaseStorage::kDefaultFileName, file);
    nDatabase::WriteFileAtomically(JournalPath(), Put(1, "new", 6));
    // Must be set before Open, which reads the file.
    tStreamDatabaseStorage::SetReadWithoutHeaders(1);
    EXPECT_EQ(Contents(*Open()), (std::vector<std::string>{"1:new=6"}));
}

// Covers both ways to a whole save, the call to Save and the closing of the storage.
TEST_F(DatabaseJournalTest, EveryWholeSaveEmptiesTheJournal)
{
    auto storage = Open();
    Add(*storage, "alpha", 1);
    Add(*storage, "bravo", 2);
    ASSERT_TRUE(storage->GetJournal()->Commit());
    // The bytes are temporaries that end with this statement, so the fBody pointers in the result
    // dangle afterwards; only counts, ids and sizes may be used.
    const tDatabaseJournal::tScan scan = tDatabaseJournal::Scan(JournalBytes().data(), JournalBytes().size());
    EXPECT_EQ(scan.fFrames.size(), 2u);
    storage->Save();
    EXPECT_TRUE(JournalBytes().empty());
    EXPECT_FALSE(storage->GetJournal()->HasPending());
    // The file closed whole keeps an empty journal beside it.
    Add(*storage, "charlie", 3);
    // Charlie was never committed, so the third record can be in the file only because closing
    // saved it.
    storage.reset();
    EXPECT_TRUE(nPlatform::NameExists(JournalPath()));
    EXPECT_TRUE(JournalBytes().empty());
    EXPECT_EQ(Contents(*Open(false)).size(), 3u);
}

// An empty Commit succeeds without a flush, and five frames share a single one.
TEST_F(DatabaseJournalTest, CommitFlushesOnceForEveryFrameAppendedBeforeIt)
{
    auto storage = Open();
    tDatabaseJournal& journal = *storage->GetJournal();
    const uint64_t before = journal.SyncCount();
    EXPECT_TRUE(journal.Commit());
    EXPECT_EQ(journal.SyncCount(), before);
    for (int i = 0; i < 5; ++i)
        Add(*storage, "record " + std::to_string(i), uint32_t(i));
    EXPECT_TRUE(journal.HasPending());
    EXPECT_TRUE(journal.Commit());
    EXPECT_EQ(journal.SyncCount(), before + 1);
    EXPECT_FALSE(journal.HasPending());
    EXPECT_EQ(tDatabaseJournal::Scan(JournalBytes().data(), JournalBytes().size()).fFrames.size(), 5u);
}

// Simulates a disk that fills up in the middle of a write, then lets the same frames through.
TEST_F(DatabaseJournalTest, AFailedCommitCutsThePartWrittenAndKeepsTheFramesForTheNext)
{
    auto storage = Open();
    tDatabaseJournal& journal = *storage->GetJournal();
    Add(*storage, "alpha", 1);
    ASSERT_TRUE(journal.Commit());
    const size_t whole = JournalBytes().size();
    // The 200 letters make this frame far longer than the 40 bytes of room, so the write stops
    // inside it.
    Add(*storage, "bravo " + std::string(200, 'b'), 2);
    Add(*storage, "charlie", 3);
    {
        // Room for part of the first new frame only.
        nPlatform::tScopedResourceLimit disk(nPlatform::tLimitedResource::kFileSize, whole + 40);
        ASSERT_TRUE(disk.mApplied());
        EXPECT_FALSE(journal.Commit());
    }
    // The limit has been lifted by now, and the bytes of the partial frame are gone from the file.
    EXPECT_EQ(JournalBytes().size(), whole);
    EXPECT_TRUE(journal.HasPending());
    ASSERT_TRUE(journal.Commit());
    const tDatabaseJournal::tScan scan = tDatabaseJournal::Scan(JournalBytes().data(), JournalBytes().size());
    ASSERT_EQ(scan.fFrames.size(), 3u);
    EXPECT_EQ(scan.fTailBytes, 0u);
    // Alpha, bravo and charlie have the ids 1 to 3, so a last id of 3 shows that the retry kept
    // the order.
    EXPECT_EQ(scan.fFrames[2].fID, 3u);
}

// Each frame carries a 4 MiB name plus a few bytes. Fifteen of them stay below the 64 MiB limit
// and the sixteenth passes it.
TEST_F(DatabaseJournalTest, AJournalGrownPastItsLimitBringsOnAWholeSave)
{
    auto storage = Open();
    tTestRecord* big = Add(*storage, std::string(4u << 20, 'b'), 0);
    // Adding the record made the first frame, so the pass with i = 15 makes the sixteenth and ends
    // the loop. The bound of 20 keeps a journal that is never emptied from looping forever.
    for (uint32_t i = 1; storage->GetJournal()->Size() > 0 && i < 20; ++i) {
        big->fValue = i;
        storage->MarkChanged(big->GetID());
    }
    // The sixteenth frame filled it: the file took every change and the journal was emptied.
    EXPECT_EQ(storage->GetJournal()->Size(), 0u);
    EXPECT_EQ(big->fValue, 15u);
    EXPECT_TRUE(JournalBytes().empty());
    auto file = Open(false);
    ASSERT_EQ(file->GetIndex().size(), 1u);
    EXPECT_EQ(static_cast<tTestRecord*>(file->GetIndex().begin()->second.fObject)->fValue, 15u);
}

TEST_F(DatabaseJournalTest, WithoutAJournalNoneIsMadeAndAHeldJournalIsRefused)
{
    Open(false).reset();
    EXPECT_FALSE(nPlatform::NameExists(JournalPath()));
    // Stays alive through the next line, since its open journal is what makes the second Open
    // throw.
    auto storage = Open();
    EXPECT_THROW(Open(), nException::tBaseException);
}

}  // namespace

}  // namespace nDatabaseJournalTest
