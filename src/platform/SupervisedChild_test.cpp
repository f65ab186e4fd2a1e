/*
 * Runs real programs as supervised children and checks their lines, their ends and the signals
 * that reach them; the line cutter is also tested alone with chunks given by hand. The helpers at
 * the top poll the output pipe or the exit in short steps, so that a stuck child ends in a failed
 * check after a minute and not in a hang. Tests that send signals first wait for a line the child
 * prints once its trap is set, since a signal sent sooner would meet the default action.
 */
#include "platform/SupervisedChild.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nSupervisedChildTest {
namespace {

using nPlatform::tOutputLines;
using nPlatform::tSupervisedChild;

// Against a hang only: every wait ends on the child's output or its end.
constexpr auto kHang = std::chrono::seconds(60);

// Reads the child's lines until its output ends.
std::vector<std::string> AllLines(tSupervisedChild& child)
{
    std::vector<std::string> lines;
    const auto giveUp = std::chrono::steady_clock::now() + kHang;
    while (!child.OutputEnded() && std::chrono::steady_clock::now() < giveUp) {
        // Waits at most 100 ms at a time, so that the time limit is looked at again even when the
        // child is silent.
        pollfd output{child.OutputDescriptor(), POLLIN, 0};
        ::poll(&output, 1, 100);
        for (std::string& line : child.ReadLines())
            lines.push_back(std::move(line));
    }
    return lines;
}

// The next line of the child's output ("" once it ended).
std::string NextLine(tSupervisedChild& child, std::vector<std::string>& held)
{
    const auto giveUp = std::chrono::steady_clock::now() + kHang;
    // One read can complete several lines; held keeps the rest for the next call, so the caller
    // passes the same vector each time.
    while (held.empty() && !child.OutputEnded() && std::chrono::steady_clock::now() < giveUp) {
        pollfd output{child.OutputDescriptor(), POLLIN, 0};
        ::poll(&output, 1, 100);
        held = child.ReadLines();
    }
    if (held.empty())
        return {};
    std::string line = held.front();
    held.erase(held.begin());
    return line;
}

tSupervisedChild::tEnd EndOf(tSupervisedChild& child)
{
    const auto giveUp = std::chrono::steady_clock::now() + kHang;
    std::optional<tSupervisedChild::tEnd> end;
    // Keeps reading, and discards the lines, while it waits: a child blocked on a full pipe would
    // never exit.
    while (!(end = child.PollExit()) && std::chrono::steady_clock::now() < giveUp) {
        child.ReadLines();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // After a timeout the default end comes back, with no exit and signal 0, which fails the
    // callers' checks.
    return end.value_or(tSupervisedChild::tEnd{});
}

struct tCutCase {
    const char* fName;
    std::vector<std::string> fChunks;
    std::vector<std::string> fLines;
};

// Found by GoogleTest through the argument's type; failures then show the case's name and not
// kilobytes of text.
void PrintTo(const tCutCase& c, std::ostream* out)
{
    *out << c.fName;
}

class OutputLinesTest : public testing::TestWithParam<tCutCase> {};

TEST_P(OutputLinesTest, CutsTheStreamIntoLinesOfAtMostFourKilobytes)
{
    tOutputLines cutter;
    std::vector<std::string> lines;
    for (const std::string& chunk : GetParam().fChunks)
        cutter.Add(chunk.data(), chunk.size(), lines);
    cutter.Finish(lines);
    EXPECT_EQ(lines, GetParam().fLines);
}

// Defined above the table that uses it, as objects in one source file are initialized in order.
const std::string kFull(tOutputLines::kMaxLineBytes, 'x');

// In LongLineCutAcrossReads the first chunk is ten bytes short of the limit. Ten of the 200 y's
// fill the line, and the other 190 and the "zz" are dropped up to the line feed, so "after" starts
// a fresh line.
const tCutCase kCutCases[] = {
    {"Lines", {"ready A\nready B\n"}, {"ready A", "ready B"}},
    {"SplitAcrossReads", {"rea", "dy A\r", "\nnext"}, {"ready A", "next"}},
    {"EmptyLines", {"\n\n"}, {"", ""}},
    {"ExactlyFull", {kFull + "\n"}, {kFull}},
    {"FullAcrossReads", {kFull, "\nafter\n"}, {kFull, "after"}},
    {"LongLineCut", {kFull + "yyyy\nafter\n"}, {kFull, "after"}},
    {"LongLineCutAcrossReads",
     {kFull.substr(10), std::string(200, 'y'), "zz\nafter"},
     {kFull.substr(10) + std::string(10, 'y'), "after"}},
    {"NoEnd", {"partial"}, {"partial"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputLinesTest, testing::ValuesIn(kCutCases),
                         [](const testing::TestParamInfo<tCutCase>& info) { return info.param.fName; });

TEST(SupervisedChildTest, AnArgumentWithBlanksArrivesWhole)
{
    tSupervisedChild child;
    // printf repeats its format while arguments remain, so two arguments make two lines. Had the
    // first been split at its blanks, there would be more.
    ASSERT_TRUE(child.Start("/usr/bin/printf", {"%s|\\n", "a b  c", "d"})) << child.ErrorText();
    EXPECT_EQ(AllLines(child), (std::vector<std::string>{"a b  c|", "d|"}));
    const tSupervisedChild::tEnd end = EndOf(child);
    EXPECT_TRUE(end.fExited);
    EXPECT_EQ(end.fExitCode, 0);
    // Once ended it is reported alike.
    EXPECT_TRUE(child.PollExit().has_value());
    EXPECT_FALSE(child.IsRunning());
}

TEST(SupervisedChildTest, ATenKilobyteLineIsCutAndTheNextLineFollows)
{
    tSupervisedChild child;
    // The 10240 x's and the line feed from echo form one line. Its excess is dropped, not passed
    // on as further lines, so two lines arrive in all.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "head -c 10240 /dev/zero | tr '\\0' x; echo; echo after; exit 3"}));
    const std::vector<std::string> lines = AllLines(child);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], std::string(tOutputLines::kMaxLineBytes, 'x'));
    EXPECT_EQ(lines[1], "after");
    const tSupervisedChild::tEnd end = EndOf(child);
    EXPECT_TRUE(end.fExited);
    EXPECT_EQ(end.fExitCode, 3);
}

TEST(SupervisedChildTest, OnlyAnAbsolutePathThatCanRunIsStarted)
{
    tSupervisedChild child;
    // The relative name is refused before any fork. The absolute one below gets as far as exec in
    // the child, and its error comes back through the error pipe.
    EXPECT_FALSE(child.Start("sh", {"-c", "exit 0"}));
    EXPECT_NE(child.ErrorText().find("absolute"), std::string::npos) << child.ErrorText();
    EXPECT_FALSE(child.Start("/nonexistent/program", {}));
    EXPECT_NE(child.ErrorText().find("/nonexistent/program"), std::string::npos) << child.ErrorText();
    EXPECT_FALSE(child.IsRunning());
    EXPECT_FALSE(child.Terminate());
    EXPECT_FALSE(child.Kill());
}

TEST(SupervisedChildTest, KillEndsAChildThatIgnoresTerminateWithItsGroup)
{
    tSupervisedChild child;
    // The shell's own child (sleep) is in its group and goes with it.
    ASSERT_TRUE(child.Start("/bin/sh",
                            {"-c", "trap '' TERM; echo $$ $(cut -d' ' -f5 /proc/$$/stat); while :; do sleep 1; done"}));
    std::vector<std::string> held;
    // The shell prints its process id and the fifth field of its stat entry, its process group,
    // for example "812 812". The trap is set before the echo, so once this line is here SIGTERM is
    // ignored.
    const std::string ids = NextLine(child, held);
    EXPECT_EQ(ids.substr(0, ids.find(' ')), std::to_string(child.Pid())) << ids;
    // Its own group: the group id is its id.
    EXPECT_NE(ids.find(' ' + std::to_string(child.Pid())), std::string::npos) << ids;
    // True says that the signal was sent, not that the child ended.
    EXPECT_TRUE(child.Terminate());
    EXPECT_TRUE(child.IsRunning());
    EXPECT_TRUE(child.Kill());
    const tSupervisedChild::tEnd end = EndOf(child);
    EXPECT_FALSE(end.fExited);
    // Had SIGTERM ended the shell, that signal would stand here instead.
    EXPECT_EQ(end.fSignal, SIGKILL);
}

TEST(SupervisedChildTest, TheChildIsToldToEndWhenItsSupervisorDies)
{
    // The supervisor is a forked child of the test; the supervised child's trap writes to
    // a named pipe that the test holds open (for reading and writing, so that it waits for
    // the line).
    nPlatform::tTestFolder folder;
    const std::string fifo = folder / "told";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int told = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(told, 0);
    nPlatform::tChildProcess supervisor([&](nPlatform::tChildLink& test) {
        tSupervisedChild child;
        // The argument after the script becomes $0 in the shell, which is how the trap learns the
        // pipe's path.
        if (!child.Start("/bin/sh",
                         {"-c", "trap 'echo term > \"$0\"; exit 0' TERM; echo up; while :; do sleep 1; done", fifo}))
            return 1;
        std::vector<std::string> held;
        if (NextLine(child, held) != "up")
            return 2;
        // Tells the test that the trap is in place. The test sends nothing back and goes on to
        // kill this process.
        test.mSend('s');
        char never = 0;
        test.mReceive(never);
        return 0;
    });
    char started = 0;
    ASSERT_TRUE(supervisor.mLink().mReceive(started));
    // SIGKILL keeps the supervisor from running its destructor, which would kill the shell's
    // group. Only the death signal is left to make the trap write.
    EXPECT_TRUE(supervisor.mKill());
    EXPECT_FALSE(supervisor.mWait().fExited);
    pollfd reading{told, POLLIN, 0};
    // The shell runs its trap only after the current sleep 1 returns, so the line may take about a
    // second.
    ASSERT_EQ(::poll(&reading, 1, 60000), 1);
    char said[16] = {};
    const ssize_t got = ::read(told, said, sizeof said - 1);
    ::close(told);
    EXPECT_EQ(std::string(said, got > 0 ? static_cast<size_t>(got) : 0), "term\n");
}

}  // namespace
}  // namespace nSupervisedChildTest
