// The security server: the reference from a folder of files, the comparison's report,
// and procedure 2 on the bench for a client's records.
#include "Meta/Servers/Security/SecurityRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/Servers/Security/SecurityWatchdog.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <sstream>

namespace nServerTest {
namespace {

using nStoredProcedureArguments::tVerifyClientRequest;
using tVerifyResponse = tVerifyClientRequest::tVerifyClientRequestResponse;

constexpr const char* kFailureMessage = "Your files differ: ";

// Uses the same start value as the code under test, so expected CRCs are derived from the file
// texts and not written as literals.
uint32_t CRCOf(const std::string& text)
{
    return tCRC32().Update(tVerification::kCRCStart, text.data(), static_cast<int32_t>(text.size()));
}

// The reference folder of the tests: A.TXT, b.dat, an empty file and a sub-folder.
class tReferenceFolder {
public:
    // The last two files are there to be left out: Load keeps neither the empty file nor the one
    // in the sub-folder.
    tReferenceFolder()
    {
        fFolder.Write("A.TXT", "alpha");
        fFolder.Write("b.dat", "bravo");
        fFolder.Write("empty.bin", "");
        fFolder.Write("sub/inner.txt", "inner");
    }
    const std::string& Path() const { return fFolder.Path(); }

private:
    nPlatform::tTestFolder fFolder;
};

tVerification Record(const std::map<std::string, uint32_t>& entries)
{
    tVerification record;
    record.GetFileCRCs() = entries;
    return record;
}

TEST(tVerificationTest, LoadKeepsNonEmptyFilesByLowerCaseNameAndLogsThem)
{
    tReferenceFolder folder;
    // The log file is opened before the controller is made, as the message under test is written
    // in its constructor.
    tTestLogFile log;
    tSecurityCtlrS controller(folder.Path());
    const auto& crcs = controller.GetReference().GetFileCRCs();
    // Comparing the whole map also proves that empty.bin and inner.txt are absent and that A.TXT
    // is kept as a.txt.
    EXPECT_EQ(crcs, (std::map<std::string, uint32_t>{{"a.txt", CRCOf("alpha")}, {"b.dat", CRCOf("bravo")}}));
    EXPECT_NE(log.Messages().find("VALIDATING for these files: a.txt b.dat \n"), std::string::npos) << log.Messages();
}

TEST(tVerificationTest, CRCsAreMPEG2AndAFileNotReadIsZero)
{
    nPlatform::tTestFolder folder;
    folder.Write("check.txt", "123456789");
    tVerification verification;
    // One readable file, one that does not exist and one path that is a folder: none of them stops
    // the run.
    verification.ComputeCRCs({folder / "check.txt", folder / "missing.txt", folder.Path()});
    EXPECT_EQ(verification.GetFileCRCs().at("check.txt"), 0x0376E6E7U);
    EXPECT_EQ(verification.GetFileCRCs().at("missing.txt"), 0U);
    // The folder's path gets an entry as well, which makes three.
    EXPECT_EQ(verification.GetFileCRCs().size(), 3U);
}

TEST(tVerificationTest, ALaterPathOfTheSameKeyReplacesTheEarlierAndAPatternNamesOneFile)
{
    nPlatform::tTestFolder folder;
    folder.Write("one/Ship.txt", "first");
    folder.Write("two/ship.TXT", "second");
    tVerification verification;
    // Both paths come down to the key ship.txt, so the CRC of "second" overwrites that of "first"
    // and one entry is left.
    verification.ComputeCRCs({folder / "one/Ship.txt", folder / "two/ship.TXT"});
    EXPECT_EQ(verification.GetFileCRCs(), (std::map<std::string, uint32_t>{{"ship.txt", CRCOf("second")}}));

    tReferenceFolder reference;
    tVerification one;
    one.Load(reference.Path(), "b.dat");
    EXPECT_EQ(one.GetFileCRCs(), (std::map<std::string, uint32_t>{{"b.dat", CRCOf("bravo")}}));
    tVerification none;
    // A folder that does not exist gives an empty record and no exception.
    none.Load(reference.Path() + "/nowhere", "*.*");
    EXPECT_TRUE(none.GetFileCRCs().empty());
}

// One comparison against the reference folder: the client's entries, whether they pass and the
// exact report text.
struct tCompareCase {
    const char* fName;
    std::map<std::string, uint32_t> fClient;
    bool fPassed;
    const char* fReport;
};

class tCompareTest : public testing::TestWithParam<tCompareCase> {};

TEST_P(tCompareTest, TheReportNamesEachMissingOrBadFileInNameOrder)
{
    tReferenceFolder folder;
    tSecurityCtlrS controller(folder.Path());
    std::ostringstream report;
    EXPECT_EQ(controller.Verify(Record(GetParam().fClient), report), GetParam().fPassed);
    EXPECT_EQ(report.str(), GetParam().fReport);
}

// In "Missing" the client's unknown c.dat is ignored and only b.dat is reported. "TwoBad" lists
// b.dat first, yet the report runs in name order. "CaseAsSent" shows that client names are not
// lower-cased: A.TXT does not match a.txt, which counts as missing. "Extra" passes with an empty
// report, as files the reference lacks are not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, tCompareTest,
    testing::Values(
        tCompareCase{"Missing", {{"a.txt", CRCOf("alpha")}, {"c.dat", 1}}, false, "b.dat| Missing File | "},
        tCompareCase{"BadCRC", {{"a.txt", 7}, {"b.dat", CRCOf("bravo")}}, false, "a.txt| Found Bad CRC | "},
        tCompareCase{"TwoBad", {{"b.dat", 8}, {"a.txt", 7}}, false, "a.txt| Found Bad CRC | b.dat| Found Bad CRC | "},
        tCompareCase{"Empty", {}, false, "a.txt| Missing File | b.dat| Missing File | "},
        tCompareCase{
            "CaseAsSent", {{"A.TXT", CRCOf("alpha")}, {"b.dat", CRCOf("bravo")}}, false, "a.txt| Missing File | "},
        tCompareCase{"Extra", {{"a.txt", CRCOf("alpha")}, {"b.dat", CRCOf("bravo")}, {"z.bin", 3}}, true, ""}),
    [](const testing::TestParamInfo<tCompareCase>& info) { return std::string(info.param.fName); });

TEST(tSecurityFolderTest, TheReferenceIsTheRunningProgramsOwnFolder)
{
    EXPECT_EQ(tSecurityCtlrS::ReferenceFolder(), nPlatform::ProgramFolder() + "/Assets/ValidatedClientFiles");
}

// The watchdog of the tests: its relay reads the test's reference folder.
std::string gReferencePath;

class tTestSecurityWatchdog : public tSecurityWatchdog {
public:
    // MakeHandler takes no arguments, so the folder reaches the relay through the global path.
    nSwitch::tDataHandler* MakeHandler() override { return new tSecurityRelayS(gReferencePath); }
};

class tSecurityServerTest : public tServerBenchTest<tTestSecurityWatchdog> {
protected:
    void SetUp() override
    {
        tServerBenchTest::SetUp();
        // Set before LaunchServer, since MakeHandler reads the path when the relay is made.
        gReferencePath = fReference.Path();
        // The value is quoted so that the space at the end of the message is kept; the tests
        // compare the full text.
        fFolder.Write("Profiles/Test/Assets.gf",
                      std::string("Name = Assets\r\n[Files]\r\nSecurityCheckFailureMessage = \"") + kFailureMessage +
                          "\"\r\n");
        NewBench();
        LaunchServer();
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the security server's publication");
    }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetSecurityRelayAddress(); }

