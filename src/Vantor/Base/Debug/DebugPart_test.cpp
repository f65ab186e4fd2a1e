/*
 * Checks the debug part from its settings through to what arrives at standard error, the window's
 * lines, log files and a pseudo terminal. Most tests follow one path: a tRig takes registry values
 * or INI text, mStart hands out the part, and a print then loads the settings and sends the text.
 * The sources must be written before that first print, because later changes are not read. Device
 * paths and captures are set outside the rig, so the tests that use them also undo them.
 */
#include "Vantor/Base/Debug/DebugPart.h"

#include "Vantor/Base/Debug/DebugTargets.h"
#include "Vantor/Base/Debug/DebugTestSupport.h"
#include "platform/SerialPort.h"
#include "platform/testing/PseudoTerminalTestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nDebugTest::kKey;
using nDebugTest::tRig;
using nPlatform::ReadFileText;

// Every bit except 4, 8, 16 and 32, so the default, the debugger and the log file bits are on
// without any settings.
constexpr uint32_t kStartMask =
    ~(tDebugPart::kComPort | tDebugPart::kWindow | tDebugPart::k2ndMonitor | tDebugPart::kMono);

// One value to store in the registry before the part starts. When text is set, number is ignored.
struct tRegistryValue {
    const char* name;
    uint32_t number;
    const char* text;  // a text value when not null
};

// One mix of registry values and INI lines with the state expected after loading. addedBits holds
// only what comes on top of kStartMask, which is enough because loading never clears a bit.
struct tSettingsCase {
    const char* what;
    std::vector<tRegistryValue> registry;
    const char* ini;  // [DEBUG] lines, or null for no INI file
    uint32_t addedBits;
    int32_t port;
    uint32_t speed;
    uint32_t defaultBit;
};

TEST(DebugSettings, RegistryAndIniAddUpAndTheIniValidValuesWin)
{
    // In the second case the registry's 20000 baud rounds up to 38400, and the INI's 9600 is
    // skipped along with its port, since ComPortEnabled=0 does not count. In the third, 130000
    // lies above the table and gives 256000. In the out-of-range case neither 5 nor 0 is a port
    // from 1 to 4, so bit, port and speed all keep their start values.
    const tSettingsCase cases[] = {
        {"nothing", {}, nullptr, 0, 0, 19200, 0},
        {"ini 0 does not switch off a registry port",
         {{"ComPortEnabled", 1, nullptr}, {"ComPortNumber", 2, nullptr}, {"ComPortBaud", 20000, nullptr}},
         "ComPortEnabled=0\r\nComPortNumber=3\r\nComPortBaud=9600\r\n",
         tDebugPart::kComPort,
         2,
         38400,
         0},
        {"ini alone switches the port on",
         {},
         "ComPortEnabled=1\nComPortNumber=3\nComPortBaud=130000\n",
         tDebugPart::kComPort,
         3,
         256000,
         0},
        {"ini port and speed replace the registry's",
         {{"ComPortEnabled", 1, nullptr}, {"ComPortNumber", 1, nullptr}, {"ComPortBaud", 9600, nullptr}},
         "ComPortEnabled=1\nComPortNumber=4\nComPortBaud=57600\n",
         tDebugPart::kComPort,
         4,
         57600,
         0},
        {"registry port without a speed keeps 19200",
         {{"ComPortEnabled", 1, nullptr}, {"ComPortNumber", 1, nullptr}},
         nullptr,
         tDebugPart::kComPort,
         1,
         19200,
         0},
        {"port number out of range",
         {{"ComPortEnabled", 1, nullptr}, {"ComPortNumber", 5, nullptr}},
         "ComPortEnabled=1\nComPortNumber=0\n",
         0,
         0,
         19200,
         0},
        {"either source enables the display targets",
         {{"WindowEnabled", 1, nullptr}, {"MonoEnabled", 0, nullptr}},
         "WindowEnabled=0\nMonoEnabled=1\n2ndMonitorEnabled=7\n",
         tDebugPart::kWindow | tDebugPart::kMono | tDebugPart::k2ndMonitor,
         0,
         19200,
         0},
        {"registry default", {{"Default", 0, "COMPORT"}}, nullptr, 0, 0, 19200, tDebugPart::kComPort},
        {"ini default replaces the registry's",
         {{"Default", 0, "Window"}},
         "Default=mono\n",
         0,
         0,
         19200,
         tDebugPart::kMono},
        {"unknown default name gives 0", {{"Default", 0, "Window"}}, "Default=Screen\n", 0, 0, 19200, 0},
        {"empty ini default keeps the registry's",
         {{"Default", 0, "Debugger"}},
         "Default=\n",
         0,
         0,
         19200,
         tDebugPart::kDebugger},
    };
    for (const tSettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A part loads its settings only once, so each case needs its own. Port and speed are
        // process-wide: a case that expects 0 and 19200 also relies on their being back at the
        // start values when it begins.
        tRig rig;
        for (const tRegistryValue& v : c.registry) {
            if (v.text)
                rig.mRegistry().SetString(kKey, v.name, v.text);
            else
                rig.mRegistry().SetDword(kKey, v.name, v.number);
        }
        if (c.ini)
            rig.mWriteIni(std::string("[DEBUG]\r\n") + c.ini);
        twDebugPart& part = rig.mStart();
        // Starting the part must not read the settings yet.
        EXPECT_FALSE(part.mSettingsLoaded());
        // Mask 0 selects no target, so loading is the only effect. The text must not be null, as
        // mPrint would then return before it loads.
        part.mPrint("", 0);  // the first print loads the settings
        EXPECT_TRUE(part.mSettingsLoaded());
        EXPECT_EQ(part.mGetEnabledMask(), kStartMask | c.addedBits);
        EXPECT_EQ(twDebugPart::SerialPortNumber(), c.port);
        EXPECT_EQ(twDebugPart::SerialSpeed(), c.speed);
        EXPECT_EQ(part.mGetDefaultBit(), c.defaultBit);
    }
}

