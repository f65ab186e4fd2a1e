// The network control's player list: rebuilt from the transport's players, with the
// lobby settings the session messages set for each player.
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/String/Cp1252.h"
#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"

#include <algorithm>

namespace {
// Keeps a linked list of the session's players, rebuilt on a refresh from what the transport
// enumerates, and carries the lobby settings over by player id. The setters look an entry up,
// refreshing when the id is unknown, change it and mark the list changed for the lobby. The id
// vector and the host id are derived from the list at the end of a refresh, so the three belong
// together. A refresh can free the entries, so a pointer handed out here must not be held across a
// call that may refresh.
enum tChecksumKind { kSpecChecksum, kScriptChecksum, kModelSizeChecksum };

// HUDText entry n, empty without the string tables.
std::string HudText(int32_t n)
{
    if (!tStrManagerPart::IsAvailable()) {
        return {};
    }
    tStrManagerPart* strings = tStrManagerPart::Instance();
    if (!strings->mIsVariant("HUDText", n)) {
        return {};
    }
    return StringToCp1252(strings->mGetVariant("HUDText", n));
}
}  // namespace

void tNetControl::mEmptyPlayerList()
{
    // Unlinked one by one, so that a long list does not recurse.
    while (fPlayerList != nullptr) {
        // The move takes the rest of the chain out of the head before the head is freed, so its
        // destructor finds no successor to destroy.
        fPlayerList = std::move(fPlayerList->fNext);
    }
    fPlayers.clear();
    fHostPlayer = -1;
}

// Makes the one-entry list of the null connection, where the local player is host, participant and
// host machine at once. An entry that already has the local id is kept, so settings made on it
// survive a refresh.
void tNetControl::mLocalListEntry()
{
    if (fPlayerList != nullptr && fPlayerList->fPlayerId == fLocalPlayer) {
        return;
    }
    auto entry = std::make_unique<tNetPlayerEntry>();
    entry->fName = fPlayerName.substr(0, tNetPlayerEntry::kMaxName);
    entry->fPlayerId = fLocalPlayer;
    entry->fHost = 1;
    entry->fParticipant = 1;
    entry->fHostMachine = 1;
    mEmptyPlayerList();
    fPlayerList = std::move(entry);
}

// Builds the list from the local player alone on the null connection, otherwise from the
// transport's enumeration. Without a transport nothing changes.
void tNetControl::mRefreshPlayers()
{
    if (fNet == nullptr) {
        return;
    }
    const auto local = static_cast<int32_t>(fNet->mGetLocalPlayerId());
    if (fConnectionType == kNetConnectionNull) {
        // The new id must be noted before the entry is made, because mLocalListEntry compares the
        // list's head with fLocalPlayer.
        if (local != fLocalPlayer) {
            mNoteLocalPlayer(static_cast<uint32_t>(local));
            mMoveLocalBlock();
        }
        mLocalListEntry();
    } else {
        tNetBase::tPlayers players;
        // A failed enumeration returns before anything was touched: the list, the host id and the
        // local id stay as they were.
        if (fNet->mEnumPlayers(players, fSessionGuid, 0) != kNetOk) {
            return;
        }
        std::unique_ptr<tNetPlayerEntry> head;
        // Points at the empty link at the end of the new chain, so entries are appended in the
        // transport's order without walking the chain.
        std::unique_ptr<tNetPlayerEntry>* tail = &head;
        for (const tPlayer& player : players) {
            auto entry = std::make_unique<tNetPlayerEntry>();
            entry->fName = player.fName.substr(0, tNetPlayerEntry::kMaxName);
            entry->fPlayerId = static_cast<int32_t>(player.fPlayerId);
            entry->fHost = player.fHost;
            entry->fLatency = static_cast<double>(player.fLatency);
            entry->fAddress = player.fAddress;
            // The transport flags spectators, the entry flags participants, so the value is turned
            // round.
            entry->fParticipant = player.fSpectator == 0 ? 1 : 0;
            entry->fHostMachine = player.fHostMachine;
            // The old list is still in place here, since the new chain hangs on a local head. The
            // lookup must not refresh, or it would call back into this method. A player without an
            // old entry keeps the defaults.
            if (const tNetPlayerEntry* old = mFindEntry(entry->fPlayerId, false)) {
                entry->fReady = old->fReady;
                entry->fTeam = old->fTeam;
                entry->fTag = old->fTag;
                entry->fReserved = old->fReserved;
                entry->fRace = old->fRace;
                entry->fFleetValue1 = old->fFleetValue1;
                entry->fFleetValue2 = old->fFleetValue2;
                entry->fFleetPointLimit = old->fFleetPointLimit;
                entry->fOptionFlag = old->fOptionFlag;
                entry->fSpecChecksum = old->fSpecChecksum;
                entry->fScriptChecksum = old->fScriptChecksum;
                entry->fModelSizeChecksum = old->fModelSizeChecksum;
            }
            *tail = std::move(entry);
            tail = &(*tail)->fNext;
        }
        // The old entries may go now that their settings are copied.
        mEmptyPlayerList();
        fPlayerList = std::move(head);
        if (local != fLocalPlayer) {
            mNoteLocalPlayer(static_cast<uint32_t>(local));
            mMoveLocalBlock();
        }
    }
    fPlayers.clear();
    fHostPlayer = -1;
    // Runs for both kinds of connection, as the null connection may have kept its entry and
    // emptied nothing. Should several entries be flagged host, the last one stands.
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        fPlayers.push_back(entry->fPlayerId);
        if (entry->fHost != 0) {
            fHostPlayer = entry->fPlayerId;
        }
    }
}

