/*
 * Brings the processes of a plan up one at a time, restarts those that end and takes them down in
 * reverse order. It is a state machine without waits of its own: the owner calls Step repeatedly
 * with the current time, and each call reads output, collects ends and then advances the start or
 * the stop. The phase goes from bring-up to running, and from either to stopping and finished.
 * fStarting marks the one process being started and fStopping the one being stopped, so later
 * processes wait for earlier ones.
 */
#include "Meta/ServerHost/ServerSupervisor.h"

#include "Meta/ServerHost/HostFiles.h"

#include <cstdio>
#include <utility>

namespace {

// Gives "status 3" for an exit with code 3 and "signal 9" for a process ended by that signal.
std::string EndText(const nPlatform::tSupervisedChild::tEnd& end)
{
    return end.fExited ? "status " + std::to_string(end.fExitCode) : "signal " + std::to_string(end.fSignal);
}

// Rounds to one decimal, so 12340 gives "12.3 s".
std::string Seconds(uint64_t milliseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

}  // namespace

tServerSupervisor::tServerSupervisor(const tServerHostPlan& plan, tSetup setup, tSay say)
    : fSetup(std::move(setup)),
      fSay(std::move(say))
{
    size_t position = 0;
    // Positions count from 1 for display, and the vector keeps the plan's order, on which both
    // start and stop rely.
    for (const tServerHostPlan::tEntry& entry : plan.Entries())
        fProcesses.push_back(std::make_unique<tHostedProcess>(entry, ++position));
}

std::string tServerSupervisor::Tag(const tHostedProcess& process) const
{
    const std::string count = std::to_string(fProcesses.size());
    std::string position = std::to_string(process.Position());
    // Pads the position to the width of the count, so 3 of 15 gives "[ 3/15]". The comparison
    // comes first because the unsigned subtraction would wrap if the position were the longer
    // text.
    position.insert(0, count.size() > position.size() ? count.size() - position.size() : 0, ' ');
    return "[" + position + "/" + count + "] " + process.Name();
}

// The pointers refer to children owned by this supervisor, so they must not outlive it.
std::vector<const nPlatform::tSupervisedChild*> tServerSupervisor::RunningChildren() const
{
    std::vector<const nPlatform::tSupervisedChild*> children;
    for (const std::unique_ptr<tHostedProcess>& process : fProcesses)
        if (process->Child().IsRunning())
            children.push_back(&process->Child());
    return children;
}

void tServerSupervisor::Step(uint64_t nowMs)
{
    if (fPhase == ePhase::kFinished)
        return;
    for (const std::unique_ptr<tHostedProcess>& process : fProcesses) {
        // ReadOutput stands first in the condition so that the output of every process is read,
        // not just that of the one starting.
        if (process->ReadOutput() && process.get() == fStarting) {
            fSay(Tag(*process) + " ready (pid " + std::to_string(process->Child().Pid()) + ", " +
                 Seconds(nowMs - process->StartedAtMs()) + ")");
            fStarting = nullptr;
        }
        if (const auto end = process->PollEnd()) {
            // Reads once more after the end, for lines written just before it.
            process->ReadOutput();
            Ended(*process, *end, nowMs);
        }
        // Ended can begin the stop, which finishes within the same call if no child is left
        // running.
        if (fPhase == ePhase::kFinished)
            return;
    }
    if (fPhase == ePhase::kStopping) {
        StepStop(nowMs);
        return;
    }
    if (fStarting != nullptr && nowMs - fStarting->StartedAtMs() >= fSetup.fStartTimeoutMs) {
        Failed(*fStarting, nowMs);
        return;
    }
    if (fStarting == nullptr)
        StartNext(nowMs);
}

// Starts at most one process per call. Ready ones are passed over, so a process waiting for its
// restart holds back those after it that are not ready, while the ready ones keep running.
void tServerSupervisor::StartNext(uint64_t nowMs)
{
    for (const std::unique_ptr<tHostedProcess>& process : fProcesses) {
        if (process->State() == tHostedProcess::eState::kReady)
            continue;
        // The first process in plan order that is not ready, and none after it.
        if (process->State() == tHostedProcess::eState::kStarting || nowMs < process->fRestartAtMs)
            return;
        std::string reason;
        std::string logReason;
        const std::string log = fSetup.fLogFolder + "/" + process->Name() + ".log";
        // A log file that cannot be prepared is reported but does not prevent the start.
        if (!nHostFiles::PrepareLogFile(log, logReason))
            fSay("Error: " + logReason);
        std::vector<std::string> arguments;
        if (process->IsCentral())
            arguments = {"--run-central"};
        else
            arguments = {"--run-server", process->Name()};
        arguments.insert(arguments.end(), fSetup.fArguments.begin(), fSetup.fArguments.end());
        fSay(Tag(*process) + " starting");
        fStarting = process.get();
        if (!process->Start(fSetup.fProgram, arguments, nowMs, reason)) {
            fSay(Tag(*process) + " failed: " + reason);
            fStarting = nullptr;
            // During the bring-up a failed start ends the whole campaign with 1; later it counts
            // as a restart like any other end.
            if (fPhase == ePhase::kBringUp)
                Stop(1, nowMs);
            else
                ScheduleRestart(*process, "could not start", nowMs);
        }
        return;
    }
    // Reached only when every process is ready. The phase changes here once, so the line is not
    // repeated after restarts. Both the count and front() rely on the central switch being the
    // plan's first entry.
    if (fPhase == ePhase::kBringUp) {
        fPhase = ePhase::kRunning;
        fSay("campaign " + fSetup.fCampaign + " up: " + std::to_string(fProcesses.size() - 1) + " servers, central " +
             fProcesses.front()->ListeningAt());
    }
}

void tServerSupervisor::Ended(tHostedProcess& process, const nPlatform::tSupervisedChild::tEnd& end, uint64_t nowMs)
{
    // While stopping, ends are expected, and StepStop reports them.
    if (fPhase == ePhase::kStopping)
        return;
    const bool wasStarting = &process == fStarting;
    if (wasStarting) {
        fStarting = nullptr;
        fSay(Tag(process) + " failed: " + LastLogLine(process));
        if (fPhase == ePhase::kBringUp) {
            Stop(1, nowMs);
            return;
        }
    }
    // A process that was already up is restarted even during the bring-up; only the failure of the
    // one being started stops everything.
    ScheduleRestart(process, "ended (" + EndText(end) + ")", nowMs);
}

// Handles a start that ran out of time, with the process still running. After the bring-up it is
// only killed here, and a later Step collects its end.
void tServerSupervisor::Failed(tHostedProcess& process, uint64_t nowMs)
{
    fSay(Tag(process) + " failed: " + LastLogLine(process));
    fStarting = nullptr;
    if (fPhase == ePhase::kBringUp) {
        Stop(1, nowMs);
        return;
    }
    // Its end comes through the restart path.
    process.Child().Kill();
}

void tServerSupervisor::ScheduleRestart(tHostedProcess& process, const std::string& why, uint64_t nowMs)
{
    uint32_t delayMs = 0;
    // The sixth end within 600 s is refused and stops the campaign with 1.
    if (!process.Restarts().Allow(nowMs, delayMs)) {
        fSay("Error: " + process.Name() + " " + why + ", its restart " +
             std::to_string(tRestartPolicy::kMostRestarts + 1) + " within " +
             std::to_string(tRestartPolicy::kWindowMs / 1000) + " s: stopping the campaign");
        Stop(1, nowMs);
        return;
    }
    // StartNext compares against this time: a first restart asked for at 5000 becomes due at 6000.
    process.fRestartAtMs = nowMs + delayMs;
    fSay(process.Name() + " " + why + ", restarting in " + std::to_string(delayMs / 1000) + " s");
}

void tServerSupervisor::BeginStop(uint64_t nowMs)
{
    // A stop already under way keeps its exit code, so a close request after a failure does not
    // turn 1 into 0.
    if (fPhase == ePhase::kStopping || fPhase == ePhase::kFinished)
        return;
    Stop(0, nowMs);
}

void tServerSupervisor::Stop(int exitCode, uint64_t nowMs)
{
    fExitCode = exitCode;
    fPhase = ePhase::kStopping;
    fStarting = nullptr;
    // StepStop counts down from here, so the last process started is the first to stop and the
    // central switch goes last.
    fStopNext = fProcesses.size();
    fStopping = nullptr;
    fSay("stopping");
    StepStop(nowMs);
}

// Stops one child at a time and returns while it is still running, to be called again by the next
// Step. With three processes running, index 2 is asked first, then 1, then 0, each after the one
// before has ended. Several can pass in one call if they have already ended.
void tServerSupervisor::StepStop(uint64_t nowMs)
{
    while (true) {
        if (fStopping != nullptr) {
            if (fStopping->Child().IsRunning()) {
                if (fStopping->Child().PollExit() == std::nullopt) {
                    // Once killed, the child is only waited for, so the timeout is reported a
                    // single time.
                    if (fStopKilled || nowMs - fStopAskedMs < fSetup.fStopTimeoutMs)
                        return;
                    fSay("Error: " + Tag(*fStopping) + " did not stop within " + Seconds(fSetup.fStopTimeoutMs) +
                         ": killed");
                    fStopping->Child().Kill();
                    fStopKilled = true;
                    return;
                }
            }
            fSay(Tag(*fStopping) + (fStopKilled ? " killed" : " stopped"));
            fStopping = nullptr;
        }
        if (fStopNext == 0)
            break;
        tHostedProcess& next = *fProcesses[--fStopNext];
        // A process with no running child, such as one waiting for its restart, is passed over
        // without a line.
        if (!next.Child().IsRunning())
            continue;
        fStopping = &next;
        fStopAskedMs = nowMs;
        fStopKilled = false;
        next.Child().Terminate();
    }
    fSay("down");
    fPhase = ePhase::kFinished;
}

std::string tServerSupervisor::LastLogLine(const tHostedProcess& process) const
{
    const std::string line = nHostFiles::LastLogLine(fSetup.fLogFolder + "/" + process.Name() + ".log");
    // The fallback text keeps the failure message complete when the log is missing or empty.
    return line.empty() ? "no log line" : line;
}