// File name, section and key are all in lower case here, unlike the names the part asks for.
TEST(DebugSettings, TheIniNameAndSectionMatchWithoutRegardToCase)
{
    tRig rig;
    rig.mWriteIni("[debug]\nwindowenabled=1\n", "zpdebug.ini");
    twDebugPart& part = rig.mStart();
    // Loads directly, which shows that no print is needed to get the settings.
    part.mLoadSettingsOnce();
    EXPECT_TRUE(part.mGetEnabledMask() & tDebugPart::kWindow);
}

TEST(DebugSettings, SettingsAreReadOnceAtTheFirstPrint)
{
    tRig rig;
    twDebugPart& part = rig.mStart();
    part.mPrint("", 0);
    // Written after the first print has loaded the settings. The second print finds them marked as
    // loaded and returns early, so the window bit stays off.
    rig.mWriteIni("[DEBUG]\nWindowEnabled=1\n");
    part.mPrint("", 0);
    EXPECT_EQ(part.mGetEnabledMask(), kStartMask);
}

TEST(DebugSettings, BaudRatesRoundUpToTheNextSupportedSpeed)
{
    // Supported speeds map to themselves and a value just above one moves to the next: 9600 stays,
    // 9601 gives 14400. 0 and 4000000000 try the two ends; the latter would be negative if it were
    // handled as a signed number.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 110},         {110, 110},       {111, 300},           {9600, 9600},   {9601, 14400},
        {20000, 38400},   {38400, 38400},   {55000, 56000},       {57000, 57600}, {115201, 128000},
        {128000, 128000}, {130000, 256000}, {4000000000u, 256000}};
    for (auto [requested, expected] : cases)
        EXPECT_EQ(twDebugPart::RoundBaud(requested), expected) << requested;
}

