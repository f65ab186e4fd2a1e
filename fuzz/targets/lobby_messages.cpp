// The lobby's messages (40 to 53 and 56) with arbitrary bodies from arbitrary senders
// through the session's dispatch on one machine of a three-machine session on the
// loopback connection (the host or a guest, as the input says), whose host has a
// computer player; between the rounds the machine's lobby calls add, drop, rename,
// refuse and welcome players and chat, and the player list is read into six slots as
// the lobby's player refresh reads it. Nothing may crash, read past a body or a table,
// or let a frame fill a slot outside 1 to 6.
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/transport/LoopbackNet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// A frame takes its id by index modulo the table's size, so any input byte gives a listed id: 20 %
// 15 is index 5, id 45.
constexpr uint8_t kIds[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56};
constexpr int32_t kSlots = 6;
constexpr int32_t kRaces = 8;
constexpr int32_t kTeams = 6;

// Takes the place of the screen's chat for the session, so each line the dispatch shows has its
// text handed to Observe.
class tLobbyChat : public tSessionChat {
public:
    void mShowLine(const std::string& line, uint32_t) override { nFuzz::Observe(line); }
};

// One slot as the lobby keeps it, from a player entry with the values bounded as the
// lobby bounds them.
struct tSlot {
    std::string fName;
    int32_t fRace = 0;
    int32_t fTeam = 0;
    int32_t fShips = 0;
    int32_t fPoints = 0;
    int32_t fLimit = 0;
    bool fComputer = false;
};

// Reads the player state the way the lobby does after each round: flags first, then the pending
// events until one reads 0, then the entry list. The sum returned has no meaning of its own; it
// makes the result depend on the values read.
uint64_t RefreshSlots(tNetControl& net)
{
    static const std::array<const char*, kRaces> kRaceNames = {"starrow", "vorkesh", "svr3", "pardaxi",
                                                               "vessori", "ruvash",  "qeh",  "tovashi"};
    std::array<tSlot, kSlots> slots{};
    uint64_t seen = static_cast<uint64_t>(net.GetSessionPlayerCount()) + (net.HasSessionStatusFlag() ? 1 : 0);
    seen += net.TakePlayerListChangedFlag() ? 1 : 0;
    int32_t player = 0;
    while (const int32_t event = net.PollSessionEvent(player)) {
        seen += static_cast<uint64_t>(event) + static_cast<uint32_t>(player);
    }
    for (const tNetPlayerEntry* e = net.RefreshPlayerList(); e != nullptr; e = e->mNext()) {
        // The id is tested before it becomes an index: ids 1 to 6 go to slots 0 to 5, and others
        // are passed over. If two entries share an id, the later one overwrites the slot.
        if (e->fPlayerId < 1 || e->fPlayerId > kSlots) {
            continue;
        }
        tSlot& slot = slots.at(static_cast<std::size_t>(e->fPlayerId - 1));
        slot.fName = e->fName;
        // The race later indexes kRaceNames, so a value outside 0 to 7 must become 0 here; a race
        // of 8 would make at() throw.
        slot.fRace = e->fRace >= 0 && e->fRace < kRaces ? e->fRace : 0;
        slot.fTeam = e->fTeam >= 0 && e->fTeam < kTeams ? e->fTeam : 0;
        // A count rather than an index, so 6 itself is allowed, unlike the race and team bounds
        // above.
        slot.fShips = e->fFleetValue1 >= 0 && e->fFleetValue1 <= kSlots ? e->fFleetValue1 : 0;
        slot.fPoints = e->fFleetValue2;
        slot.fLimit = e->fFleetPointLimit > 0 ? e->fFleetPointLimit : 0;
        slot.fComputer = !tNetControl::IsHumanPlayer(*e) && net.IsComputerPlayer(e->fPlayerId);
    }
    for (const tSlot& slot : slots) {
        nFuzz::Observe(slot.fName);
        nFuzz::Observe(kRaceNames.at(static_cast<std::size_t>(slot.fRace)));
        seen += static_cast<uint64_t>(slot.fTeam + slot.fShips + slot.fLimit) + static_cast<uint32_t>(slot.fPoints) +
                (slot.fComputer ? 1 : 0);
    }
    return seen;
}

