// The stand-ins and the client as separate processes: fakesvc with every service,
// online_probe run against it, and this test's own online core publishing a switch entry.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "QvTestPaths.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "online/WONAPI/DirEntityOps.h"
#include "online/WONAPI/GetDirOp.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>

namespace nFakeSvc {
namespace {

using namespace WONAPI;

// A campaign's record streamed with its version, as the central server's log-on publishes it.
SmartPtr<ByteBuffer> StreamedCampaign(const tCampaignInfo& info)
{
    // The version is written in front of the record because the listing below reads it back with
    // kReadVersion; both sides must agree on it.
    const nStreamTest::tBytes bytes = nStreamTest::Written(info, nDataStore::tOutput::kWriteVersion);
    return SmartPtr<ByteBuffer>(new ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

tCampaignInfo CampaignNamed(const std::string& name, const std::string& description)
{
    tCampaignInfo info;
    info.SetTemplateName("Border Wars");
    info.SetCampaignName(name);
    info.SetDescription(description);
    return info;
}

struct FakeSvcHeadline : testing::Test {
    void SetUp() override
    {
        const std::string n = "\r\n";
        fServices.Write("seed.txt", "version QuorvaneCommand2KX 2.6.6.0\nversion QuorvaneCommand2KX 2.6.10.0\n");
        // The leading character decides how the client treats a message: the "1" message is new
        // only until it is cached, the "0" message on each fetch, as the two motd runs of the
        // first test show.
        fServices.Write("motd/sys/motd.txt", "1The system message");
        fServices.Write("motd/quorvanecommand2kx/motd.txt", "0The game message");
        fServices.Write("fakesvc.conf", "gamekey qv2kx7\ndirectory " + (fServices / "seed.txt") + "\nmotd " +
                                            (fServices / "motd") + "\n");
        fProgram = std::make_unique<nPlatform::tSpawnedProgram>(
            QV_FAKESVC, std::vector<std::string>{"--config", fServices / "fakesvc.conf"});
        // Must succeed before the profiles are written: looking up a name missing from fPorts
        // would quietly insert port 0.
        ASSERT_TRUE(ReadStandinPorts(*fProgram, fPorts));
        fClient.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
        fClient.Write("Profiles/Setup.gf", "Name = ServerSetup" + n + "[WONDirectoryServer]" + n +
                                               "Addresses = \"127.0.0.1:" + std::to_string(fPorts["directory"]) + "\"" +
                                               n);
        fClient.Write("Profiles/Online.gf", "Name = OnlineServices/MessageOfTheDay" + n +
                                                "Address = \"127.0.0.1:" + std::to_string(fPorts["motd"]) + "\"" + n);
    }

    // The probe's output lines.
    std::vector<std::string> Probe(const std::string& command)
    {
        // Runs the probe to its end, so this suits only commands that finish without the test
        // stepping in. Each run is a new process that shares nothing with the last but the
        // settings folder.
        const nPlatform::tCommandRun run =
            nPlatform::RunCommand(std::string(QV_ONLINE_PROBE) + " --settings " + fClient.Path() + " " + command);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < run.fOutput.size()) {
            // Clamped to the size so that a last line without a newline is kept and the loop ends;
            // npos + 1 would wrap to 0 and start over.
            const std::size_t end = std::min(run.fOutput.find('\n', at), run.fOutput.size());
            lines.push_back(run.fOutput.substr(at, end - at));
            at = end + 1;
        }
        // Checks only that the probe ended by itself, not its exit code, so runs that are expected
        // to fail can use this too.
        EXPECT_TRUE(run.fEnd.fExited) << command;
        return lines;
    }

    // Server and client files are kept in separate folders. Both are declared before the program,
    // so the program object is destroyed before the folder it was started from.
    nPlatform::tTestFolder fServices;
    nPlatform::tTestFolder fClient;
    std::unique_ptr<nPlatform::tSpawnedProgram> fProgram;
    std::map<std::string, uint16_t> fPorts;
};

TEST_F(FakeSvcHeadline, ProbeFindsTheDetectorChecksTheVersionAndReadsTheMessages)
{
    const std::vector<std::string> firewall = Probe("firewall 0");
    ASSERT_EQ(firewall.size(), 2u);
    EXPECT_EQ(firewall[0], "service FirewallDetector 127.0.0.1:" + std::to_string(fPorts["firewall"]));
    EXPECT_EQ(firewall[1], "WS_Success");

    EXPECT_EQ(Probe("version 2.6.6.0"), (std::vector<std::string>{"version 2.6.6.0 check 2", "WS_Success"}));
    EXPECT_EQ(Probe("version 2.6.10.0"), (std::vector<std::string>{"version 2.6.10.0 check 1", "WS_Success"}));

    EXPECT_EQ(Probe("motd"), (std::vector<std::string>{"motd system new", "motd game new", "WS_Success"}));
    // The caches stay in the settings folder: the unchanged "1" message is not new again.
    EXPECT_EQ(Probe("motd"), (std::vector<std::string>{"motd system not new", "motd game new", "WS_Success"}));

    // Closing its input is how fakesvc is told to end, and it must then exit with 0.
    fProgram->mCloseInput();
    EXPECT_TRUE(fProgram->mWait().mExitedWith(0));
}

// Takes one entry through its whole life with the client's own operations: add, list, renew,
// change, list, remove, list. The steps build on each other, as each needs the entry the earlier
// ones left on the server.
TEST_F(FakeSvcHeadline, TestsOwnCorePublishesRenewsChangesAndRemovesASwitchEntry)
{
    WONAPICore core;
    SmartPtr<ServerContext> servers(new ServerContext);
    // The address is in host byte order: 0x7F000001 is 127.0.0.1. It is the directory's address,
    // while the one with port 2000 is merely what the entry advertises; nothing in this test
    // connects to it.
    servers->AddAddress(NetAddress(0x7F000001u, fPorts["directory"]));
    const NetAddress address(0x7F000001u, 2000);
    const tCampaignInfo record = CampaignNamed("Central", "Open to all");
    DirDataObject object{".?AVtCampaignInfo@@", StreamedCampaign(record)};

    SmartPtr<AddServiceOp> add(new AddServiceOp(servers));
    add->SetFlags(8);
    add->SetPath(u"/Campaigns");
    add->SetName(u"Central");
    add->SetDisplayName(u"Central");
    add->SetNetAddress(address);
    add->SetLifespan(300);
    add->SetDataObjects({object});
    EXPECT_TRUE(add->RunBlock(60000)) << WONStatusToString(add->GetStatus());

    // Asks the server anew on each call, so the comparisons below see what the directory holds and
    // not the objects this test built.
    auto listed = [&]() {
        SmartPtr<GetDirOp> listing(new GetDirOp(servers));
        listing->SetPath(u"/Campaigns");
        listing->AddFlags(0x6000E52);
        EXPECT_TRUE(listing->RunBlock(60000)) << WONStatusToString(listing->GetStatus());
        // Each data object's type and the campaign record read back from its bytes.
        std::vector<std::pair<std::string, tCampaignInfo>> data;
        // The listing can hold the directory itself beside its services, so only services are
        // looked at.
        for (const DirEntityPtr& entity : listing->GetDirEntityList()) {
            if (!entity->IsService())
                continue;
            EXPECT_EQ(entity->fName, u"Central");
            EXPECT_EQ(entity->GetNetAddress().GetHostAndPortString(), "127.0.0.1:2000");
            for (const DirDataObject& found : entity->fDataObjects) {
                const nStreamTest::tBytes bytes(found.fData->data(), found.fData->data() + found.fData->length());
                tCampaignInfo read;
                // The count of bytes read must equal the whole size: a record that came back with
                // bytes added would otherwise still read well.
                EXPECT_EQ(nStreamTest::ReadInto(read, bytes, nDataStore::tInput::kReadVersion), bytes.size());
                data.emplace_back(found.fDataType, read);
            }
        }
        return data;
    };
    using tListed = std::vector<std::pair<std::string, tCampaignInfo>>;
    EXPECT_EQ(listed(), (tListed{{".?AVtCampaignInfo@@", record}}));

    // Only the success of the renewal is checked here, since this process cannot move the clock of
    // fakesvc.
    SmartPtr<RenewServiceOp> renew(new RenewServiceOp(servers));
    renew->SetPath(u"/Campaigns");
    renew->SetName(u"Central");
    renew->SetNetAddress(address);
    renew->SetLifespan(300);
    EXPECT_TRUE(renew->RunBlock(60000)) << WONStatusToString(renew->GetStatus());

    const tCampaignInfo changed = CampaignNamed("Central", "Invitation only");
    // Were the two records equal, the listing after the change would match even if the change had
    // done nothing.
    ASSERT_FALSE(changed == record);
    SmartPtr<ServiceModifyDataObjectsOp> change(new ServiceModifyDataObjectsOp(servers));
    change->SetPath(u"/Campaigns");
    change->SetName(u"Central");
    change->SetNetAddress(address);
    // Index 0 without insertion replaces the one object there. An insertion would leave two, and
    // the listing below expects exactly one.
    change->AddChange({".?AVtCampaignInfo@@", StreamedCampaign(changed)}, 0, false);
    EXPECT_TRUE(change->RunBlock(60000)) << WONStatusToString(change->GetStatus());
    EXPECT_EQ(listed(), (tListed{{".?AVtCampaignInfo@@", changed}}));

    SmartPtr<RemoveServiceOp> remove(new RemoveServiceOp(servers));
    remove->SetPath(u"/Campaigns");
    remove->SetName(u"Central");
    remove->SetNetAddress(address);
    EXPECT_TRUE(remove->RunBlock(60000)) << WONStatusToString(remove->GetStatus());
    // The listing itself must still succeed: removing the last service leaves /Campaigns in place,
    // while a missing path would answer -1200 and fail the run inside listed.
    EXPECT_TRUE(listed().empty());
    // A second removal finds nothing, and the server's own status must reach the caller unchanged.
    SmartPtr<RemoveServiceOp> again(new RemoveServiceOp(servers));
    again->SetPath(u"/Campaigns");
    again->SetName(u"Central");
    again->SetNetAddress(address);
    EXPECT_FALSE(again->RunBlock(60000));
    EXPECT_EQ(again->GetStatus(), -1201);
}

TEST_F(FakeSvcHeadline, DeadAndStalledDirectoriesEndInTheCallersLimit)
{
    // A closed port (bound and let go) and the stalled directory.
    nPlatform::tNetSocket probe;
    ASSERT_EQ(probe.Open(nPlatform::tNetSocket::eKind::kStream), 0);
    ASSERT_EQ(probe.Bind(0, false), 0);
    // The port has to be read before the socket is closed. Afterwards nothing listens on it, so a
    // connection there should be refused.
    const uint16_t closed = probe.LocalPort();
    probe.Close();
    const std::string n = "\r\n";
    // Replaces the profile written in SetUp. Neither address can give a listing: the first has no
    // listener, the second takes the request and stays silent.
    fClient.Write("Profiles/Setup.gf", "Name = ServerSetup" + n + "[WONDirectoryServer]" + n +
                                           "Addresses = \"127.0.0.1:" + std::to_string(closed) +
                                           " 127.0.0.1:" + std::to_string(fPorts["directory"]) + "\"" + n);
    ASSERT_TRUE(fProgram->mWriteLine("script directory stall"));
    std::string line;
    // Waiting for the confirmation makes sure the stall is in force before the probe starts.
    ASSERT_TRUE(fProgram->mReadLine(line));
    ASSERT_EQ(line, "ok directory stall");
    // The caller's limit has to end the wait, and the status is the only line printed.
    EXPECT_EQ(Probe("--limit 1500 dir /Servers/Firewall"), (std::vector<std::string>{"WS_TimedOut"}));
    // A stalled service must not keep the program from ending in order.
    fProgram->mCloseInput();
    EXPECT_TRUE(fProgram->mWait().mExitedWith(0));
}

TEST_F(FakeSvcHeadline, KilledDuringAMessageFetchEndsTheFetch)
{
    ASSERT_TRUE(fProgram->mWriteLine("script motd stall"));
    std::string line;
    ASSERT_TRUE(fProgram->mReadLine(line));
    ASSERT_EQ(line, "ok motd stall");
    // Started without waiting, unlike Probe, because the kill has to come while the fetch is still
    // open.
    nPlatform::tSpawnedProgram probe(QV_ONLINE_PROBE, {"--settings", fClient.Path(), "motd"});
    // The stand-in holds the request once its count says so.
    bool asked = false;
    // Polls the request count instead of sleeping for a fixed time; the 30 s bound only keeps a
    // probe that never asks from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!asked && std::chrono::steady_clock::now() < giveUp) {
        ASSERT_TRUE(fProgram->mWriteLine("stats"));
        // The answer to stats has lines for other services too. They are skipped up to the motd
        // line, and so is anything left unread from the round before.
        do {
            ASSERT_TRUE(fProgram->mReadLine(line));
        } while (line.rfind("motd ", 0) != 0);
        asked = line != "motd requests 0";
    }
    ASSERT_TRUE(asked);
    // The program gets no chance to end in order, so the probe loses its connection in the middle
    // of the request.
    ASSERT_TRUE(fProgram->mKill());
    std::vector<std::string> lines;
    // Reading until the output ends also waits for the probe to finish its work. The final status
    // comes last, after any other lines.
    while (probe.mReadLine(line))
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    // Either message may be the one whose fetch is reported as failed, so both statuses are
    // accepted, and the probe must exit with 1.
    EXPECT_TRUE(lines.back() == "WS_GetMOTD_SysNotFound" || lines.back() == "WS_GetMOTD_GameNotFound") << lines.back();
    EXPECT_TRUE(probe.mWait().mExitedWith(1));
}

}  // namespace
}  // namespace nFakeSvc