TEST(DebugPart, DefaultTargetSendsOnlyToAnEnabledDefault)
{
    {
        SCOPED_TRACE("no settings: the default target is 0");
        tRig rig;
        rig.mWriteIni("[DEBUG]\nDebuggerEnabled=1\n");
        twDebugPart& part = rig.mStart();
        testing::internal::CaptureStderr();
        // Bit 1 is enabled, but the default bit is still 0, so there is no target to write to. The
        // debugger is switched on so that a text arriving there by mistake would show up.
        part.mPrint("to nowhere", tDebugPart::kDefaultTarget);
        part.mPrint("to the debugger", tDebugPart::kDebugger);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the debugger");
    }
    {
        SCOPED_TRACE("a default of Window needs the window enabled");
        tRig rig;
        rig.mWriteIni("[DEBUG]\nDefault=Window\nWindowEnabled=0\n");
        twDebugPart& part = rig.mStart();
        // Neither way leads to the window: the default bit 8 is masked to 0 by the enabled mask,
        // and the window's own bit is dropped for the same reason.
        part.mPrint("line\n", tDebugPart::kDefaultTarget | tDebugPart::kWindow);
        EXPECT_TRUE(twDebugPart::WindowTarget()->mLines().empty());
    }
    {
        SCOPED_TRACE("through bit 1 and its own bit the text arrives twice");
        tRig rig;
        rig.mWriteIni("[DEBUG]\nDefault=Window\nWindowEnabled=1\n");
        twDebugPart& part = rig.mStart();
        testing::internal::CaptureStderr();
        part.mPrint("once\n", tDebugPart::kDefaultTarget);
        part.mPrint("twice\n", tDebugPart::kDefaultTarget | tDebugPart::kWindow);
        // Ends the capture of standard error and drops its text; only the lines kept by the window
        // count here.
        testing::internal::GetCapturedStderr();
        const auto& lines = twDebugPart::WindowTarget()->mLines();
        // One line from the first print and two from the second, which reaches the window through
        // the default and again through its own bit. The newline ends a line and is not part of
        // it.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
                  (std::vector<std::string>{"once", "twice", "twice"}));
    }
}

TEST(DebugPart, MonochromeTargetIsSilentOnThisPlatform)
{
    tRig rig;
    rig.mWriteIni("[DEBUG]\nMonoEnabled=1\nDefault=mono\n");
    twDebugPart& part = rig.mStart();
    testing::internal::CaptureStderr();
    // The monochrome target gets the text twice, as the default and by its own bit. The second
    // monitor is not enabled here, and mWriteTarget has no output for it either.
    part.mPrint("mono text\n", tDebugPart::kMono | tDebugPart::kDefaultTarget | tDebugPart::k2ndMonitor);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Still not ready although two writes have reached it.
    EXPECT_FALSE(part.mMonoTarget()->mIsReady());
}

// The debugger output is on in the mask from the start, but no console shows it until
// the registry or the INI file says so (a trace never reaches a player's console by
// default); a text to the debugger through the default target likewise.
TEST(DebugPart, TheDebuggerOutputReachesStandardErrorOnlyWhenTheSettingsShowIt)
{
    // fRegistry is the DebuggerEnabled number to store, and 0 stands for leaving the value out.
    // fShown tells whether both texts must appear.
    struct tCase {
        const char* fWhat;
        const char* fIni;
        uint32_t fRegistry;
        bool fShown;
    };
    for (const tCase& c : {tCase{"no settings", nullptr, 0, false}, tCase{"ini 0", "DebuggerEnabled=0\n", 0, false},
                           tCase{"ini on", "DebuggerEnabled=1\n", 0, true}, tCase{"registry on", nullptr, 1, true},
                           tCase{"ini 0 does not switch off the registry's", "DebuggerEnabled=0\n", 1, true}}) {
        SCOPED_TRACE(c.fWhat);
        tRig rig;
        // Default=Debugger is written in all cases, so the second print also aims at the debugger
        // and must share the fate of the first.
        if (c.fIni)
            rig.mWriteIni(std::string("[DEBUG]\nDefault=Debugger\n") + c.fIni);
        else
            rig.mWriteIni("[DEBUG]\nDefault=Debugger\n");
        if (c.fRegistry != 0)
            rig.mRegistry().SetDword(kKey, "DebuggerEnabled", c.fRegistry);
        twDebugPart& part = rig.mStart();
        testing::internal::CaptureStderr();
        part.mPrint("trace\n", tDebugPart::kDebugger);
        part.mPrint("default\n", tDebugPart::kDefaultTarget);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.fShown ? "trace\ndefault\n" : "");
        EXPECT_EQ(part.mShowsDebugger(), c.fShown);
        // The mask bit is set even where nothing is shown, so it is mShowsDebugger, not the mask,
        // that tells whether text comes out.
        EXPECT_TRUE(part.mGetEnabledMask() & tDebugPart::kDebugger);
    }
}

