#pragma once
// The client's file check at the campaign's security server: when made, the relay has
// the checksum list of the program's own files (VerificationFiles.h) built by a job on
// a thread of its own, never on the switch's or the main thread; the job's end starts
// the relay (message 0 to itself), whose procedure sends the list to the security
// server (procedure 2) and records its verdict: 1 accepted, 2 refused (with the
// server's text on status 1, cut to kMaxTextBytes), 0 while no answer came.
//
// Who may send: 0 only the relay itself (after its list), the answer only the server;
// a packet of client origin, or a 0 from elsewhere, runs nothing and is counted.
//
// The campaign selector polls GetResult and GetResultText from the main thread.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"
#include "Meta/Servers/Relay.h"
#include "common/Thread/Callback.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class tJobManager;

class tSecurityRelayC : public tRelay {
public:
    enum eResult : uint32_t { kNoAnswer = 0, kAccepted = 1, kRefused = 2 };
    // The security server's check of a client's files.
    static constexpr uint32_t kVerifyProcedure = 2;
    static constexpr size_t kMaxTextBytes = 1024;

    // The list is of the program file given (the running executable unless a test
    // gives another) and the folders beside it.
    explicit tSecurityRelayC(std::string programPath);
    ~tSecurityRelayC() override;

    // Starts the list's job once and answers false: the relay starts when it is built.
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;
    uint64_t RefusedCount() const { return fRefused.load(); }

    uint32_t GetResult() const { return fResult.load(); }
    std::string GetResultText();
    // The verdict of the server's answer status and text.
    void SetVerdict(uint32_t status, const std::string& text);

    // The built list (empty before the job ended).
    tVerification GetList();
    // Whether the job ran, and whether on a thread of the switch's pool.
    bool ListBuilt() const { return fListBuilt.load(); }
    bool ListBuiltOnPool() const { return fListOnPool.load(); }

private:
    void BuildList(int32_t unused);

    const std::string fProgramPath;
    std::atomic<uint32_t> fResult{kNoAnswer};
    std::mutex fDataLock;
    std::string fResultText;
    tVerification fList;
    std::atomic<bool> fListBuilt{false};
    std::atomic<bool> fListOnPool{false};
    std::atomic<uint64_t> fRefused{0};
    tMemberCallback<tSecurityRelayC, int32_t> fBuildItem{this, &tSecurityRelayC::BuildList};
    std::unique_ptr<tJobManager> fJobs;
};
