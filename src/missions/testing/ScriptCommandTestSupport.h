/*
 * Lets a test seed public fields, run a script command against the host and read back what the
 * command asked for. Many actions become text lines in one list, in call order; messages, orders,
 * script records, placed objects and created ships go to lists of their own, so the order between
 * two lists is not kept. Queries answer from the seeded maps or with fixed numbers. Time comes
 * from one static counter that hosts share and the constructor resets, so two hosts alive together
 * run on the same time.
 */
#pragma once
// A command host of fakes for the script primitives' and callbacks' tests and fuzz
// target: a grid map whose cells are 100 world units wide, entities by id, a queue that
// keeps every message with its fields, and a record of every game action asked.
#include "app/PauseClock.h"
#include "missions/ScriptCommandHost.h"
#include "missions/ScriptCommands.h"
#include "missions/ScriptTimers.h"
#include "missions/records/MissionSetup.h"
#include "network/GameClock.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgScript.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nScriptCommandTest {

// Placing and finding are separate: PlaceObject writes to fPlaced while FindCell looks in
// fObjects, so an object a command has placed is not found until the test adds it to fObjects.
class tGridMap : public tScriptMap {
public:
    bool FindCell(int32_t kind, int32_t value, int16_t& column, int16_t& row) override
    {
        // Kind and value must both match. On a miss the caller's column and row stay as they were.
        const auto found = fObjects.find({kind, value});
        if (found == fObjects.end())
            return false;
        column = found->second.first;
        row = found->second.second;
        return true;
    }
    tVector3 MapPointToFrame(int16_t column, int16_t row) override
    {
        // Gives the cell's corner and not its centre: column 3, row 4 becomes (300, 400, 0).
        return tVector3(float(column) * 100.0f, float(row) * 100.0f, 0.0f);
    }
    void FrameToMapPoint(const tVector3& p, int16_t& column, int16_t& row) override
    {
        // Undoes MapPointToFrame for x and y, since whole hundreds divide exactly: 300 / 100 gives
        // column 3 again. The height is dropped.
        column = int16_t(nScriptCommands::Truncate(p.fX / 100.0f));
        row = int16_t(nScriptCommands::Truncate(p.fY / 100.0f));
    }
    void PlaceObject(int32_t kind, int32_t value, int16_t column, int16_t row) override
    {
        fPlaced.push_back({kind, value, column, row});
    }
    // Locations lie on the x axis, ten cells apart: number 2 is at x 2000, which is column 20 of
    // row 0.
    tVector3 GetLocation(int32_t number) override { return tVector3(float(number) * 1000.0f, 0.0f, 0.0f); }

    std::map<std::pair<int32_t, int32_t>, std::pair<int16_t, int16_t>> fObjects;
    std::vector<std::array<int32_t, 4>> fPlaced;
};

// One queued message: its id, the player whose queue took it (0: every machine), the
// target, the delay and the words of its body that the tests read.
struct tSentMessage {
    uint8_t fId = 0;
    int32_t fPlayer = 0;
    int32_t fTarget = 0;
    double fDelay = 0;
    // Numbers of different types are widened to double to share one list. What each position means
    // depends on the message id, as the cases of Keep lay it out; it is empty for a message
    // without a case there.
    std::vector<double> fFields;
    std::string fText;
};

