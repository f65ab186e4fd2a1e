#pragma once
// A multi-step procedure driven by messages: a list of states, each taking the message
// code it waits for, one of them current. Its handler (tAsyncDataHandler) adopts it
// with an ID and runs HandleData for every message that reaches it.
//
// A derived procedure adds its states in its constructor and calls Next once. A state
// that waits for an answer sends its request with GetAddress and MessageID(code of the
// state that takes the answer) and moves on with Next, GoTo or GoToCode; leaving the
// last state through Next, or Finish, ends the procedure. It is dead once ended and no
// callback runs, and its handler removes it.
//
// ResumeAfter(ms, code) replaces a sleep: a one-shot heartbeat timer sends an empty
// message with MessageID(code) to the owner's address (origin local); a second call
// replaces the first and removal stops it.
//
// A state added as client-facing may take a message from a client link, but only from
// the link and account that created the procedure, or from an account the procedure
// allowed since (AllowClientAccount; the handler checks it).
//
// Lock: the procedure's own recursive one, for every member below and during each
// callback, so the callbacks of one procedure never run at the same time.
#include "common/DataStore/Buffer.h"
#include "common/Debug/Exception.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Address.h"
#include "switch/Origin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nSwitch {

enum eFacing : uint8_t { kServerFacing = 0, kClientFacing = 1 };

class tAsyncProcedure : public tRefCount {
public:
    using tStateCallback = std::function<void(const nDataStore::tBuffer*)>;

    class tAsyncProcedureException : public nException::tBaseException {
    public:
        tAsyncProcedureException();
    };

    tAsyncProcedure();
    ~tAsyncProcedure() override;

    // Runs the current state's callback; throws tAsyncProcedureException when no state
    // is current or it waits for another code.
    virtual void HandleData(int16_t code, const nDataStore::tBuffer* data);
    virtual void Finish();
    // After adoption, before the first message.
    virtual void OnStart();
    // When the handler removes the procedure.
    virtual void OnEnd();
    virtual bool IsDead();

    uint8_t AddState(uint16_t code, tStateCallback callback, eFacing facing = kServerFacing);
    void Next();
    void GoTo(uint8_t index);
    void GoToCode(int16_t code);
    tRefPtr<tAddress> GetAddress();
    uint32_t MessageID(int16_t code);
    void SetOwner(const tRefPtr<tAddress>& owner, int16_t procedureID);
    int16_t GetProcedureID();

    void ResumeAfter(uint32_t milliseconds, int16_t code);
    void StopResume();

    // The origin of the message the running state handles.
    tOrigin GetMessageOrigin();
    // Set by the handler: who created the procedure, and who sent the current message.
    void SetCreatorOrigin(const tOrigin& origin);
    void SetMessageOrigin(const tOrigin& origin);
    // Whether a message from a client with this origin may reach the current state.
    bool AcceptsClient(const tOrigin& origin);
    // A further account whose clients' messages may reach the client-facing states (an
    // empty account is never allowed).
    void AllowClientAccount(const std::string& account);

    tAsyncProcedure(const tAsyncProcedure&) = delete;
    tAsyncProcedure& operator=(const tAsyncProcedure&) = delete;

private:
    struct tStateInfo {
        uint16_t fCode;
        tStateCallback fCallback;
        eFacing fFacing;
    };
    static constexpr int kNoState = -1;

    void OnResumeTimer(uint32_t code);

    tOptex fLock;
    std::vector<tStateInfo> fStateInfos;
    int fCurrentState = kNoState;
    bool fAlive = true;
    uint32_t fCallbacksRunning = 0;
    int16_t fProcedureID = 0;
    tRefPtr<tAddress> fOwner;
    tOrigin fCreatorOrigin;
    tOrigin fMessageOrigin;
    std::vector<std::string> fAllowedAccounts;
    std::unique_ptr<tHeartbeatTimer> fResumeTimer;
    tMemberCallback<tAsyncProcedure, uint32_t> fResumeCallback{this, &tAsyncProcedure::OnResumeTimer};
};

}  // namespace nSwitch
