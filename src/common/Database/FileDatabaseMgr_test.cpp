/*
 * Exercises tFileDatabaseMgr on real folders: creating, saving, listing, opening and removing
 * databases, and what a scan repairs after an interrupted save. Many tests start with the
 * fixture's CreateTwo, which scans the working folder, creates a database there and adds two
 * records. SaveDatabase then puts a copy of the working files in a folder under "saves".
 * GetDatabases(true) reads that folder again, while GetDatabases(false) returns the list as it was
 * last read. The expected paths are built by the helpers, so the checks look at the disk as well
 * as at the manager's answers.
 */
#include "common/Database/FileDatabaseMgr.h"

#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Log/LogTestSupport.h"
#include "platform/ReplaceFolder.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nDatabase::tDatabase;
using nDatabase::tFileBytes;
using nDatabase::tFileDatabaseMgr;
using nDatabase::tID;
using tInfo = tFileDatabaseMgr::tDatabaseInfo;

tFileBytes ReadFile(const std::string& path)
{
    return nPlatform::ReadFileAsBytes(path);
}

std::string Text(const std::string& path)
{
    const tFileBytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Reads a little-endian word, so the bytes 02 00 00 00 give 2. The caller must make sure that at +
// 3 lies inside the bytes, as nothing is checked here.
uint32_t U32At(const tFileBytes& bytes, std::size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

class FileDatabaseMgrTest : public ::testing::Test {
protected:
    // The blank in the version matters: version.info keeps the whole text, while ReadVersionInfo
    // gives back just "1.2".
    FileDatabaseMgrTest() : fManager("1.2 beta") {}

    std::string Work() const { return fFolder / "work"; }
    std::string Saves() const { return Work() + "/saves"; }
    std::string File(const std::string& folder) const
    {
        return folder + "/" + nDatabase::tStreamDatabaseStorage::kDefaultFileName;
    }

    // A fresh working database with records "a" and "b".
    tDatabase* CreateTwo()
    {
        fManager.ScanDatabases(Work());
        tInfo info;
        info.fName = "campaign";
        tDatabase* database = fManager.CreateDatabase(info);
        // A new database hands out ids from 1, so "a" gets 1 and "b" gets 2; the tests look the
        // records up by these numbers.
        tTestRecord a("a", 1), b("b", 2);
        database->Create(a);
        database->Create(b);
        return database;
    }

    // Declared before fManager so that the manager is destroyed first, while the folder it works
    // in still has its owner.
    nPlatform::tTestFolder fFolder;
    tFileDatabaseMgr fManager;
};

TEST_F(FileDatabaseMgrTest, AScanCreatesTheSavesFolderAndListsNothing)
{
    fManager.ScanDatabases(Work());
    EXPECT_TRUE(fs::is_directory(Saves()));
    EXPECT_TRUE(fManager.GetDatabases(false).empty());
    EXPECT_EQ(fManager.GetWorkingFolder(), Work());
    EXPECT_EQ(fManager.GetCurrentDatabase(), nullptr);
}

TEST_F(FileDatabaseMgrTest, ASaveHoldsTheDatabaseFileItsInfoAndTheVersion)
{
    CreateTwo();
    const int32_t before = tDateAndTime().GetTime();
    fManager.SaveDatabase("n");
    const std::string save = Saves() + "/n";
    ASSERT_TRUE(fs::is_directory(save));
    EXPECT_EQ(ReadFile(File(save)), ReadFile(File(Work())));
    // Offset 4 of the database file holds the entry count, here the two records.
    EXPECT_EQ(U32At(ReadFile(File(save)), 4), 2u);
    EXPECT_EQ(Text(save + "/version.info"), "1.2 beta\n");
    EXPECT_EQ(fManager.ReadVersionInfo(save), "1.2");

    // u32 size, version 1, check word, the name, then the date framed.
    const tFileBytes info = ReadFile(save + "/db.info");
    // For the name "n" this is 23 bytes, and the leading size word counts the 19 that follow it.
    // The size is asserted first because the reads below go up to offset 22.
    ASSERT_EQ(info.size(), 4u + 1u + 4u + 4u + 1u + 1u + 4u + 4u);
    EXPECT_EQ(U32At(info, 0), info.size() - 4);
    EXPECT_EQ(info[4], 1);
    EXPECT_EQ(U32At(info, 5), tInfo::StaticClassKey().CRC());
    EXPECT_EQ(U32At(info, 9), 1u);
    EXPECT_EQ(info[13], 'n');
    EXPECT_EQ(info[14], 0);
    EXPECT_EQ(U32At(info, 15), tDateAndTime::StaticClassKey().CRC());
    EXPECT_GE(int32_t(U32At(info, 19)), before);

    EXPECT_TRUE(fManager.GetDatabases(false).empty());  // not refreshed by the save
    const std::vector<tInfo*> saves = fManager.GetDatabases(true);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]->fName, "n");
    EXPECT_EQ(saves[0]->fDate.GetTime(), int32_t(U32At(info, 19)));
    EXPECT_EQ(fManager.GetCurrentInfo().fName, "n");
}