// Both queueing calls meet in Keep, which copies the wanted words out at once, so nothing in fSent
// points to the caller's body after the call. A message sent to player 0 would look the same as
// one sent to every machine.
class tKeepingQueue : public tNetMsgQueue {
public:
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t target, double delay) override
    {
        Keep(body, id, 0, target, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField*, uint8_t id, int32_t target,
                          double delay) override
    {
        Keep(body, id, player, target, delay);
    }

    std::vector<tSentMessage> fSent;

private:
    static std::string Narrow(const tString& text)
    {
        // A std::string must not be built from a null pointer, so a text without characters
        // becomes the empty string.
        const char* chars = text.mGetChars();
        return chars != nullptr ? chars : "";
    }
    // The body arrives untyped and the id alone picks the struct it is cast to. A case must
    // therefore name the struct its senders really pass; to test the words of a further message,
    // give it a case here.
    void Keep(const void* body, uint8_t id, int32_t player, int32_t target, double delay)
    {
        tSentMessage m{id, player, target, delay, {}, {}};
        // A message without a body is still kept, with its id, player, target and delay.
        if (body != nullptr) {
            switch (id) {
            case tNetMsgId::kSetCommButton: {
                const auto& b = *static_cast<const tShipSystemsInfo*>(body);
                // The casts are needed because a braced list of doubles takes no integer variable
                // without one; float members widen by themselves.
                m.fFields = {double(b.fKind), double(b.fInt[4]), double(b.fData[0])};
                m.fText = Narrow(b.fText);
                break;
            }
            case tNetMsgId::kDisplayInGameMessage: {
                const auto& b = *static_cast<const tNetMsg_kDisplayInGameMessage*>(body);
                m.fFields = {double(b.fKind), double(b.fValue)};
                m.fText = Narrow(b.fText);
                break;
            }
            case tNetMsgId::kDebriefingMessage:
                m.fText = Narrow(static_cast<const tNetMsg_kBriefingText*>(body)->fText);
                break;
            case tNetMsgId::kSetTeamRelation: {
                const auto& b = *static_cast<const tNetMsg_kSetTeamRelation*>(body);
                m.fFields = {double(b.fTeamA), double(b.fTeamB), double(b.fRelation), double(b.fAIWord), b.fAIValue};
                break;
            }
            case tNetMsgId::kTrackDistanceFromTarget: {
                const auto& b = *static_cast<const tNetMsg_kTrackDistanceFromTarget*>(body);
                // The point's x and y are kept but not its z, so a wrong height would not show in
                // a test.
                m.fFields = {double(b.fNotifyBits), b.fDistance, double(b.fShipId), b.fPoint.fX, b.fPoint.fY};
                break;
            }
            case tNetMsgId::kSetFinalDestination: {
                const auto& b = *static_cast<const tNetMsg_kSetFinalDestination*>(body);
                m.fFields = {double(b.fNotifyBits), double(b.fShipId), b.fPoint.fX, b.fPoint.fY};
                break;
            }
            case tNetMsgId::kSetGoalIndicator: {
                const auto& b = *static_cast<const tNetMsg_kSetGoalIndicator*>(body);
                m.fFields = {double(b.fShow), double(b.fTarget), double(b.fColumn), double(b.fRow), double(b.fShipId)};
                break;
            }
            case tNetMsgId::kPlayerStatusChange: {
                const auto& b = *static_cast<const tNetMsg_kPlayerStatusChange*>(body);
                m.fFields = {double(b.fStatus), double(b.fVictoryLevel), double(b.fPrestige), double(b.fBonusPrestige)};
                break;
            }
            case tNetMsgId::kAdjustSpeedAbs:
                m.fFields = {static_cast<const tNetMsg_kAdjustSpeed*>(body)->fSpeed};
                break;
            case tNetMsgId::kShipTargetable:
                m.fFields = {double(static_cast<const tNetMsg_kShipTargetable*>(body)->fOn)};
                break;
            case tNetMsgId::kShipCanTarget:
                m.fFields = {double(static_cast<const tNetMsg_kShipCanTarget*>(body)->fOn)};
                break;
            case tNetMsgId::kSetShipPlayerControlled:
                m.fFields = {double(static_cast<const tNetMsg_kSetShipPlayerControlled*>(body)->fShipId)};
                break;
            // Other ids are kept with no fields and no text, so a test can still check that they
            // were sent, to whom and when.
            default:
                break;
            }
        }
        fSent.push_back(std::move(m));
    }
};

// The defaults make a ship of the host player (owner 1, as HostPlayerId answers) at the origin and
// driven on this machine, so a test sets just what differs.
struct tFakeEntity {
    bool fShip = true;
    tVector3 fPosition{0, 0, 0};
    float fRadius = 0;
    int32_t fOwner = 1;
    bool fDriven = true;
    std::string fClassName = "Cruiser";
};

// The one name serves twice in FindSpec: as the class name searched for and as the specification
// name handed back.
struct tFakeSpec {
    int32_t fClassType = 0;
    int32_t fBPV = 0;
    std::string fName;
};

class tFakeCommandHost : public tScriptCommandHost {
public:
    // The counter is static and keeps what an earlier test left in it, so it is put back to 1
    // before the clock's first tick.
    tFakeCommandHost() : fSetup(std::make_unique<tMissionSetup>())
    {
        gMicros = 1;
        fClock.Tick();
    }