// Tells the entity manager the local player id and, when it accepts, gives ship 0 of the record
// the next free id. fLocalPlayer must be up to date before the call.
void tNetControl::mMoveLocalBlock()
{
    if (fEntities == nullptr || !fEntities->SetPlayer(fLocalPlayer)) {
        return;
    }
    if (fRecord != nullptr) {
        fRecord->SetShipID(fEntities->NextFreeID(), 0);
    }
}

// Searches the list and, with refresh set, refreshes after a miss and searches a second time. With
// refresh set, a miss may free entries the caller still points to.
tNetPlayerEntry* tNetControl::mFindEntry(int32_t player, bool refresh)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->fNext.get()) {
            if (entry->fPlayerId == player) {
                return entry;
            }
        }
        if (!refresh) {
            break;
        }
        mRefreshPlayers();
    }
    return nullptr;
}

bool tNetControl::IsComputerPlayer(int32_t player)
{
    // Checked first, so an id outside 1 to kMaxSessionPlayers does not start a refresh.
    if (player < 1 || player > kMaxSessionPlayers) {
        return false;
    }
    const tNetPlayerEntry* entry = mFindEntry(player, true);
    // A spectator counts as a computer player when its host machine flag is set; without the flag
    // it is a mere onlooker.
    return entry != nullptr && entry->fParticipant == 0 && entry->fHostMachine != 0;
}

// Counts a fresh enumeration and leaves the player list alone. A failed enumeration gives 0, as
// does being in no session.
int32_t tNetControl::GetSessionPlayerCount()
{
    if (!fInSession || fNet == nullptr) {
        return 0;
    }
    if (fConnectionType == kNetConnectionNull) {
        return 1;
    }
    tNetBase::tPlayers players;
    if (fNet->mEnumPlayers(players, fSessionGuid, 0) != kNetOk) {
        return 0;
    }
    return static_cast<int32_t>(players.size());
}

// Returns the head of the refreshed list, not a number; the caller walks it with mNext. Null means
// that no player is listed.
const tNetPlayerEntry* tNetControl::GetPlayerCount()
{
    mRefreshPlayers();
    return fPlayerList.get();
}

// Refreshes an empty list only, so a player who joined since the last refresh is not found until
// something else refreshes.
const tNetPlayerEntry* tNetControl::FindPlayer(int32_t player)
{
    if (fPlayerList == nullptr) {
        mRefreshPlayers();
    }
    return mFindEntry(player, false);
}

const tNetPlayerEntry* tNetControl::FindPlayerByTeam(int32_t team)
{
    if (fPlayerList == nullptr) {
        mRefreshPlayers();
    }
    // The first match in list order wins. A new entry has team -1, so asking for -1 finds the
    // first player without a team.
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        if (entry->fTeam == team) {
            return entry;
        }
    }
    return nullptr;
}

// The transport's own answer goes first; otherwise the first entry flagged host counts, without a
// refresh. 0 means that no host is known.
int32_t tNetControl::GetHostPlayerId()
{
    if (fNet != nullptr && fNet->mIsHost() != 0) {
        return fLocalPlayer;
    }
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        if (entry->fHost != 0) {
            return entry->fPlayerId;
        }
    }
    return 0;
}

// Shared by the setters: finds the entry, applies the change and marks the list changed. An
// unknown player changes and marks nothing. The reference given to the functor holds for that call
// alone.
template <class F>
void tNetControl::mSetField(int32_t player, F set)
{
    if (tNetPlayerEntry* entry = mFindEntry(player, true)) {
        set(*entry);
        fCallback.SetPlayerListChanged();
    }
}

void tNetControl::SetPlayerReady(int32_t player, uint8_t ready)
{
    mSetField(player, [ready](tNetPlayerEntry& e) { e.fReady = ready; });
}

void tNetControl::SetPlayerTeam(int32_t player, int32_t team)
{
    mSetField(player, [team](tNetPlayerEntry& e) { e.fTeam = team; });
}

void tNetControl::SetPlayerTag(int32_t player, int32_t tag)
{
    mSetField(player, [tag](tNetPlayerEntry& e) { e.fTag = tag; });
}

