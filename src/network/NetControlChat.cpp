// The network control's chat lines with their slash commands, the information the host
// sends a joining player, and the start-up flags of the command line.
#include "Vantor/Base/String/Cp1252.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr double kNoDelay = -1.0;
constexpr uint32_t kNoTarget = static_cast<uint32_t>(-1);

// The size check comes first so that std::equal cannot read past the end of b. The casts keep
// bytes above 0x7F from reaching tolower as negative values, which it does not accept.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The tag a one-letter command names (A to F, either case), else -1.
int32_t TagOfLetter(const std::string& command)
{
    // "/b hi" gives 'B' - 'A' = 1. "/g hi" gives -1, so mSendChat goes on to treat g as a player's
    // name.
    if (command.size() != 1) {
        return -1;
    }
    const int letter = std::toupper(static_cast<unsigned char>(command[0]));
    return letter >= 'A' && letter <= 'F' ? letter - 'A' : -1;
}
}  // namespace

// Builds one message and queues a copy of it for each receiver. A slash command picks a tag or a
// single player; without one the line goes to all participants, or with sameTag set to those who
// share the sender's tag. Text with a slash but no blank, such as "/team", is sent as ordinary
// text.
void tNetControl::mSendChat(const std::string& text, uint8_t sameTag, uint8_t plain)
{
    if (fPlayerList == nullptr) {
        mRefreshPlayers();
    }
    const tNetPlayerEntry* local = mFindEntry(fLocalPlayer, false);
    // The sender's entry supplies the default tag, so without one nothing is sent.
    if (local == nullptr) {
        return;
    }
    tNetMsg_kSessionChat chat;
    chat.fPlayerId = fLocalPlayer;
    chat.fPlain = plain;
    chat.fColour = fRecord != nullptr ? fRecord->GetPlayerColor() : 0;
    bool tagFilter = sameTag != 0;
    int32_t tag = local->fTag;
    std::string recipient;
    std::string message = text;
    const std::size_t blank = text.find(' ');
    if (!text.empty() && text[0] == '/' && blank != std::string::npos) {
        // The first blank ends the command: in "/team go now" it is at 5, so the command is the 4
        // characters "team" and the message "go now".
        const std::string command = text.substr(1, blank - 1);
        message = text.substr(blank + 1);
        if (message.empty()) {
            return;
        }
        // "team" and the tag letters are tested before names, so they win over a player who is
        // called the same.
        if (SameIgnoringCase(command, "team")) {
            tagFilter = true;
        } else if (const int32_t letterTag = TagOfLetter(command); letterTag >= 0) {
            tagFilter = true;
            tag = letterTag;
        } else {
            // An empty command ("/ text") names no one: the text goes to everyone.
            recipient = command;
        }
    }
    chat.fText = StringFromCp1252(message);
    const tNetField* table = tNetMsg_kSessionChat::mGetFieldTable();
    if (!recipient.empty()) {
        // A name of two letters or more: the sender sees the line too.
        if (recipient.size() >= 2) {
            // Queued before the search, so this copy goes out even when no entry has the name.
            mQueueMsgToQueue(&chat, table, tNetMsgId::kSessionChat, fLocalPlayer, kNoTarget, kNoDelay);
        }
        for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
            // The local player is passed over because the copy above already covers it. The first
            // match ends the search, so of two players with one name only the earlier in the list
            // gets the line.
            if (entry->fPlayerId != fLocalPlayer && SameIgnoringCase(entry->fName, recipient)) {
                mQueueMsgToQueue(&chat, table, tNetMsgId::kSessionChat, entry->fPlayerId, kNoTarget, kNoDelay);
                break;
            }
        }
        return;
    }
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        // The sender is not left out here: it gets its own line through the queue if it takes part
        // and its tag fits. A sender with tag 0 who writes "/c hi" filters on tag 2 and gets no
        // copy.
        if (entry->fParticipant != 0 && (!tagFilter || entry->fTag == tag)) {
            mQueueMsgToQueue(&chat, table, tNetMsgId::kSessionChat, entry->fPlayerId, kNoTarget, kNoDelay);
        }
    }
}

