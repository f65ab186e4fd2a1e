// The campaign admission's client check against the presence search stand-in on loopback
// in this process (its loop stepped by the test while it waits).
#include "Meta/WON/PresenceCheck.h"

#include "Meta/WON/testing/RawLinkPeer.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/presence/testing/PresenceTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

using nSwitch::tAdmissionDecision;
using nSwitch::tAdmissionRequest;

// One row of the table: a name for the test listing, the situation the test body sets up before it
// asks, and whether the client must be admitted.
struct tCheckCase {
    const char* fName;
    // kLive has no branch of its own in the switch below: it falls to the default and leaves the
    // session, e-mail, port and time-out as prepared.
    enum { kLive, kStale, kUnknown, kBackslash, kSilent, kDown } fWhich;
    bool fAdmitted;
};

class PresenceCheckTest : public nPresenceTest::tStandInTest, public testing::WithParamInterface<tCheckCase> {
protected:
    void SetUp() override
    {
        nPresenceTest::tStandInTest::SetUp();
        fCore = std::make_unique<WONAPI::WONAPICore>(true, true);
    }
    void TearDown() override
    {
        fCore.reset();
        nPresenceTest::tStandInTest::TearDown();
    }
    // The admission's decision on a client request over the check, stepping the
    // stand-ins until it comes.
    std::optional<tAdmissionDecision> Decide(const tCampaignLinkAdmission::tClientCheck& check,
                                             const std::string& email, uint32_t key)
    {
        tRefPtr<tCampaignLinkAdmission> admission(new tCampaignLinkAdmission(std::vector<uint8_t>(), check));
        tAdmissionRequest request;
        request.fRole = tAdmissionRequest::kClient;
        request.fEmail = email;
        request.fSessionKey = key;
        // The decision can come on a thread of the online library while this one polls, so both
        // sides touch the result under this lock.
        std::mutex lock;
        std::optional<tAdmissionDecision> decided;
        admission->Admit({}, request, [&](const tAdmissionDecision& decision) {
            std::scoped_lock held(lock);
            decided = decision;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWONTest::kBoundMs);
        for (;;) {
            {
                std::scoped_lock held(lock);
                // Past the bound the result is still empty and is returned as such; the caller's
                // ASSERT_TRUE then fails instead of the test hanging.
                if (decided || std::chrono::steady_clock::now() > end)
                    return decided;
            }
            fLoop.mStep(1);
        }
    }

    std::unique_ptr<WONAPI::WONAPICore> fCore;
};

// Every case starts from one live session for ann and changes a single thing, so a refusal can be
// put down to that change.
TEST_P(PresenceCheckTest, AdmitsOnlyALiveSessionUnderItsNickname)
{
    const tCheckCase& which = GetParam();
    const int live = fAccounts.mOpenSession("ann@example.org");
    int key = live;
    std::string email = "ann@example.org";
    WONAPI::NetAddress search(nWONTest::kLoopback, fSearchPort);
    nWONTest::tRawLinkPeer silent;
    uint32_t timeoutMs = nPresenceCheck::kTimeoutMs;
    switch (which.fWhich) {
    case tCheckCase::kStale:
        // The key was good a moment ago; after this the request is well formed but its session is
        // gone.
        fAccounts.mCloseSession(live);
        break;
    case tCheckCase::kUnknown:
        // The key stays that of ann's live session: a valid key must not admit a different e-mail.
        email = "mallory@example.org";
        break;
    case tCheckCase::kBackslash:
        // Sent as it is, this e-mail would add a nick field of its own to the backslash-separated
        // request.
        email = "ann@example.org\\nick\\root";
        break;
    case tCheckCase::kSilent:
        // Takes the connection and never answers.
        search.SetPort(silent.Listen());
        // Shortened from the default 5000 ms so that the time-out, and not the bound in Decide,
        // ends the wait.
        timeoutMs = 200;
        break;
    case tCheckCase::kDown:
        search.SetPort(nWONTest::ClosedPort());
        break;
    default:
        break;
    }
    const std::optional<tAdmissionDecision> decision =
        Decide(nPresenceCheck::SearchCheck(search, timeoutMs), email, static_cast<uint32_t>(key));
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->fKind, which.fAdmitted ? tAdmissionDecision::kClient : tAdmissionDecision::kRefuse);
    if (which.fAdmitted)
        EXPECT_EQ(decision->fAccount, "ann");
    // Neither the e-mail nor the key is in the reason that the listener logs.
    EXPECT_EQ(decision->fReason.find("ann@"), std::string::npos);
    EXPECT_EQ(decision->fReason.find(std::to_string(key)), std::string::npos);
    if (which.fWhich == tCheckCase::kBackslash)
        EXPECT_EQ(fSearch.mStats(), "search checks 0");
}

// The last argument turns fName into the suffix of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sessions, PresenceCheckTest,
                         testing::Values(tCheckCase{"LiveSession", tCheckCase::kLive, true},
                                         tCheckCase{"StaleKey", tCheckCase::kStale, false},
                                         tCheckCase{"UnknownEmail", tCheckCase::kUnknown, false},
                                         tCheckCase{"EmailWithABackslash", tCheckCase::kBackslash, false},
                                         tCheckCase{"SilentService", tCheckCase::kSilent, false},
                                         tCheckCase{"ServiceDown", tCheckCase::kDown, false}),
                         [](const testing::TestParamInfo<tCheckCase>& info) { return info.param.fName; });

// Checks the parsing and building functions directly, with no service or threads involved.
TEST(PresenceCheckAnswers, ReadOnlyAnAuthcheckAnswerAndANicknameThatFits)
{
    struct tAnswer {
        const char* fText;
        bool fReads;
        bool fConfirmed;
        const char* fNickname;
    };
    // The first two rows read, one confirming and one denying. The other six must not: no nickname
    // field, an empty nickname, a verdict that is neither 0 nor 1, another kind of answer, a
    // missing end mark, and no text.
    for (const tAnswer& c :
         {tAnswer{"\\ac\\1\\nick\\ann\\final\\", true, true, "ann"}, tAnswer{"\\ac\\0\\final\\", true, false, ""},
          tAnswer{"\\ac\\1\\final\\", false, false, ""}, tAnswer{"\\ac\\1\\nick\\\\final\\", false, false, ""},
          tAnswer{"\\ac\\2\\nick\\ann\\final\\", false, false, ""}, tAnswer{"\\vr\\1\\final\\", false, false, ""},
          tAnswer{"\\ac\\1\\nick\\ann", false, false, ""}, tAnswer{"", false, false, ""}}) {
        // Both results start with values that no refused row expects, so a ReadAnswer that left
        // them untouched on failure would be caught.
        bool confirmed = true;
        std::string nickname = "x";
        EXPECT_EQ(nPresenceCheck::ReadAnswer(c.fText, confirmed, nickname), c.fReads) << c.fText;
        EXPECT_EQ(confirmed, c.fConfirmed) << c.fText;
        EXPECT_EQ(nickname, c.fNickname) << c.fText;
    }
    std::string request;
    EXPECT_TRUE(nPresenceCheck::BuildRequest("ann@example.org", 55, request));
    EXPECT_EQ(request, "\\authcheck\\\\email\\ann@example.org\\sesskey\\55\\final\\");
    // One byte over kMaxEmailBytes, which is 64.
    EXPECT_FALSE(nPresenceCheck::BuildRequest(std::string(65, 'a'), 55, request));
    EXPECT_FALSE(nPresenceCheck::BuildRequest("", 55, request));
}

}  // namespace