TEST_F(FileDatabaseMgrTest, OpeningASaveReplacesTheWorkingFiles)
{
    tDatabase* database = CreateTwo();
    fManager.SaveDatabase("n");
    // Added after the save, this record gets id 3 and must be missing from the database opened
    // below.
    tTestRecord c("c", 3);
    database->Create(c);
    fManager.CloseDatabase();
    nDatabase::WriteFileAtomically(Work() + "/stray.txt", std::string_view("left over"));

    fManager.GetDatabases(true);
    tDatabase* opened = fManager.OpenDatabaseByIndex(0);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, fManager.GetCurrentDatabase());
    EXPECT_FALSE(fs::exists(Work() + "/stray.txt"));
    EXPECT_TRUE(fs::exists(Work() + "/db.info"));
    EXPECT_NE(opened->Find(tID(2)), nullptr);
    EXPECT_EQ(opened->Find(tID(3)), nullptr);
    EXPECT_EQ(fManager.GetCurrentInfo().fName, "n");
    EXPECT_EQ(fManager.ReadVersionInfo(""), "1.2");

    // A new database clears the working folder of the opened save's files, db.info included, but
    // leaves the save itself alone.
    fManager.CreateDatabase(tInfo());
    EXPECT_EQ(fManager.GetCurrentDatabase()->Find(tID(1)), nullptr);
    EXPECT_FALSE(fs::exists(Work() + "/db.info"));
    EXPECT_TRUE(fs::exists(File(Saves() + "/n")));
}

TEST_F(FileDatabaseMgrTest, MakeValidNameReplacesForbiddenCharacters)
{
    // Each forbidden character becomes one underscore, so the length stays the same. The third
    // case passes the length 10 to take in the literal's terminating zero byte as well, which
    // gives two underscores at the end. The byte 0xe4 passes unchanged, and so does "..", since
    // just single characters are looked at here; SaveDatabase refuses that name itself.
    const struct {
        std::string fIn;
        std::string fOut;
    } cases[] = {
        {"a:b*c", "a_b_c"},
        {"\"*/:<>?\\|", "_________"},
        {std::string("tab\there\x01", 10), "tab_here__"},
        {"Kapit\xe4n 1.0", "Kapit\xe4n 1.0"},
        {"..", ".."},
    };
    for (const auto& c : cases) {
        std::string name = c.fIn;
        fManager.MakeValidName(name);
        EXPECT_EQ(name, c.fOut);
    }
}

