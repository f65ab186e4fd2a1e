#pragma once
// One process of a campaign host: its place in the plan, the supervised child while it
// runs, the restarts it had, and what its output told. Only two kinds of line change its
// state, and only while it starts: a server's "ready <its name>", and the central
// switch's "listening <host:port>" followed by "listed <campaign>" (it is ready once the
// directory lists it, since the servers find it there). Every other line is left alone.
#include "Meta/ServerHost/RestartPolicy.h"
#include "Meta/ServerHost/ServerHostPlan.h"
#include "platform/SupervisedChild.h"

#include <cstdint>
#include <string>
#include <vector>

class tHostedProcess {
public:
    enum class eState : uint8_t { kIdle, kStarting, kReady, kEnded };

    // position counts from 1 in the plan's order.
    tHostedProcess(tServerHostPlan::tEntry entry, size_t position);

    const std::string& Name() const { return fEntry.fName; }
    bool IsCentral() const { return fEntry.fCentral; }
    size_t Position() const { return fPosition; }
    eState State() const { return fState; }

    // Starts the child at the time; false with the reason (it stays ended).
    bool Start(const std::string& program, const std::vector<std::string>& arguments, uint64_t nowMs,
               std::string& reason);
    // Starting without a child (the state a start gives, for the line tests).
    void MarkStarting(uint64_t nowMs);
    // One line of its output; true when it made the process ready.
    bool TakeLine(const std::string& line);
    // The output read so far, each line taken; true when a line made it ready.
    bool ReadOutput();
    // Its end, once the child has ended (the state is then kEnded).
    std::optional<nPlatform::tSupervisedChild::tEnd> PollEnd();

    // The central switch's address as it said it listens ("" before).
    const std::string& ListeningAt() const { return fListeningAt; }
    uint64_t StartedAtMs() const { return fStartedAtMs; }
    nPlatform::tSupervisedChild& Child() { return fChild; }
    const nPlatform::tSupervisedChild& Child() const { return fChild; }
    tRestartPolicy& Restarts() { return fRestarts; }

    // When an ended process may start again (0: at once).
    uint64_t fRestartAtMs = 0;

private:
    tServerHostPlan::tEntry fEntry;
    size_t fPosition;
    eState fState = eState::kIdle;
    std::string fListeningAt;
    uint64_t fStartedAtMs = 0;
    nPlatform::tSupervisedChild fChild;
    tRestartPolicy fRestarts;
};
