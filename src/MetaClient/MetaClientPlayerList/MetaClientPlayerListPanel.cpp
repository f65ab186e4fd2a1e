/*
 * Keeps a sorted list box in step with work queued by the procedures. Additions, removals and
 * received details wait in queues until Update swaps them out and applies them. fEntries owns the
 * entries, while fByCharacter, fByNumber and fNewRows point into it and must change with it. fRows
 * mirrors the list box row for row, so both take each change at the same index, and Show and Hide
 * empty both. fLock is taken before a queue's own lock.
 */
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"

#include "Meta/Servers/NotifierAgent.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientPlayerList/AsyncClientPlayerListProcedures/PlayerListProcedures.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/RaceRowStyles.h"
#include "common/Debug/Validate.h"

#include <algorithm>

using nMetaClient::ClientUI;

namespace {

constexpr const char* kPanelSource = "MetaClient\\MetaClientPlayerList\\MetaClientPlayerListPanel";

// Names are shown, sorted and compared with chat nicks in this form: "A ma" becomes "Ama", and a
// name of blanks becomes an empty text.
std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Changes only the bytes a to z, whatever the locale, so "bob" and "Bob" share the key "BOB".
std::string SortKey(const std::string& text)
{
    std::string key = text;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return key;
}

}  // namespace

tMetaClientPlayerListPanel::tMetaClientPlayerListPanel() = default;
tMetaClientPlayerListPanel::~tMetaClientPlayerListPanel() = default;

const nPanelMgrSlots::tControlRows& tMetaClientPlayerListPanel::GetControlTable()
{
    static const nPanelMgrSlots::tControlRows rows = {{0x11C00, "PlayerListDummy"}};
    return rows;
}

bool tMetaClientPlayerListPanel::IsReady()
{
    tOptexLock lock(&fLock);
    tNotifierAgent agent;
    // These codes are the ones RegisterPlayerListCreators ties to tCharacterLoggedOn and
    // tCharacterLoggedOff, so each event starts its procedure.
    agent.SubscribeAnyLoggedOn(GetUniqueName(), kLoggedOn);
    agent.SubscribeAnyLoggedOff(GetUniqueName(), kLoggedOff);
    return false;
}

void tMetaClientPlayerListPanel::RegisterCreators()
{
    nAsyncClientPlayerListProcedures::RegisterPlayerListCreators(*this);
}

int16_t tMetaClientPlayerListPanel::StyleOf(int32_t race, bool away)
{
    const int32_t index = race >= 0 && race < kStyles ? race : kStyles - 1;
    // Dimmed styles follow the bright ones in the same order: race 1 away gives 1 + 10 = 11, race
    // -1 away gives 9 + 10 = 19.
    return static_cast<int16_t>(index + (away ? kStyles : 0));
}

uint32_t tMetaClientPlayerListPanel::StyleColour(int32_t style)
{
    return nMetaClient::RaceRowColour(style);
}

int16_t tMetaClientPlayerListPanel::EntryStyle(const tPlayerListEntry& entry)
{
    return StyleOf(entry.fCharacter->GetRace(), (entry.fFlags & tPlayerListEntry::kAway) != 0);
}

void tMetaClientPlayerListPanel::Show()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Show();
    // Asked once per Show and remembered. While it is false the entries are still kept up to date,
    // but no rows are made.
    fHasListBox = ClientUI().mListExists(kListBox);
    fRows.clear();
    // Must go with the clearing of fRows: an entry still marked as having a row would only be
    // restyled when added again and would never get its new row.
    for (auto& entry : fEntries)
        entry->fHasRow = false;
    if (fHasListBox) {
        ClientUI().mListClear(kListBox);
        ClientUI().mListNotifySelection(kListBox);
        nMetaClient::InstallRaceRowStyles(kListBox, 2 * kStyles);
    }
    // Only an empty panel asks the server; otherwise the rows are made again from the entries it
    // kept.
    if (fEntries.empty()) {
        // A panel that is not on the switch has nobody to ask.
        if (GetAddress())
            Start();
        return;
    }
    std::vector<tClientCharacter> characters;
    for (const auto& entry : fEntries)
        characters.push_back(*entry->fCharacter);
    // Goes through the ordinary queue: AddOrUpdateEntry finds each entry by id, keeps its flags
    // and, as it has no row, lines one up for the next Update. AddCharacters takes fLock again
    // while it is held here, so the lock has to let its own thread in twice.
    AddCharacters(characters);
}

void tMetaClientPlayerListPanel::Hide()
{
    tOptexLock lock(&fLock);
    tMetaClientPanel::Hide();
    if (fHasListBox)
        ClientUI().mListClear(kListBox);
    fHasListBox = false;
    fRows.clear();
    // The entries themselves stay, with their away flags, for the next Show.
    for (auto& entry : fEntries)
        entry->fHasRow = false;
}