TEST(DebugPart, CaptureTakesEveryTextInsteadOfTheTargets)
{
    tRig rig;
    // The debugger must be shown, or the missing "a" and the arriving "c" would prove nothing
    // about the capture.
    rig.mWriteIni("[DEBUG]\nDebuggerEnabled=1\n");
    twDebugPart& part = rig.mStart();
    std::vector<std::pair<std::string, uint32_t>> seen;
    // The function refers to the local vector, so it has to be removed before the vector goes
    // away.
    tDebugPart::mSetCapture([&](std::string_view text, uint32_t mask) { seen.emplace_back(text, mask); });
    testing::internal::CaptureStderr();
    part.mPrint("a", tDebugPart::kDebugger);
    part.mPrint("b", tDebugPart::kWindow);  // disabled targets are captured too
    tDebugPart::mSetCapture({});
    part.mPrint("c", tDebugPart::kDebugger);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "c");
    // The masks arrive as the caller passed them, before the enabled mask is applied; 8 is
    // recorded although the window is off.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{{"a", 2}, {"b", 8}}));

    {
        tDebugPart::tCaptureText capture;
        tDebugPart::Instance()->mPrint("one ", 2);
        // 64 is the first log file's bit. No log is open, yet the capture still gets the text.
        tDebugPart::Instance()->mPrint("two", 64);
        EXPECT_EQ(capture.mText(), "one two");
        capture.mClear();
        EXPECT_EQ(capture.mText(), "");
    }
    // The end of the block above destroyed the capture object, which removed its capture, so texts
    // go to the targets again.
    testing::internal::CaptureStderr();
    part.mPrint("after", tDebugPart::kDebugger);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after");
}

// ---- log files ----

TEST(DebugLogFiles, SameNameGivesTheSameBitAndASeventeenthNameGivesNone)
{
    tRig rig;
    twDebugPart& part = rig.mStart();
    uint32_t first = part.mOpenLog(rig.mFile("one.log").c_str(), false, true);
    EXPECT_EQ(first, 64u);
    EXPECT_EQ(part.mOpenLog(rig.mFile("one.log").c_str(), false, true), first);
    // Found among the open names before any file is touched, so asking for a new file with create
    // does not empty the open one.
    EXPECT_EQ(part.mOpenLog(rig.mFile("ONE.LOG").c_str(), false, true), first) << "names match without case";
    // Fills the other fifteen slots in order: log1 gets 128 and log15 gets 64 << 15. The next new
    // name then finds no free slot.
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(part.mOpenLog(rig.mFile("log" + std::to_string(i)).c_str(), false, true), 64u << i);
    EXPECT_EQ(part.mOpenLog(rig.mFile("seventeenth").c_str(), false, true), 0u);

    // A closed target is taken again, the lowest first.
    part.mCloseLogByBit(64u << 5);
    part.mCloseLogByBit(64u << 3);
    part.mCloseLogByBit(12345);  // not a log bit: closes nothing
    // Slots 3 and 5 are free now. The search runs upwards, so this name gets slot 3 and the one
    // after it slot 5.
    EXPECT_EQ(part.mOpenLog(rig.mFile("seventeenth").c_str(), false, true), 64u << 3);
    // Slot 5 may still carry this name, but mCloseLog looks only at open files, so the call
    // changes nothing.
    part.mCloseLog(rig.mFile("LOG5").c_str());  // already closed
    EXPECT_EQ(part.mOpenLog(rig.mFile("eighteenth").c_str(), false, true), 64u << 5);
}

