/*
 * Follows one process from start to end through its output lines and its exit. Start launches the
 * child and enters kStarting, ReadOutput feeds lines to TakeLine until one makes it kReady, and
 * PollEnd moves it to kEnded.
 */
#include "Meta/ServerHost/HostedProcess.h"

#include <utility>

namespace {

// The text must be longer than the prefix, so "listening " with no address does not match.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

tHostedProcess::tHostedProcess(tServerHostPlan::tEntry entry, size_t position)
    : fEntry(std::move(entry)),
      fPosition(position)
{
}

bool tHostedProcess::Start(const std::string& program, const std::vector<std::string>& arguments, uint64_t nowMs,
                           std::string& reason)
{
    if (!fChild.Start(program, arguments)) {
        reason = fChild.ErrorText();
        fState = eState::kEnded;
        return false;
    }
    MarkStarting(nowMs);
    return true;
}

void tHostedProcess::MarkStarting(uint64_t nowMs)
{
    fState = eState::kStarting;
    fStartedAtMs = nowMs;
    // A restarted central switch must announce its address again before "listed " counts.
    fListeningAt.clear();
}

bool tHostedProcess::TakeLine(const std::string& line)
{
    if (fState != eState::kStarting)
        return false;
    if (fEntry.fCentral) {
        if (StartsWith(line, "listening ")) {
            // 10 is the length of "listening ", leaving just the address.
            fListeningAt = line.substr(10);
        } else if (!fListeningAt.empty() && StartsWith(line, "listed ")) {
            fState = eState::kReady;
            return true;
        }
        return false;
    }
    if (line == "ready " + fEntry.fName) {
        fState = eState::kReady;
        return true;
    }
    return false;
}

bool tHostedProcess::ReadOutput()
{
    // TakeLine stands left of the ||, so lines after the ready one are still taken.
    bool madeReady = false;
    for (const std::string& line : fChild.ReadLines())
        madeReady = TakeLine(line) || madeReady;
    return madeReady;
}

std::optional<nPlatform::tSupervisedChild::tEnd> tHostedProcess::PollEnd()
{
    if (!fChild.IsRunning())
        return std::nullopt;
    std::optional<nPlatform::tSupervisedChild::tEnd> end = fChild.PollExit();
    if (end)
        fState = eState::kEnded;
    return end;
}