void tMetaClientPlayerListPanel::AddCharacters(const std::vector<tClientCharacter>& characters)
{
    tOptexLock lock(&fLock);
    // Held for the whole batch, so one Update takes all of it and PlaceNewRows can count it as a
    // whole.
    tOptexLock items(&fItemsLock);
    for (const tClientCharacter& character : characters)
        if (character.GetID().Get() != 0)
            fPendingItems.push_back(std::make_unique<tAddItem>(character));
}

void tMetaClientPlayerListPanel::RemoveCharacter(const nDatabase::tID& id)
{
    // Read as signed, so 0 and ids from 0x80000000 up are ignored.
    if (static_cast<int32_t>(id.Get()) <= 0)
        return;
    tOptexLock lock(&fLock);
    tOptexLock items(&fItemsLock);
    tClientCharacter character;
    character.SetID(id);
    // Only the id is filled in, as RemoveEntry reads nothing else. Sharing the queue with the
    // additions keeps their order: an addition and then a removal of one id leaves no entry.
    fPendingItems.push_back(std::make_unique<tRemoveItem>(character));
}

void tMetaClientPlayerListPanel::QueueReceivedCharacter(const tClientCharacter& character)
{
    tOptexLock lock(&fLock);
    tOptexLock received(&fReceivedLock);
    fReceivedCharacters.push_back(character);
}

void tMetaClientPlayerListPanel::Update()
{
    tOptexLock lock(&fLock);
    tClientChatData& mailbox = tClientChatData::Instance();
    while (!mailbox.HasNoAwayChanges()) {
        const tChatAwayChange taken = mailbox.PopAwayChange();
        auto change = std::make_unique<tAwayChange>();
        change->fSetFlags = taken.fBitsToSet;
        change->fClearFlags = taken.fBitsToClear;
        change->fNick = taken.fNick;
        tOptexLock away(&fAwayLock);
        fPendingAwayChanges.push_back(std::move(change));
    }
    std::vector<std::unique_ptr<tAddRemoveItem>> items;
    {
        tOptexLock itemsLock(&fItemsLock);
        // The queue's lock is held for the swap alone, not during the list work; what is queued
        // later waits for the next Update.
        items.swap(fPendingItems);
    }
    for (auto& item : items) {
        if (item->fAdd)
            AddOrUpdateEntry(std::move(item));
        else
            RemoveEntry(*item);
    }
    // Comes after all additions and removals but before the away changes. ApplyAwayChange gives an
    // entry without a row one at once, so an entry still waiting in fNewRows would get two.
    PlaceNewRows();
    std::vector<std::unique_ptr<tAwayChange>> changes;
    {
        tOptexLock away(&fAwayLock);
        changes.swap(fPendingAwayChanges);
    }
    // Applied after the additions, so a change that arrives in the same Update as its character
    // still finds the entry.
    for (const auto& change : changes)
        ApplyAwayChange(*change);
    std::vector<tClientCharacter> received;
    {
        tOptexLock receivedLock(&fReceivedLock);
        received.swap(fReceivedCharacters);
    }
    for (const tClientCharacter& character : received)
        ShowCharacterDetails(character);
}

void tMetaClientPlayerListPanel::AddOrUpdateEntry(std::unique_ptr<tAddRemoveItem> item)
{
    const uint32_t id = item->GetID().Get();
    if (id == 0)
        return;
    tPlayerListEntry* entry = nullptr;
    const auto found = fByCharacter.find(id);
    if (found == fByCharacter.end()) {
        auto made = std::make_unique<tPlayerListEntry>();
        // Numbers start at 1, which leaves 0 free to mean no selection in PlaceNewRows.
        made->fNumber = fNextNumber++;
        entry = made.get();
        fByCharacter[id] = entry;
        fByNumber[entry->fNumber] = entry;
        // The vector holds owners, so its growth does not move the entries and the pointers in
        // both maps stay valid.
        fEntries.push_back(std::move(made));
    } else {
        entry = found->second;
    }
    // Replaces only the character record. Number and flags stay, so a second log-on does not end
    // an away state.
    entry->fCharacter = std::move(item);
    if (entry->fHasRow)
        StyleRow(*entry);
    else if (fHasListBox && !entry->fRowPending) {
        // Keeps an entry that is added twice in one Update from being queued for two rows.
        entry->fRowPending = true;
        fNewRows.push_back(entry);
    }
}