    // Clearing fHasMap gives a null map, for testing commands when there is none.
    tScriptMap* Map() override { return fHasMap ? &fMap : nullptr; }
    tMissionSetup& Setup() override { return *fSetup; }
    tScriptTimers& Timers() override { return fTimers; }
    const std::string& ExpandTokens(const std::string& text) override
    {
        // The brackets show that a text went through expansion, and how often: "a" becomes "<a>",
        // and a second pass would give "<<a>>". The reference returned is to one shared member, so
        // the next call overwrites the earlier result.
        fExpanded = "<" + text + ">";
        return fExpanded;
    }
    const char* ScriptText() override { return fScriptText.c_str(); }
    void AddScriptRecord(const tScriptResultRecord& record) override { fRecords.push_back(record); }
    void AddPendingMission(const std::string& name) override { Did("pending " + name); }
    bool MatchedLocation(int32_t& second, int32_t& third) override
    {
        // Both numbers are written even when the answer is false, so a caller that ignores the
        // result still sees 21 and 22.
        second = 21;
        third = 22;
        return fHasPanel;
    }
    int32_t GetGameType() override { return 6; }
    tNetMsgQueue& Queue() override { return fQueue; }
    bool IsHost() override { return fIsHost; }
    int32_t HostPlayerId() override { return 1; }
    bool FindPlayerByTeam(int32_t team, int32_t& player) override
    {
        // A team without an entry leaves the player word untouched and answers false.
        const auto found = fTeamPlayers.find(team);
        if (found == fTeamPlayers.end())
            return false;
        player = found->second;
        return true;
    }
    std::vector<int32_t> PlayersOfTeam(int32_t team) override
    {
        // The base class's answer comes first and the further entries follow it, which lets a test
        // give one team several players.
        std::vector<int32_t> players = tScriptCommandHost::PlayersOfTeam(team);
        const auto more = fMoreTeamPlayers.find(team);
        if (more != fMoreTeamPlayers.end())
            players.insert(players.end(), more->second.begin(), more->second.end());
        return players;
    }
    void AddCareerTotal(int32_t event, int32_t classType, int32_t amount) override
    {
        Did("career " + std::to_string(event) + " " + std::to_string(classType) + " " + std::to_string(amount));
    }
    int32_t GetRankLevel() override { return 3; }
    int32_t GetEliteRank() override { return 2; }
    int32_t GetDifficultyLevel() override { return 1; }
    int32_t GetPlayerTeam() override { return fPlayerTeam; }
    void QueueGameEvent(uint32_t code, const int32_t (&words)[4]) override
    {
        // The code and the first two words are noted; the last two of the four are left out of the
        // line.
        Did("event " + std::to_string(code) + " " + std::to_string(words[0]) + " " + std::to_string(words[1]));
    }
    int32_t GetControlValue(int32_t control) override { return control == 0x1009b ? 77 : -1; }
    bool SetFlashing(const std::string& name, bool on) override
    {
        Did("flash " + name + (on ? " on" : " off"));
        return true;
    }
    int32_t GetIntSetting(const std::string& section, const std::string& key, int32_t fallback) override
    {
        // Settings are seeded under section and key joined by a caret: section "A" and key "B" are
        // found as "A^B".
        const auto found = fSettings.find(section + "^" + key);
        return found != fSettings.end() ? found->second : fallback;
    }
    // Handing out a reference lets the commands write the current sound here, where the test can
    // set it beforehand or read it later.
    int32_t& ScriptSound() override { return fScriptSound; }
    int32_t PlaySound(int32_t sound, int32_t playCount) override
    {
        Did("play " + std::to_string(sound) + " " + std::to_string(playCount));
        // Counting up before returning makes the first handle 1, so IsSoundPlaying, which asks for
        // a handle above 0, is true for each one given out. It stays true after StopSound, which
        // just notes the call.
        return ++fSoundHandles;
    }
    void StopSound(int32_t handle) override { Did("stop " + std::to_string(handle)); }
    bool IsSoundPlaying(int32_t handle) override { return handle > 0; }

