/*
 * Pins the texts and codes of session-layer results, what the exception carries, the form of a
 * location report and the two outputs of the debug log. The log's target lasts beyond a single
 * call, so the tests that capture stderr depend on no file being set at that time.
 */
#include "network/transport/DirectPlayError.h"

#include "network/transport/NetDebugLog.h"
#include "platform/peer/PeerResults.h"
#include "platform/testing/FolderTestSupport.h"

#include <ctime>
#include <gtest/gtest.h>

namespace nDirectPlayErrorTest {

using namespace direct_play;

TEST(DirectPlayError, ResultCodesAndTexts)
{
    struct tCode {
        uint32_t fResult;
        int32_t fCode;
    };
    // The last three have no mapped code and give 0: a known failure, an unknown value and
    // success.
    for (const tCode test : {tCode{nPlatform::kDpErrInvalidPassword, 1136}, tCode{nPlatform::kDpErrBusy, 2100},
                             tCode{nPlatform::kDpErrConnecting, 5305}, tCode{nPlatform::kDpErrNotLoggedIn, 5201},
                             tCode{nPlatform::kDpErrUnsupported, 1}, tCode{nPlatform::kDpErrNotLobbied, 31},
                             tCode{nPlatform::kDpErrGeneric, 0}, tCode{0x12345678, 0}, tCode{0, 0}})
        EXPECT_EQ(DirectPlayResultCode(test.fResult), test.fCode) << std::hex << test.fResult;
    EXPECT_EQ(DirectPlayErrorText(0), "DP_OK:The request completed successfully.");
    EXPECT_EQ(DirectPlayErrorText(0x887700be), "DPERR_NOMESSAGES:There are no messages in the receive queue.");
    EXPECT_EQ(DirectPlayErrorText(0x8877010e),
              "DPERR_BUSY:A message cannot be sent because the transmission medium is busy.");
    EXPECT_EQ(DirectPlayErrorText(0x88770168),
              "DPERR_CONNECTIONLOST:The service provider connection was reset while data was being sent.");
    EXPECT_EQ(DirectPlayErrorText(0x12345678), "");
    EXPECT_EQ(DirectPlayErrorCount(), 59u);
}

TEST(DirectPlayError, KeepsItsResultAndContextBesideTheFixedText)
{
    // The capture starts before the throw because a trace would be written while the exception is
    // being made.
    testing::internal::CaptureStderr();
    try {
        throw tDirectPlayError(nPlatform::kDpErrBusy, "Send failed", ExpandedExceptions::TLocation{});
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Windows API Call Failed");
        // The handler catches the standard base, as LogCaught does, so the cast must still find
        // the full type with its result and context.
        const auto* played = dynamic_cast<const tDirectPlayError*>(&error);
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->Result(), nPlatform::kDpErrBusy);
        EXPECT_EQ(played->Context(), "Send failed");
        EXPECT_NE(dynamic_cast<const ExpandedExceptions::TWindowsAPICallFailed*>(&error), nullptr);
    }
    ExpandedExceptions::TLogicError logic("connectionDescription", ExpandedExceptions::TLocation{});
    // The all-zero location writes no trace.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DirectPlayError, TheLocationReport)
{
    std::tm local{};
    local.tm_year = 99;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 7;
    local.tm_sec = 9;
    // With -1, mktime settles daylight saving itself. It reads the fields as local time and the
    // report shows local time again, so the expected text does not hang on the machine's zone. The
    // report pads nothing: 3:7:9.
    local.tm_isdst = -1;
    const ExpandedExceptions::TLocation location{"a.cpp", 12, static_cast<uint32_t>(std::mktime(&local)), 0};
    EXPECT_EQ(location.Report(), "3:7:9 Exception Occured: a.cpp(12)\n");
}

TEST(NetDebugLog, FileOrDebuggerOutputAndNeverAFormatFromOutside)
{
    const nPlatform::tTestFolder folder;
    const std::string file = folder / "dpnetdbg.txt";
    SetNetDebugFile(file);
    NetDebugLog("%s", "one");
    NetDebugLog("%s", "100% done");
    NetDebugLog("%s", std::string(2500, 'x').c_str());
    SetNetDebugFile("");
    // File entries run together without line ends, a percent sign in an argument stays as it is,
    // and a long entry is cut to 1999 characters, here from 2500.
    EXPECT_EQ(nPlatform::ReadFileText(file), "one100% done" + std::string(1999, 'x'));
    testing::internal::CaptureStderr();
    NetDebugLog("%s", "first");
    NetDebugLog("%s", "second");
    // On stderr each entry gets a line end of its own, unlike in the file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\nsecond\n");
}

}  // namespace nDirectPlayErrorTest
