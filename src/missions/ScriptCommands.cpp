/*
 * Carries out one command record of a mission script. Execute first offers it to the half that
 * needs no ship, and what that half declines goes to the ship half once the entity id proves to be
 * a ship. Answers are written back into the same record, often over the words that held the
 * question, so a script must refill those before reusing it. Effects reach the game through the
 * host, either directly or as queued network messages to a team, a ship's owner or everyone.
 * Script distances are a tenth of the map's units, hence the factors of ten.
 */
#include "missions/ScriptCommands.h"

#include "missions/ScriptCommandHost.h"
#include "missions/ScriptTimers.h"
#include "missions/TextPieceList.h"
#include "missions/records/MissionSetup.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgScript.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/script/TacticalStoresManager.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace nScriptCommands {

// Turns a map character into an object's kind and value. The listed characters are settled first,
// so the ranges below the switch see just the remaining ones; a character in neither gives the
// default symbol.
tMapSymbol DecodeMapSymbol(uint8_t c)
{
    switch (c) {
    case '?':
    case 'C':
        return {1, 0};
    case '&':
    case 'c':
        return {1, 1};
    case ',':
    case 'B':
        return {2, 0};
    case ':':
    case 'b':
        return {2, 1};
    case '$':
    case 'e':
        return {3, 0};
    case '^':
    case 'f':
        return {4, 0};
    case '~':
        return {5, 0};
    case '%':
    case 'E':
        return {6, 0};
    case '!':
        return {7, 0};
    case ')':
        return {7, 1};
    case '(':
        return {7, 2};
    case '@':
        // Continues the digits, which give kind 8 the values 0 to 9.
        return {8, 10};
    case '[':
    case 'a':
        return {9, 0};
    case 'A':
    case ']':
        return {9, 1};
    case '*':
        return {9, 2};
    case '>':
    case 'D':
        return {10, 0};
    case '<':
    case 'd':
        return {10, 1};
    case '#':
        return {11, 0};
    default:
        break;
    }
    if (c >= '0' && c <= '9')
        return {8, c - '0'};
    // 71 is the code of 'G', so 'G' to 'Z' give 0 to 19.
    if (c >= 'G' && c <= 'Z')
        return {17, c - 71};
    // The same 71 is subtracted here, so 'g' to 'z' give 32 to 51 and do not start from 0.
    if (c >= 'g' && c <= 'z')
        return {18, c - 71};
    return {};
}

// Distance between the edges of two spheres in script units. Centres 500 apart with radii 30 and
// 20 leave 450, which gives 45; overlapping spheres give 0, not a negative number.
float Gap(const tVector3& p, float rP, const tVector3& q, float rQ)
{
    const float gap = (p - q).mLength() - rP - rQ;
    return (gap < 0.0f ? 0.0f : gap) / 10.0f;
}