TEST_F(FileDatabaseMgrTest, IndexesOutsideTheListGiveNothing)
{
    tDatabase* database = CreateTwo();
    fManager.SaveDatabase("n");
    fManager.GetDatabases(true);
    // One save makes 0 the sole valid index, so -1 and 1 are the nearest values outside.
    EXPECT_EQ(fManager.GetDatabaseInfo(-1), nullptr);
    EXPECT_EQ(fManager.GetDatabaseInfo(1), nullptr);
    EXPECT_NE(fManager.GetDatabaseInfo(0), nullptr);
    EXPECT_EQ(fManager.OpenDatabaseByIndex(-1), nullptr);
    EXPECT_EQ(fManager.OpenDatabaseByIndex(1), nullptr);
    EXPECT_EQ(fManager.GetCurrentDatabase(), database);
    fManager.RemoveDatabaseByIndex(5);
    EXPECT_TRUE(fs::exists(Saves() + "/n"));
    // The folder above the working folder has no version.info, which reads as an empty text and
    // not as an error.
    EXPECT_EQ(fManager.ReadVersionInfo(fFolder.Path()), "");
}

TEST_F(FileDatabaseMgrTest, SaveNamesStayOneFolderUnderSaves)
{
    CreateTwo();
    // An empty name and the dot names would not give a folder of their own under "saves". The last
    // two have the forms used for a save being built or moved aside, and a scan would delete or
    // rename such a folder.
    for (const char* refused : {"", ".", "..", "n.qvtmp.abcdef", "n.qvold.2"}) {
        EXPECT_THROW(fManager.SaveDatabase(refused), nException::tBaseException) << refused;
    }
    EXPECT_TRUE(fs::is_empty(Saves()));
    EXPECT_FALSE(fs::exists(Work() + "/db.info"));

    // The slash is replaced before the path is built, so "../escape" becomes the plain folder
    // ".._escape".
    fManager.SaveDatabase("../escape");
    fManager.SaveDatabase("a/b:c");
    EXPECT_TRUE(fs::exists(File(Saves() + "/.._escape")));
    EXPECT_TRUE(fs::exists(File(Saves() + "/a_b_c")));
    EXPECT_FALSE(fs::exists(fFolder / "escape"));
    EXPECT_EQ(fManager.GetCurrentInfo().fName, "a_b_c");

    // A link placed under "saves" is not followed either.
    fs::create_directory(fFolder / "elsewhere");
    fs::create_directory_symlink(fFolder / "elsewhere", Saves() + "/linked");
    EXPECT_THROW(fManager.SaveDatabase("linked"), nException::tBaseException);
    EXPECT_TRUE(fs::is_empty(fFolder / "elsewhere"));
}

TEST_F(FileDatabaseMgrTest, LinksAreNeitherListedCopiedNorFollowedWhenDeleting)
{
    CreateTwo();
    fManager.SaveDatabase("real");
    // A folder outside that looks like a save, linked under "saves".
    const std::string outside = fFolder / "outside";
    fManager.CopyFolderFiles(Saves() + "/real", outside);
    fs::create_directory_symlink(outside, Saves() + "/link");
    // A link among the working files to a file outside.
    nDatabase::WriteFileAtomically(fFolder / "keep.txt", std::string_view("keep me"));
    fs::create_symlink(fFolder / "keep.txt", Work() + "/keep-link");

    const std::vector<tInfo*> saves = fManager.GetDatabases(true);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]->fFolder, Saves() + "/real");

    fManager.SaveDatabase("second");
    EXPECT_FALSE(fs::exists(Saves() + "/second/keep-link"));
    fManager.CreateDatabase(tInfo());
    // symlink_status looks at the link itself; plain exists would follow it to keep.txt and say
    // nothing about the link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Work() + "/keep-link")));
    EXPECT_EQ(Text(fFolder / "keep.txt"), "keep me");

    fManager.DeleteFolderFiles(Saves() + "/link", true);
    EXPECT_TRUE(fs::exists(File(outside)));
}

