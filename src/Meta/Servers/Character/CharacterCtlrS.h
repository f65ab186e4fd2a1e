#pragma once
// The character server's lasting state: its settings, the campaign information read at
// start, the "PlayerCount" statistic and the registry of the clients' log-on relays.
//
// Log-on by presence: every human character's client keeps an object named
// "CharacterLogOnRelayNameC" followed by the account while it is on line. The registry
// holds one entry per such name (by the identity of the address the switch handed out),
// with one status callback on each address: the name getting an object (status 0)
// sends the relay a log-on (id 5), losing it (status 1) a log-off (id 6). The log-on
// carries the IP text of the client's link: for a client on a switch other than 0 the
// switch is asked (GetConnectionIP); the answer or, after kIPWaitMs of the heartbeat
// clock, an empty text sends it. Nothing waits: the registry's guard is released
// before the question is asked.
//
// The client's own character is the logged-on entry whose log-on name is the client's
// account (GetOwnCharacter), which the relay's sender rules use.
//
// A log-on is in progress from the name having an object (at registration or status 0)
// until its answer (CharacterLoggedOn, any result) or the object's loss. A client
// request of that account that finds no character of its own may be held meanwhile
// (HoldForLogOn), and so may a server's request that names a character whose log-on is
// in progress (HoldForCharacterLogOn: another server's own-character check): the
// procedure is sent an empty message (origin local) when the log-on ends, in the order
// held, after the log-on answer; the procedure bounds its own wait.
//
// On a connected switch a name without an object here at registration may still have
// one: the central directory answers only once it knows an object (a server started
// again while its players stay on line learns their names so, and their requests that
// waited out the restart may come first). Such a name is unresolved until its status 0
// starts the log-on, or kLogOnHoldMs of the heartbeat clock after its registration;
// requests are held meanwhile as for a log-on in progress, and its first notice (the
// address still temporary) logs the character off but releases none of them. Where
// this switch's directory is the authority, a name without an object has none.
//
// "PlayerCount" counts the entries on line: one the database still holds as on line at
// registration (a server killed while its players were on line) counts until its
// log-off. A log-off and a later log-on of one name may reach the registry in either
// order: the log-on the database took is answered even while the entry still reads on
// line, and a log-off whose character the database holds as on line again is passed over.
//
// Locks: fLock (the controller) may be followed by the registry's guard, never the
// other way round; the pending IP questions and the two seams have a mutex of their own,
// taken alone, and so have the bounds of the queued log-ons and log-offs.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/Character/CharacterSettings.h"
#include "common/Database/ID.h"
#include "common/Debug/Object.h"
#include "common/Stats/StatValue.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "switch/Address.h"
#include "switch/DelayedResult.h"
#include "switch/UniqueName.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class tCharacterRelayS;

struct tLogOnRelayEntry {
    uint32_t fNotifyID = 0;
    std::string fLogOnName;
    nSwitch::tUniqueName fRelayName;
    bool fLoggedOn = false;
    nDatabase::tID fCharacterID;
};

class tCharacterCtlrS : public tObject {
public:
    static constexpr const char* kLogOnRelayName = "CharacterLogOnRelayNameC";
    static constexpr uint32_t kIPWaitMs = 5000;
    // How long a client request waits for its account's log-on before it is refused.
    static constexpr uint32_t kLogOnHoldMs = 10000;
    // Asks a switch's connection IP; the switch's own by default (tests put another).
    using tIPLookup = std::function<tRefPtr<nSwitch::tDelayedResult>(int32_t switchID)>;
    // True when a name without an object here may have one elsewhere: by default when
    // this switch is a connected one (tests put another).
    using tNamesAskedElsewhere = std::function<bool()>;

    explicit tCharacterCtlrS(tCharacterRelayS* relay);
    ~tCharacterCtlrS() override;

    bool CheckIntegrity() override;

    tCharacterSettings* GetSettings();
    void SetCampaignInfo(const tCampaignInfo& info);
    tCampaignInfo GetCampaignInfo();

    // Registers each character's log-on relay name (all of them).
    void CharactersCreated(const std::vector<tServCharacter>& characters);
    // The same for characters [first, last) of the list.
    void RegisterCharacters(const std::vector<tServCharacter>& characters, size_t first, size_t last);
    void OnLogOnRelayStatus(nSwitch::tAddress::tStatusChangeInfo info);