// Drops the fraction (-3.7 gives -3) and clamps what does not fit, because casting a NaN or an
// out-of-range float to an integer is undefined in C++.
int32_t Truncate(float value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2 to the 31st, which a float holds exactly; the largest int32_t is one less and
    // has no float of its own. The lower limit does fit, so the test below uses a strict
    // comparison.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace nScriptCommands

using namespace nScriptCommands;

namespace {

const char* DataText(const tScriptInfo& c)
{
    return static_cast<const char*>(nScriptApi::DataPointer(c));
}

std::string Text(const tScriptInfo& c)
{
    // Building a std::string from a null pointer is not allowed, so a missing text becomes an
    // empty one.
    return c.fText != nullptr ? std::string(c.fText) : std::string();
}

// A cell's halves as the record stores them: sign-extended.
void WriteCell(tScriptInfo& c, int16_t column, int16_t row)
{
    // Keeping the sign matters: a cell that was not found stays -1 in the wider fields, the value
    // that Distance tests for.
    c.fX = column;
    c.fY = row;
}

tVector3 Origin()
{
    return tVector3(0.0f, 0.0f, 0.0f);
}

constexpr double kNoDelay = -1.0;

}  // namespace

// Queues a message to the team's first player, or to each of its players when everyPlayer is set.
// Use void as T for a message that is an id without a body.
template <class T>
void tScriptCommands::SendToTeam(int32_t team, const T* body, uint8_t id, bool everyPlayer)
{
    // A team number outside the table drops the message, whereas a valid team without players
    // falls back to the host player below.
    if (team < 0 || team >= kTeams)
        return;
    std::vector<int32_t> players;
    int32_t player = 0;
    if (everyPlayer)
        players = fHost.PlayersOfTeam(team);
    else if (fHost.FindPlayerByTeam(team, player))
        players.push_back(player);
    if (players.empty())
        players.push_back(fHost.HostPlayerId());
    const tNetField* table = nullptr;
    // A void body has no field table. The compile-time test keeps the call from being instantiated
    // for void, where it would not compile.
    if constexpr (!std::is_void_v<T>)
        table = T::mGetFieldTable();
    for (const int32_t to : players)
        fHost.Queue().QueueMsgToPlayer(to, body, table, id, -1, kNoDelay);
}

// For changes that must be made on the machine of the player who owns the ship.
template <class T>
void tScriptCommands::SendToOwner(int32_t ship, const T& body, uint8_t id, int32_t target, double delay)
{
    fHost.Queue().QueueMsgToPlayer(fHost.OwnerOf(ship), body, id, target, delay);
}

tVector3 tScriptCommands::CellPoint(int32_t column, int32_t row)
{
    // Without a map the answer is the origin, so callers still get a point to work with. Columns
    // and rows are cut to the map's 16 bits.
    tScriptMap* map = fHost.Map();
    return map != nullptr ? map->MapPointToFrame(int16_t(column), int16_t(row)) : Origin();
}

tVector3 tScriptCommands::ObjectPoint(int32_t kind, int32_t value)
{
    tScriptMap* map = fHost.Map();
    if (map == nullptr)
        return Origin();
    int16_t column = -1;
    int16_t row = -1;
    // A failed search may have touched either output, so both are reset. The map then converts
    // cell (-1, -1), which need not be the origin that a missing map gives.
    if (!map->FindCell(kind, value, column, row))
        column = row = -1;
    return map->MapPointToFrame(column, row);
}

// The order matters: some kinds are served by both halves, and the first half's result decides
// whether the ship is looked at. An id that names no ship ends the command silently.
void tScriptCommands::Execute(tScriptInfo& command)
{
    if (ExecuteWithoutShip(command))
        return;
    if (!fHost.IsShip(command.fEntityID))
        return;
    ExecuteOnShip(command);
}

// Returns true when the command is dealt with, even if nothing could be done, and false to pass it
// to the ship half.
bool tScriptCommands::ExecuteWithoutShip(tScriptInfo& c)
{
    switch (uint32_t(c.fKind)) {
    case 0x80:
        // Without a map the record keeps the cell it came with; with a map but no such object it
        // gets (-1, -1).
        if (tScriptMap* map = fHost.Map()) {
            int16_t column = -1;
            int16_t row = -1;
            if (!map->FindCell(c.fInt[0], c.fInt[1], column, row))
                column = row = -1;
            WriteCell(c, column, row);
        }
        return true;
    case 0x8:
        if (c.fInt[1] == 0) {
            fHost.PlaySound(c.fInt[0], 0);
        } else if (c.fInt[1] == 1) {
            // There is room for one loop handle, so the old loop has to be stopped before the new
            // handle replaces it.
            if (c.fInt[2] != 0)
                fHost.StopSound(fHost.ScriptSound());
            fHost.ScriptSound() = fHost.PlaySound(c.fInt[0], -1);
        } else if (c.fInt[1] == 2) {
            c.fInt[0] = fHost.IsSoundPlaying(fHost.ScriptSound()) ? 1 : 0;
        }
        return true;
    case 0x2:
        // The record holds the amount first, while the host takes it last.
        fHost.AddCareerTotal(c.fInt[1], c.fInt[2], c.fInt[0]);
        return true;
    case kSignCode:
        SignCode(c);
        // Sub-code 1 has no case in SignCode and needs a ship, so it alone goes on to
        // ExecuteOnShip.
        return c.fInt[0] != 1;
    case 0x1:
        // Without an entity, sub-code 0x80 measures between two map objects, given as two pairs of
        // kind and value. The other forms start from a ship and are left to Distance.
        if (c.fInt[0] != 0x80 || c.fEntityID != 0)
            return false;
        {
            const tVector3 a = ObjectPoint(c.fInt[1], c.fInt[2]);
            const tVector3 b = ObjectPoint(c.fInt[3], c.fInt[4]);
            c.fFloat[0] = Gap(a, fHost.RadiusAt(a), b, fHost.RadiusAt(b));
        }
        return true;
    case 0x4: {
        // The data slot is a pointer of this machine: it never goes on the wire.
        tShipSystemsInfo message;
        message.fKind = c.fKind;
        message.fEntityID = c.fEntityID;
        message.fPlayerID = c.fPlayerID;
        message.fX = c.fX;
        message.fY = c.fY;
        // The sizes are those of the message's arrays, so the record's arrays must be at least as
        // long.
        std::memcpy(message.fInt, c.fInt, sizeof message.fInt);
        std::memcpy(message.fFloat, c.fFloat, sizeof message.fFloat);
        message.fText = tString(Text(c));
        // Two words of -1 queue the button without naming a player; otherwise it goes to the first
        // player of the team in the fifth word.
        if (c.fInt[1] == -1 && c.fInt[2] == -1)
            fHost.Queue().QueueMsg(message, tNetMsgId::kSetCommButton, -1, kNoDelay);
        else
            SendToTeam(c.fInt[4], &message, tNetMsgId::kSetCommButton);
        return true;
    }
    case 0x10:
        c.fInt[0] = fHost.GetRankLevel();
        c.fInt[1] = fHost.GetEliteRank();
        c.fInt[2] = fHost.GetDifficultyLevel();
        return true;
    case 0x20: {
        constexpr int32_t kNoWords[4] = {0, 0, 0, 0};
        constexpr uint32_t kEvents[3] = {0x10011, 0x1000f, 0x10010};
        // Values 0 to 2 raise an event. Any other value asks for a control's state, and the answer
        // lands on the selector itself.
        if (c.fInt[0] >= 0 && c.fInt[0] <= 2)
            fHost.QueueGameEvent(kEvents[c.fInt[0]], kNoWords);
        else
            c.fInt[0] = fHost.GetControlValue(0x1009b);
        return true;
    }
    case 0x40:
        if (tScriptMap* map = fHost.Map()) {
            // Just the low byte counts as the character. One that is not recognised is still
            // placed, as the default symbol.
            const tMapSymbol symbol = DecodeMapSymbol(uint8_t(c.fInt[0] & 0xFF));
            map->PlaceObject(symbol.fKind, symbol.fValue, int16_t(c.fX), int16_t(c.fY));
        }
        return true;
    case 0x800000:
        fHost.AddPendingMission(Text(c));
        return true;
    case 0x20000:
        return true;
    case 0x200:
        Timer(c);
        return true;
    case 0x800: {
        const std::string text = Text(c);
        // The text is "section^key": "Sound^Volume" asks for Volume in Sound. Without a caret the
        // whole text is the section and the key is empty; a missing setting answers 0.
        const size_t caret = text.find('^');
        const std::string section = text.substr(0, caret);
        const std::string key = caret == std::string::npos ? std::string() : text.substr(caret + 1);
        c.fInt[0] = fHost.GetIntSetting(section, key, 0);
        return true;
    }
    case 0x40000: {
        tNetMsg_kSetTeamRelation message;
        message.fTeamA = c.fInt[1];
        message.fTeamB = c.fInt[2];
        message.fRelation = c.fInt[0];
        message.fAIWord = c.fInt[3];
        message.fAIValue = c.fFloat[0];
        fHost.Queue().QueueMsg(message, tNetMsgId::kSetTeamRelation, -1, kNoDelay);
        return true;
    }
    case 0x1000000:
        // The data slot chooses the meaning: a name switches a flashing element on this machine,
        // while an empty slot sends a goal indicator to one player.
        if (const char* name = DataText(c)) {
            fHost.SetFlashing(name, c.fInt[0] != 0);
        } else {
            tNetMsg_kSetGoalIndicator message;
            message.fShow = c.fInt[0];
            message.fTarget = c.fEntityID;
            message.fColumn = c.fX;
            message.fRow = c.fY;
            message.fShipId = c.fInt[2];
            // Ship -1 means the host player; otherwise the player who owns that ship gets the
            // indicator.
            const int32_t player = c.fInt[2] == -1 ? fHost.HostPlayerId() : fHost.OwnerOf(c.fInt[2]);
            fHost.Queue().QueueMsgToPlayer(player, message, tNetMsgId::kSetGoalIndicator, -1, kNoDelay);
        }
        return true;
    case 0x20000000:
        Debriefing(c);
        return true;
    case 0x40000000:
        // Notifications are cleared on entities of every sort, but only ships are told to stand
        // down.
        fHost.ForEachEntity([this](int32_t id) {
            fHost.SetScriptNotify(id, 0);
            if (fHost.IsShip(id))
                fHost.StandDown(id);
        });
        // The clean-up above runs wherever the command does; the end message is the host's alone,
        // so it is not queued once per machine.
        if (fHost.IsHost())
            fHost.Queue().QueueMsg(nullptr, nullptr, tNetMsgId::kMissionEnd, -1, kNoDelay);
        return true;
    default:
        return false;
    }
}

void tScriptCommands::SignCode(tScriptInfo& c)
{
    switch (c.fInt[0]) {
    case 2:
        // The record receives a pointer to the host's text, not a copy, so the text must outlive
        // the script's use of it.
        nScriptApi::SetDataPointer(c, fHost.ScriptText());
        break;
    case 4: {
        tScriptResultRecord record;
        record.fTeam = c.fPlayerID;
        record.fWord1 = c.fInt[1];
        record.fWord2 = c.fInt[2];
        record.fWord3 = c.fInt[3];
        record.fWord4 = c.fInt[4];
        const char* name = DataText(c);
        // An absent name is stored as an empty one, replacing the placeholder title that a new
        // record starts with.
        record.fMissionName = name != nullptr ? name : "";
        // The floats lose their fraction here, so 1.9 is recorded as 1; the two flags below are
        // true for any value but zero.
        record.fValue1 = Truncate(c.fFloat[0]);
        record.fValue2 = Truncate(c.fFloat[1]);
        record.fFlag1 = c.fFloat[2] != 0.0f;
        record.fFlag2 = c.fFloat[3] != 0.0f;
        fHost.AddScriptRecord(record);
        break;
    }
    case 8:
        fHost.Queue().QueueMsg(nullptr, nullptr, tNetMsgId::kStartBattle, -1, kNoDelay);
        break;
    case 16: {
        int32_t second = 0;
        int32_t third = 0;
        // When there is no location the record keeps its old column and row.
        if (fHost.MatchedLocation(second, third)) {
            c.fX = second;
            c.fY = third;
        }
        break;
    }
    case 32:
        c.fInt[1] = fHost.GetGameType();
        break;
    default:
        break;
    }
}

// Sub-codes 3 and 4 add the same kind of timer on different clocks, and 5 cancels by the same
// three words, so a script must repeat the words it added the timer with.
void tScriptCommands::Timer(const tScriptInfo& c)
{
    tScriptTimers& timers = fHost.Timers();
    switch (c.fInt[0]) {
    case 4:
        timers.AddTimer(c.fInt[1], c.fInt[2], c.fInt[3], tScriptTimers::kRealClock, c.fFloat[0]);
        break;
    case 3:
        timers.AddTimer(c.fInt[1], c.fInt[2], c.fInt[3], tScriptTimers::kGameClock, c.fFloat[0]);
        break;
    case 5:
        timers.CancelTimer(c.fInt[1], c.fInt[2], c.fInt[3]);
        break;
    case 0:
        // Whole units are kept: a delay of 2.9 becomes 2.
        fHost.Setup().fEndDelay = Truncate(c.fFloat[0]);
        break;
    case 1:
    case 2: {
        const int32_t words[4] = {Truncate(c.fFloat[0]), c.fInt[1], c.fInt[2], c.fInt[3]};
        fHost.QueueGameEvent(c.fInt[0] == 1 ? 0x10033u : 0x10034u, words);
        break;
    }
    default:
        break;
    }
}

// Addresses each player of the team in fPlayerID, or the host player if the team has none. Reset
// and text go out from whichever machine runs the command; the status change goes out from the
// host alone.
void tScriptCommands::Debriefing(const tScriptInfo& c)
{
    if (c.fInt[0] == 0) {
        // The type is spelled out because a null pointer gives the compiler nothing to deduce it
        // from.
        SendToTeam<void>(c.fPlayerID, nullptr, tNetMsgId::kResetDebriefing, true);
    } else if (c.fInt[0] == 1) {
        tTextPieceList pieces;
        pieces.Split(Text(c));
        // One message per piece, queued in the order of the split so that the text can be put
        // together in sequence.
        for (int32_t i = 0; i < pieces.fCount; ++i) {
            tNetMsg_kBriefingText message;
            message.fText = tString(pieces.fTexts[i]);
            SendToTeam(c.fPlayerID, &message, tNetMsgId::kDebriefingMessage, true);
        }
    } else if (c.fInt[0] == 2 && fHost.IsHost()) {
        tNetMsg_kPlayerStatusChange message;
        message.fStatus = c.fInt[1];
        message.fVictoryLevel = c.fInt[2];
        message.fPrestige = c.fInt[3];
        message.fBonusPrestige = c.fInt[4];
        SendToTeam(c.fPlayerID, &message, tNetMsgId::kPlayerStatusChange, true);
    }
}

// Relies on Execute having checked that the entity is a ship. Kinds it does not know are ignored.
void tScriptCommands::ExecuteOnShip(tScriptInfo& c)
{
    const int32_t ship = c.fEntityID;
    switch (uint32_t(c.fKind)) {
    case 0x10000:
        fHost.SetScriptNotify(ship, uint32_t(c.fInt[0]));
        break;
    case 0x1000:
        Order(c);
        break;
    case 0x100:
        if (tScriptMap* map = fHost.Map()) {
            int16_t column = 0;
            int16_t row = 0;
            map->FrameToMapPoint(fHost.Position(ship), column, row);
            WriteCell(c, column, row);
        }
        break;
    case kSignCode:
        if (c.fInt[0] == 1)
            fHost.Queue().QueueMsg(nullptr, nullptr, tNetMsgId::kMissionMessage, ship, kNoDelay);
        break;
    case 0x1:
        Distance(c);
        break;
    case 0x400:
        TrackDistance(c);
        break;
    case 0x2000:
        Destination(c);
        break;
    case 0x4000:
        // Control changes hands on the host's word alone; other machines running the command do
        // nothing. Then -1 gives the ship to its owner's player, 0 takes it from the AI and other
        // values return it.
        if (!fHost.IsHost())
            break;
        if (c.fInt[0] == -1) {
            tNetMsg_kSetShipPlayerControlled message;
            message.fShipId = ship;
            SendToOwner(ship, message, tNetMsgId::kSetShipPlayerControlled, -1, 0.0);
        } else if (c.fInt[0] == 0) {
            fHost.TakeFromAI(ship);
        } else {
            fHost.ReleaseToAI(ship);
        }
        break;
    case 0x8000:
        // With -1 the value is a rate of change, scaled by ten for the direct call. Otherwise it
        // is a speed, sent in the script's own number.
        if (c.fInt[0] == -1) {
            fHost.SetSpeedChangeRate(ship, c.fFloat[0] * 10.0f);
        } else {
            tNetMsg_kAdjustSpeed message;
            message.fSpeed = c.fFloat[0];
            fHost.Queue().QueueMsg(message, tNetMsgId::kAdjustSpeedAbs, ship, 300.0);
        }
        break;
    case 0x400000:
        // Turns a ratio of soundness into a percentage of loss: 0.75 gives 25, and an intact ship
        // at 1 gives 0.
        c.fFloat[0] = 100.0f - 100.0f * fHost.GetConditionRatio(ship);
        break;
    case 0x80000:
        nScriptApi::SetDataPointer(c, fHost.GetClassName(ship));
        break;
    case 0x100000:
        c.fInt[0] = fHost.GetTargetID(ship);
        break;
    case 0x200000:
        if (const char* text = DataText(c)) {
            // Stored before the text is expanded, so that an expansion which reads this value
            // finds the ship being named.
            fHost.Setup().fMessageValue = ship;
            fHost.SetName(ship, fHost.ExpandTokens(text));
        }
        break;
    case 0x2000000: {
        // Cleared first, so the answer is 0 when the officer number is out of range or no rank can
        // be read.
        c.fInt[2] = 0;
        const int32_t officer = c.fInt[0];
        if (officer < 0 || officer > 6)
            break;
        // The second word is both selector and value: 0 reads the rank, 6 sets the name, and other
        // values are the new rank. Ranks 0 and 6 therefore cannot be set through this command.
        if (c.fInt[1] == 0) {
            int32_t rank = 0;
            if (fHost.GetOfficerRank(ship, officer, rank))
                c.fInt[2] = rank;
        } else if (c.fInt[1] == 6) {
            fHost.SetOfficerName(ship, officer, Text(c));
        } else {
            fHost.SetOfficerRank(ship, officer, c.fInt[1]);
        }
        break;
    }
    case 0x4000000:
        Proxy(c);
        break;
    case 0x8000000: {
        // The property is set here at once and a message carries the same state to the others, so
        // the two calls in each branch must stay in step.
        const bool on = c.fInt[1] != 0;
        if (c.fInt[0] == 0) {
            fHost.SetProperty(ship, 2, on);
            tNetMsg_kShipTargetable message;
            message.fOn = on ? 1 : 0;
            fHost.Queue().QueueMsg(message, tNetMsgId::kShipTargetable, ship, kNoDelay);
        } else {
            fHost.SetProperty(ship, 0x10, on);
            tNetMsg_kShipCanTarget message;
            message.fOn = on ? 1 : 0;
            fHost.Queue().QueueMsg(message, tNetMsgId::kShipCanTarget, ship, kNoDelay);
        }
        break;
    }
    default:
        break;
    }
}

// Measures from the ship to another ship (0x100) or to a map place (0x80). For a target that is
// not a ship, or another sub-code, it measures to the origin with radius 0.
void tScriptCommands::Distance(tScriptInfo& c)
{
    const int32_t ship = c.fEntityID;
    tVector3 other = Origin();
    float otherRadius = 0.0f;
    if (c.fInt[0] == 0x100) {
        if (fHost.IsShip(c.fInt[1])) {
            other = fHost.Position(c.fInt[1]);
            otherRadius = fHost.Radius(c.fInt[1]);
        }
    } else if (c.fInt[0] == 0x80) {
        // Column -1 means that the record names an object by kind and value; otherwise it gives
        // the cell directly.
        other = c.fX == -1 ? ObjectPoint(c.fInt[1], c.fInt[2]) : CellPoint(c.fX, c.fY);
        otherRadius = fHost.RadiusAt(other);
    }
    c.fFloat[0] = Gap(fHost.Position(ship), fHost.Radius(ship), other, otherRadius);
}

// Sets a distance to watch between the ship and a cell. The size of the script's value is the
// distance, and a negative sign asks for a check whether the ship is already inside it.
void tScriptCommands::TrackDistance(const tScriptInfo& c)
{
    const int32_t ship = c.fEntityID;
    const tVector3 target = CellPoint(c.fX, c.fY);
    const float shipRadius = fHost.Radius(ship);
    // Takes the ship's radius off because Gap adds it back. With -5, target radius 20 and ship
    // radius 10, d is 50 + 20 - 10 = 60. The gap is 0 when the centres are within 70, and d then
    // becomes -60.
    float d = std::fabs(c.fFloat[0]) * 10.0f + fHost.RadiusAt(target) - shipRadius;
    if (c.fFloat[0] < 0.0f && Gap(fHost.Position(ship), shipRadius, target, d) == 0.0f)
        d = -d;
    // A ship of the host player is set up directly; for another owner the same distance, point and
    // notify bits travel in the message, so a change to one branch belongs in both.
    if (fHost.OwnerOf(ship) == fHost.HostPlayerId()) {
        fHost.SetTrackedDistance(ship, target, d);
        fHost.SetScriptNotify(ship, uint32_t(c.fInt[0]));
    } else {
        tNetMsg_kTrackDistanceFromTarget message;
        message.fNotifyBits = c.fInt[0];
        message.fDistance = d;
        message.fShipId = ship;
        message.fPoint = target;
        SendToOwner(ship, message, tNetMsgId::kTrackDistanceFromTarget, -1, kNoDelay);
    }
}

void tScriptCommands::Destination(tScriptInfo& c)
{
    const int32_t ship = c.fEntityID;
    tVector3 point = Origin();
    // Three ways to name the place: both halves negative take a numbered location, a negative row
    // alone takes an object of kind 18, and the rest is a plain cell.
    if (c.fX < 0 && c.fY < 0) {
        if (tScriptMap* map = fHost.Map())
            point = map->GetLocation(c.fInt[0]);
    } else if (c.fY < 0) {
        // The step is made in the record itself: column 31 becomes 32, the value that 'g' decodes
        // to, and running the same record again looks for 33.
        ++c.fX;
        point = ObjectPoint(18, c.fX);
    } else {
        point = CellPoint(c.fX, c.fY);
    }
    // Steering and arrival notice are separate. The order is given where the ship is driven, while
    // the destination to watch goes to its owner below, so both can happen on one machine.
    if (fHost.IsDrivenHere(ship)) {
        tScriptOrder order;
        order.fKind = tScriptOrder::tKind::kDestination;
        order.fPoints = {point};
        order.fInts[0] = 0;
        order.fInts[1] = 10;
        fHost.IssueCommand(ship, order);
    }
    if (fHost.OwnerOf(ship) == fHost.HostPlayerId()) {
        fHost.SetFinalDestination(ship, point);
        fHost.SetScriptNotify(ship, uint32_t(c.fInt[1]));
    } else {
        tNetMsg_kSetFinalDestination message;
        message.fNotifyBits = c.fInt[1];
        message.fShipId = ship;
        message.fPoint = point;
        SendToOwner(ship, message, tNetMsgId::kSetFinalDestination, -1, kNoDelay);
    }
}

void tScriptCommands::Order(tScriptInfo& c)
{
    using tKind = tScriptOrder::tKind;
    const int32_t ship = c.fEntityID;
    const bool driven = fHost.IsDrivenHere(ship);
    tScriptOrder order;
    // Hands the order over at once, so points and floats must be filled in before the call. On a
    // machine that does not drive the ship the order is built and then dropped.
    auto issue = [&](tKind kind, int32_t a, int32_t b) {
        order.fKind = kind;
        order.fInts[0] = a;
        order.fInts[1] = b;
        if (driven)
            fHost.IssueCommand(ship, order);
    };
    switch (c.fInt[0]) {
    case 0:
        if (driven && fHost.Exists(c.fInt[2]))
            fHost.PairWith(ship, c.fInt[2], c.fInt[1]);
        issue(tKind::kClearCurrentOrders, 0, 0);
        break;
    case 1:
        issue(tKind::kClearCurrentOrders, 0, 0);
        break;
    case 2:
        // Here and in sub-code 6 the record's third word comes first; sub-codes 4, 5 and 7 pass
        // the second word first.
        issue(tKind::kDisengage, c.fInt[2], c.fInt[1]);
        break;
    case 3: {
        const auto* cells = static_cast<const uint8_t*>(nScriptApi::DataPointer(c));
        // Limits how many cells are read: no data or a negative count gives none, and a large
        // count stops at kMaxWayPoints.
        const int32_t count = cells == nullptr            ? 0
                              : c.fInt[2] < 0             ? 0
                              : c.fInt[2] > kMaxWayPoints ? kMaxWayPoints
                                                          : c.fInt[2];
        for (int32_t i = 0; i < count; ++i) {
            uint32_t cell = 0;
            // Copied byte by byte because the script's data need not be aligned for a 32-bit read.
            std::memcpy(&cell, cells + 4 * i, sizeof cell);
            // The low half is the column and the high half the row, both counted from 1. The cell
            // 0x00050003 gives column 3 - 1 = 2 and row 5 - 1 = 4.
            const int32_t column = int16_t(uint16_t(cell)) - 1;
            const int32_t row = int16_t(uint16_t(cell >> 16)) - 1;
            order.fPoints.push_back(CellPoint(column, row));
        }
        // Scaled in the record itself, so the caller finds the larger number there afterwards;
        // sub-code 4 does the same with two values.
        c.fFloat[0] *= 10.0f;
        order.fFloat = c.fFloat[0];
        issue(tKind::kHelmPatrol, c.fInt[1], c.fInt[2] & 0xFF);
        break;
    }
    case 4:
        c.fFloat[0] *= 10.0f;
        c.fFloat[1] *= 10.0f;
        order.fFloat = c.fFloat[0];
        order.fFloat2 = c.fFloat[1];
        issue(tKind::kHelmDefendEntity, c.fInt[1], c.fInt[2]);
        break;
    case 5:
        order.fPoints = {CellPoint(c.fX, c.fY)};
        issue(tKind::kHelmMoveObject, c.fInt[1], c.fInt[2]);
        // Set whether or not the ship is driven here, unlike the order above.
        fHost.SetScriptNotify(ship, uint32_t(c.fInt[3]));
        break;
    case 6:
        issue(tKind::kHelmFollowEntity, c.fInt[2], c.fInt[1]);
        break;
    case 7:
        issue(tKind::kHelmFireProbe, c.fInt[1], c.fInt[2]);
        break;
    case 8:
        if (driven)
            fHost.SetOfficerFlag(ship, c.fInt[1], c.fInt[2] != 0);
        break;
    case 9:
        if (driven)
            fHost.SetCaptainOption(ship, c.fInt[1] != 0);
        break;
    default:
        break;
    }
}

// The first word picks the target (0 systems, 1 stores, 2 hold) and the second the operation,
// whose numbering differs between systems and stores. A ship without the needed manager ends the
// command.
void tScriptCommands::Proxy(const tScriptInfo& c)
{
    const int32_t ship = c.fEntityID;
    const int32_t a = c.fInt[2];
    const int32_t b = c.fInt[3];
    // Reads the same word as b; the operation decides whether it counts as a number or as a yes or
    // no.
    const bool flag = c.fInt[3] != 0;
    const float value = c.fFloat[0];
    if (c.fInt[0] == 0) {
        tShipSystemManager* systems = fHost.SystemManager(ship);
        if (systems == nullptr)
            return;
        switch (c.fInt[1]) {
        case 0:
            systems->DamageSystem(a, b);
            break;
        case 1:
            systems->HealSystem(a, b);
            break;
        case 2:
            systems->SetSystemPercentage(a, value, flag);
            break;
        case 3:
            systems->ScaleSystemHealth(a, value, flag);
            break;
        case 4:
            systems->GetHealthOfSystem(a);
            break;
        case 5:
            systems->GetMaxHealthOfSystem(a);
            break;
        case 6:
            systems->GetPercentAtMark_Trigger(a, value, flag);
            break;
        case 7:
            systems->ClearPreviousTrigger(a);
            break;
        default:
            break;
        }
        return;
    }
    if (c.fInt[0] != 1 && c.fInt[0] != 2)
        return;
    tTacticalStoresManager* stores = fHost.StoresManager(ship);
    if (stores == nullptr)
        return;
    // Sub-code 2 works on the hold: category 6, the item in the third word.
    const bool hold = c.fInt[0] == 2;
    const int32_t category = hold ? tTacticalStoresManager::kHoldCategory : a;
    // For the hold the third word is the item, since the category is fixed; for other stores that
    // word is the category and the item is 0.
    const int32_t item = hold ? a : 0;
    const int32_t tag = hold ? 1 : 0;
    switch (c.fInt[1]) {
    case 0:
        stores->RemoveItemFromStores(category, item, b);
        break;
    case 1:
        // A fixed category moves the words up by one. Words 1, 1, 3, 2, 5 pass (3, 2, 5), while
        // the hold's 2, 1, 3, 5 pass (6, 3, 5) and leave the fifth word unread.
        stores->AddItemToStores(category, hold ? a : b, hold ? b : c.fInt[4]);
        break;
    case 2:
        stores->SetItemInStores(category, hold ? a : b, hold ? b : c.fInt[4]);
        break;
    case 3:
        stores->GetItemAmountFromStores(category, item, tag);
        break;
    case 4:
        stores->GetItemCapacityFromStores(category, item, tag);
        break;
    case 5:
        stores->GetItemAmountFromStoresAtMark(category, item, value, flag);
        break;
    case 6:
        stores->ClearPreviousStoresTrigger(category, item);
        break;
    default:
        break;
    }
}
