// The profile cache "gp.info" and the buddy messages that change the profile table.
#include "online/presence/gpiProfile.h"

#include "online/presence/gpiBuddy.h"
#include "online/presence/gpiCallback.h"
#include "platform/testing/FileModeTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The cache is opened by a bare file name, so the fixture moves the whole process into a temporary
// folder of its own and moves it back afterwards. Without that, tests would load profiles left by
// one another or by whatever folder they were started in.
struct ProfileCache : testing::Test {
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
    }
    void TearDown() override
    {
        // Must come before the folder is switched back: destroying a connection writes gp.info to
        // the current folder, which at this point is still the temporary one.
        if (fConnection != nullptr)
            PresenceDestroy(&fConnection);
        std::filesystem::current_path(fOldFolder);
    }
    // A record of its own: no cache file left by an earlier one.
    GPIConnection* OpenEmpty()
    {
        // Needed by tests that open several records in a loop, since each PresenceDestroy saves a
        // gp.info which the next PresenceInitialize would load, mixing old profiles into the new
        // case.
        std::filesystem::remove(fFolder / "gp.info");
        return Open();
    }
    GPIConnection* Open()
    {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot be used in a function that returns a pointer.
        EXPECT_EQ(PresenceInitialize(&fConnection), GP_NO_ERROR);
        return static_cast<GPIConnection*>(fConnection);
    }
    // Flattens an error to "code fatal text", for example "1 1 Unexpected data...", and appends it
    // to the vector that was passed as the callback's parameter. Tests can then compare whole
    // lists of strings.
    static void OnError(GPConnection*, void* arg, void* param)
    {
        const auto* error = static_cast<GPErrorArg*>(arg);
        static_cast<std::vector<std::string>*>(param)->push_back(
            std::to_string(error->errorCode) + " " + std::to_string(error->fatal) + " " + error->errorString);
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    GPConnection fConnection = nullptr;
};

TEST_F(ProfileCache, TheSexLineReadsBackAsWrittenAndAnythingElseAsTheThirdValue)
{
    struct tCase {
        const char* fLine;
        int fSex;
    };
    const tCase cases[] = {{"sex=Female", GP_FEMALE}, {"sex=male", GP_MALE}, {"sex=Pat", GP_PAT},
                           {"sex=", GP_PAT},          {"sex=x", GP_PAT},     {"", GP_PAT}};
    for (const tCase& c : cases) {
        GPIConnection* record = OpenEmpty();
        // For the empty fLine the block ends right after nick, so the case checks the value that
        // sex has when no line sets it.
        gpiLoadProfilesFromText(record, std::string("[3]\nvalid=1\nnick=ann\n") + c.fLine + "\n\n");
        const GPIProfile* profile = gpiGetProfile(record, 3);
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(profile->cache, nullptr);
        EXPECT_EQ(profile->cache->sex, c.fSex) << c.fLine;
        // Writing uses one fixed spelling per value: "sex=male" is read as GP_MALE and written
        // back as "sex=Male", while "sex=x" comes back as "sex=Pat".
        const std::string text = gpiProfilesText(record);
        EXPECT_NE(text.find(c.fSex == GP_FEMALE ? "sex=Female\n"
                            : c.fSex == GP_MALE ? "sex=Male\n"
                                                : "sex=Pat\n"),
                  std::string::npos);
        // Each case frees its record before the next Open overwrites fConnection.
        PresenceDestroy(&fConnection);
    }
}

TEST_F(ProfileCache, ABlockWithoutValidInfoLoadsItsIdsAndIsDroppedAtTheFirstDisconnect)
{
    // Has to be on disk before Open, which loads it. The first block has no valid=1, so it yields
    // a profile with a user id but no cache; the second has id 0, which the table refuses, hence
    // numProfiles is 1.
    fFolder.Write("gp.info", "[7]\nuserid=12\n\n[0]\nvalid=1\nnick=zero\n\n");
    GPIConnection* record = Open();
    const GPIProfile* profile = gpiGetProfile(record, 7);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userId, 12);
    EXPECT_EQ(profile->cache, nullptr);
    EXPECT_EQ(gpiGetProfile(record, 0), nullptr);
    EXPECT_EQ(record->numProfiles, 1);
    PresenceDisconnect(&fConnection);
    // Looked up again by id, since the pointer taken above belongs to a profile that the
    // disconnect has removed. With no profile left to save, the destroy below leaves the file
    // present but empty.
    EXPECT_EQ(gpiGetProfile(record, 7), nullptr);
    PresenceDestroy(&fConnection);
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "gp.info"), "");
}