TEST_F(FileDatabaseMgrTest, OpenAndRemoveUseTheFolderTheScanFound)
{
    CreateTwo();
    fManager.SaveDatabase("first");
    // A save copied to another folder keeps the name in its description.
    fManager.CopyFolderFiles(Saves() + "/first", Saves() + "/copy");
    fManager.CloseDatabase();
    std::vector<tInfo*> saves = fManager.GetDatabases(true);
    ASSERT_EQ(saves.size(), 2u);
    // The two saves share the name "first" and their order in the list is not assumed, so the copy
    // is picked by its folder.
    tInfo* copy = saves[0]->fFolder == Saves() + "/copy" ? saves[0] : saves[1];
    EXPECT_EQ(copy->fName, "first");
    // With its database file gone, the save folder named "first" can no longer supply record 2, so
    // finding that record proves that OpenDatabase went by fFolder.
    fs::remove(File(Saves() + "/first"));

    ASSERT_NE(fManager.OpenDatabase(*copy), nullptr);
    EXPECT_NE(fManager.GetCurrentDatabase()->Find(tID(2)), nullptr);

    tInfo unknown;
    unknown.fName = "never saved";
    tDatabase* open = fManager.GetCurrentDatabase();
    EXPECT_EQ(fManager.OpenDatabase(unknown), nullptr);
    EXPECT_EQ(fManager.GetCurrentDatabase(), open);
    fManager.RemoveDatabase(unknown);

    fManager.RemoveDatabase(*copy);
    EXPECT_FALSE(fs::exists(Saves() + "/copy"));
    EXPECT_TRUE(fs::exists(Saves() + "/first/db.info"));
}

TEST_F(FileDatabaseMgrTest, AnUnreadableDescriptionLeavesTheSaveUnlisted)
{
    CreateTwo();
    fManager.SaveDatabase("good");
    fManager.SaveDatabase("bad");
    const tFileBytes info = ReadFile(Saves() + "/bad/db.info");
    tTestLogFile log;
    // For the name "bad" the file has 25 bytes. Lengths 0 and 3 end before or inside the size
    // word, 10 ends inside the name's length, and 24 lacks just the last byte of the date.
    for (std::size_t size : {std::size_t(0), std::size_t(3), std::size_t(10), info.size() - 1}) {
        nDatabase::WriteFileAtomically(Saves() + "/bad/db.info", tFileBytes(info.begin(), info.begin() + size));
        const std::vector<tInfo*> saves = fManager.GetDatabases(true);
        ASSERT_EQ(saves.size(), 1u) << size;
        EXPECT_EQ(saves[0]->fName, "good");
        tInfo kept;
        kept.fName = "unchanged";
        EXPECT_FALSE(fManager.ReadDatabaseInfo(Saves() + "/bad", kept));
        EXPECT_EQ(kept.fName, "unchanged");
    }
    EXPECT_NE(log.Messages().find("is unreadable"), std::string::npos);
}

}  // namespace

namespace {

// Restores the process's current folder when it goes out of scope.
class tCurrentFolder {
public:
    // The old folder is stored by the initializer, before the body changes it.
    explicit tCurrentFolder(const std::string& folder) : fPrevious(fs::current_path()) { fs::current_path(folder); }
    ~tCurrentFolder() { fs::current_path(fPrevious); }

private:
    fs::path fPrevious;
};

}  // namespace

// An empty working folder is the current folder for every path: the scan lists the
// saves that a save under that name wrote, and never reaches the file-system root.
TEST_F(FileDatabaseMgrTest, AnEmptyWorkingFolderIsTheCurrentFolder)
{
    fs::create_directories(Work());
    const tCurrentFolder current(Work());
    fManager.ScanDatabases("");
    EXPECT_TRUE(fs::is_directory(Saves()));
    tInfo info;
    tDatabase* database = fManager.CreateDatabase(info);
    tTestRecord a("a", 1);
    database->Create(a);
    fManager.SaveDatabase("here");
    EXPECT_TRUE(fs::is_regular_file(File(Saves() + "/here")));
    EXPECT_EQ(fManager.ReadVersionInfo("saves/here"), "1.2");
    const std::vector<tInfo*> saves = fManager.GetDatabases(true);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]->fName, "here");
    fManager.CloseDatabase();
    ASSERT_NE(fManager.OpenDatabaseByIndex(0), nullptr);
    EXPECT_EQ(fManager.ReadVersionInfo(""), "1.2");
    // Closed while Work() is still the current folder: the local is destroyed before the fixture's
    // manager, and an open database would then outlast the folder its relative paths rest on.
    fManager.CloseDatabase();
}