TEST(DebugLogFiles, HeaderThenTextWithCrLfNewlines)
{
    tRig rig;
    twDebugPart& part = rig.mStart();
    std::string name = rig.mFile("trace.log");
    uint32_t bit = part.mOpenLog(name.c_str(), false, true);
    ASSERT_NE(bit, 0u);
    part.mPrint("a\nb", bit);
    part.mPrint("\n\nc", bit | tDebugPart::kWindow);  // the window is off: only the file
    // The bit of the next slot, where no file is open, so the text must not turn up in this file.
    part.mPrint("not here", bit << 1);
    part.mCloseLog(name.c_str());
    // Printing to the bit of a closed log is allowed and adds nothing to the file.
    part.mPrint("closed", bit);

    std::string text = ReadFileText(name);
    int hour = -1, minute = -1, second = -1, month = -1, day = -1, year = -1, used = 0;
    // %n stores how many characters were read and is not counted in the result, so 6 stands for
    // the six numbers. The fields start at -1 so that one left unread would not look valid.
    ASSERT_EQ(std::sscanf(text.c_str(), "== Log file opened at %2d:%2d:%2d on %d/%d/%d ==%n", &hour, &minute, &second,
                          &month, &day, &year, &used),
              6)
        << text;
    // The text before the time is 22 characters long, so hour, minute and second must start at 22,
    // 25 and 28. sscanf would accept a single digit as well, which is why the positions are
    // checked apart from it.
    EXPECT_EQ(text.substr(22, 8), std::string(text.substr(22, 2) + ":" + text.substr(25, 2) + ":" + text.substr(28, 2)))
        << "two digits each";
    // A second of 60 is allowed because std::tm permits a leap second.
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute <= 59 && second <= 60);
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 2000);
    // The rest begins with the header's own newline, already written as CR LF. "a\nb" and "\n\nc"
    // follow without a gap, since mPrint adds nothing between texts.
    EXPECT_EQ(text.substr(static_cast<size_t>(used)), "\r\na\r\nb\r\n\r\nc");
}

TEST(DebugLogFiles, DispositionsOfAppendAndCreate)
{
    tRig rig;
    twDebugPart& part = rig.mStart();
    std::string name = rig.mFile("d.log");
    // Requires the header at position 0, not just somewhere in the text.
    auto header = [](const std::string& text) { return text.find("== Log file opened at ") == 0; };

    // The file does not exist yet, so both calls without create must fail and leave none behind
    // for the next step.
    EXPECT_EQ(part.mOpenLog(name.c_str(), true, false), 0u) << "append only opens an existing file";
    EXPECT_EQ(part.mOpenLog(name.c_str(), false, false), 0u) << "neither opens an existing file";

    uint32_t bit = part.mOpenLog(name.c_str(), true, true);  // open always
    ASSERT_NE(bit, 0u);
    part.mPrint("first", bit);
    part.mCloseLogByBit(bit);

    bit = part.mOpenLog(name.c_str(), true, false);  // existing, at the end
    ASSERT_NE(bit, 0u);
    part.mPrint("second", bit);
    part.mCloseLogByBit(bit);
    std::string appended = ReadFileText(name);
    EXPECT_TRUE(header(appended));
    // Opening writes a header even to an existing file. "first" had no newline, so the second
    // header follows it directly.
    EXPECT_NE(appended.find("first== Log file opened at "), std::string::npos) << appended;
    EXPECT_EQ(appended.substr(appended.size() - 6), "second");

    bit = part.mOpenLog(name.c_str(), false, true);  // create always: starts empty
    ASSERT_NE(bit, 0u);
    // Closed before the file is read back. The header written on opening is all it should hold
    // now.
    part.mCloseLogByBit(bit);
    std::string fresh = ReadFileText(name);
    EXPECT_TRUE(header(fresh));
    EXPECT_EQ(fresh.find("first"), std::string::npos);

    // The folder is missing, so the open fails in every free slot and the result is 0 even with
    // create.
    EXPECT_EQ(part.mOpenLog(rig.mFile("no/such/folder.log").c_str(), true, true), 0u);
}

TEST(DebugLogFiles, AFileIsNotSharedUnderAnotherName)
{
    tRig rig;
    twDebugPart& part = rig.mStart();
    ASSERT_NE(part.mOpenLog(rig.mFile("s.log").c_str(), false, true), 0u);
    // The two names differ as text, so the search for an open log misses and a second open of the
    // same file is tried. It has to be refused, or two slots would write to one file.
    EXPECT_EQ(part.mOpenLog(rig.mFile("./s.log").c_str(), true, true), 0u);
}