void tNetControl::SetPlayerRace(int32_t player, int32_t race)
{
    mSetField(player, [race](tNetPlayerEntry& e) { e.fRace = race; });
}

void tNetControl::SetPlayerFleetInfo(int32_t player, int32_t value1, int32_t value2)
{
    mSetField(player, [value1, value2](tNetPlayerEntry& e) {
        e.fFleetValue1 = value1;
        e.fFleetValue2 = value2;
    });
}

void tNetControl::SetPlayerBPVLimit(int32_t player, int32_t limit)
{
    mSetField(player, [limit](tNetPlayerEntry& e) { e.fFleetPointLimit = limit; });
}

void tNetControl::SetPlayerOptionFlag(int32_t player, uint8_t flag)
{
    mSetField(player, [flag](tNetPlayerEntry& e) { e.fOptionFlag = flag; });
}

// Stores the checksums and, on request, compares them with the local ones. Each of the three that
// differs is announced on a line of its own.
void tNetControl::SetPlayerChecksums(int32_t player, uint32_t spec, uint32_t script, uint32_t modelSize, bool check)
{
    tNetPlayerEntry* entry = mFindEntry(player, true);
    if (entry == nullptr) {
        return;
    }
    entry->fSpecChecksum = spec;
    entry->fScriptChecksum = script;
    entry->fModelSizeChecksum = modelSize;
    if (check) {
        // The chat below may refresh the list: the entry is copied first.
        const tNetPlayerEntry theirs = [entry] {
            // The name and the participant flag are all that mCompareChecksum reads of the other
            // player; a further field used there must be copied here too.
            tNetPlayerEntry copy;
            copy.fName = entry->fName;
            copy.fParticipant = entry->fParticipant;
            return copy;
        }();
        mCompareChecksum(theirs, spec, ShipSpecManager().GetTableCRC(), kSpecChecksum);
        mCompareChecksum(theirs, script, mLocalScriptChecksum(), kScriptChecksum);
        mCompareChecksum(theirs, modelSize, mLocalModelSizeChecksum(), kModelSizeChecksum);
    }
    fCallback.SetPlayerListChanged();
}

// Says nothing when the values agree, or when either side is a spectator or the local player is
// not listed.
void tNetControl::mCompareChecksum(const tNetPlayerEntry& entry, uint32_t theirs, uint32_t ours, int kind)
{
    if (theirs == ours || entry.fParticipant == 0) {
        return;
    }
    const tNetPlayerEntry* local = mFindEntry(fLocalPlayer, false);
    if (local == nullptr || local->fParticipant == 0) {
        return;
    }
    std::string text;
    if (kind == kModelSizeChecksum) {
        text = entry.fName + "'s model size data differs from " + local->fName + "'s";
    } else {
        // The line is put together from the two names and the string tables' fragments; without
        // the tables it is just the two names joined.
        text = entry.fName + HudText(kind == kSpecChecksum ? 9 : 11) + local->fName + HudText(8);
    }
    // The text is complete by now, so it does not matter if sending refreshes the list and frees
    // the local entry.
    mSendChat(text, 0, 1);
}

// Holds for an empty list, and spectators count too: one who is not ready makes it fail.
bool tNetControl::AreAllPlayersReady() const
{
    for (const tNetPlayerEntry* entry = fPlayerList.get(); entry != nullptr; entry = entry->mNext()) {
        if (entry->fReady == 0) {
            return false;
        }
    }
    return true;
}

// Bans by address rather than by id, so another player with the same address is covered as well.
// The player's entry stays in the list.
void tNetControl::BanPlayer(int32_t player)
{
    const tNetPlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr) {
        return;
    }
    std::array<uint8_t, 6> record{};
    // The first four address bytes are copied; the last two of the record stay zero.
    std::copy_n(entry->fAddress.begin(), 4, record.begin());
    fBanList.push_back(record);
}

void tNetControl::mBecomeHost()
{
    if (fNet == nullptr) {
        return;
    }
    fNet->mBecomeHost();
    // Fetches the host flags anew, so that the list and fHostPlayer follow the change.
    mRefreshPlayers();
}

uint32_t tNetControl::mAddSpectator(const std::string& name)
{
    return fNet != nullptr ? fNet->mAddSpectator(name, 0) : 0;
}

// The entry stays listed until the next refresh no longer finds the player at the transport.
void tNetControl::mDestroyPlayer(int32_t player)
{
    if (fNet != nullptr) {
        fNet->mRemovePlayer(static_cast<uint32_t>(player));
    }
}

void tNetControl::mRenamePlayer(int32_t player, const std::string& name)
{
    if (fNet != nullptr) {
        fNet->mRenamePlayer(static_cast<uint32_t>(player), name);
    }
    // Marked even without a transport. The name in the list itself changes with the next refresh.
    fCallback.SetPlayerListChanged();
}