// One of the lobby's calls, as the input names it.
void LobbyCall(nFuzz::tReader& reader, tNetControl& net)
{
    // Both bytes are read whatever the call, and 0 is a round without a call. Player runs from 0
    // to 7, so the calls also get ids on either side of the six slots.
    const uint8_t call = reader.U8() % 7;
    const int32_t player = reader.U8() % 8;
    switch (call) {
    case 1:
        net.AddAIPlayer(reader.Text(16));
        break;
    case 2:
        net.DropPlayer(player);
        break;
    case 3:
        net.RenamePlayer(player, reader.Text(16));
        break;
    case 4:
        net.SendChat(reader.Text(), reader.U8() & 1, reader.U8() & 1);
        break;
    case 5:
        net.RefusePlayer(player);
        net.WelcomePlayer(player);
        break;
    case 6:
        net.SetAIPlayerCount(reader.U8());
        net.SendTransportNotice();
        break;
    default:
        break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    // The counter is global and outlives an input, so it is set back here to give each input the
    // same start time.
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    clock.mSet(5000);
    // Bit 0 makes the tested machine the host, bit 1 puts the session in the lobby state; a first
    // byte of 2 is a guest in the lobby.
    const uint8_t flags = reader.U8();
    const bool hosting = (flags & 1) != 0;
    tLoopbackHub hub(clock, 0, "IP");
    std::array<tLoopbackNet*, 3> ends{hub.mAddEnd(), hub.mAddEnd(), hub.mAddEnd()};
    ends[0]->mSetPlayerNames("Ann", "");
    ends[1]->mSetPlayerNames("Bob", "");
    ends[2]->mSetPlayerNames("Cid", "");
    // Only this end is wired to net and the session below; the other two just take part in the
    // connection's session.
    tLoopbackNet* local = hosting ? ends[0] : ends[1];
    tEntityMgr manager;
    tNetControl net(&timer);
    net.mSetReport([](const tErrInfo&) {});
    // Set before the connection is selected and the session created or joined, so net's callback
    // is in place for what those steps report.
    local->mSetCallback(&net.Callback());
    for (tLoopbackNet* end : ends) {
        end->mSelectConnection("IP");
    }
    // The host's end creates the session first, since the two joins need one to enter.
    ends[0]->mCreateSession("s", 0, "", 6, nullptr, 0);
    ends[1]->mJoinSession(nullptr, 0, "");
    ends[2]->mJoinSession(nullptr, 0, "");
    ends[0]->mAddSpectator("Computer 1", 0);
    net.mBindWorld(&manager, nullptr);
    net.mOpenSession(*local, tNetControl::kConnectionIP);
    net.SetFastLink(1);
    if (hosting) {
        manager.SetHost();
    }
    manager.SetHostPlayer(1);
    tGameClock gameClock(&timer, [](const char*, float) {});
    tNetMsgHandlers handlers;
    tLobbyChat chat;
    // The lambda below reads this by reference; it keeps its value for the whole input.
    bool lobby = (flags & 2) != 0;
    std::vector<std::string> pushed;
    tNetSessionPlayers players(
        net, [&pushed](const char* state) { pushed.emplace_back(state); }, [&lobby] { return lobby; });
    // The parts hold plain addresses of locals. Those are declared before the session and so are
    // destroyed after it; keep that order when adding a part.
    tSessionParts parts;
    parts.fNet = &net;
    parts.fClock = &gameClock;
    parts.fEntities = &manager;
    parts.fHandlers = &handlers;
    parts.fChat = &chat;
    parts.fPlayers = &players;
    tGameSession session(std::move(parts));
    uint64_t seen = 0;
    for (int32_t round = 0; round < 16 && !reader.Empty(); ++round) {
        // The lobby call comes before the round's frames, so the messages meet a player list that
        // has just been changed.
        LobbyCall(reader, net);
        std::vector<uint8_t> payload;
        const uint8_t frames = reader.U8() % 4;
        for (uint8_t i = 0; i < frames; ++i) {
            tNetMsg_Header header;
            header.fTimeStamp = 5000.0 + reader.U8();
            header.fMessageId = static_cast<int8_t>(kIds[reader.U8() % std::size(kIds)]);
            header.fTarget = -1;
            uint8_t head[kNetMaxFrameWithLength];
            const int32_t written = NetWriteFrame(header, nullptr, nullptr, head);
            const std::vector<uint8_t> body = reader.Bytes(reader.U8());
            // The length counts the frame without its own two bytes and uses the body's real size.
            // With a written head of 20 bytes and a body of 10 it is 28, stored low byte first as
            // 28, 0; the head's own two length bytes are skipped below.
            const auto length = static_cast<uint16_t>(written - 2 + body.size());
            payload.push_back(static_cast<uint8_t>(length));
            payload.push_back(static_cast<uint8_t>(length >> 8));
            payload.insert(payload.end(), head + 2, head + written);
            payload.insert(payload.end(), body.begin(), body.end());
        }
        if (local->mInSession()) {
            // The sender is 0 to 7, so it need not be a member of the session. All frames of the
            // round arrive as one payload.
            local->mDeliver(static_cast<int32_t>(local->mId()), reader.U8() % 8, payload.data(),
                            static_cast<uint32_t>(payload.size()), clock.mMillis());
        }
        // Time moves on by up to 255 between delivery and dispatch, so a frame's stamp can lie
        // before or after the clock when it is handled.
        clock.mStep(reader.U8());
        session.DispatchNetMessages();
        net.mPollNetwork();
        seen += RefreshSlots(net);
    }
    seen += session.Refused() + pushed.size() + net.GetChatLineCount();
    nFuzz::Observe(seen);
    return 0;
}
