// The directory requests and their replies against small directory servers of the test
// on loopback: the requests' bytes as the servers read them, the replies built in code.
#include "online/WONAPI/DirEntityOps.h"
#include "online/WONAPI/GetDirOp.h"
#include "online/WONAPI/VersionOps.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/LoopbackServer.h"
#include "online/testing/OnlineTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace WONAPI {
namespace {

using nOnlineTest::Bytes;
using nOnlineTest::ByteWriter;
using nOnlineTest::LoopbackConnection;
using nOnlineTest::LoopbackServer;

// A directory server that reads each request and answers it with the replies given.
class Directory {
public:
    // The replies are the same for each connection, so a test that needs servers to answer
    // differently creates one Directory for each.
    explicit Directory(std::vector<Bytes> replies)
        : fReplies(std::move(replies)),
          fServer([this](LoopbackConnection& connection) { Serve(connection); })
    {
    }

    NetAddress Address() const { return fServer.Address(); }
    int Connections() const { return fServer.Connections(); }
    std::vector<Bytes> Requests() { return fRecord.Requests(); }

private:
    // Handles one request per connection: a frame that can't be read is neither recorded nor
    // answered, so Requests() holds whole frames.
    void Serve(LoopbackConnection& connection)
    {
        Bytes request;
        if (!connection.ReadFrame(4, request))
            return;
        fRecord.Add(request);
        // The replies go out one after another without waiting for a further request, which lets a
        // listing be answered in several parts.
        for (const Bytes& reply : fReplies)
            connection.Write(reply);
        connection.WaitClosed();
    }