    bool IsShip(int32_t id) override
    {
        // Looks with find and not through Entity, because Entity would add the id it is asked
        // about.
        const auto found = fEntities.find(id);
        return found != fEntities.end() && found->second.fShip;
    }
    bool Exists(int32_t id) override { return fEntities.count(id) != 0; }
    void ForEachEntity(const std::function<void(int32_t)>& visit) override
    {
        // The map is ordered, so ids are visited from low to high whatever order the test added
        // them in. The visitor must not erase the entity it is called for.
        for (const auto& [id, entity] : fEntities)
            visit(id);
    }
    // An unknown id gets a default entity on the spot: Position(9) answers the origin, and from
    // then on Exists(9) is true. The other getters that go through Entity do the same.
    tVector3 Position(int32_t id) override { return Entity(id).fPosition; }
    float Radius(int32_t id) override { return Entity(id).fRadius; }
    float RadiusAt(const tVector3& point) override
    {
        // Compares cells and not distances, and ignores height. When several entities share the
        // cell, the lowest id gives the radius.
        for (const auto& [id, entity] : fEntities)
            if (Cell(entity.fPosition.fX) == Cell(point.fX) && Cell(entity.fPosition.fY) == Cell(point.fY))
                return entity.fRadius;
        return 0.0f;
    }
    int32_t OwnerOf(int32_t id) override { return Entity(id).fOwner; }
    bool IsDrivenHere(int32_t id) override { return Entity(id).fDriven; }
    void SetScriptNotify(int32_t id, uint32_t bits) override
    {
        Did("notify " + std::to_string(id) + " " + std::to_string(bits));
    }
    void StandDown(int32_t id) override { Did("stand down " + std::to_string(id)); }
    void SetTrackedDistance(int32_t id, const tVector3& p, float d) override
    {
        // Of the point just the x is noted. The distance is a float, which std::to_string writes
        // with six decimals, so 500 reads "500.000000" in the expected line.
        Did("track " + std::to_string(id) + " " + std::to_string(nScriptCommands::Truncate(p.fX)) + " " +
            std::to_string(d));
    }
    void SetFinalDestination(int32_t id, const tVector3& p) override
    {
        Did("destination " + std::to_string(id) + " " + std::to_string(nScriptCommands::Truncate(p.fX)) + " " +
            std::to_string(nScriptCommands::Truncate(p.fY)));
    }
    void TakeFromAI(int32_t id) override { Did("take " + std::to_string(id)); }
    void ReleaseToAI(int32_t id) override { Did("release " + std::to_string(id)); }
    void SetSpeedChangeRate(int32_t id, float rate) override
    {
        // A rate of 0.5 is noted as "0.500000", with the six decimals of std::to_string.
        Did("speed rate " + std::to_string(id) + " " + std::to_string(rate));
    }
    float GetConditionRatio(int32_t) override { return 0.25f; }
    // The check for existence comes first so that asking adds no entity; an unknown id gives null.
    // The pointer holds until the entity's class name changes or the entity is removed.
    const char* GetClassName(int32_t id) override { return Exists(id) ? fEntities[id].fClassName.c_str() : nullptr; }
    int32_t GetTargetID(int32_t) override { return 42; }
    void SetName(int32_t id, const std::string& name) override { Did("name " + std::to_string(id) + " " + name); }
    void SetProperty(int32_t id, uint32_t bit, bool on) override
    {
        Did("property " + std::to_string(id) + " " + std::to_string(bit) + (on ? " on" : " off"));
    }
    bool GetOfficerRank(int32_t, int32_t officer, int32_t& rank) override
    {
        // Officer 2 has rank 12. Officer 6 is the failing case, and even then the rank word is
        // written, with 16.
        rank = 10 + officer;
        return officer != 6;
    }
    bool SetOfficerRank(int32_t, int32_t officer, int32_t rank) override
    {
        Did("officer rank " + std::to_string(officer) + " " + std::to_string(rank));
        return true;
    }
    bool SetOfficerName(int32_t, int32_t officer, const std::string& name) override
    {
        Did("officer name " + std::to_string(officer) + " " + name);
        return true;
    }
    tShipSystemManager* SystemManager(int32_t) override { return fSystems; }
    tTacticalStoresManager* StoresManager(int32_t) override { return fStores; }
    // Orders are kept whole with the id they went to, so a test can look at their fields; they
    // leave no line in fDone.
    void IssueCommand(int32_t id, const tScriptOrder& order) override { fOrders.emplace_back(id, order); }
    void PairWith(int32_t id, int32_t other, int32_t value) override
    {
        Did("pair " + std::to_string(id) + " " + std::to_string(other) + " " + std::to_string(value));
    }
    bool SetOfficerFlag(int32_t id, int32_t officer, bool flag) override
    {
        Did("officer flag " + std::to_string(id) + " " + std::to_string(officer) + (flag ? " on" : " off"));
        return true;
    }
    bool SetCaptainOption(int32_t id, bool flag) override
    {
        Did("option " + std::to_string(id) + (flag ? " on" : " off"));
        return true;
    }
    bool FindSpec(const std::string& className, int32_t& classType, int32_t& bpv, const char*& specName) override
    {
        // The first match wins when names repeat. The loop must go by reference: specName is left
        // pointing into the entry of fSpecs, and a copy would be gone on return. For the same
        // reason, adding specifications later can leave an earlier pointer dangling.
        for (const tFakeSpec& spec : fSpecs)
            if (spec.fName == className) {
                classType = spec.fClassType;
                bpv = spec.fBPV;
                specName = spec.fName.c_str();
                return true;
            }
        return false;
    }
    void MakeCampaignShip(const tScriptShipRequest&, std::string& className) override { className = fCampaignClass; }
    void AddShipStrength(int32_t aiControl, int32_t owner, float bpv, int32_t classType) override
    {
        // The cast cuts the fraction off before the line is written: 99.9 is noted as 99.
        Did("strength " + std::to_string(aiControl) + " " + std::to_string(owner) + " " + std::to_string(int(bpv)) +
            " " + std::to_string(classType));
    }
    void AddLargeShipStrength(int32_t aiControl, int32_t owner) override
    {
        Did("large " + std::to_string(aiControl) + " " + std::to_string(owner));
    }
    bool AddSideStrength(int32_t team, int32_t owner, int32_t, float) override
    {
        // The class type and the strength value are not noted, so a test on this line cannot tell
        // them apart.
        Did("side " + std::to_string(team) + " " + std::to_string(owner));
        return true;
    }
    // The pair is ordered, so seeding {1, 2} says nothing about {2, 1}. The presence of the key
    // counts and not its bool: an entry holding false still answers 6.
    int32_t GetTeamRelation(int32_t a, int32_t b) override { return fSides.count({a, b}) != 0 ? 6 : 0; }
    bool ShipsLive() override { return fShipsLive; }
    void CreateScriptShip(const tScriptShipEntry& entry) override
    {
        fCreated.push_back(entry);
        // Works out the slot from the entry's address: a reference to fPendingShips[2] gives 2.
        // The entry must therefore lie in this host's own setup, as the subtraction means nothing
        // for a copy elsewhere.
        fCreatedIndexes.push_back(int32_t(&entry - fSetup->fPendingShips));
    }
    bool ShipPreload() override { return fShipPreload; }
    bool IsModelPreloaded(int32_t slot) override { return fPreloaded.count(slot) != 0; }
    // A second path for the same slot replaces the first, so the map shows the last one asked for.
    void PreloadModel(int32_t slot, const std::string& path) override { fPreloaded[slot] = path; }