void tMetaClientPlayerListPanel::RemoveEntry(const tClientCharacter& character)
{
    const auto found = fByCharacter.find(character.GetID().Get());
    if (found == fByCharacter.end())
        return;
    tPlayerListEntry* entry = found->second;
    // A waiting entry must leave fNewRows before it is destroyed, or PlaceNewRows would follow a
    // dead pointer.
    if (entry->fRowPending)
        fNewRows.erase(std::find(fNewRows.begin(), fNewRows.end(), entry));
    const int32_t row = RowOf(*entry);
    if (row >= 0) {
        fRows.erase(fRows.begin() + row);
        if (fHasListBox)
            ClientUI().mListRemoveRow(kListBox, row);
    }
    fByCharacter.erase(found);
    fByNumber.erase(entry->fNumber);
    // Destroys the entry, so it comes last: the steps above still read its number and row key.
    fEntries.erase(
        std::find_if(fEntries.begin(), fEntries.end(),
                     [entry](const std::unique_ptr<tPlayerListEntry>& held) { return held.get() == entry; }));
}

// The first entry in arrival order whose name without blanks equals the nick, case included, takes
// the change; with no match it is dropped.
void tMetaClientPlayerListPanel::ApplyAwayChange(const tAwayChange& change)
{
    for (auto& held : fEntries) {
        tPlayerListEntry& entry = *held;
        if (entry.fKind != tPlayerListEntry::kCharacter ||
            WithoutBlanks(entry.fCharacter->GetCharacterName()) != change.fNick)
            continue;
        // Clears first, so a bit in both masks ends up set. Set 2 and clear 3 turn flags 0 into 2;
        // set 0 and clear 3 turn 2 back into 0.
        entry.fFlags = (entry.fFlags & ~change.fClearFlags) | change.fSetFlags;
        if (!entry.fHasRow)
            InsertRow(entry);
        else
            StyleRow(entry);
        return;
    }
}

void tMetaClientPlayerListPanel::InsertRow(tPlayerListEntry& entry)
{
    if (!fHasListBox)
        return;
    const std::string text = WithoutBlanks(entry.fCharacter->GetCharacterName());
    const std::string key = SortKey(text);
    // Finds the place after all equal keys, which keeps arrival order: with "BOB" and "MIKE"
    // present, a new "Bob" goes to row 1.
    const auto at = std::upper_bound(
        fRows.begin(), fRows.end(), key,
        [](const std::string& wanted, const std::pair<std::string, uint32_t>& row) { return wanted < row.first; });
    const auto row = static_cast<int32_t>(at - fRows.begin());
    fRows.insert(at, {key, entry.fNumber});
    entry.fHasRow = true;
    // Kept because RowOf searches by it later.
    entry.fRowKey = key;
    ClientUI().mListInsertRow(kListBox, row, text, EntryStyle(entry), entry.fNumber);
}

void tMetaClientPlayerListPanel::PlaceNewRows()
{
    std::vector<tPlayerListEntry*> added;
    added.swap(fNewRows);
    for (tPlayerListEntry* entry : added)
        entry->fRowPending = false;
    // 31 additions go in one by one, 32 take the merge below. Without a list box nothing is queued
    // in fNewRows, so this branch also returns then.
    if (added.size() < kRefillRows) {
        for (tPlayerListEntry* entry : added)
            InsertRow(*entry);
        return;
    }
    // The selection is remembered by entry number, since the refill changes row indexes. No
    // selection gives 0, which no entry carries.
    const int32_t selected = ClientUI().mListSelected(kListBox);
    const uint32_t selectedNumber =
        selected >= 0 && static_cast<size_t>(selected) < fRows.size() ? fRows[static_cast<size_t>(selected)].second : 0;
    for (tPlayerListEntry* entry : added)
        entry->fRowKey = SortKey(WithoutBlanks(entry->fCharacter->GetCharacterName()));
    std::stable_sort(added.begin(), added.end(), [](const tPlayerListEntry* left, const tPlayerListEntry* right) {
        return left->fRowKey < right->fRowKey;
    });
    std::vector<std::pair<std::string, uint32_t>> merged;
    std::vector<tPlayerListEntry*> entries;
    merged.reserve(fRows.size() + added.size());
    entries.reserve(fRows.size() + added.size());
    auto keep = [&](std::pair<std::string, uint32_t>& row) {
        // Throws if a row's entry is gone from the index, so RemoveEntry has to drop both
        // together.
        entries.push_back(fByNumber.at(row.second));
        merged.push_back(std::move(row));
    };
    // Equal keys: the rows there before first, then the additions in arrival order.
    auto before = fRows.begin();
    // Old rows BOB, MIKE and additions BOB, CAROL, ZED give old BOB, new BOB, CAROL, MIKE, ZED.
    for (tPlayerListEntry* entry : added) {
        for (; before != fRows.end() && !(entry->fRowKey < before->first); ++before)
            keep(*before);
        entries.push_back(entry);
        merged.emplace_back(entry->fRowKey, entry->fNumber);
    }
    for (; before != fRows.end(); ++before)
        keep(*before);
    fRows = std::move(merged);
    ClientUI().mListClear(kListBox);
    for (size_t row = 0; row < entries.size(); ++row) {
        tPlayerListEntry& entry = *entries[row];
        entry.fHasRow = true;
        // Row -1 appends, which is enough as the entries are already in row order.
        ClientUI().mListInsertRow(kListBox, -1, WithoutBlanks(entry.fCharacter->GetCharacterName()), EntryStyle(entry),
                                  entry.fNumber);
        if (entry.fNumber == selectedNumber)
            ClientUI().mListSelect(kListBox, static_cast<int32_t>(row));
    }
}

