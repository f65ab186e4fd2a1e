/*
 * Drives the central directory through HandleMessage with streamed records, as a link would, and
 * checks what it sends, logs and keeps in its name table. Each test chooses the origin of a
 * message, and so plays a server or a client on some switch. Outgoing messages are collected in
 * the fixture's recording access, where a test reads them back.
 */
#include "switch/CentralObjectDirectory.h"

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

namespace {

using namespace nSwitch;
using nSwitchTest::NameOf;
using nSwitchTest::tRecordingAccess;

class CentralDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These settings are shared by the whole process, so they are set for each test rather
        // than left to whichever ran before.
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tThreadPool::Instance()->SetMaxThreadCount(1);
        fDirectory.SetLocalSwitchID(0);
    }
    // Jobs still queued run here, while the fixture's members exist, because a job may refer to
    // them.
    void TearDown() override { tThreadPool::Instance()->RunQueued(true); }

    // The origin checks apply here too: an address that is not on the origin's switch would be
    // refused and the name left as it was.
    void Publish(const std::string& name, const tAddress& address, const tOrigin& origin)
    {
        const nDataStore::tBuffer body = StreamedBuffer(tPublishUniqueName(NameOf(name), address));
        fDirectory.HandleMessage(kPublishUniqueNameCode, &body, origin);
    }
    void Find(const std::string& name, const tAddress& returnAddress, uint32_t messageID, const tOrigin& origin)
    {
        tFindUniqueName request(tRefPtr<tAddress>(new tAddress(returnAddress)), messageID);
        request.fName = NameOf(name);
        const nDataStore::tBuffer body = StreamedBuffer(request);
        fDirectory.HandleMessage(kFindUniqueNameCode, &body, origin);
    }
    // Gives a copy of the entry's address, or a default address when the name has no entry.
    tAddress Current(const std::string& name)
    {
        auto* info = fDirectory.FindNameInfo(NameOf(name));
        return info != nullptr ? tAddress(*info->fAddress) : tAddress();
    }

    // Members are built in this order and destroyed in reverse, so the access and the handler
    // outlive the directory that is given the handler's address.
    tRecordingAccess fAccess;
    nSwitchTest::tRecordingHandler fSwitch;
    tCentralObjectDirectory fDirectory{&fSwitch};
};

TEST_F(CentralDirectoryTest, IsItsOwnCentralDirectory)
{
    ASSERT_TRUE(fDirectory.GetCentralDirectoryID().IsValid());
    EXPECT_EQ(fDirectory.GetCentralDirectoryID()->GetObjectID(), 1);
}

TEST_F(CentralDirectoryTest, APublishedNameIsAnsweredToTheReturnAddressAndMessageID)
{
    Publish("relay", tAddress(2, 7), tOrigin::Server(2));
    EXPECT_EQ(Current("relay").GetSwitchID(), 2);
    // The message ID has bits in both halves (0x0009 and 0x0003), so an answer that kept only one
    // of them would fail below.
    Find("relay", tAddress(3, 1), 0x00090003, tOrigin::Server(3));
    ASSERT_EQ(fAccess.fSent.size(), 1u);
    EXPECT_EQ(fAccess.fSent[0].fSwitchID, 3);
    EXPECT_EQ(fAccess.fSent[0].fObjectID, 1);
    EXPECT_EQ(fAccess.fSent[0].fMessageID, 0x00090003u);
    EXPECT_EQ(fAccess.fSent[0].fBytes, nSwitchTest::BytesOf(&static_cast<const nDataStore::tBuffer&>(StreamedBuffer(
                                           tFindUniqueName::tResponse(NameOf("relay"), tAddress(2, 7))))));
}

TEST_F(CentralDirectoryTest, AnUnknownNameIsEnteredTemporaryAndNotAnswered)
{
    Find("later", tAddress(3, 1), 3, tOrigin::Server(3));
    EXPECT_TRUE(fAccess.fSent.empty());
    EXPECT_TRUE(Current("later").IsTemporary());
    // Though nothing was sent, the asking switch must be remembered, or it would miss the later
    // publish.
    const auto subscribers = fDirectory.FindNameInfo(NameOf("later"))->GetSwitchAddresses();
    ASSERT_EQ(subscribers.count(3), 1u);
}

TEST_F(CentralDirectoryTest, ACloseFromAnOldOwnerIsRefusedAndTheNewOwnerKeepsTheName)
{
    Publish("name", tAddress(2, 7), tOrigin::Server(2));
    Publish("name", tAddress(3, 4), tOrigin::Server(3));
    tTestLogFile log;
    // This late close passes the sender check, since its address is on switch 2 like the link.
    // Only the comparison with the current address, switch 3 object 4, stops it.
    const nDataStore::tBuffer body =
        StreamedBuffer(tUnPublishUniqueName(NameOf("name"), tAddress(2, 7), tAddress(2, 1)));
    fDirectory.HandleMessage(kUnPublishUniqueNameCode, &body, tOrigin::Server(2));
    EXPECT_NE(
        log.Messages().find("can not be closed, because the address did not match the current address, which was"),
        std::string::npos)
        << log.Messages();
    EXPECT_EQ(Current("name").GetSwitchID(), 3);
    EXPECT_EQ(Current("name").GetObjectID(), 4);
}

TEST_F(CentralDirectoryTest, UnpublishedLookupsPerLinkAreBounded)
{
    // Fills the allowance exactly: every name is new, so each lookup adds one to the count of link
    // 3.
    for (uint32_t index = 0; index < tCentralObjectDirectory::kMaxUnpublishedPerLink; ++index)
        Find("name" + std::to_string(index), tAddress(3, 1), 3, tOrigin::Client(3, "mallory"));
    const std::size_t names = fDirectory.GetNames().size();
    tTestLogFile log;
    Find("one too many", tAddress(3, 1), 3, tOrigin::Client(3, "mallory"));
    EXPECT_NE(log.Messages().find("too many unpublished names"), std::string::npos) << log.Messages();
    // The refused lookup must leave no entry behind, so the table keeps its size.
    EXPECT_EQ(fDirectory.GetNames().size(), names);
    // Another link is not held back.
    Find("one too many", tAddress(4, 1), 3, tOrigin::Server(4));
    // The same name from link 4 is entered, which shows that the count belongs to the link and
    // that the refusal did not mark the name.
    EXPECT_EQ(fDirectory.GetNames().size(), names + 1);
}

TEST_F(CentralDirectoryTest, ARecordThatDoesNotReadIsRefused)
{
    tTestLogFile log;
    // Too short for a publish record, so reading it throws; the test also shows that the exception
    // does not leave HandleMessage.
    const nDataStore::tBuffer body = nSwitchTest::BufferOf("x");
    fDirectory.HandleMessage(kPublishUniqueNameCode, &body, tOrigin::Server(2));
    EXPECT_NE(log.Messages().find("does not read"), std::string::npos) << log.Messages();
}

}  // namespace
