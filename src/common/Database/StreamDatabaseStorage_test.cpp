/*
 * Checks the stream storage from outside, by comparing the file it leaves on disk with images
 * built byte by byte here. Small builders make headers, entries and record bodies; a test writes
 * such an image or lets a storage write one, opens it again and looks at the index, the free list,
 * the log and the raw bytes. Storages are often scoped in a block because closing one writes too,
 * so the next open sees the result. Damaged files, writes cut short by a size limit and killed
 * child processes cover the failure paths, and two whole files are pinned as hex.
 */
#include "common/Database/StreamDatabaseStorage.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ResourceLimitTestSupport.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nStreamDatabaseStorageTest {

namespace {

using nDatabase::tFileBytes;
using nDatabase::tID;
using nDatabase::tStreamDatabaseStorage;

// Little-endian byte builder for expected file contents.
struct tBytes {
    tFileBytes fBytes;
    tBytes& U8(uint8_t v)
    {
        fBytes.push_back(v);
        return *this;
    }
    tBytes& U32(uint32_t v)
    {
        // Lowest byte first whatever the host's own order: 0x80000034 becomes 34 00 00 80, which
        // puts the deleted bit of a capacity word in its fourth byte.
        for (int i = 0; i < 4; ++i)
            fBytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    tBytes& Text(const std::string& s)
    {
        // The length goes first and no terminator follows, so an empty string is just four zero
        // bytes.
        U32(static_cast<uint32_t>(s.size()));
        fBytes.insert(fBytes.end(), s.begin(), s.end());
        return *this;
    }
    tBytes& Raw(const tFileBytes& b)
    {
        fBytes.insert(fBytes.end(), b.begin(), b.end());
        return *this;
    }
};

// The body of a test record as the storage writes it (with headers) or as the older
// layout held it (withoutHeaders: no version byte or check word on the record itself).
tFileBytes RecordBody(uint32_t id, const std::string& name, uint32_t value, bool withoutHeaders = false)
{
    // With a key text of K characters and a name of N, the body has K + 30 + N bytes: 4 + K for
    // the key, 5 for the record's version and check word, 9 for the id, 4 for a zero word, 4 + N
    // for the name and 4 for the value. Without headers it is 5 bytes shorter.
    tBytes body;
    body.Text(tTestRecord::StaticClassKey().KeyText());
    if (!withoutHeaders)
        body.U8(tTestRecord::kVersion).U32(tTestRecord::StaticClassKey().CRC());
    // The id brings its own version byte and check word. They stay in both layouts; only the
    // record's own pair is left out.
    body.U8(0).U32(tID::StaticClassKey().CRC()).U32(id);
    body.U32(0).Text(name).U32(value);
    return body.fBytes;
}

// The capacity word is written as given and is not checked against the body, so a test can set the
// deleted bit in it or make it disagree with the length. The length word counts the body alone,
// not the slack.
tFileBytes Entry(const tFileBytes& body, uint32_t capacityWord, uint32_t slack = 0)
{
    tBytes entry;
    entry.U32(capacityWord).U32(static_cast<uint32_t>(body.size())).Raw(body);
    entry.fBytes.resize(entry.fBytes.size() + slack, 0xEE);
    return entry.fBytes;
}

// Neither number is checked against the entries that follow, which lets a test announce too many
// entries or a last id that is too low.
tFileBytes Header(uint32_t count, uint32_t lastID)
{
    tBytes header;
    header.fBytes = {'S', 'D', 'S', '0'};
    header.U32(count).U32(lastID);
    return header.fBytes;
}

tFileBytes ReadFile(const std::string& path)
{
    return nPlatform::ReadFileAsBytes(path);
}

// Replaces the whole file, so a short image leaves no tail of a longer one written before it.
void WriteFile(const std::string& path, const tFileBytes& bytes)
{
    nDatabase::WriteFileAtomically(path, bytes);
}

// The caller must make sure that four bytes follow the offset, as nothing is checked here. Each
// byte is widened to unsigned before its shift; a plain byte would become a signed int, and a top
// byte of 0x80 or more would not fit it when shifted by 24.
uint32_t U32At(const tFileBytes& bytes, uint64_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The storage owns the record from here on, so the returned pointer is good only while the storage
// lives and keeps it. The new id is read back through the record's GetID.
tTestRecord* Add(tStreamDatabaseStorage& storage, const std::string& name, uint32_t value = 0)
{
    auto* record = new tTestRecord(name, value);
    tID id;
    storage.AddNew(id, record);
    return record;
}

// Null when the index has no such id, as after a deletion or for a kept entry of an unknown class.
// The cast is unchecked, so the id must belong to a test record.
tTestRecord* Record(const tStreamDatabaseStorage& storage, uint32_t id)
{
    const auto found = storage.GetIndex().find(tID(id));
    return found == storage.GetIndex().end() ? nullptr : static_cast<tTestRecord*>(found->second.fObject);
}

// A storage that writes only its changed entries when destroyed (keeps free space).
std::unique_ptr<tStreamDatabaseStorage> OpenInPlace(const nPlatform::tTestFolder& folder)
{
    // This constructor joins folder and file name as they are, so the slash has to be added here,
    // while the one that takes only a folder adds it itself.
    return std::make_unique<tStreamDatabaseStorage>(folder.Path() + "/", tStreamDatabaseStorage::kDefaultFileName,
                                                    false);
}

// Loads the folder's file in place; whatever loaded must be consistent: valid ids,
// none above the last, each the id of its record. False when the file was refused.
bool LoadsConsistentlyOrIsRefused(const nPlatform::tTestFolder& folder)
{
    // Two handlers are needed because a bad signature is thrown as a plain std::string, which is
    // no std::exception. The storage is also closed inside this block, so the file may have been
    // written again by the time the result is known.
    try {
        auto storage = OpenInPlace(folder);
        for (const auto& [id, entry] : storage->GetIndex()) {
            EXPECT_TRUE(id.IsValid());
            EXPECT_LE(id.Get(), storage->GetLastID());
            EXPECT_NE(entry.fObject, nullptr);
            // A failed EXPECT does not end the function, so the null test has to be repeated
            // before the record is used.
            if (entry.fObject != nullptr) {
                EXPECT_EQ(entry.fObject->GetID(), id);
            }
        }
        return true;
    } catch (const std::string&) {
    } catch (const std::exception&) {
    }
    return false;
}

class StreamDatabaseStorageTest : public ::testing::Test {
protected:
    // The switch for reading without headers is static and would outlive the test that sets it, so
    // the process switches are reset after each one.
    void TearDown() override { nCommon::ResetProcessSwitches(); }

    std::string Path() const { return fFolder / tStreamDatabaseStorage::kDefaultFileName; }

    // Three records "alpha" 1, "bravo" 2, "charlie" 3, saved.
    void SaveThree()
    {
        // The order of these calls fixes the ids as 1, 2 and 3, which the tests then use to find
        // the records.
        tStreamDatabaseStorage storage(fFolder.Path());
        Add(storage, "alpha", 1);
        Add(storage, "bravo", 2);
        Add(storage, "charlie", 3);
        storage.Save();
    }

    // The test framework builds a new fixture for each test, so no test sees the file of another.
    nPlatform::tTestFolder fFolder;
};

TEST_F(StreamDatabaseStorageTest, AMissingFileLeavesAnEmptyTwelveByteFile)
{
    {
        tStreamDatabaseStorage storage(fFolder.Path());
        EXPECT_TRUE(storage.GetIndex().empty());
        EXPECT_EQ(storage.GetLastID(), 0u);
        EXPECT_EQ(storage.GetPath(), Path());
        // The header is on disk as soon as the constructor returns, before any save.
        EXPECT_EQ(ReadFile(Path()), Header(0, 0));
    }
    EXPECT_EQ(ReadFile(Path()), Header(0, 0));
}

TEST_F(StreamDatabaseStorageTest, ASaveWritesEveryRecordInIdOrderWithCapacityEqualToLength)
{
    {
        tStreamDatabaseStorage storage(fFolder.Path());
        EXPECT_EQ(Add(storage, "alpha", 1)->GetID().Get(), 1u);
        EXPECT_EQ(Add(storage, "bravo", 2)->GetID().Get(), 2u);
        EXPECT_EQ(Add(storage, "charlie", 3)->GetID().Get(), 3u);
        storage.Save();
        // Capacity equals length in each entry, so the second one starts after the 12-byte header,
        // the first entry's 8-byte head and its body: 12 + 8 + a.size().
        const tFileBytes a = RecordBody(1, "alpha", 1), b = RecordBody(2, "bravo", 2), c = RecordBody(3, "charlie", 3);
        tBytes expected;
        expected.Raw(Header(3, 3)).Raw(Entry(a, uint32_t(a.size()))).Raw(Entry(b, uint32_t(b.size())));
        expected.Raw(Entry(c, uint32_t(c.size())));
        EXPECT_EQ(ReadFile(Path()), expected.fBytes);
        EXPECT_EQ(storage.GetIndex().at(tID(2)).fPosition, 12u + 8u + a.size());
    }
    tStreamDatabaseStorage reloaded(fFolder.Path());
    ASSERT_EQ(reloaded.GetIndex().size(), 3u);
    EXPECT_EQ(Record(reloaded, 3)->fName, "charlie");
    EXPECT_EQ(Record(reloaded, 3)->GetVersion(), tTestRecord::kVersion);
    EXPECT_EQ(reloaded.GetLastID(), 3u);
    // The last id comes from the header of the reloaded file, so numbering goes on at 4.
    EXPECT_EQ(Add(reloaded, "delta")->GetID().Get(), 4u);
}

TEST_F(StreamDatabaseStorageTest, DeletingMarksTheEntryAtOnceAndAFittingRecordReusesItsSpace)
{
    SaveThree();
    const tFileBytes before = ReadFile(Path());
    uint64_t bravoAt = 0;
    uint32_t bravoCapacity = 0;
    {
        auto storage = OpenInPlace(fFolder);
        bravoAt = storage->GetIndex().at(tID(2)).fPosition;
        bravoCapacity = storage->GetIndex().at(tID(2)).fCapacity;
        // The pointer is fetched before the deletion because the index no longer finds the record
        // afterwards. Delete leaves the dead object to the caller, and the unique_ptr frees it.
        std::unique_ptr<tTestRecord> bravo(Record(*storage, 2));
        storage->Delete(tID(2));
        EXPECT_TRUE(bravo->IsDead());
        tFileBytes expected = before;
        // The position is that of the capacity word, and its bit 31 lies in the fourth byte in
        // little-endian order. This one byte is all that may differ from the file before.
        expected[bravoAt + 3] |= 0x80;
        EXPECT_EQ(ReadFile(Path()), expected);
        EXPECT_EQ(U32At(ReadFile(Path()), bravoAt), bravoCapacity | 0x80000000u);
    }
    {
        auto storage = OpenInPlace(fFolder);
        EXPECT_EQ(storage->GetIndex().size(), 2u);
        EXPECT_NE(Record(*storage, 1), nullptr);
        EXPECT_NE(Record(*storage, 3), nullptr);
        // The free list is rebuilt from the deleted bit in the file, so the space can be reused
        // even by a storage opened later.
        ASSERT_EQ(storage->GetFreeList().size(), 1u);
        EXPECT_EQ(storage->GetFreeList()[0].fPosition, bravoAt);
        // "echo" is shorter than "bravo": it fits and leaves a byte of slack.
        Add(*storage, "echo", 5);
    }
    tStreamDatabaseStorage reloaded(fFolder.Path());
    ASSERT_EQ(reloaded.GetIndex().size(), 3u);
    EXPECT_TRUE(reloaded.GetFreeList().empty());
    // The new record gets id 4, not the freed 2: space is reused, ids are not.
    EXPECT_EQ(Record(reloaded, 4)->fName, "echo");
    EXPECT_EQ(reloaded.GetIndex().at(tID(4)).fPosition, bravoAt);
    // The capacity stays that of the old entry although the new body is one byte shorter. Writing
    // the shorter length as the capacity would make the next entry seem to start a byte too early.
    EXPECT_EQ(reloaded.GetIndex().at(tID(4)).fCapacity, bravoCapacity);
    EXPECT_EQ(Record(reloaded, 3)->fName, "charlie");
    EXPECT_EQ(reloaded.GetLastID(), 4u);
}

TEST_F(StreamDatabaseStorageTest, AGrownRecordMovesAndItsOldEntryReadsBackDeleted)
{
    SaveThree();
    const uint64_t end = ReadFile(Path()).size();
    {
        auto storage = OpenInPlace(fFolder);
        Record(*storage, 1)->fName = "alpha, now with a much longer name";
        // The name was changed directly in the object, so the storage learns of it only through
        // this call. The write itself happens when the storage closes at the end of the block.
        storage->MarkChanged(tID(1));
    }
    auto storage = OpenInPlace(fFolder);
    EXPECT_EQ(Record(*storage, 1)->fName, "alpha, now with a much longer name");
    // The longer body does not fit its old place, so the entry goes to where the file used to end,
    // and the old place at offset 12, the first after the header, turns free.
    EXPECT_EQ(storage->GetIndex().at(tID(1)).fPosition, end);
    ASSERT_EQ(storage->GetFreeList().size(), 1u);
    EXPECT_EQ(storage->GetFreeList()[0].fPosition, 12u);
    EXPECT_EQ(Record(*storage, 2)->fName, "bravo");
}

TEST_F(StreamDatabaseStorageTest, ASaveCompactsAwayFreeSpace)
{
    SaveThree();
    {
        tStreamDatabaseStorage storage(fFolder.Path());
        std::unique_ptr<tTestRecord> bravo(Record(storage, 2));
        storage.Delete(tID(2));
        storage.Save();
        EXPECT_TRUE(storage.GetFreeList().empty());
        const tFileBytes a = RecordBody(1, "alpha", 1), c = RecordBody(3, "charlie", 3);
        tBytes expected;
        // The count drops to 2 but the last id stays 3, although that is no longer the number of
        // records.
        expected.Raw(Header(2, 3)).Raw(Entry(a, uint32_t(a.size()))).Raw(Entry(c, uint32_t(c.size())));
        EXPECT_EQ(ReadFile(Path()), expected.fBytes);
    }
}

TEST_F(StreamDatabaseStorageTest, RecordsWrittenWithoutHeadersReadWithTheSwitchGetVersionZero)
{
    const tFileBytes body = RecordBody(1, "old layout", 9, true);
    tBytes file;
    file.Raw(Header(1, 1)).Raw(Entry(body, uint32_t(body.size())));
    WriteFile(Path(), file.fBytes);
    // Must be set before the storage is opened, since the records are read in its constructor.
    tStreamDatabaseStorage::SetReadWithoutHeaders(1);
    auto storage = OpenInPlace(fFolder);
    ASSERT_NE(Record(*storage, 1), nullptr);
    EXPECT_EQ(Record(*storage, 1)->fName, "old layout");
    EXPECT_EQ(Record(*storage, 1)->fValue, 9u);
    EXPECT_EQ(Record(*storage, 1)->GetVersion(), 0u);
}

TEST_F(StreamDatabaseStorageTest, ABadSignatureIsRefusedAndTheFileLeftAlone)
{
    // A wrong fourth letter, a signature cut in half and an empty file. The last is refused,
    // unlike a missing file, for which a new one is created.
    for (const tFileBytes& bytes :
         {tFileBytes{'S', 'D', 'S', '1', 0, 0, 0, 0, 0, 0, 0, 0}, tFileBytes{'S', 'D'}, tFileBytes{}}) {
        WriteFile(Path(), bytes);
        try {
            tStreamDatabaseStorage storage(fFolder.Path());
            ADD_FAILURE() << "loaded";
        } catch (const std::string& text) {
            EXPECT_EQ(text, "bad file signature");
        }
        EXPECT_EQ(ReadFile(Path()), bytes);
    }
}

TEST_F(StreamDatabaseStorageTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A directory under the file's name exists but cannot be read as a file. The storage must tell
    // this from a missing file, or it would try to create one in its place.
    std::filesystem::create_directory(Path());
    EXPECT_THROW(tStreamDatabaseStorage storage(fFolder.Path()), nException::tBaseException);
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

TEST_F(StreamDatabaseStorageTest, CorruptFilesAreRefusedWithAClearError)
{
    const tFileBytes a = RecordBody(1, "alpha", 1), b = RecordBody(2, "bravo", 2);
    const uint32_t la = uint32_t(a.size()), lb = uint32_t(b.size());
    const auto file = [](std::initializer_list<tFileBytes> parts) {
        tBytes all;
        for (const tFileBytes& part : parts)
            all.Raw(part);
        return all.fBytes;
    };
    // Id 0 is the invalid id, so the loader must refuse a record that carries it even though its
    // body reads well.
    const tFileBytes zero = RecordBody(0, "zero", 0);
    // The first four bytes of a body are the length of the key text. Setting the lowest to 0xFF
    // and the highest to 0x7F announces about two billion characters, far more than the body
    // holds.
    tFileBytes hugeKey = a;
    hugeKey[0] = 0xFF;
    hugeKey[3] = 0x7F;
    // Each row breaks one rule and keeps the rest valid, so that the expected text names the check
    // that fired. A count of 0x40000000 would need 8 GiB for the 8-byte entry heads alone, while a
    // count of 2 with one entry fails only on reaching the second. In the last row capacity and
    // length agree, but six bytes are gone: the four of the value and two letters of "alpha", so
    // the name announces five with three left.
    const struct {
        const char* fCase;
        tFileBytes fBytes;
        const char* fText;
    } cases[] = {
        {"header cut", {'S', 'D', 'S', '0', 1, 0, 0}, "the header is cut short"},
        {"count beyond the file", file({Header(0x40000000u, 2), Entry(a, la)}), "exceeds what the file can hold"},
        {"count beyond the entries", file({Header(2, 2), Entry(a, la)}), "an entry header is cut short"},
        {"length beyond capacity", file({Header(1, 1), Entry(a, la - 1, 4)}), "length exceeds its capacity"},
        {"capacity past the end", file({Header(1, 1), Entry(a, la + 100)}), "runs past the end of the file"},
        {"deleted capacity past the end", file({Header(1, 1), Entry(a, 0x80000000u | 0x7FFFFFFFu)}),
         "runs past the end of the file"},
        {"same id twice", file({Header(2, 2), Entry(a, la), Entry(a, la)}), "is stored twice"},
        {"id above the last id", file({Header(2, 1), Entry(a, la), Entry(b, lb)}), "is above the last id"},
        {"no id", file({Header(1, 1), Entry(zero, uint32_t(zero.size()))}), "has no id"},
        {"key text longer than the body", file({Header(1, 1), Entry(hugeKey, la)}), "does not read back"},
        {"record cut inside its body", file({Header(1, 1), Entry(tFileBytes(a.begin(), a.end() - 6), la - 6)}),
         "does not read back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fCase);
        WriteFile(Path(), c.fBytes);
        try {
            tStreamDatabaseStorage storage(fFolder.Path());
            ADD_FAILURE() << "loaded";
        } catch (const nException::tBaseException& failure) {
            EXPECT_NE(std::string(failure.what()).find("Corrupt database file"), std::string::npos) << failure.what();
            EXPECT_NE(std::string(failure.what()).find(c.fText), std::string::npos) << failure.what();
        }
        // A refused file must stay as it was, byte for byte, so that nothing in it is lost by
        // trying to open it.
        EXPECT_EQ(ReadFile(Path()), c.fBytes);
    }

    // A body shorter than its announced length.
    const tFileBytes whole = Entry(a, la);
    // The length word still announces the whole body while one byte less follows. This ends in
    // another exception type than the rows above, so it is checked apart from them.
    const tFileBytes cut = file({Header(1, 1), tFileBytes(whole.begin(), whole.end() - 1)});
    WriteFile(Path(), cut);
    EXPECT_THROW(tStreamDatabaseStorage storage(fFolder.Path()), nException::tOutOfBounds);
}

TEST_F(StreamDatabaseStorageTest, EveryTruncationIsRefusedAndNoMutationCrashesTheLoader)
{
    SaveThree();
    const tFileBytes good = ReadFile(Path());
    // Every shorter size has to fail, down to one missing byte: the header promises three entries
    // and the last has no slack, so the cut always reaches something the loader needs.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const tFileBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        WriteFile(Path(), cut);
        bool refused = false;
        try {
            tStreamDatabaseStorage storage(fFolder.Path());
        } catch (const std::string&) {
            refused = true;
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "cut to " << size;
        EXPECT_EQ(ReadFile(Path()), cut);
    }
    tTestLogFile log;  // mutated class names are logged
    for (std::size_t at = 0; at < good.size(); ++at) {
        // XOR with these flips the lowest bit, the highest bit or all eight, so each value really
        // changes the byte.
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            tFileBytes bad = good;
            bad[at] ^= flip;
            WriteFile(Path(), bad);
            // The result is not used, because a changed byte can still give a valid file, for
            // example another letter in a name. What counts is that the index is consistent and
            // the process survives.
            LoadsConsistentlyOrIsRefused(fFolder);
        }
    }
}

// Random damage in several places at once, to a file with live, deleted and slack
// entries: the loader refuses or loads a consistent index, and never crashes.
TEST_F(StreamDatabaseStorageTest, RandomlyDamagedFilesNeverCrashTheLoader)
{
    SaveThree();
    {
        auto storage = OpenInPlace(fFolder);
        std::unique_ptr<tTestRecord> bravo(Record(*storage, 2));
        storage->Delete(tID(2));
        // "dog" is two letters shorter than "bravo", so when the storage closes it goes into the
        // freed entry and leaves two bytes of slack.
        Add(*storage, "dog", 4);
    }
    const tFileBytes good = ReadFile(Path());
    tTestLogFile log;
    // A fixed seed makes the generator give the same numbers on each run, so a failing round can
    // be repeated.
    std::mt19937 random(20260704);
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        tFileBytes bad = good;
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < changes; ++i) {
            // The bytes are changed before the image is resized, so it is not empty here and
            // size() - 1 cannot wrap around.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bad.size() - 1)(random);
            bad[at] = static_cast<uint8_t>(random());
        }
        // One round in four cuts the image, possibly to nothing, one in four adds 0 to 31 equal
        // bytes, and the other half keep the size.
        switch (random() % 4) {
        case 0:
            bad.resize(std::uniform_int_distribution<std::size_t>(0, bad.size())(random));
            break;
        case 1:
            bad.resize(bad.size() + random() % 32, static_cast<uint8_t>(random()));
            break;
        default:
            break;
        }
        WriteFile(Path(), bad);
        if (!LoadsConsistentlyOrIsRefused(fFolder))
            ++refused;
    }
    EXPECT_GT(refused, 0);
}

TEST_F(StreamDatabaseStorageTest, ARecordOfAnUnknownClassIsKeptByteForByte)
{
    tFileBytes keptBody;
    {
        tStreamDatabaseStorage storage(fFolder.Path());
        auto* foreign = new tUnregisteredRecord;
        tID id;
        storage.AddNew(id, foreign);
        Add(storage, "known", 1);
        storage.Save();
        const tFileBytes bytes = ReadFile(Path());
        // The first entry starts at 12 with its capacity word, so its length is at 16 and its body
        // at 20.
        const uint32_t length = U32At(bytes, 16);
        keptBody.assign(bytes.begin() + 20, bytes.begin() + 20 + length);
    }
    tTestLogFile log;
    // The second round opens what the first one saved, which shows that a kept entry survives
    // being loaded and written again. It is not in the index, which therefore holds only "known"
    // at first and one "more" in the next round.
    for (int round = 0; round < 2; ++round) {
        tStreamDatabaseStorage storage(fFolder.Path());
        EXPECT_EQ(storage.GetIndex().size(), 1u + round);
        EXPECT_EQ(storage.GetKeptEntryCount(), 1u);
        EXPECT_EQ(Record(storage, 2)->fName, "known");
        Add(storage, "more");
        storage.Save();
    }
    EXPECT_NE(log.Messages().find("allocID != kInvalidAllocatorID failed the validate"), std::string::npos);
    EXPECT_NE(log.Messages().find("unknown class \".?AVtUnregisteredRecord@@\""), std::string::npos);
    const tFileBytes bytes = ReadFile(Path());
    // The header counts the kept entry too: "known", two of "more" and the foreign record make 4.
    EXPECT_EQ(U32At(bytes, 4), 4u);
    // The kept entry follows the three known records.
    const std::string text(bytes.begin(), bytes.end());
    // Both strings are built from ranges, so the zero bytes in the body do not end the search
    // early.
    const std::size_t at = text.find(std::string(keptBody.begin(), keptBody.end()));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(at + keptBody.size(), bytes.size());
}

// Child processes report through their exit code: 0 when every check held.
int RunChild(const std::function<int()>& body)
{
    // A child that did not exit by itself, for instance one ended by a signal, gives 200, which no
    // check below uses as its code.
    const nPlatform::tChildEnd end = nPlatform::RunInChild(body);
    return end.fExited ? end.fExitCode : 200;
}

TEST_F(StreamDatabaseStorageTest, AFailedWriteIsReportedKeepsTheOldFileAndTheNextSaveRetries)
{
    SaveThree();
    const tFileBytes old = ReadFile(Path());
    // Runs in a child so that the file size limit cannot touch the test process. Each check has
    // its own exit code: 1 when the save did not fail, 2 when the old file changed, 3 when the
    // deletion marked something else, 4 when the limit could not be set.
    const int code = RunChild([&]() -> int {
        tStreamDatabaseStorage storage(fFolder.Path());
        const uint64_t bravoAt = storage.GetIndex().at(tID(2)).fPosition;
        Record(storage, 1)->fName = "changed";
        storage.MarkChanged(tID(1));
        for (int i = 0; i < 200; ++i)
            Add(storage, "record number " + std::to_string(i), uint32_t(i));
        // A disk that takes no more than the old file's size.
        nPlatform::tScopedResourceLimit disk(nPlatform::tLimitedResource::kFileSize, old.size() + 16);
        if (!disk.mApplied())
            return 4;
        bool failed = false;
        try {
            storage.Save();
        } catch (const nException::tBaseException&) {
            failed = true;
        }
        if (!failed)
            return 1;
        if (ReadFile(Path()) != old)
            return 2;
        // The descriptors still describe the old file: a deletion marks the right entry.
        std::unique_ptr<tTestRecord> bravo(Record(storage, 2));
        // Works under the limit because it overwrites one byte inside the old file. Had the failed
        // save already stored the new positions, the mark would land in the wrong place.
        storage.Delete(tID(2));
        tFileBytes expected = old;
        expected[bravoAt + 3] |= 0x80;
        if (ReadFile(Path()) != expected)
            return 3;
        // The limit must go before the second save, which writes the same large image again.
        disk.mRestore();
        storage.Save();
        return 0;
    });
    ASSERT_EQ(code, 0);
    tStreamDatabaseStorage storage(fFolder.Path());
    // Three old records and 200 new ones, less the deleted one. The new ids run from 4 to 203, so
    // the last holds number 199.
    EXPECT_EQ(storage.GetIndex().size(), 202u);
    EXPECT_EQ(Record(storage, 1)->fName, "changed");
    EXPECT_EQ(Record(storage, 2), nullptr);
    EXPECT_EQ(Record(storage, 203)->fName, "record number 199");
}

TEST_F(StreamDatabaseStorageTest, KillingASaveAtAnyPointLeavesTheOldOrTheNewRecords)
{
    constexpr uint32_t kOld = 300, kAdded = 50, kDeleted = 5;
    const auto writeOld = [&] {
        // Without the old file the storage starts empty and the ids begin at 1 again, as the
        // change step needs.
        std::filesystem::remove(Path());
        tStreamDatabaseStorage storage(fFolder.Path());
        for (uint32_t i = 1; i <= kOld; ++i)
            Add(storage, "old record " + std::to_string(i) + std::string(150, 'o'), 1);
        storage.Save();
    };
    // The child's work: change every record, delete one, add some, save.
    const auto change = [&](tStreamDatabaseStorage& storage) {
        for (uint32_t i = 1; i <= kOld; ++i) {
            Record(storage, i)->fValue = 2;
            storage.MarkChanged(tID(i));
        }
        std::unique_ptr<tTestRecord> deleted(Record(storage, kDeleted));
        storage.Delete(tID(kDeleted));
        for (uint32_t i = 0; i < kAdded; ++i)
            Add(storage, "new record " + std::string(100, 'n'), 2);
    };
    // How long one such save takes here, so that the kills spread across it.
    writeOld();
    auto started = std::chrono::steady_clock::now();
    {
        tStreamDatabaseStorage storage(fFolder.Path());
        change(storage);
        // Taken again after the changes, so that only the save is measured, not the loading and
        // changing.
        started = std::chrono::steady_clock::now();
        storage.Save();
    }
    const auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();

    std::mt19937 random(12345);
    int oldSeen = 0, newSeen = 0, cutShort = 0;
    for (int round = 0; round < 30; ++round) {
        writeOld();
        nPlatform::tChildProcess child([&](nPlatform::tChildLink& parent) {
            tStreamDatabaseStorage* storage = new tStreamDatabaseStorage(fFolder.Path());
            change(*storage);
            // Tells the parent that the changes, including the deletion already marked on disk,
            // are done and the save comes next. The parent waits for this before it starts its
            // delay.
            if (!parent.mSend(1))
                return 3;
            storage->Save();
            // Never destroyed: the process ends as a crash would end it, just later.
            return 0;
        });
        ASSERT_TRUE(child.mStarted());
        char byte = 0;
        ASSERT_TRUE(child.mLink().mReceive(byte));
        // Up to a quarter longer than the measured save, so some kills come after the new file is
        // in place.
        const auto delay = std::uniform_int_distribution<long>(0, saveMicros + saveMicros / 4)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        child.mKill();
        child.mWait();

        SCOPED_TRACE("round " + std::to_string(round));
        // A killed save can leave its temporary file behind. It is counted and removed here so
        // that the next round does not count it again.
        for (const auto& entry : std::filesystem::directory_iterator(fFolder.Path()))
            if (nDatabase::IsTemporaryFileName(entry.path().filename().string())) {
                ++cutShort;
                std::filesystem::remove(entry.path());
            }
        std::unique_ptr<tStreamDatabaseStorage> storage;
        ASSERT_NO_THROW(storage = OpenInPlace(fFolder));
        const auto& index = storage->GetIndex();
        uint32_t ones = 0, twos = 0;
        for (const auto& [id, entry] : index)
            (static_cast<tTestRecord*>(entry.fObject)->fValue == 1 ? ones : twos) += 1;
        // The old state has 300 records of value 1, or 299 when the one-byte deletion has reached
        // the file ahead of the save. The new state has 299 changed and 50 added, 349 of value 2.
        // A mix of both values would mean a file written only in part.
        const bool isOld = twos == 0 && (ones == kOld || (ones == kOld - 1 && index.count(tID(kDeleted)) == 0));
        const bool isNew = ones == 0 && twos == kOld - 1 + kAdded && index.count(tID(kDeleted)) == 0;
        EXPECT_TRUE(isOld || isNew) << ones << " old and " << twos << " new records";
        (isOld ? oldSeen : newSeen) += 1;
    }
    std::printf("save of %ld us; kills left %d old and %d new files, %d while the new one was being written\n",
                long(saveMicros), oldSeen, newSeen, cutShort);
}

// Files written by fixed sequences of operations, pinned byte for byte: a change in how
// the file image is built must not change a single byte of it.
struct tPinnedFile {
    const char* fName;
    void (*fWrite)(const nPlatform::tTestFolder& folder);
    const char* fHex;
};

// The test framework finds this function by its name and prints the parameter with it; otherwise
// it would dump the raw bytes of the struct, pointers included.
void PrintTo(const tPinnedFile& file, std::ostream* out)
{
    *out << file.fName;
}

std::string Hex(const tFileBytes& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        // The high half comes first, so the text reads in file order, two digits a byte.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

// Known records, a deleted one and a record of an unknown class, compacted by saves.
void WriteSaved(const nPlatform::tTestFolder& folder)
{
    {
        tStreamDatabaseStorage storage(folder.Path());
        Add(storage, "alpha", 1);
        tID id;
        // This record takes id 2. On the second opening its class cannot be made, so it is kept as
        // bytes outside the index and written after the known records 1, 4, 5 and 6.
        storage.AddNew(id, new tUnregisteredRecord);
        Add(storage, "bravo", 0xA1B2C3D4u);
        Add(storage, "", 3);
        Add(storage, std::string(40, 'x'), 4);
        storage.Save();
    }
    tTestLogFile log;  // the unknown class is logged
    tStreamDatabaseStorage storage(folder.Path());
    // Bravo has id 3 here, because the unregistered record was added before it.
    std::unique_ptr<tTestRecord> bravo(Record(storage, 3));
    storage.Delete(tID(3));
    Record(storage, 1)->fName = "alpha, renamed";
    storage.MarkChanged(tID(1));
    Add(storage, "foxtrot", 6);
    storage.Save();
}

// The same records written in place: a deletion, a reused space with slack, a grown
// record moved to the end.
void WriteInPlace(const nPlatform::tTestFolder& folder)
{
    {
        tStreamDatabaseStorage storage(folder.Path());
        Add(storage, "alpha", 1);
        Add(storage, "bravo", 2);
        Add(storage, "charlie", 3);
        storage.Save();
    }
    auto storage = OpenInPlace(folder);
    std::unique_ptr<tTestRecord> bravo(Record(*storage, 2));
    storage->Delete(tID(2));
    // Still only in memory. It is written when the storage closes, into the space bravo left,
    // being one letter shorter.
    Add(*storage, "echo", 5);
    Record(*storage, 1)->fName = "alpha, now with a much longer name";
    // There is no Save call, as that would write the file compact. Closing this storage writes
    // only the changed entries, and the function's end brings that about before the file is read.
    storage->MarkChanged(tID(1));
}

class PinnedFileTest : public ::testing::TestWithParam<tPinnedFile> {
protected:
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_P(PinnedFileTest, TheFileIsByteForByteTheSame)
{
    nPlatform::tTestFolder folder;
    GetParam().fWrite(folder);
    // Compared as hex, so that a difference shows up as readable text in the failure message.
    EXPECT_EQ(Hex(ReadFile(folder / tStreamDatabaseStorage::kDefaultFileName)), GetParam().fHex);
}

// Adjacent string literals join into one, so the line breaks inside the hex mean nothing. A
// deliberate change of the file format needs new text here.
const tPinnedFile kPinnedFiles[] = {
    {"Saved", WriteSaved,
     "5344533005000000060000003d0000003d000000110000002e3f415674546573745265636f72644040022cbcd60600b0"
     "da642b01000000000000000e000000616c7068612c2072656e616d6564010000002f0000002f000000110000002e3f41"
     "5674546573745265636f72644040022cbcd60600b0da642b040000000000000000000000030000005700000057000000"
     "110000002e3f415674546573745265636f72644040022cbcd60600b0da642b0500000000000000280000007878787878"
     "787878787878787878787878787878787878787878787878787878787878787878787804000000360000003600000011"
     "0000002e3f415674546573745265636f72644040022cbcd60600b0da642b060000000000000007000000666f7874726f"
     "74060000004000000040000000190000002e3f415674556e726567697374657265645265636f72644040002bf295b400"
     "b0da642b02000000000000000d0000006b657074206173206974206973"},
    {"InPlace", WriteInPlace,
     "5344533004000000040000003400008034000000110000002e3f415674546573745265636f72644040022cbcd60600b0"
     "da642b010000000000000005000000616c706861010000003400000033000000110000002e3f41567454657374526563"
     "6f72644040022cbcd60600b0da642b0400000000000000040000006563686f0500000000360000003600000011000000"
     "2e3f415674546573745265636f72644040022cbcd60600b0da642b030000000000000007000000636861726c69650300"
     "00005100000051000000110000002e3f415674546573745265636f72644040022cbcd60600b0da642b01000000000000"
     "0022000000616c7068612c206e6f7720776974682061206d756368206c6f6e676572206e616d6501000000"},
};

// The name given to each row becomes part of its test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, PinnedFileTest, ::testing::ValuesIn(kPinnedFiles),
                         [](const ::testing::TestParamInfo<tPinnedFile>& info) { return info.param.fName; });

}  // namespace

}  // namespace nStreamDatabaseStorageTest