    nOnlineTest::RequestRecord fRecord;
    const std::vector<Bytes> fReplies;
    // Declared last because its handler uses the record and the replies: members are constructed
    // in order of declaration and destroyed in reverse, so both exist for as long as the server
    // does.
    LoopbackServer fServer;
};

Bytes StatusReply(int16_t status)
{
    // The status travels as the u16 with the same bits, so -1201 is written as 0xFB4F.
    return ByteWriter().Header(2, 1).U16(static_cast<uint16_t>(status)).Framed(4);
}

// An entity-list reply's start: header, status, sequence byte, flags and count.
ByteWriter ListReply(uint8_t sequence, uint32_t flags, uint16_t count)
{
    // Returned without its frame, so that a test can append the entities before calling Framed.
    // The count isn't checked against what is appended, which is how a reply cut short is made.
    ByteWriter reply;
    reply.Header(2, 3).U16(0).U8(sequence).U32(flags).U16(count);
    return reply;
}

using DirOps = nOnlineTest::OnlineCoreTest;

TEST_F(DirOps, AnAddOfAServiceIsWrittenByteForByte)
{
    Directory directory({StatusReply(0)});
    SmartPtr<AddServiceOp> add(new AddServiceOp(Context({directory.Address()})));
    add->SetFlags(8);
    add->SetPath(u"/Campaigns");
    add->SetName(u"Central");
    add->SetDisplayName(u"Central");
    // An address block holds the port first, high byte first, then the four address bytes: port
    // 2000 is 0x07, 0xD0. The other numbers of the message go low byte first.
    add->SetNetAddress(NetAddress(0x7F000001u, 2000));
    add->SetLifespan(300);
    EXPECT_EQ(RunAndWait(*add), WS_Success);
    // The two closing zeros are the count of data objects, as none were added, and the empty
    // trailing list.
    const Bytes expected = ByteWriter()
                               .Header(2, 215)
                               .U8(8)
                               .Wide("/Campaigns")
                               .Wide("Central")
                               .Raw(Bytes{6, 0x07, 0xD0, 0x7F, 0, 0, 1})
                               .Wide("Central")
                               .U32(300)
                               .U16(0)
                               .U16(0)
                               .Framed(4);
    // The sum is 4 for the frame, 5 for the header, 1 for the flags, 22 and 16 for path and name,
    // 7 for the address, 16 for the display name, 4 for the lifespan and 2 for each closing count.
    ASSERT_EQ(expected.size(), 79u);
    // 0x4F is 79, so the frame's length includes its own four bytes; 0xD7 is message type 215.
    EXPECT_EQ((Bytes{expected.begin(), expected.begin() + 10}), (Bytes{0x4F, 0, 0, 0, 5, 2, 0, 0xD7, 0, 8}));
    // Asserted rather than expected, since the next line indexes the list.
    ASSERT_EQ(directory.Requests().size(), 1u);
    EXPECT_EQ(directory.Requests()[0], expected);
}

TEST_F(DirOps, ChangeRemoveAndRenewAreWrittenFieldByField)
{
    // The part that WriteEntry gives all three messages, kept without header or frame so that it
    // can be put into each expected request.
    const Bytes entry = ByteWriter().Wide("/Campaigns").Wide("Central").Raw(Bytes{6, 0x07, 0xD0, 0x7F, 0, 0, 1}).Get();
    SmartPtr<ByteBuffer> data(new ByteBuffer("abc", 3));

    Directory changed({StatusReply(0)});
    SmartPtr<ServiceModifyDataObjectsOp> change(new ServiceModifyDataObjectsOp(Context({changed.Address()})));
    // The negative status makes the removal fail, yet its request must still have been written in
    // full.
    Directory removed({StatusReply(-1201)});
    SmartPtr<RemoveServiceOp> remove(new RemoveServiceOp(Context({removed.Address()})));
    Directory renewed({StatusReply(0)});
    SmartPtr<RenewServiceOp> renew(new RenewServiceOp(Context({renewed.Address()})));
    // The casts give the list one element type, so the shared fields are set through the base
    // class as a caller could do.
    for (DirEntityOp* op : {static_cast<DirEntityOp*>(change.Get()), static_cast<DirEntityOp*>(remove.Get()),
                            static_cast<DirEntityOp*>(renew.Get())}) {
        op->SetPath(u"/Campaigns");
        op->SetName(u"Central");
        op->SetNetAddress(NetAddress(0x7F000001u, 2000));
        EXPECT_TRUE(op->IsService());
    }
    change->AddChange(DirDataObject{"T", data}, 0, false);
    // The second change has a type but no block: its data must go out as a bare zero length, where
    // the first writes 3 and then "abc".
    change->AddChange(DirDataObject{"Kind", SmartPtr<ByteBuffer>()}, 1, true);
    renew->SetLifespan(300);

    EXPECT_EQ(RunAndWait(*change), WS_Success);
    EXPECT_EQ(RunAndWait(*remove), WS_DirServ_ServiceNotFound);
    EXPECT_EQ(RunAndWait(*renew), WS_Success);
    // In each change the u16 position and the one-byte flag come before the object. A removal adds
    // nothing to the entry, and a renewal adds the lifespan.
    const struct {
        Directory* fServer;
        Bytes fExpected;
    } cases[] = {
        {&changed, ByteWriter()
                       .Header(2, 305)
                       .Raw(entry)
                       .U16(2)
                       .U16(0)
                       .U8(0)
                       .Narrow("T")
                       .U16(3)
                       .Raw("abc")
                       .U16(1)
                       .U8(1)
                       .Narrow("Kind")
                       .U16(0)
                       .Framed(4)},
        {&removed, ByteWriter().Header(2, 209).Raw(entry).Framed(4)},
        {&renewed, ByteWriter().Header(2, 205).Raw(entry).U32(300).Framed(4)},
    };
    for (const auto& each : cases) {
        ASSERT_EQ(each.fServer->Requests().size(), 1u);
        EXPECT_EQ(each.fServer->Requests()[0], each.fExpected);
    }
}

TEST_F(DirOps, AListingAddsTheCallersFlagsToTheDefault)
{
    // The first row's result holds 0x20825 beyond what the caller gave: directories only,
    // recursive, display name, data objects and directory name. SetFlags drops that default. In
    // the last row services are asked for, so the type flag joins in and 0x6 is written as 0x16.
    const struct {
        bool fReplace;
        uint32_t fFlags;
        uint32_t fWritten;
    } cases[] = {
        {false, 0x6000012, 0x06020837},
        {false, 0x6000E52, 0x06020E77},
        {true, 0x0A01, 0x0A01},  // no services asked for: no type added
        {true, 0x2 | 0x4, 0x2 | 0x4 | 0x10},
    };
    for (const auto& each : cases) {
        // A final reply with no entities is enough here, because the test looks at the request and
        // an empty listing still succeeds.
        Directory directory({ListReply(0x80, 0, 0).Framed(4)});
        SmartPtr<GetDirOp> list(new GetDirOp(Context({directory.Address()})));
        list->SetPath(u"/Servers/Firewall");
        if (each.fReplace)
            list->SetFlags(each.fFlags);
        else
            list->AddFlags(each.fFlags);
        list->AddDataType("Kind");
        EXPECT_EQ(RunAndWait(*list), WS_Success);
        ASSERT_EQ(directory.Requests().size(), 1u);
        // The path is followed by a count of data types and then each type as a narrow text.
        const Bytes expected = ByteWriter()
                                   .Header(2, 103)
                                   .U32(each.fWritten)
                                   .U16(0)
                                   .Wide("/Servers/Firewall")
                                   .U16(1)
                                   .Narrow("Kind")
                                   .Framed(4);
        // The caller's flags are printed in hex to tell which row failed.
        EXPECT_EQ(directory.Requests()[0], expected) << std::hex << each.fFlags;
    }
}

TEST_F(DirOps, EntityListRepliesAreReadByTheirOwnFlags)
{
    const uint32_t kFull = 0x6020837;
    // Two replies, the first without the last-reply bit: every entity in one list.
    // Flags 0x6020837: an 'S' reads name and address, a 'D' its name, both a display
    // name and a data-object count whose objects carry neither type nor data.
    const Bytes first = ListReply(0x00, kFull, 1)
                            .U8('S')
                            .Wide("FirewallDetector")
                            .Raw(Bytes{6, 0x9C, 0x40, 0x7F, 0, 0, 1})
                            .Wide("Detector")
                            .U16(2)
                            .Framed(4);
    // Bit 0x80 in 0x81 marks the final reply. The two entities show that the kind is chosen for
    // each one: the 'D' has no address block, and the 'S' after it has one.
    const Bytes second = ListReply(0x81, kFull, 2)
                             .U8('D')
                             .Wide("Firewall")
                             .Wide("Firewalls")
                             .U16(0)
                             .U8('S')
                             .Wide("Short")
                             .Raw(Bytes{4, 1, 2, 3, 4})
                             .Wide("")
                             .U16(0)
                             .Framed(4);
    Directory directory({first, second});
    SmartPtr<GetDirOp> list(new GetDirOp(Context({directory.Address()})));
    EXPECT_EQ(RunAndWait(*list), WS_Success);
    const DirEntityList& entities = list->GetDirEntityList();
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_TRUE(entities[0]->IsService());
    EXPECT_EQ(entities[0]->fName, u"FirewallDetector");
    // The port bytes 0x9C, 0x40 are 40000.
    EXPECT_EQ(entities[0]->GetNetAddress(), NetAddress(0x7F000001u, 40000));
    EXPECT_TRUE(entities[0]->GetNetAddress().IsValid());
    EXPECT_EQ(entities[0]->fDisplayName, u"Detector");
    ASSERT_EQ(entities[0]->fDataObjects.size(), 2u);
    // The flags hold 0x800 but neither 0x200 nor 0x400, so the count of 2 gives two objects
    // without any bytes being read for them.
    EXPECT_TRUE(entities[0]->fDataObjects[0].fDataType.empty());
    EXPECT_FALSE(entities[0]->fDataObjects[0].fData);
    EXPECT_TRUE(entities[1]->IsDirectory());
    EXPECT_EQ(entities[1]->fName, u"Firewall");
    EXPECT_EQ(entities[1]->fDisplayName, u"Firewalls");
    // No block was read for the directory, so its pointer is null and GetNetAddress falls back to
    // a default address.
    EXPECT_FALSE(entities[1]->GetNetAddress().IsValid());
    // A four-byte address block gives an invalid address.
    EXPECT_EQ(entities[2]->fName, u"Short");
    // The display name behind the short block is read correctly only if all four bytes were
    // consumed.
    EXPECT_FALSE(entities[2]->GetNetAddress().IsValid());
}

TEST_F(DirOps, FlagsWithoutDirectoriesReadEveryEntityAsAService)
{
    // Type, service name and a directory's name flag: a 'D' is read as a service here.
    const uint32_t flags = 0x10 | 0x2000000 | 0x20000 | 0x40 | 0x800 | 0x200 | 0x400;
    // Neither 0x1 nor 0x4 is among the flags, which makes the entity a service. Its name is
    // written once although both name flags are set, since just one branch reads it; a second read
    // would take the time's bytes for a text.
    Directory directory({ListReply(0x80, flags, 1)
                             .U8('D')
                             .Wide("Name")
                             .U32(1577934245)
                             .U16(1)
                             .Narrow("Type")
                             .U16(2)
                             .Raw("xy")
                             .Framed(4)});
    SmartPtr<GetDirOp> list(new GetDirOp(Context({directory.Address()})));
    EXPECT_EQ(RunAndWait(*list), WS_Success);
    ASSERT_EQ(list->GetDirEntityList().size(), 1u);
    const DirEntity& entity = *list->GetDirEntityList()[0];
    EXPECT_EQ(entity.fType, 'D');
    EXPECT_EQ(entity.fName, u"Name");
    EXPECT_EQ(entity.fTime, 1577934245u);
    ASSERT_EQ(entity.fDataObjects.size(), 1u);
    EXPECT_EQ(entity.fDataObjects[0].fDataType, "Type");
    // The block is asserted to exist because the next line goes through the pointer.
    ASSERT_TRUE(entity.fDataObjects[0].fData);
    // The length is given because the block is raw bytes, not text with a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entity.fDataObjects[0].fData->data()), 2), "xy");
}

TEST_F(DirOps, FailedRepliesEndWithTheirStatusOrMoveOn)
{
    // A missing path ends the listing with no entities.
    {
        // A failed listing's reply stops after the status, without sequence, flags or count, so
        // the status has to be judged before those are read.
        Directory missing({ByteWriter().Header(2, 3).U16(static_cast<uint16_t>(-1200)).Framed(4)});
        SmartPtr<GetDirOp> list(new GetDirOp(Context({missing.Address()})));
        EXPECT_EQ(RunAndWait(*list), WS_DirServ_DirNotFound);
        EXPECT_TRUE(list->GetDirEntityList().empty());
    }
    // Another message type, and a reply cut short: the next server answers, and the
    // failed servers are moved to the back.
    const Bytes good = ListReply(0x80, 0x2000000, 1).Wide("Kept").Framed(4);
    // Type 2 stands where a listing expects 3; the rest is a well-formed empty final reply, so the
    // header alone must turn it away.
    const Bytes wrongType = ByteWriter().Header(2, 2).U16(0).U8(0x80).U32(0).U16(0).Framed(4);
    // Two entities are announced and one follows, so reading the second runs past the end after
    // the first was already read. Flag 0x2000000 alone makes each entity a service with nothing
    // but a name.
    const Bytes cutShort = ListReply(0x80, 0x2000000, 2).Wide("Only").Framed(4);
    Directory other({wrongType});
    Directory shortened({cutShort});
    Directory answering({good});
    SmartPtr<ServerContext> context = Context({other.Address(), shortened.Address(), answering.Address()});
    SmartPtr<GetDirOp> list(new GetDirOp(context));
    EXPECT_EQ(RunAndWait(*list), WS_Success);
    ASSERT_EQ(list->GetDirEntityList().size(), 1u);  // nothing of the short reply stays
    EXPECT_EQ(list->GetDirEntityList()[0]->fName, u"Kept");
    std::vector<NetAddress> order;
    context->GetAddresses(order);
    // Each failure moves one server: other, shortened, answering becomes shortened, answering,
    // other and then answering, other, shortened.
    EXPECT_EQ(order, (std::vector<NetAddress>{answering.Address(), other.Address(), shortened.Address()}));

    // A status reply of another service moves an add on too; with no server left the
    // run fails.
    Directory firewall({ByteWriter().Header(3, 1).U16(0).Framed(4)});
    // The reply carries service 3 with the right type and a status of 0, so the operation must
    // check the service before it trusts the status.
    SmartPtr<AddServiceOp> add(new AddServiceOp(Context({firewall.Address()})));
    EXPECT_EQ(RunAndWait(*add), WS_ServerReq_FailedAllServers);
}

TEST_F(DirOps, AnAddReplyUnderTheAddressFlagReplacesTheAddress)
{
    // The block is port 0x1388, which is 5000, and then 10.0.0.7. It follows the status directly.
    Directory directory({ByteWriter().Header(2, 1).U16(0).Raw(Bytes{6, 0x13, 0x88, 10, 0, 0, 7}).Framed(4)});
    SmartPtr<AddServiceOp> add(new AddServiceOp(Context({directory.Address()})));
    // 0x10 is kReturnAddress. Without it the reply's address block would be left unread and the
    // address set below would stay.
    add->SetFlags(0x10);
    add->SetNetAddress(NetAddress(0x7F000001u, 2000));
    EXPECT_EQ(RunAndWait(*add), WS_Success);
    EXPECT_EQ(add->GetNetAddress(), NetAddress(0x0A000007u, 5000));

    // A refused add reads no address.
    Directory refusing({StatusReply(-1203)});
    // This reply ends at the status, so trying to read an address would run past its end. The
    // negative status skips that read and the caller's address is kept.
    SmartPtr<AddServiceOp> again(new AddServiceOp(Context({refusing.Address()})));
    again->SetFlags(0x10);
    again->SetNetAddress(NetAddress(0x7F000001u, 2000));
    EXPECT_EQ(RunAndWait(*again), WS_DirServ_ServiceExists);
    EXPECT_EQ(again->GetNetAddress(), NetAddress(0x7F000001u, 2000));
}

TEST_F(DirOps, TooLongFieldsEndTheRunBeforeAnythingIsSent)
{
    Directory directory({StatusReply(0)});
    // Both texts are one past their limit: 0x10000 characters against the 0xFFFF of a u16 length,
    // and 256 against the 255 of a u8 length.
    const std::u16string longWide(0x10000, u'a');
    const std::string longNarrow(256, 'a');
    // Holds the operations by their common base, so that they outlive the blocks that create them
    // and can be run in one loop.
    std::vector<SmartPtr<AsyncOp>> ops;
    {
        SmartPtr<AddServiceOp> add(new AddServiceOp(Context({directory.Address()})));
        add->SetPath(longWide);
        ops.emplace_back(add.Get());
    }
    {
        SmartPtr<AddServiceOp> add(new AddServiceOp(Context({directory.Address()})));
        // The data is null and passes the check, so the type text alone must end the run.
        add->AddDataObject(longNarrow, SmartPtr<ByteBuffer>());
        ops.emplace_back(add.Get());
    }
    {
        SmartPtr<ServiceModifyDataObjectsOp> change(new ServiceModifyDataObjectsOp(Context({directory.Address()})));
        const std::vector<uint8_t> big(0x10000, 1);
        // The type is short here and the block of 65,536 bytes is one too long for its u16 length.
        change->AddChange(DirDataObject{"T", SmartPtr<ByteBuffer>(new ByteBuffer(big.data(), 0x10000))}, 0, false);
        ops.emplace_back(change.Get());
    }
    {
        // A renewal has no check of its own, so this covers the check of path and name that the
        // entry operations share.
        SmartPtr<RenewServiceOp> renew(new RenewServiceOp(Context({directory.Address()})));
        renew->SetName(longWide);
        ops.emplace_back(renew.Get());
    }
    {
        SmartPtr<GetDirOp> list(new GetDirOp(Context({directory.Address()})));
        // A listing isn't an entry operation and has to check its data types itself.
        list->AddDataType(longNarrow);
        ops.emplace_back(list.Get());
    }
    for (const SmartPtr<AsyncOp>& op : ops)
        EXPECT_EQ(RunAndWait(*op), WS_InvalidMessage);
    // The status alone would not show when the run ended; no connection at all proves that it was
    // before the server was contacted.
    EXPECT_EQ(directory.Connections(), 0);
}

TEST_F(DirOps, AListingOfMoreThanItsBoundCountsAsTheServersFailure)
{
    // Entities with no fields cost no bytes: two non-final replies carry 65,537.
    Directory endless({ListReply(0x00, 0, 0xFFFF).Framed(4), ListReply(0x00, 0, 2).Framed(4)});
    // The first reply already holds as many entities as a u16 count can state, so it takes the
    // second to go over. With a single server its failure becomes the failure of all, and the
    // 65,535 entities already read must not stay in the list.
    SmartPtr<GetDirOp> list(new GetDirOp(Context({endless.Address()})));
    EXPECT_EQ(RunAndWait(*list), WS_ServerReq_FailedAllServers);
    EXPECT_TRUE(list->GetDirEntityList().empty());
}

// The version listing's reply: one entity whose data objects carry only their types.
Bytes VersionReply(const std::vector<std::string>& versions)
{
    // The listing's flags are 0x0A01: directories only, data objects and their types. The entity
    // therefore has no type byte, name or address, and its bytes begin with the count of objects.
    ByteWriter reply = ListReply(0x80, GetVersionOp::kListingFlags, 1);
    reply.U16(static_cast<uint32_t>(versions.size()));
    for (const std::string& version : versions)
        reply.Narrow(version);
    return reply.Framed(4);
}

TEST_F(DirOps, TheLatestVersionIsTheGreatestByBytes)
{
    Directory directory({VersionReply({"2.6.6.0", "2.6.10.0", "2.6.6.0"})});
    SmartPtr<GetVersionOp> version(new GetVersionOp(Context({directory.Address()}), "QuorvaneCommand2KX"));
    EXPECT_EQ(RunAndWait(*version), WS_Success);
    EXPECT_EQ(version->GetLatestVersion(), "2.6.6.0");
    // The version listed twice is held once.
    EXPECT_EQ(version->GetVersions(), (std::set<std::string>{"2.6.10.0", "2.6.6.0"}));
    // The result is 2 for the latest version, 1 for another listed one and 0 for one not listed.
    EXPECT_EQ(version->CheckVersion("2.6.6.0"), 2);
    EXPECT_EQ(version->CheckVersion("2.6.10.0"), 1);
    // The whole text must match; being the start of a listed version isn't enough.
    EXPECT_EQ(version->CheckVersion("2.6.6"), 0);
    EXPECT_TRUE(version->IsLatestVersion("2.6.6.0"));
    EXPECT_TRUE(version->IsValidVersion("2.6.10.0"));
    ASSERT_EQ(directory.Requests().size(), 1u);
    EXPECT_EQ(directory.Requests()[0],
              ByteWriter().Header(2, 103).U32(0x0A01).U16(0).Wide("/Version/QuorvaneCommand2KX").U16(0).Framed(4));

    // Blocking, the same; a comparison of the caller's own picks another latest.
    Directory again({VersionReply({"2.6.6.0", "2.6.10.0"})});
    SmartPtr<GetVersionOp> blocking(new GetVersionOp(Context({again.Address()}), "QuorvaneCommand2KX"));
    blocking->SetCompare([](const std::string& left, const std::string& right) {
        return left.size() == right.size() ? VersionBaseOp::CompareBytes(left, right)
                                           : static_cast<int>(left.size()) - static_cast<int>(right.size());
    });
    EXPECT_TRUE(blocking->RunBlock(60000));
    EXPECT_EQ(blocking->GetLatestVersion(), "2.6.10.0");
}

TEST_F(DirOps, AFailedOrEmptyListingHoldsNoVersions)
{
    Directory missing({ByteWriter().Header(2, 3).U16(static_cast<uint16_t>(-1200)).Framed(4)});
    SmartPtr<GetVersionOp> failed(new GetVersionOp(Context({missing.Address()}), "QuorvaneCommand2KX"));
    // The directory's own refusal is the result, not a failure of all servers, because the reply
    // itself was well formed.
    EXPECT_EQ(RunAndWait(*failed), WS_DirServ_DirNotFound);
    EXPECT_TRUE(failed->GetVersions().empty());
    EXPECT_EQ(failed->CheckVersion(""), 0);
    EXPECT_EQ(failed->CheckVersion("2.6.6.0"), 0);

    Directory empty({ListReply(0x80, GetVersionOp::kListingFlags, 0).Framed(4)});
    SmartPtr<GetVersionOp> none(new GetVersionOp(Context({empty.Address()}), "QuorvaneCommand2KX"));
    // A listing without entities is a success, unlike the missing path above, yet both leave no
    // versions.
    EXPECT_EQ(RunAndWait(*none), WS_Success);
    EXPECT_TRUE(none->GetVersions().empty());
    EXPECT_EQ(none->CheckVersion(""), 0);

    // A context without any address has a status of its own, distinct from the one for servers
    // that were tried and failed.
    SmartPtr<GetVersionOp> nobody(new GetVersionOp(SmartPtr<ServerContext>(new ServerContext), "QuorvaneCommand2KX"));
    EXPECT_EQ(RunAndWait(*nobody), WS_ServerReq_NoServersSpecified);
}

}  // namespace
}  // namespace WONAPI
