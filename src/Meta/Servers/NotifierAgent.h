/*
 * Turns named calls into messages for the notify relay. Notify methods fix a category and event
 * number and pass through Publish to Spark; Subscribe methods build a tNotify with the same kind
 * of numbers and end in Register. The numbers are written out separately in both halves, so a
 * publisher and its subscription must be changed together. The only state is the relay's address,
 * so the agent itself needs no order of calls.
 */
#pragma once
// Publishes changes of campaign records to the notification server and subscribes
// relays to them. An event is a category (0 character, 1 ship, 2 map hex, 3 news), an
// event number and an extra ID, normally the record's ID; a subscription names one
// extra ID or any (-1), the subscriber's unique name and the message ID it wants.
// Nothing is answered. List forms send one message per element, in container order
// (records give their IDs).
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "common/Database/ID.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/UniqueName.h"

#include <cstdint>
#include <type_traits>

class tNotifierAgent {
public:
    tNotifierAgent();
    ~tNotifierAgent();

    // The Notify methods all end here, one message for each call; a caller with a ready-made event
    // can use it directly.
    void Spark(const nStoredProcedureArguments::tNotifyEvent& event);
    // The Subscribe methods all end here. The name and message ID inside the tNotify say where
    // later events are to go.
    void Register(const tNotify& notify);

    using tID = nDatabase::tID;
    using tName = nSwitch::tUniqueName;

    // Character events.
    void NotifyLoggedOn(const tID& id) { Publish(kNotifyCharacters, 0, id.Get()); }
    void NotifyLoggedOff(const tID& id) { Publish(kNotifyCharacters, 1, id.Get()); }
    // NotifyCharacterChangedList sends this same event 2, so its subscribers hear both.
    void NotifyCharacterEvent2(const tID& id) { Publish(kNotifyCharacters, 2, id.Get()); }
    void NotifyCharacterUpdated(const tID& id) { Publish(kNotifyCharacters, 3, id.Get()); }
    void NotifyCharacterMoved(const tID& id) { Publish(kNotifyCharacters, 4, id.Get()); }
    void NotifyCharacterEvent5(const tID& id) { Publish(kNotifyCharacters, 5, id.Get()); }
    void NotifyCharacterEvent6(const tID& id) { Publish(kNotifyCharacters, 6, id.Get()); }
    void NotifyCharacterPrestigeChanged(const tID& id) { Publish(kNotifyCharacters, 7, id.Get()); }
    void NotifyCharacterBidsChanged(const tID& id) { Publish(kNotifyCharacters, 8, id.Get()); }
    // Takes one ID despite the plural name; several go through NotifyCharactersCreatedList, with
    // the same event 9.
    void NotifyCharactersCreated(const tID& id) { Publish(kNotifyCharacters, 9, id.Get()); }
    // Shares event 10 with NotifyCharacterBattleUpdatedList.
    void NotifyCharacterEvent10(const tID& id) { Publish(kNotifyCharacters, 10, id.Get()); }
    void NotifyCharacterEvent11(const tID& id) { Publish(kNotifyCharacters, 11, id.Get()); }
    void NotifyCharacterEvent12(const tID& id) { Publish(kNotifyCharacters, 12, id.Get()); }
    void NotifyCharacterEvent13(const tID& id) { Publish(kNotifyCharacters, 13, id.Get()); }
    void NotifyCharacterEvent14(const tID& id) { Publish(kNotifyCharacters, 14, id.Get()); }
    // Concerns the list as a whole, so there is no record to name and the extra ID is 0.
    // Subscribers use the any form, which does not depend on it.
    void NotifyCharacterListChanged() { Publish(kNotifyCharacters, 15, 0); }
    // Sends event 2, not the 3 of NotifyCharacterUpdated, so subscribers to updates do not hear
    // it.
    template <class tContainer>
    void NotifyCharacterChangedList(const tContainer& records)
    {
        PublishEach(kNotifyCharacters, 2, records);
    }
    // The container's order is kept: IDs 5, 3 and 8 give three messages in that order, and an
    // empty container gives none.
    template <class tContainer>
    void NotifyCharactersCreatedList(const tContainer& records)
    {
        PublishEach(kNotifyCharacters, 9, records);
    }
    template <class tContainer>
    void NotifyCharacterBattleUpdatedList(const tContainer& records)
    {
        PublishEach(kNotifyCharacters, 10, records);
    }