// Returns the finished line in every case, but adds it to the chat only when the sender has an
// entry that takes part. An unknown sender yields the bare text, as a plain line does.
std::string tNetControl::mShowChat(int32_t sender, const std::string& text, uint8_t plain, int32_t colour)
{
    const tNetPlayerEntry* entry = mFindEntry(sender, true);
    std::string line;
    if (plain == 0 && entry != nullptr) {
        line = entry->fName + " : ";
    }
    line += text;
    // The limit covers name and text together. It is applied before the newline is added, so the
    // newline is never cut off, and at one byte per Cp1252 character no character is split.
    line.resize(std::min(line.size(), kMaxChatLineLength));
    if (entry != nullptr && entry->fParticipant != 0) {
        fChat->AddLine(StringFromCp1252(line + "\n"), static_cast<uint32_t>(colour), ChatBoxMeasure());
        fCallback.SetPlayerListChanged();
    }
    return line;
}

// The result refers to fChatLine, which the next call overwrites, so a caller must copy a line it
// wants to keep. An index past the end gives an empty string and colour 0. The newline that
// mShowChat appended is taken off again.
const std::string& tNetControl::GetChatLine(std::size_t index, int32_t& colour) const
{
    fChatLine.clear();
    colour = 0;
    if (index >= static_cast<std::size_t>(fChat->GetCount())) {
        return fChatLine;
    }
    const tMessagePool::tLine& line = fChat->GetLine(static_cast<int32_t>(index));
    fChatLine = StringToCp1252(line.fText);
    if (!fChatLine.empty() && fChatLine.back() == '\n') {
        fChatLine.pop_back();
    }
    colour = static_cast<int32_t>(line.fColour);
    return fChatLine;
}

void tNetControl::mSendPlayerInfo(int32_t player)
{
    if (fNet == nullptr || fNet->mIsHost() == 0) {
        return;
    }
    const tNetPlayerEntry* joiner = mFindEntry(player, true);
    if (joiner == nullptr) {
        return;
    }
    for (const std::array<uint8_t, 6>& banned : fBanList) {
        // Four of the six stored bytes are compared, so a ban holds whatever the last two are.
        if (std::equal(banned.begin(), banned.begin() + 4, joiner->fAddress.begin())) {
            tNetMsg_kRejectPlayer reject;
            const bool browser = fConnectionType == kConnectionIPX || fConnectionType == kConnectionIP;
            reject.fReasonKey = browser ? "GameBrowser" : "GameConnections";
            mQueueMsgToQueue(&reject, tNetMsg_kRejectPlayer::mGetFieldTable(), tNetMsgId::kRejectPlayer, player,
                             kNoTarget, kNoDelay);
        }
    }
    if (player == fLocalPlayer || joiner->fParticipant == 0) {
        return;
    }
    // Sends the receiver one message for each other player. Its own entry is recognised by
    // address, which works because joiner points into this same list.
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        if (entry == joiner) {
            continue;
        }
        mQueuePlayerInfo(*entry, player);
    }
}

// The id inside the message names the player described, while the parameter to names the receiver.
// fCheckRequest is the one field set here that does not come from the entry.
void tNetControl::mQueuePlayerInfo(const tNetPlayerEntry& entry, int32_t to)
{
    tNetMsg_kPlayerInfo info;
    info.fPlayerId = entry.fPlayerId;
    info.fTeam = entry.fTeam;
    info.fTag = entry.fTag;
    info.fRace = entry.fRace;
    info.fFleetValue1 = entry.fFleetValue1;
    info.fFleetValue2 = entry.fFleetValue2;
    info.fReady = entry.fReady;
    info.fFleetPointLimit = entry.fFleetPointLimit;
    info.fSpecChecksum = entry.fSpecChecksum;
    info.fScriptChecksum = entry.fScriptChecksum;
    info.fModelSizeChecksum = entry.fModelSizeChecksum;
    info.fOptionFlag = entry.fOptionFlag;
    info.fCheckRequest = 0;
    mQueueMsgToQueue(&info, tNetMsg_kPlayerInfo::mGetFieldTable(), tNetMsgId::kPlayerInfo, to, kNoTarget, kNoDelay);
}

void tNetControl::ReadStartUpFlags(const tCommandLineArgs& args)
{
    // Get is called with an 8-bit index, so both bounds of 255 keep the casts from wrapping: 256
    // would turn into 0. A "-Client" that is the last argument has no address after it and is
    // ignored.
    for (std::size_t i = 0; i < args.Count() && i < 255; ++i) {
        const std::string& text = args.Get(static_cast<uint8_t>(i));
        if (text == "-Host") {
            SetHostRequested();
        } else if (text == "-DontTerminate") {
            SetDontTerminate();
        } else if (text == "-Client" && i + 1 < args.Count() && i + 1 < 255) {
            SetJoinAddress(args.Get(static_cast<uint8_t>(i + 1)));
        }
    }
}
