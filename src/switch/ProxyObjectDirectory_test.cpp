/*
 * Runs the object directory of a connected switch without a network. The fixture's recording
 * access keeps what the directory sends, and the tests read those messages back as records or feed
 * notices in through HandleMessage. The stream flags are process-wide defaults, so they are set
 * before each test, and the notice helper runs the queued pool jobs before it returns.
 */
#include "switch/ProxyObjectDirectory.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/NameRecords.h"
#include "switch/RecordBuffer.h"
#include "switch/testing/RecordingAccess.h"
#include "switch/testing/SwitchTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nSwitch;
using nSwitchTest::NameOf;
using nSwitchTest::tRecordingAccess;

// The buffer is a named local because ReadRecord takes a pointer. Bytes that do not hold a T make
// the read throw, which fails the test.
template <class T>
T Read(const std::string& bytes)
{
    const nDataStore::tBuffer buffer = nSwitchTest::BufferOf(bytes);
    return ReadRecord<T>(&buffer);
}

class ProxyDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tThreadPool::Instance()->SetMaxThreadCount(1);
    }
    // Jobs still queued run here, while the directory and its handler exist: gtest destroys the
    // fixture's members only after TearDown.
    void TearDown() override { tThreadPool::Instance()->RunQueued(true); }

    // Gives the directory both facts it needs, so a lookup made afterwards is sent at once instead
    // of waiting in the pending list.
    void Connect()
    {
        fDirectory.SetLocalSwitchID(1);
        fDirectory.SetCentralDirectoryID(tRefPtr<tAddress>(new tAddress(0, 1)));
    }
    std::vector<uint32_t> Codes() const
    {
        std::vector<uint32_t> codes;
        for (const auto& sent : fAccess.fSent)
            codes.push_back(sent.fMessageID);
        return codes;
    }
    void Notice(uint32_t code, const nDataStore::tStreamable& record, const tOrigin& origin)
    {
        const nDataStore::tBuffer body = StreamedBuffer(record);
        fDirectory.HandleMessage(code, &body, origin);
        // Runs what the notice may have queued, so that the test looks at the finished state.
        tThreadPool::Instance()->RunQueued(true);
    }
    // Returns a copy, which stays good after the entry changes or goes; a name without an entry
    // gives a default address.
    tAddress Current(const std::string& name)
    {
        auto* info = fDirectory.FindNameInfo(NameOf(name));
        return info != nullptr ? tAddress(*info->fAddress) : tAddress();
    }

    // Members are destroyed in reverse order: the directory goes first, while the handler it
    // points to and the access still exist.
    tRecordingAccess fAccess;
    nSwitchTest::tRecordingHandler fSwitch;
    tProxyObjectDirectory fDirectory{&fSwitch};
};

TEST_F(ProxyDirectoryTest, ANameLookedUpEarlyIsAskedOnceRightAfterBothCodes)
{
    fDirectory.FindName(NameOf("early"), nullptr);
    fDirectory.SetLocalSwitchID(1);
    // The switch ID alone is not enough to ask: the central directory's address is still unknown.
    EXPECT_TRUE(fAccess.fSent.empty());
    EXPECT_EQ(fDirectory.PendingNameCount(), 1u);
    fDirectory.SetCentralDirectoryID(tRefPtr<tAddress>(new tAddress(0, 1)));
    ASSERT_EQ(Codes(), (std::vector<uint32_t>{kFindUniqueNameCode}));
    EXPECT_EQ(fAccess.fSent[0].fSwitchID, 0);
    EXPECT_EQ(fAccess.fSent[0].fObjectID, 1);
    const tFindUniqueName request = Read<tFindUniqueName>(fAccess.fSent[0].fBytes);
    EXPECT_EQ(request.fName, NameOf("early"));
    EXPECT_EQ(request.GetReturnMessageID(), kFindUniqueNameResponseCode);
    // The answer is asked for at switch 1, the ID assigned above, and at object 1, the directory
    // itself.
    EXPECT_EQ(request.GetReturnAddress()->GetSwitchID(), 1);
    EXPECT_EQ(request.GetReturnAddress()->GetObjectID(), 1);
    EXPECT_EQ(fDirectory.PendingNameCount(), 0u);
}