TEST_F(ProfileCache, BlocksReadAsTheFileLaysThemOut)
{
    struct tCase {
        std::string fText;
        std::vector<int> fLoaded;  // ids with info
        std::string fNick;         // of the first
    };
    // One character past the limit: a line part of 511 characters is still read, as the case with
    // 511 n's shows, though the nick it sets is then cut to 30.
    const std::string longKey(512, 'k');
    const std::string longValue(512, 'v');
    // An expected empty nick means that the block was loaded by its valid=1 line and then ended
    // before nick=one was reached. An empty id list means that no info was loaded: valid=1 is
    // absent, or the header holds no number, or there is no header at all.
    const std::vector<tCase> cases = {
        // The second header ends the first block and is consumed with it.
        {"[1]\nvalid=1\nnick=one\n[2]\nvalid=1\nnick=two\n\n", {1}, "one"},
        {"[1]\nvalid=1\nnick=one\n\n[2]\nvalid=1\nnick=two\n\n", {1, 2}, "one"},
        // A key or value of 512 characters ends the profile there.
        {"[1]\nvalid=1\n" + longKey + "=x\nnick=one\n\n", {1}, ""},
        {"[1]\nvalid=1\nnick=" + longValue + "\nnick=one\n\n", {1}, ""},
        {"[1]\nvalid=1\nnick=" + std::string(511, 'n') + "\n\n", {1}, std::string(30, 'n')},
        // A line without "=" or with an empty key ends it too.
        {"[1]\nvalid=1\n=one\nnick=one\n\n", {1}, ""},
        {"[1]\nnick=one\n\n", {}, ""},
        {"[x]\nvalid=1\n\n", {}, ""},
        {"garbage", {}, ""},
    };
    for (const tCase& c : cases) {
        GPIConnection* record = OpenEmpty();
        gpiLoadProfilesFromText(record, c.fText);
        std::vector<int> loaded;
        // A profile counts as loaded only if it has a cache; one that merely exists in the table
        // does not. Ids are tried in ascending order, the order fLoaded is written in.
        for (int id : {1, 2})
            if (const GPIProfile* profile = gpiGetProfile(record, id); profile != nullptr && profile->cache != nullptr)
                loaded.push_back(id);
        EXPECT_EQ(loaded, c.fLoaded) << c.fText.substr(0, 40);
        if (!loaded.empty()) {
            EXPECT_EQ(gpiGetProfile(record, loaded[0])->cache->nick, c.fNick) << c.fText.substr(0, 40);
        }
        PresenceDestroy(&fConnection);
    }
}

