#pragma once
// The character server's relay: it owns the controller (and through it the settings)
// and makes the procedures of ids 0 to 21 (AsyncCharacterProcedures/).
//
// Who may ask: 0 the relay itself; 1 the clock; 4, 7, 9 to 14 and 17 servers; 5 and 6
// only the relay's own sends; 2 and 3 clients too, a client's request only under its
// own account (its IP text emptied) and answered only on its own switch; 8 clients too,
// at most kMaxClientIDs IDs, a client's answer without the private fields of others;
// 15, 16 and 18 to 21 clients too, for the client's own character only. A refused
// request is a Warning naming origin and reason, and gets no answer.
//
// Random draws (the computer characters' names) come from one seam, the C runtime's
// generator unless a test puts another.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/Character/CharacterCtlrS.h"
#include "Meta/Servers/Relay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class tCharacterRelayS : public tRelay {
    QV_CLASS_KEY(tCharacterRelayS, ".?AVtCharacterRelayS@@")

public:
    static constexpr int16_t kProcedureCount = 22;
    static constexpr size_t kMaxClientIDs = 64;
    using tRandom = std::function<int32_t()>;

    tCharacterRelayS();
    ~tCharacterRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    void SendLogOnCharacter(const std::string& logOnName, const std::string& ipAddress);
    void SendLogOffCharacter(const std::string& logOnName);
    void SendLogOnResponse(const nSwitch::tUniqueName& clientRelayName, const tClientCharacter& character,
                           uint32_t result);

    tCharacterCtlrS* GetController() { return fController.get(); }

    // 0 to 32767, from the seam.
    int32_t Random();
    void SetRandom(tRandom random);

private:
    std::unique_ptr<tCharacterCtlrS> fController;
    std::mutex fRandomLock;
    tRandom fRandom;
};
