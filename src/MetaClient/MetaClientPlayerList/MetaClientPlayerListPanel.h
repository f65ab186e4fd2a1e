#pragma once
// The side bar's list of the campaign's human players: filled from the character
// server's answer for all human characters, kept current by the notification server's
// logged-on and logged-off events, one row per character named and coloured by race,
// rows dimmed while the chat reports the player away, and on a right click a character's
// details printed into the chat. Procedures only queue work; the per-frame Update applies
// it to the list.
//
// Rows are sorted by name, compared with a to z upper-cased, equal names in arrival
// order; entries are found by character id through an index and rows placed by a binary
// search. A row's data is its entry's number, not an address. A race outside 0 to 9
// takes the grey style (9, or 19 while away).
//
// Who sent it: the start-up (0) runs only from this process; the character server's
// answers (1, 3, 4) and the notification server's events (2, 3) come from a server (the
// base refuses a client link's packet).
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrSlots.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tPlayerListEntry {
    static constexpr uint32_t kCharacter = 2;
    static constexpr uint32_t kAway = 2;
    uint32_t fKind = kCharacter;
    uint32_t fFlags = 0;
    // Never null: the queued record of its latest addition, taken over without a copy.
    std::unique_ptr<const tClientCharacter> fCharacter;
    // The number its row carries, and the row's sort key while it has one.
    uint32_t fNumber = 0;
    bool fHasRow = false;
    // Its row is placed at the end of the Update's additions.
    bool fRowPending = false;
    std::string fRowKey;
};

struct tAwayChange {
    uint32_t fKind = tPlayerListEntry::kCharacter;
    uint32_t fSetFlags = 0;
    uint32_t fClearFlags = 0;
    std::string fNick;
};

class tMetaClientPlayerListPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kSideBarIndex = 0;
    static constexpr int32_t kControlRowsOrder = 4;
    static constexpr int32_t kListBox = 0x1000D;
    static constexpr uint32_t kListSelection = 0x202;
    static constexpr uint32_t kRightRelease = 6;
    static constexpr uint32_t kNameColour = 0x145514;
    static constexpr uint32_t kDetailColour = 0x806000;
    static constexpr int32_t kStyles = 10;
    // From this many additions in one Update the list is filled again in order.
    static constexpr size_t kRefillRows = 32;
    // The character server's procedure that answers client characters.
    static constexpr uint32_t kClientCharacters = 8;
    enum : uint16_t { kInitialize = 0, kLoggedOn = 2, kLoggedOff = 3, kReceived = 4 };

    class tAddRemoveItem : public tClientCharacter {
    public:
        tAddRemoveItem(const tClientCharacter& character, bool add) : tClientCharacter(character), fAdd(add) {}
        bool fAdd;
    };
    class tAddItem : public tAddRemoveItem {
    public:
        explicit tAddItem(const tClientCharacter& character) : tAddRemoveItem(character, true) {}
    };
    class tRemoveItem : public tAddRemoveItem {
    public:
        explicit tRemoveItem(const tClientCharacter& character) : tAddRemoveItem(character, false) {}
    };

    tMetaClientPlayerListPanel();
    ~tMetaClientPlayerListPanel() override;

    // Subscribes to every character's log-on (code 2) and log-off (code 3).
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    void Poll() override { Update(); }
    void Show() override;
    void Hide() override;

    // Any thread: work for the next Update.
    void AddCharacters(const std::vector<tClientCharacter>& characters);
    void RemoveCharacter(const nDatabase::tID& id);
    void QueueReceivedCharacter(const tClientCharacter& character);

    // Main thread: the chat's away changes, the queued additions and removals, the away
    // changes, then the received characters' details.
    void Update();

    // The row style of a race (UI colour values of the bright and the dimmed table).
    static int16_t StyleOf(int32_t race, bool away);
    static uint32_t StyleColour(int32_t style);

    std::vector<const tPlayerListEntry*> GetEntries();
    static const nPanelMgrSlots::tControlRows& GetControlTable();

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {kInitialize}; }

private:
    void AddOrUpdateEntry(std::unique_ptr<tAddRemoveItem> item);
    void RemoveEntry(const tClientCharacter& character);
    void ApplyAwayChange(const tAwayChange& change);
    void ShowCharacterDetails(const tClientCharacter& character);
    void InsertRow(tPlayerListEntry& entry);
    // The rows of the additions of one Update: one by one when they are few, else merged
    // into the sorted rows and the list filled again in order (its selection kept), the
    // same rows and order without a move of the later rows per addition.
    void PlaceNewRows();
    // The row of the entry, or -1.
    int32_t RowOf(const tPlayerListEntry& entry) const;
    void StyleRow(const tPlayerListEntry& entry);
    static int16_t EntryStyle(const tPlayerListEntry& entry);

    bool fHasListBox = false;
    std::vector<std::unique_ptr<tPlayerListEntry>> fEntries;
    std::map<uint32_t, tPlayerListEntry*> fByCharacter;
    std::map<uint32_t, tPlayerListEntry*> fByNumber;
    uint32_t fNextNumber = 1;
    // The list's rows: sort key and entry number, in row order.
    std::vector<std::pair<std::string, uint32_t>> fRows;
    // The entries whose rows wait for PlaceNewRows, in arrival order.
    std::vector<tPlayerListEntry*> fNewRows;
    tOptex fItemsLock{4000};
    std::vector<std::unique_ptr<tAddRemoveItem>> fPendingItems;
    tOptex fAwayLock{4000};
    std::vector<std::unique_ptr<tAwayChange>> fPendingAwayChanges;
    tOptex fReceivedLock{4000};
    std::vector<tClientCharacter> fReceivedCharacters;
};