    tVerifyResponse Ask(tFakeClientRelay& client, const tVerification& record)
    {
        // The count is taken before sending, so the wait ends on this request's answer and not on
        // one left from an earlier call.
        const size_t before = client.Count(2);
        client.SendRecord(*Server(), 2, tVerifyClientRequest(client.GetAddress(), 2, record));
        fBench->WaitFor([&] { return client.Count(2) == before + 1; }, "the security answer");
        tVerifyResponse response;
        // The answer is read from the last message received, so a test should have one request
        // under way at a time.
        EXPECT_TRUE(ReadRecord(client.Received().back().fBytes, response));
        return response;
    }

    tReferenceFolder fReference;
};

TEST_F(tSecurityServerTest, AClientIsAnsweredPassedOrFailedWithTheConfiguredMessageAndTheReport)
{
    tFakeClientRelay& alice = fBench->FakeClient("alice", "ClientRelayName");
    // The entry "x" is not in the reference and does not stop the record from passing.
    tVerifyResponse passed = Ask(alice, Record({{"a.txt", CRCOf("alpha")}, {"b.dat", CRCOf("bravo")}, {"x", 1}}));
    EXPECT_EQ(passed.GetStatus(), 0U);
    EXPECT_EQ(passed.GetMessage(), "Successful security check");
    // Status and result are separate fields: a pass has status 0 and result 1.
    EXPECT_EQ(passed.GetResult(), 1U);

    tVerifyResponse failed = Ask(alice, Record({{"a.txt", CRCOf("alpha")}, {"c.dat", 1}}));
    EXPECT_EQ(failed.GetStatus(), 1U);
    EXPECT_EQ(failed.GetMessage(), std::string(kFailureMessage) + "b.dat| Missing File | ");
    EXPECT_NE(fLog.Messages().find("Client failed to authorize: b.dat| Missing File | "), std::string::npos);
}