namespace {

// Adds a file of its own to every save and records where it was asked to write it.
class tHookedManager : public tFileDatabaseMgr {
public:
    tHookedManager() : tFileDatabaseMgr("3.0") {}

    void WriteSaveFiles(const std::string& folder) override
    {
        fHookFolder = folder;
        nDatabase::WriteFileAtomically(folder + "/extra.info", std::string_view("extra"));
    }

    std::string fHookFolder;
};

// The parameter tells whether exchanging two folders is refused, which makes a save replace its
// folder with two renames.
class FileDatabaseMgrSaveFolderTest : public ::testing::TestWithParam<bool> {
protected:
    // The refusal outlives the test that set it, so it is taken back for the tests that follow.
    void TearDown() override { nPlatform::SetFolderExchangeRefused(false); }
};

TEST_P(FileDatabaseMgrSaveFolderTest, ASaveIsBuiltBesideItsFolderAndReplacesItWhole)
{
    nPlatform::SetFolderExchangeRefused(GetParam());
    nPlatform::tTestFolder folder;
    tHookedManager manager;
    manager.ScanDatabases(folder.Path());
    manager.CreateDatabase(tInfo());
    manager.SaveDatabase("n");
    const std::string save = folder / "saves/n";
    // Just the first save has this file; if the second were written over it instead of replacing
    // the folder, the file would survive.
    nDatabase::WriteFileAtomically(save + "/stray.txt", std::string_view("old save only"));

    manager.SaveDatabase("n");

    EXPECT_TRUE(nDatabase::IsTemporaryFileName(fs::path(manager.fHookFolder).filename().string()))
        << manager.fHookFolder;
    EXPECT_EQ(fs::path(manager.fHookFolder).parent_path(), fs::path(folder / "saves"));
    EXPECT_EQ(Text(save + "/extra.info"), "extra");
    EXPECT_FALSE(fs::exists(save + "/stray.txt"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "saves"))
        names.push_back(entry.path().filename().string());
    // Neither the folder the save was built in nor the one it replaced may stay behind.
    EXPECT_EQ(names, std::vector<std::string>{"n"});
    EXPECT_EQ(manager.GetCurrentInfo().fFolder, save);
}

INSTANTIATE_TEST_SUITE_P(Ways, FileDatabaseMgrSaveFolderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TwoRenames" : "Exchange");
                         });

TEST(FileDatabaseMgrScanTest, AScanPutsBackASaveLeftAsideAndDeletesUnfinishedOnes)
{
    nPlatform::tTestFolder folder;
    tFileDatabaseMgr manager("3.0");
    manager.ScanDatabases(folder.Path());
    manager.CreateDatabase(tInfo());
    manager.SaveDatabase("n");
    manager.SaveDatabase("m");
    // As a crash leaves them: "n" moved aside with a new one half built, "m" half built.
    fs::rename(folder / "saves/n", folder / "saves/n.qvold.0");
    // "n" has no finished folder now, so the scan must rename the one set aside; "m" still has its
    // own, and its half-built copy is just deleted.
    fs::copy(folder / "saves/n.qvold.0", folder / "saves/n.qvtmp.00000a");
    fs::copy(folder / "saves/m", folder / "saves/m.qvtmp.00000b");

    const std::vector<tInfo*> saves = manager.GetDatabases(true);

    std::vector<std::string> listed;
    for (const tInfo* save : saves)
        listed.push_back(save->fName);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"m", "n"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "saves"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m", "n"}));
}

}  // namespace