TEST_F(ProxyDirectoryTest, TwoLookupsOfANewNameSendOneFind)
{
    Connect();
    fDirectory.FindName(NameOf("twice"), nullptr);
    fDirectory.FindName(NameOf("twice"), nullptr);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{kFindUniqueNameCode}));
    // The first lookup left a temporary entry, and finding that entry is what keeps the second
    // from asking again.
    EXPECT_TRUE(Current("twice").IsTemporary());
}

TEST_F(ProxyDirectoryTest, ACentralDirectoryChangeRepublishesPublicLocalNamesOnly)
{
    nSwitchTest::tRecordingHandler owner;
    fDirectory.SetLocalSwitchID(1);
    fDirectory.PublishHandler(NameOf("public"), &owner);
    fDirectory.FindName(NameOf("temporary"), nullptr);
    // Drops earlier traffic, so that what is examined below was caused by the new central
    // directory.
    fAccess.fSent.clear();
    fDirectory.SetCentralDirectoryID(tRefPtr<tAddress>(new tAddress(0, 1)));
    std::vector<std::string> published;
    // The pending lookup of the temporary name may go out as well, hence the filter by message
    // code.
    for (const auto& sent : fAccess.fSent)
        if (sent.fMessageID == kPublishUniqueNameCode)
            published.push_back(Read<tPublishUniqueName>(sent.fBytes).fName.GetBytes());
    EXPECT_EQ(published, (std::vector<std::string>{NameOf("public").GetBytes()}));
    // The owner dies with this test body, before the fixture's directory, so the directory must
    // forget it first.
    fDirectory.ObjectClosed(&owner);
}

TEST_F(ProxyDirectoryTest, NoticesFromTheCentralLinkApplyAndFromOthersAreRefused)
{
    Connect();
    fDirectory.FindName(NameOf("relay"), nullptr);
    {
        tTestLogFile log;
        // The link number 0 matches the central link, but the origin is a client: the kind of link
        // counts as well as its number.
        Notice(kFindUniqueNameResponseCode, tFindUniqueName::tResponse(NameOf("relay"), tAddress(2, 5)),
               tOrigin::Client(0, "mallory"));
        EXPECT_NE(log.Messages().find("refused"), std::string::npos) << log.Messages();
        EXPECT_TRUE(Current("relay").IsTemporary());
    }
    Notice(kFindUniqueNameResponseCode, tFindUniqueName::tResponse(NameOf("relay"), tAddress(2, 5)),
           tOrigin::Server(0));
    EXPECT_EQ(Current("relay").GetSwitchID(), 2);
    EXPECT_EQ(Current("relay").GetObjectID(), 5);
    Notice(kUniqueNameReplacedCode, tUniqueNameReplaced(NameOf("relay"), tAddress(3, 4)), tOrigin::Server(0));
    EXPECT_EQ(Current("relay").GetSwitchID(), 3);
    Notice(kUniqueNameClosedCode, tUniqueNameClosed(NameOf("relay")), tOrigin::Server(0));
    // After the close the name is back at a temporary address instead of keeping (3, 4).
    EXPECT_TRUE(Current("relay").IsTemporary());
}

TEST_F(ProxyDirectoryTest, ClosingALocalNameTellsTheCentralDirectory)
{
    nSwitchTest::tRecordingHandler owner;
    Connect();
    fDirectory.PublishHandler(NameOf("owned"), &owner);
    // Copied before the close, since the entry cannot be relied on afterwards.
    const tAddress owned = Current("owned");
    fAccess.fSent.clear();
    fDirectory.ObjectClosed(&owner);
    ASSERT_EQ(Codes(), (std::vector<uint32_t>{kUnPublishUniqueNameCode}));
    const tUnPublishUniqueName record = Read<tUnPublishUniqueName>(fAccess.fSent[0].fBytes);
    EXPECT_EQ(record.fName, NameOf("owned"));
    EXPECT_EQ(record.GetAddress().GetObjectID(), owned.GetObjectID());
    EXPECT_EQ(record.GetDirectory().GetObjectID(), 1);
}

}  // namespace
