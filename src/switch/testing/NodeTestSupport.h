#pragma once
// Test support for switches in several processes: the echo request and its relay, the
// pool's pump, and link admissions that give every link the same decision or keep it
// waiting.
//
// An echo request carries a sequence number and wants an answer; the echo relay
// answers every one with the request itself.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/DataHandler.h"
#include "switch/LinkAdmission.h"
#include "switch/RecordBuffer.h"
#include "switch/RequestWithResponse.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace nSwitchTest {

class tEchoRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tEchoRequest, ".?AVtEchoRequest@nSwitchTest@@")

public:
    tEchoRequest() = default;
    tEchoRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t sequence)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fSequence(sequence)
    {
    }
    void WriteBody(nDataStore::tOutput& output) const override
    {
        tRequestWithResponse::WriteBody(output);
        output.WriteU32(fSequence);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        tRequestWithResponse::ReadBody(input);
        input.BufferTransfer32(fSequence);
    }

    uint32_t fSequence = 0;
};

class tEchoRelay : public nSwitch::tDataHandler {
public:
    void HandleMessage(uint32_t, const nDataStore::tBuffer* data, const nSwitch::tOrigin&) override
    {
        const auto request = nSwitch::ReadRecord<tEchoRequest>(data);
        request.Respond(request);
    }
};

// Pumps the one-thread pool and the heartbeat timers on a thread of its own while it
// lives, as a server's pump would: packets of one link are handled in arrival order.
class tPoolPump {
public:
    tPoolPump()
        : fThread([this] {
              while (!fStop.load()) {
                  tThreadPool::Instance()->RunQueued(true);
                  tHeartbeatTimer::Heartbeat();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~tPoolPump()
    {
        fStop = true;
        fThread.join();
    }
    tPoolPump(const tPoolPump&) = delete;
    tPoolPump& operator=(const tPoolPump&) = delete;

private:
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

// Gives every link the same decision, at once.
class tFixedAdmission : public nSwitch::tLinkAdmission {
public:
    explicit tFixedAdmission(nSwitch::tAdmissionDecision decision) : fDecision(std::move(decision)) {}
    void Admit(const tRefPtr<nSwitch::tInterSwitchConnection>&, const nSwitch::tAdmissionRequest&,
               tDecide decide) override
    {
        decide(fDecision);
    }

private:
    nSwitch::tAdmissionDecision fDecision;
};

// Keeps every link waiting until the test decides.
class tHeldAdmission : public nSwitch::tLinkAdmission {
public:
    void Admit(const tRefPtr<nSwitch::tInterSwitchConnection>&, const nSwitch::tAdmissionRequest&,
               tDecide decide) override
    {
        fWaiting.push_back(std::move(decide));
    }
    std::vector<tDecide> fWaiting;
};

}  // namespace nSwitchTest