    void CharacterLoggedOn(const tClientCharacter& character, uint32_t result);
    void CharactersLoggedOn(const std::vector<tServCharacter>& characters, uint32_t result);
    void CharactersLoggedOff(const std::vector<tServCharacter>& characters);
    bool FindLogOnRelay(const std::string& logOnName, tLogOnRelayEntry& out);
    void UpdateLogOnRelay(const std::string& logOnName, const tLogOnRelayEntry& entry);
    // The character logged on under the account; invalid when there is none.
    nDatabase::tID GetOwnCharacter(const std::string& account);
    // True when the account's log-on is in progress: messageID is then sent to the
    // procedure when it ends. False otherwise (nothing is kept).
    bool HoldForLogOn(const std::string& account, const tRefPtr<nSwitch::tAddress>& procedure, uint32_t messageID);
    // The same for a server's request naming characters: held when the log-on of one of
    // them is in progress; the answer is that character's account (empty: nothing kept),
    // under which the hold is forgotten.
    std::string HoldForCharacterLogOn(const std::vector<nDatabase::tID>& characters,
                                      const tRefPtr<nSwitch::tAddress>& procedure, uint32_t messageID);
    // Forgets a hold whose procedure stopped waiting.
    void ForgetHold(const std::string& account, uint32_t messageID);

    // Sends the name's log-on (with the IP text) or, without one, its log-off: now, or after
    // the one of the name sent before it has ended.
    void SendInTurn(const std::string& logOnName, std::optional<std::string> logOnIP);
    // The log-on or log-off of the name sent last has ended.
    void TurnEnded(const std::string& logOnName);

    void TurnBreak(uint32_t turn);

    uint32_t GetPlayerCount() const { return fPlayerCount.Get(); }
    void SetIPLookup(tIPLookup lookup);
    void SetNamesAskedElsewhere(tNamesAskedElsewhere asked);

    tCharacterCtlrS(const tCharacterCtlrS&) = delete;
    tCharacterCtlrS& operator=(const tCharacterCtlrS&) = delete;

private:
    struct tHeld {
        tRefPtr<nSwitch::tAddress> fProcedure;
        uint32_t fMessageID = 0;
    };
    struct tQueued {
        std::optional<std::string> fLogOnIP;
        uint64_t fNumber = 0;
    };
    struct tRegistered {
        tRefPtr<nSwitch::tAddress> fAddress;
        tLogOnRelayEntry fEntry;
        bool fLogOnInProgress = false;
        // Registered without an object here, at that heartbeat time (see above).
        bool fUnresolved = false;
        uint32_t fRegisteredAt = 0;
        std::vector<tHeld> fHeld;
        // A log-on or log-off of the name is at the database.
        bool fTurnTaken = false;
        std::deque<tQueued> fQueued;
    };
    class tIPWait;
    class tTurnWait;

    // Under the guard: the entry of the address, or null.
    tRegistered* Lookup(nSwitch::tAddress* address);
    // Under the guard: keeps the procedure's hold when the entry's log-on is in progress.
    static bool HoldIn(tRegistered* registered, uint32_t now, const tRefPtr<nSwitch::tAddress>& procedure,
                       uint32_t messageID);
    // The first entry of the name in key order, or null; under the guard.
    tRegistered* LookupByName(const std::string& logOnName);
    void LogOnWithIP(const std::string& logOnName, int32_t switchID);
    // The log-on of the name is in progress, or has ended: the held procedures are sent
    // their message (outside the guard).
    void StartLogOn(const std::string& logOnName);
    // objectLost: the name's status 1, which leaves an unresolved name's holds waiting.
    void EndLogOn(const std::string& logOnName, bool objectLost = false);
    // Under the guard: the name's next to send, when its turn has come (it then has it).
    static std::optional<tQueued> TakeTurn(tRegistered& registered);
    void SendNow(const std::string& logOnName, const std::optional<std::string>& logOnIP);
    // The wait of queued one number is over: it goes whether or not the one before ended.
    void TurnOverdue(const std::string& logOnName, uint64_t number);

    tOptex fLock;
    tCharacterSettings fSettings;
    tCharacterRelayS* fRelay;
    tCampaignInfo fCampaignInfo;
    std::mutex fRegistryGuard;
    std::map<nSwitch::tAddress*, tRegistered> fLogOnRelays;
    std::unique_ptr<tMemberCallback<tCharacterCtlrS, nSwitch::tAddress::tStatusChangeInfo>> fStatusCallback;
    tStatValue<uint32_t> fPlayerCount;
    std::mutex fIPLock;
    tIPLookup fIPLookup;
    tNamesAskedElsewhere fNamesAskedElsewhere;
    std::vector<std::shared_ptr<tIPWait>> fIPWaits;
    std::mutex fTurnLock;
    std::vector<std::shared_ptr<tTurnWait>> fTurnWaits;
    // Under the guard.
    uint64_t fQueuedCount = 0;
};