    // Ship, hex and news events.
    void NotifyShipChanged(const tID& id) { Publish(kNotifyShips, 0, id.Get()); }
    // Event numbers start again in each category: 1 is a removal here but a log-off among the
    // characters.
    void NotifyShipRemoved(const tID& id) { Publish(kNotifyShips, 1, id.Get()); }
    template <class tContainer>
    void NotifyShipChangedList(const tContainer& records)
    {
        PublishEach(kNotifyShips, 0, records);
    }
    // IDs are read from the records during the call, so a container of pointers must be passed
    // while the records still exist.
    template <class tContainer>
    void NotifyShipRemovedList(const tContainer& records)
    {
        PublishEach(kNotifyShips, 1, records);
    }
    // The packed position serves as the extra ID: hex (3, 7) is sent as 0x00030007.
    void NotifyHexChanged(const tCompressedPosition& hex) { Publish(kNotifyMapHexes, 0, hex.GetPacked()); }
    void NotifyNewsAdded(const tID& id) { Publish(kNotifyNews, 0, id.Get()); }

    // Character subscriptions.
    void SubscribeAnyLoggedOn(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 0, name, messageID);
    }
    void SubscribeAnyLoggedOff(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 1, name, messageID);
    }
    void SubscribeCharacterEvent2(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 2, id, name, messageID);
    }
    void SubscribeAnyCharacterEvent2(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 2, name, messageID);
    }
    void SubscribeCharacterUpdated(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 3, id, name, messageID);
    }
    void SubscribeCharacterMoved(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 4, id, name, messageID);
    }
    void SubscribeCharacterEvent5(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 5, id, name, messageID);
    }
    void SubscribeCharacterEvent6(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 6, id, name, messageID);
    }
    void SubscribeCharacterPrestigeChanged(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 7, id, name, messageID);
    }
    void SubscribeCharacterBidsChanged(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 8, id, name, messageID);
    }
    // Event 9 has only the any form, since a subscriber cannot name a character's ID before the
    // character exists.
    void SubscribeAnyCharactersCreated(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 9, name, messageID);
    }
    void SubscribeCharacterEvent10(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 10, id, name, messageID);
    }
    void SubscribeAnyCharacterEvent10(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 10, name, messageID);
    }
    void SubscribeCharacterEvent11(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 11, id, name, messageID);
    }
    void SubscribeCharacterEvent12(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 12, id, name, messageID);
    }
    void SubscribeCharacterEvent13(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 13, id, name, messageID);
    }
    void SubscribeCharacterEvent14(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyCharacters, 14, id, name, messageID);
    }
    // The any form is what fits here, because the publisher sends 0 instead of a record's ID.
    void SubscribeAnyCharacterListChanged(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyCharacters, 15, name, messageID);
    }
    // Sends one subscription per record present now; records added to the container later are not
    // covered. All share one name and message ID, so the receiver tells the characters apart by
    // the event's extra ID.
    template <class tContainer>
    void SubscribeCharacterChangedList(const tContainer& records, const tName& name, uint32_t messageID)
    {
        SubscribeEach(kNotifyCharacters, 2, records, name, messageID);
    }

    // Ship, hex and news subscriptions.
    void SubscribeShipChanged(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyShips, 0, id, name, messageID);
    }
    void SubscribeAnyShipChanged(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyShips, 0, name, messageID);
    }
    void SubscribeShipRemoved(const tID& id, const tName& name, uint32_t messageID)
    {
        Subscribe(kNotifyShips, 1, id, name, messageID);
    }
    void SubscribeAnyShipRemoved(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyShips, 1, name, messageID);
    }
    template <class tContainer>
    void SubscribeShipChangedList(const tContainer& records, const tName& name, uint32_t messageID)
    {
        SubscribeEach(kNotifyShips, 0, records, name, messageID);
    }
    // Uses event 1, while SubscribeShipChangedList uses 0; following both changes and removals
    // takes both calls.
    template <class tContainer>
    void SubscribeShipRemovedList(const tContainer& records, const tName& name, uint32_t messageID)
    {
        SubscribeEach(kNotifyShips, 1, records, name, messageID);
    }
    // Builds the tNotify itself because the key is a packed position and not a tID. It must be the
    // value NotifyHexChanged sends: (3, 7) gives 0x00030007, or 196615.
    void SubscribeHexChanged(const tCompressedPosition& hex, const tName& name, uint32_t messageID)
    {
        Register(tNotify(kNotifyMapHexes, 0, static_cast<int32_t>(hex.GetPacked()), name, messageID));
    }
    void SubscribeAnyHexChanged(const tName& name, uint32_t messageID)
    {
        SubscribeAny(kNotifyMapHexes, 0, name, messageID);
    }
    // As with created characters, a story's ID is not known before it is added, so only the any
    // form is offered.
    void SubscribeAnyNewsAdded(const tName& name, uint32_t messageID) { SubscribeAny(kNotifyNews, 0, name, messageID); }

    tNotifierAgent(const tNotifierAgent&) = delete;
    tNotifierAgent& operator=(const tNotifierAgent&) = delete;