int32_t tMetaClientPlayerListPanel::RowOf(const tPlayerListEntry& entry) const
{
    if (!entry.fHasRow)
        return -1;
    // The binary search compares keys only, so the 0 is a filler; among equal keys the entry
    // number decides.
    const auto range = std::equal_range(fRows.begin(), fRows.end(), std::pair<std::string, uint32_t>(entry.fRowKey, 0),
                                        [](const auto& left, const auto& right) { return left.first < right.first; });
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == entry.fNumber)
            return static_cast<int32_t>(it - fRows.begin());
    return -1;
}

void tMetaClientPlayerListPanel::StyleRow(const tPlayerListEntry& entry)
{
    const int32_t row = RowOf(entry);
    if (row >= 0 && fHasListBox)
        ClientUI().mListSetRowStyle(kListBox, row, EntryStyle(entry));
}

void tMetaClientPlayerListPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    // The event names the list object, not its control id.
    if (event.fType != kListSelection || !fHasListBox ||
        nMetaClient::ListOfSelection(event.fData, {kListBox}) != kListBox || event.fData[2] != kRightRelease)
        return;
    // A click beside the rows arrives as 0xFFFFFFFF, becomes -1 here and is refused below.
    const auto row = static_cast<int32_t>(event.fData[1]);
    if (row < 0 || static_cast<size_t>(row) >= fRows.size())
        return;
    const auto found = fByNumber.find(fRows[static_cast<size_t>(row)].second);
    if (found == fByNumber.end())
        return;
    const bool chatPanel = fPanelMgr->GetChatPanel() != nullptr;
    QV_VALIDATE_TEXT_AT(chatPanel, "chatPanel", kPanelSource, 312);
    // The details are asked for again and not taken from the entry, so the chat shows what the
    // server holds now. They come back through QueueReceivedCharacter.
    if (found->second->fKind == tPlayerListEntry::kCharacter)
        nAsyncClientPlayerListProcedures::RequestCharacters(*this, kReceived, {found->second->fCharacter->GetID()});
}

void tMetaClientPlayerListPanel::ShowCharacterDetails(const tClientCharacter& character)
{
    std::string rank;
    tPanelMgr::GetRankName(rank, character.GetRank());
    fPanelMgr->AddChatLine(rank + " " + WithoutBlanks(character.GetCharacterName()) + " ( " +
                               std::to_string(character.GetRating()) + " )",
                           kNameColour);
    std::string empire;
    tPanelMgr::GetFullEmpireName(empire, character.GetPoliticalControl());
    fPanelMgr->AddChatLine("Empire : " + empire, kDetailColour);
    fPanelMgr->AddChatLine("Prestige : " + std::to_string(character.GetCurrentPrestige()) + " / " +
                               std::to_string(character.GetLifetimePrestige()),
                           kDetailColour);
    // The guard is held while the ships are printed; without a ship list the details end at the
    // prestige line.
    tLockedPtrGuard<tClientCharacter::tShipList> ships = character.GetShipCache();
    if (ships.Get() == nullptr)
        return;
    for (const tServCharacter::tShipCache& ship : *ships) {
        std::string classType;
        tPanelMgr::GetClassTypeName(classType, static_cast<int32_t>(ship.GetClassType()));
        fPanelMgr->AddChatLine("( " + classType + " ) " + ship.GetName() + "  ", kDetailColour);
    }
}

// The lock covers only the gathering. The pointers lead to the panel's own entries and die when an
// Update removes the entry.
std::vector<const tPlayerListEntry*> tMetaClientPlayerListPanel::GetEntries()
{
    tOptexLock lock(&fLock);
    std::vector<const tPlayerListEntry*> entries;
    for (const auto& entry : fEntries)
        entries.push_back(entry.get());
    return entries;
}
