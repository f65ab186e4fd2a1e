#pragma once
// Runs the processes of a campaign host's plan, one start at a time in plan order, each
// awaited until it says it is ready (later servers ask earlier ones at their start),
// with a line per step:
//   "[ 3/15] ShipServer starting", "[ 3/15] ShipServer ready (pid 4242, 0.6 s)";
//   "[ 3/15] ShipServer failed: <its last log line>" (not ready within the start
//   time-out, or ended first): during the first start every process is stopped and
//   the host ends with 1;
//   "campaign Frontier up: 14 servers, central 127.0.0.1:27100" once all are ready.
// A process that ends unasked is restarted after its restart policy's delay
// ("ShipServer ended (signal 9), restarting in 1 s"); one that would restart a sixth
// time within ten minutes stops the whole host ("Error: ..."; 1). No process starts
// while one before it in the plan is not ready, so after the central switch ends (its
// servers end by themselves) it comes back first, then the servers in plan order.
// A stop ("stopping") sends SIGTERM to the processes in reverse start order, one at a
// time, each given the stop time-out before SIGKILL of its group (an "Error:" line); a
// line per process, then "down".
//
// Never blocks: Step does what is due at the time given and returns.
#include "Meta/ServerHost/HostedProcess.h"
#include "Meta/ServerHost/ServerHostPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tServerSupervisor {
public:
    struct tSetup {
        // This program by its absolute path, and the arguments every process gets after
        // its own ("--run-central", or "--run-server" and its name).
        std::string fProgram;
        std::vector<std::string> fArguments;
        std::string fCampaign;
        // The folder of the processes' logs, "<name>.log" each.
        std::string fLogFolder;
        uint32_t fStartTimeoutMs = 30000;
        uint32_t fStopTimeoutMs = 10000;
    };
    using tSay = std::function<void(const std::string&)>;

    tServerSupervisor(const tServerHostPlan& plan, tSetup setup, tSay say);

    void Step(uint64_t nowMs);
    // Asked to stop (SIGTERM or SIGINT): ends with 0 once every process is down.
    void BeginStop(uint64_t nowMs);
    bool IsFinished() const { return fPhase == ePhase::kFinished; }
    int ExitCode() const { return fExitCode; }

    const std::vector<std::unique_ptr<tHostedProcess>>& Processes() const { return fProcesses; }
    // The running processes' children, for a wait on their output.
    std::vector<const nPlatform::tSupervisedChild*> RunningChildren() const;

private:
    enum class ePhase : uint8_t { kBringUp, kRunning, kStopping, kFinished };

    std::string Tag(const tHostedProcess& process) const;
    void StartNext(uint64_t nowMs);
    void Ended(tHostedProcess& process, const nPlatform::tSupervisedChild::tEnd& end, uint64_t nowMs);
    void Failed(tHostedProcess& process, uint64_t nowMs);
    void ScheduleRestart(tHostedProcess& process, const std::string& why, uint64_t nowMs);
    void Stop(int exitCode, uint64_t nowMs);
    void StepStop(uint64_t nowMs);
    std::string LastLogLine(const tHostedProcess& process) const;

    tSetup fSetup;
    tSay fSay;
    std::vector<std::unique_ptr<tHostedProcess>> fProcesses;
    ePhase fPhase = ePhase::kBringUp;
    int fExitCode = 0;
    // The process starting now, or null.
    tHostedProcess* fStarting = nullptr;
    // The stop: the next process to stop (from the last), the one asked and when.
    size_t fStopNext = 0;
    tHostedProcess* fStopping = nullptr;
    uint64_t fStopAskedMs = 0;
    bool fStopKilled = false;
};