private:
    // Lets the list forms take IDs, raw pointers or record objects. Pointers must not be null, as
    // they are followed unchecked. A smart pointer does not count as a pointer here and would fall
    // to the last branch, which needs a GetID() of its own.
    template <class tRecord>
    static uint32_t IDOf(const tRecord& record)
    {
        // The choice has to be made at compile time: with a plain if, each branch would have to
        // compile for each type, and a raw pointer has no .GetID().
        if constexpr (std::is_same_v<tRecord, tID>)
            return record.Get();
        else if constexpr (std::is_pointer_v<tRecord>)
            return record->GetID().Get();
        else
            return record.GetID().Get();
    }

    void Publish(eNotifyCategory category, uint8_t event, uint32_t extraID)
    {
        Spark(nStoredProcedureArguments::tNotifyEvent(static_cast<uint32_t>(category), event, extraID));
    }
    // Each element becomes a separate message, so a long container means as many sends.
    template <class tContainer>
    void PublishEach(eNotifyCategory category, uint8_t event, const tContainer& records)
    {
        for (const auto& record : records)
            Publish(category, event, IDOf(record));
    }
    // The ID becomes signed, so 0xFFFFFFFF must not be passed: it would turn into -1, which means
    // any.
    void Subscribe(eNotifyCategory category, uint8_t event, const tID& id, const tName& name, uint32_t messageID)
    {
        Register(tNotify(category, event, static_cast<int32_t>(id.Get()), name, messageID));
    }
    // Passes -1 as the extra ID, which matches the event whichever record it concerns.
    void SubscribeAny(eNotifyCategory category, uint8_t event, const tName& name, uint32_t messageID)
    {
        Register(tNotify(category, event, kNotifyAnyExtraID, name, messageID));
    }
    // The signed conversion is the same as in Subscribe, so the rule about 0xFFFFFFFF holds for
    // each record's ID too.
    template <class tContainer>
    void SubscribeEach(eNotifyCategory category, uint8_t event, const tContainer& records, const tName& name,
                       uint32_t messageID)
    {
        for (const auto& record : records)
            Register(tNotify(category, event, static_cast<int32_t>(IDOf(record)), name, messageID));
    }

    // Set in the constructor and kept for the agent's life; each send reuses it without another
    // lookup.
    tRefPtr<nSwitch::tAddress> fNotifyAddress;
};
