/*
 * Gives the tests a relay whose procedures ask, wait and end at known states. RegisterCreators
 * maps each procedure code to a class; its constructor adds the states and calls Next to enter the
 * first, and the handlers then move on by Next or end by Finish. A test steers them through the
 * static switch, hooks and log of tProbeRelayS, which all relays of the class share, so Reset
 * belongs between tests.
 */
#pragma once
// Test support: a small server relay for the framework's tests. Procedure 0 ends at
// once, or first asks the relay named "probe db" (code 9) when told to; its end
// publishes the relay. Procedure 2 asks "probe db" (code 9) and takes the answer in
// state 3; procedure 5 waits for code 6; procedure 7 (client-facing) ends at once;
// procedure 8 runs the test's hook. Each logs what it did with its procedure ID.
#include "Meta/Servers/Relay.h"
#include "switch/RequestWithResponse.h"
#include "switch/testing/SwitchTestSupport.h"

#include <functional>
#include <string>

namespace nServerTest {

class tProbeRelayS : public tRelay {
    QV_CLASS_KEY(tProbeRelayS, ".?AVtProbeRelayS@@")

public:
    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    static inline bool sInitAsksDatabase = false;
    static inline std::function<void()> sHook;
    static inline std::function<void()> sAfterSend;
    // Not owned: the log has to outlive its use here or be taken out by Reset. Null logs nothing.
    static inline nSwitchTest::tCallLog* sLog = nullptr;

    static void Log(const std::string& line)
    {
        if (sLog != nullptr)
            sLog->Add(line);
    }
    static void Reset()
    {
        sInitAsksDatabase = false;
        sHook = {};
        sAfterSend = {};
        sLog = nullptr;
    }
};

namespace nAsyncProbeProcedures {

class tProbe : public nSwitch::tAsyncProcedure {
public:
    explicit tProbe(tProbeRelayS* relay) : fRelay(relay) {}

protected:
    void Log(const std::string& what) { tProbeRelayS::Log(what + " " + std::to_string(GetProcedureID())); }
    void AskDatabase(int16_t answerCode)
    {
        // The request carries this procedure's address and the answer code, so the answer comes
        // back as the message for the state of that code.
        nSwitch::tRequestWithResponse request(GetAddress(), MessageID(answerCode));
        tRefPtr<nSwitch::tAddress> database =
            nSwitch::tSwitchAccess::Get().FindAddress(nSwitchTest::NameOf("probe db"));
        nSwitch::tSwitchAccess::Get().Send(*database, 9, request);
    }

    tProbeRelayS* fRelay;
};

class tInitialize : public tProbe {
public:
    explicit tInitialize(tProbeRelayS* relay) : tProbe(relay)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            if (!tProbeRelayS::sInitAsksDatabase) {
                // Finish ends the procedure outright; Next would leave it in state 1, waiting for
                // an answer to a question never sent.
                Finish();
                return;
            }
            // Moves on before sending: the answer may arrive at once and has to find state 1
            // current.
            Next();
            AskDatabase(1);
        });
        AddState(1, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }
    void OnEnd() override
    {
        // Logged before Register, so the line is already there when the relay gets published.
        Log("published");
        fRelay->Register();
    }
};

class tAsk : public tProbe {
public:
    explicit tAsk(tProbeRelayS* relay) : tProbe(relay)
    {
        AddState(2, [this](const nDataStore::tBuffer*) {
            Next();
            AskDatabase(3);
            // The request is out and state 3 is current, but "asked" is not logged yet: here a
            // test can hold the procedure while its answer arrives.
            if (tProbeRelayS::sAfterSend)
                tProbeRelayS::sAfterSend();
            Log("asked");
        });
        AddState(3, [this](const nDataStore::tBuffer*) {
            Log("answered");
            Next();
        });
        Next();
    }
};

class tHold : public tProbe {
public:
    explicit tHold(tProbeRelayS* relay) : tProbe(relay)
    {
        AddState(5, [this](const nDataStore::tBuffer*) {
            Log("holding");
            // Nothing is sent here, so the procedure stays in state 6 until someone else sends it
            // code 6.
            Next();
        });
        AddState(6, [this](const nDataStore::tBuffer*) {
            Log("ended");
            Next();
        });
        Next();
    }
};

class tOnce : public tProbe {
public:
    tOnce(tProbeRelayS* relay, int16_t code, bool hook) : tProbe(relay)
    {
        AddState(
            static_cast<uint16_t>(code),
            [this, hook](const nDataStore::tBuffer*) {
                // Procedure 8 is made with hook set, 7 without; an empty sHook is passed over. The
                // hook runs before "ran" is logged.
                if (hook && tProbeRelayS::sHook)
                    tProbeRelayS::sHook();
                Log("ran");
                Next();
            },
            nSwitch::kClientFacing);
        Next();
    }
};

}  // namespace nAsyncProbeProcedures

inline void tProbeRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    using namespace nAsyncProbeProcedures;
    // The procedures keep a bare pointer to this relay, so it has to outlive them.
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    AddCreator(2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tAsk(this)); });
    AddCreator(5, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tHold(this)); });
    AddCreator(
        7, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tOnce(this, 7, false)); }, nSwitch::kClientFacing);
    AddCreator(8, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tOnce(this, 8, true)); });
}

}  // namespace nServerTest