TEST_F(ProfileCache, TheEmailIsReadButNeverWrittenAndTheFileIsTheOwnersAlone)
{
    // Oversized values are part of the input: twelve zipcode digits keep ten and DEX keeps DE,
    // since the arrays hold 11 and 3 characters with the terminator. The icquin line does not end
    // the block, as the imnumber after it still reads 77.
    fFolder.Write("gp.info", "[5]\nuserid=9\nvalid=1\nnick=ann\nemail=ann@example.org\nfirstname=Ann\nicquin=4\n"
                             "imnumber=77\nzipcode=123456789012\ncountrycode=DEX\nbirthyear=1990\nsex=F\n"
                             "publicmask=3\n\n");
    GPIConnection* record = Open();
    // Finding the profile by both texts is what proves the e-mail was read, because the saved file
    // can no longer show it.
    const GPIProfile* profile = gpiFindProfileByUser(record, "ann", "ann@example.org");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->profileId, 5);
    EXPECT_EQ(profile->cache->imnumber, 77);
    EXPECT_STREQ(profile->cache->zipcode, "1234567890");
    EXPECT_STREQ(profile->cache->countrycode, "DE");
    PresenceDestroy(&fConnection);
    // Fields absent from the input are still written, with their defaults: empty lastname and
    // homepage, birthday=0 and birthmonth=0. The short sex=F is written in full.
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "gp.info"),
              "[5]\nuserid=9\nvalid=1\nnick=ann\nfirstname=Ann\nlastname=\nhomepage=\nimnumber=77\nzipcode=1234567890\n"
              "countrycode=DE\nbirthday=0\nbirthmonth=0\nbirthyear=1990\nsex=Female\npublicmask=3\n\n");
    struct stat info {};
    ASSERT_EQ(::stat((fFolder / "gp.info").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProfileCache, AMissingFileLoadsNothingAndAnUnwritableFolderGetsNoFile)
{
    GPIConnection* record = Open();
    EXPECT_EQ(record->numProfiles, 0);
    // Gives the record a profile with valid info, so that the destroy below has something to save
    // and an absent file really comes from the failed write.
    gpiLoadProfilesFromText(record, "[4]\nvalid=1\nnick=bob\n\n");
    {
        // Mode 0500 lets the owner read and enter the folder but not create files in it.
        nPlatform::tScopedFileMode locked(fFolder.Path(), 0500);
        ASSERT_TRUE(locked.mApplied());
        PresenceDestroy(&fConnection);
    }
    // The superuser is not bound by the mode bits and could create the file anyway, so the check
    // is left out for it.
    if (::geteuid() != 0) {
        EXPECT_FALSE(std::filesystem::exists(fFolder / "gp.info"));
    }
}

// Adds to the cache fixture an open connection whose errors are collected as strings, and feeds
// messages straight into the buddy parser without a server.
struct BuddyMessages : ProfileCache {
    void SetUp() override
    {
        // First, because Open reads gp.info from the current folder and this call is what switches
        // to the temporary one.
        ProfileCache::SetUp();
        fRecord = Open();
        ASSERT_EQ(PresenceSetCallback(&fConnection, GP_ERROR, OnError, &fErrors), GP_NO_ERROR);
    }
    GPResult Receive(const std::string& message) { return gpiProcessRecvBuddyMessage(&fConnection, message); }

    GPIConnection* fRecord = nullptr;
    std::vector<std::string> fErrors;
};

TEST_F(BuddyMessages, MalformedOnesAreFatalAndTheRestChangeOnlyTableRecords)
{
    struct tCase {
        std::string fMessage;
        bool fFatal;
    };
    const std::string signature(32, 's');
    // Sender 4 is used throughout. A request (2) needs a signature of exactly 32 characters, so 31
    // and 33 both fail; a status (100) needs a sender and an "s" entry; 101 needs a non-empty "p".
    // Types 1 and 7 pass even without a msg.
    const std::vector<tCase> cases = {
        {"\\bm\\2\\f\\4\\msg\\please|signed|" + std::string(31, 's'), true},
        {"\\bm\\2\\f\\4\\msg\\please|signed|" + std::string(33, 's'), true},
        {"\\bm\\2\\f\\4", true},
        {"\\bm\\100\\f\\4\\msg\\|ss|away", true},
        {"\\bm\\100\\msg\\|s|1", true},
        {"\\bm\\101\\f\\4\\msg\\|p|", true},
        {"\\bm\\1\\f\\4", false},
        {"\\bm\\1\\f\\4\\msg\\hello", false},
        {"\\bm\\7\\f\\4", false},
        {"\\bm\\101\\f\\4\\msg\\|p|qv2", false},
        {"\\bm\\2\\f\\4\\msg\\please|signed|" + signature, false},
    };
    for (const tCase& c : cases) {
        // Both outlive a message, so they are cleared for each case; otherwise one fatal case
        // would show up in the next.
        fErrors.clear();
        fRecord->fatalError = false;
        const GPResult result = Receive(c.fMessage);
        gpiProcessCallbacks(&fConnection);
        EXPECT_EQ(result, c.fFatal ? GP_RESULT_NETWORK : GP_NO_ERROR) << c.fMessage;
        EXPECT_EQ(fRecord->fatalError, c.fFatal) << c.fMessage;
        EXPECT_EQ(fErrors, c.fFatal ? std::vector<std::string>{"1 1 Unexpected data was received from the server."}
                                    : std::vector<std::string>{})
            << c.fMessage;
    }
    // Three malformed requests from the same sender came before the good one, so a count of 1
    // shows that refused messages leave the request count alone.
    const GPIProfile* requester = gpiGetProfile(fRecord, 4);
    ASSERT_NE(requester, nullptr);
    EXPECT_STREQ(requester->authSig, signature.c_str());
    EXPECT_EQ(requester->requestCount, 1);
}

TEST_F(BuddyMessages, AStatusAloneSetsEmptyTextsAndTheNextBuddyIndex)
{
    // Starting from 3 shows that a new buddy takes the count as its index before the count goes up
    // to 4.
    fRecord->numBuddies = 3;
    ASSERT_EQ(Receive("\\bm\\100\\f\\8\\msg\\|s|2"), GP_NO_ERROR);
    const GPIProfile* buddy = gpiGetProfile(fRecord, 8);
    ASSERT_NE(buddy, nullptr);
    ASSERT_NE(buddy->buddyStatus, nullptr);
    EXPECT_EQ(buddy->buddyStatus->buddyIndex, 3);
    EXPECT_EQ(buddy->buddyStatus->status, 2);
    EXPECT_EQ(buddy->buddyStatus->statusString, "");
    EXPECT_EQ(buddy->buddyStatus->locationString, "");
    EXPECT_EQ(buddy->buddyStatus->ip, 0u);
    EXPECT_EQ(buddy->buddyStatus->port, 0u);
    EXPECT_EQ(fRecord->numBuddies, 4);
    // A second status for the same profile updates its record in place: index and count stay, and
    // the 300-character text is cut to 255.
    ASSERT_EQ(Receive("\\bm\\100\\f\\8\\msg\\|s|5|ss|" + std::string(300, 'a') + "|ls|home|ip|16777343|p|6500"),
              GP_NO_ERROR);
    EXPECT_EQ(buddy->buddyStatus->buddyIndex, 3);
    EXPECT_EQ(buddy->buddyStatus->status, 5);
    EXPECT_EQ(buddy->buddyStatus->statusString, std::string(255, 'a'));
    EXPECT_EQ(buddy->buddyStatus->locationString, "home");
    // The bytes are reversed from the decimal text: 16777343 is 0x0100007F and becomes 0x7F000001,
    // and port 6500 is 0x1964 and becomes 0x6419.
    EXPECT_EQ(buddy->buddyStatus->ip, 0x7F000001u);
    EXPECT_EQ(buddy->buddyStatus->port, 0x6419u);
    EXPECT_EQ(fRecord->numBuddies, 4);
    // Buddy records go at the disconnect, and so does the profile they made.
    PresenceDisconnect(&fConnection);
    EXPECT_EQ(gpiGetProfile(fRecord, 8), nullptr);
}

}  // namespace