TEST_F(tSecurityServerTest, AnOversizedRecordIsFailedWithTheMessageAloneWithoutACompare)
{
    tFakeClientRelay& alice = fBench->FakeClient("alice", "ClientRelayName");
    tVerification many;
    // 4097 entries are one more than kMaxClientFiles, and the name of 256 bytes below is one more
    // than kMaxFileNameBytes.
    for (int i = 0; i < 4097; ++i)
        many.GetFileCRCs()["f" + std::to_string(i)] = 0;
    tVerification longName = Record({{std::string(256, 'n'), 0}});
    for (const tVerification* record : {&many, &longName}) {
        tVerifyResponse response = Ask(alice, *record);
        EXPECT_EQ(response.GetStatus(), 1U);
        EXPECT_EQ(response.GetMessage(), kFailureMessage);
    }
    // A failed comparison writes this text to the log, so its absence shows that neither record
    // reached the controller.
    EXPECT_EQ(fLog.Messages().find("Client failed to authorize"), std::string::npos);
    EXPECT_NE(fLog.Messages().find("Security check refused a record of 4097 files"), std::string::npos);
    // At the bounds the record is compared.
    tVerification most;
    // 4094 filler names and the two reference files make 4096 entries, exactly the limit. The
    // fillers count as extra files, so the record passes.
    for (int i = 0; i < 4094; ++i)
        most.GetFileCRCs()["f" + std::to_string(i)] = 0;
    most.GetFileCRCs()["a.txt"] = CRCOf("alpha");
    most.GetFileCRCs()["b.dat"] = CRCOf("bravo");
    EXPECT_EQ(Ask(alice, most).GetStatus(), 0U);
}

TEST_F(tSecurityServerTest, AClientAskingForTheAnswerOnAnotherSwitchIsRefused)
{
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ClientRelayName");
    tRefPtr<nSwitch::tAddress> elsewhere(new nSwitch::tAddress(*mallory.GetAddress()));
    // The answer address differs from the sender's own only in its switch ID, which is enough for
    // the refusal.
    elsewhere->SetSwitchID(elsewhere->GetSwitchID() + 7);
    const size_t before = Refusals();
    mallory.SendRecord(*Server(), 2, tVerifyClientRequest(elsewhere, 2, Record({})));
    fBench->WaitFor([&] { return Refusals() == before + 1; }, "the refusal");
    // Once the refusal is counted the bench is pumped again, so that an answer sent by mistake
    // would have arrived before the count is checked.
    fBench->Pump();
    EXPECT_EQ(mallory.Count(), 0U);
}

}  // namespace
}  // namespace nServerTest