    // Uses the same 100 units a cell as tGridMap; the two have to change together.
    static int32_t Cell(float coordinate) { return nScriptCommands::Truncate(coordinate / 100.0f); }
    // What the fake was asked, in order.
    void Did(std::string what) { fDone.push_back(std::move(what)); }
    // Adds a default entity when the id is new, which lets a test create and fill one in a single
    // statement.
    tFakeEntity& Entity(int32_t id) { return fEntities[id]; }

    // Static because Micros is passed to the pause clock as a plain function and has no host to
    // ask. A test moves time on by raising it.
    static inline int64_t gMicros = 1;
    static int64_t Micros() { return gMicros; }

    tGridMap fMap;
    bool fHasMap = true;
    std::unique_ptr<tMissionSetup> fSetup;
    // The order of these three members matters: the clock takes the address of the timer, and the
    // script timers take the clock. Members are built in the order declared, so each must stand
    // after the one it uses.
    tPauseClock fTimer{Micros};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tScriptTimers fTimers{fClock};
    std::string fExpanded;
    std::string fScriptText = "script text";
    std::vector<tScriptResultRecord> fRecords;
    bool fHasPanel = true;
    tKeepingQueue fQueue;
    bool fIsHost = true;
    std::map<int32_t, int32_t> fTeamPlayers;
    // The players of a team's further entries, after its first.
    std::map<int32_t, std::vector<int32_t>> fMoreTeamPlayers;
    int32_t fPlayerTeam = 0;
    std::map<std::string, int32_t> fSettings;
    int32_t fScriptSound = -1;
    int32_t fSoundHandles = 0;
    std::map<int32_t, tFakeEntity> fEntities;
    // Null unless the test points it at a manager of its own; the host does not delete it.
    tShipSystemManager* fSystems = nullptr;
    tTacticalStoresManager* fStores = nullptr;
    std::vector<std::pair<int32_t, tScriptOrder>> fOrders;
    std::vector<tFakeSpec> fSpecs;
    std::string fCampaignClass = "Campaign";
    std::map<std::pair<int32_t, int32_t>, bool> fSides;
    bool fShipsLive = false;
    std::vector<tScriptShipEntry> fCreated;
    std::vector<int32_t> fCreatedIndexes;
    bool fShipPreload = false;
    std::map<int32_t, std::string> fPreloaded;
    std::vector<std::string> fDone;
};

}  // namespace nScriptCommandTest