// ---- serial port ----

using nPlatform::tTestPseudoTerminal;

TEST(DebugSerial, WritesToTheTerminalOfItsComPortWithCrLf)
{
    // The lowest and the highest port that the settings accept.
    for (int port : {1, 4}) {
        SCOPED_TRACE(port);
        tTestPseudoTerminal pty;
        ASSERT_FALSE(pty.mTerminal().empty());
        // Must come before the first print, because the serial target opens its device at the
        // first write.
        nPlatform::SetComDevicePath(port, pty.mTerminal());
        tRig rig;
        rig.mWriteIni("[DEBUG]\nComPortEnabled=1\nComPortNumber=" + std::to_string(port) +
                      "\nComPortBaud=20000\nDefault=ComPort\n");
        twDebugPart& part = rig.mStart();
        part.mPrint("one\ntwo", tDebugPart::kComPort);
        // Goes by way of the default bit, which Default=ComPort sets to 4, and lands on the same
        // line right after "two".
        part.mPrint("|", tDebugPart::kDefaultTarget);
        EXPECT_TRUE(part.mComPortTarget()->mIsReady());
        // Nine characters: the newline arrives as CR LF, which makes eight, and the bar is the
        // ninth.
        EXPECT_EQ(pty.mRead(9), "one\r\ntwo|");
        // The path is process-wide and this terminal ends with the round, so the setting must not
        // outlive it.
        nPlatform::SetComDevicePath(port, "");
    }
}

TEST(DebugSerial, SilentForGoodWhenTheDeviceCannotBeOpened)
{
    nPlatform::SetComDevicePath(2, "/nonexistent/serial");
    tRig rig;
    rig.mWriteIni("[DEBUG]\nComPortEnabled=1\nComPortNumber=2\n");
    twDebugPart& part = rig.mStart();
    part.mPrint("lost", tDebugPart::kComPort);
    // The port is enabled, so the write did reach the target; it is the failed open that leaves it
    // not ready.
    EXPECT_FALSE(part.mComPortTarget()->mIsReady());

    // A device that appears later is not tried again.
    tTestPseudoTerminal pty;
    nPlatform::SetComDevicePath(2, pty.mTerminal());
    // The same part is used on purpose: its target remembers the failed first attempt, whereas a
    // new part would start with a fresh target.
    part.mPrint("still lost", tDebugPart::kComPort);
    EXPECT_FALSE(part.mComPortTarget()->mIsReady());
    EXPECT_EQ(pty.mRead(1, 200), "");
    nPlatform::SetComDevicePath(2, "");
}

TEST(DebugSerial, APortSwitchedOffPrintsNothing)
{
    tTestPseudoTerminal pty;
    nPlatform::SetComDevicePath(1, pty.mTerminal());
    tRig rig;
    // A valid port number alone is not enough. With the switch at 0 the number is not taken over
    // and bit 4 stays out of the mask, so the terminal gets nothing.
    rig.mWriteIni("[DEBUG]\nComPortEnabled=0\nComPortNumber=1\n");
    twDebugPart& part = rig.mStart();
    part.mPrint("off", tDebugPart::kComPort);
    EXPECT_EQ(pty.mRead(1, 200), "");
    nPlatform::SetComDevicePath(1, "");
}

TEST(DebugPart, NoStartedPartMeansNoInstance)
{
    // Declared before the part, so it is destroyed after it.
    tPart::tRegistrySandbox sandbox;
    twDebugPart part;
    // Constructing a part is not enough for Instance, which throws until a part has been selected
    // and started. IsAvailable answers the same question without throwing.
    EXPECT_THROW(tDebugPart::Instance(), tPart::tPartBindingException);
    EXPECT_FALSE(tDebugPart::IsAvailable());
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(tDebugPart::Instance(), &part);
    // Current is set by the constructor and does not depend on starting; here both ways lead to
    // the same part.
    EXPECT_EQ(twDebugPart::Current(), &part);
}

}  // namespace
