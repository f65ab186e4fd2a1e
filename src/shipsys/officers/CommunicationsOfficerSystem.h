#pragma once
// The communications officer: the ship's message log and the hails other ships sent it.
// The log keeps at most 18 messages of each of five kinds and shows, as one text, the
// latest 18 of the kinds the player chose; the hail table keeps two hail slots (a text
// and a value) for each of up to 20 ships, and the panel shows the hails of the selected
// ship. The log and the hail table are what this machine shows: nothing is sent.
#include "shipsys/officers/OfficerSystem.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <list>

struct tSystemDescriptor;

class tCommunicationsOfficerSystem : public tOfficerSystem {
public:
    static constexpr int32_t kMessageKinds = 5;
    static constexpr int32_t kMessagesPerKind = 18;
    // Messages the log text shows at most.
    static constexpr int32_t kShownMessages = 18;
    static constexpr int32_t kHailShips = 20;
    // The script event an answered hail posts.
    static constexpr uint32_t kHailAnsweredEvent = 64;

    struct tMessage {
        int32_t fKind = 0;
        tString fText;
    };
    struct tHail {
        // -1: a free record.
        int32_t fShipID = -1;
        std::array<tString, 2> fText;
        std::array<int32_t, 2> fValue{};
        // Bit 1: slot 0 used; bit 2: slot 1 used.
        int32_t fMask = 0;
    };

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tCommunicationsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                 const tSystemDescriptor* descriptors, int32_t count);
    ~tCommunicationsOfficerSystem() override = default;

    // A kind outside 0 to 4 is ignored. The 19th message of a kind removes the oldest of
    // that kind.
    void AddMessage(int32_t kind, const tString& text);
    // Kinds 0 to 3; kind 4 shows exactly when all four are off.
    void SetMessageFilter(bool kind0, bool kind1, bool kind2, bool kind3);
    // Slot 0 or 1, or below 0 for the first free one (nothing when a used slot holds the
    // value already). A slot above 1, ship id 0 or -1, or a full table change nothing.
    void SetHail(int32_t slot, int32_t shipID, int32_t value, const tString& text);
    // A value of 0 or more names the used slot that holds it (slot 1 when both do).
    // The record is freed once both slots are clear.
    void ClearHail(int32_t slot, int32_t shipID, int32_t value);
    // Both hails of the ship go and its record is freed.
    void ClearHailShip(int32_t shipID);
    // The ship whose hails the panel shows (the ship's target).
    void SelectHailShip(int32_t shipID);
    // Posts the hail-answered script event for the slot of the selected ship (slot 1
    // when only slot 1 is used).
    void AnswerHail(int32_t slot);

    tValueI<tString>& LogTextValue() { return fLogText; }
    tValueI<tString>& HailLineAValue() { return fHailLineA; }
    tValueI<tString>& HailLineBValue() { return fHailLineB; }
    // 0 no hail, 1 one hail, 2 two hails.
    int32_t GetHailDisplayMode() const { return fHailDisplayMode; }
    int32_t GetCurrentHailMask() const { return fCurrentHailMask; }
    int32_t GetSelectedHailShip() const { return fSelectedHailShip; }
    int32_t GetMessageCount() const { return fMessageCount; }
    int32_t GetMessageCountOfKind(int32_t kind) const;
    bool GetMessageFilter(int32_t kind) const;
    const std::list<tMessage>& GetMessages() const { return fMessages; }
    // The ship's record, null when it has none.
    const tHail* FindHailRecord(int32_t shipID) const;

private:
    static bool IsMessageKind(int32_t kind) { return kind >= 0 && kind < kMessageKinds; }
    tHail* FindHail(int32_t shipID);
    tHail* FindOrAddHail(int32_t shipID);
    void RebuildLogText();
    void RefreshSelectionOf(int32_t shipID);

    // Oldest first; a list, so that dropping the oldest of a kind moves no text.
    std::list<tMessage> fMessages;
    int32_t fMessageCount = 0;
    tValueI<tString> fLogText;
    // Where the log text is put together; it keeps its room between rebuilds.
    tString fLogScratch;
    tValueI<tString> fHailLineA;
    tValueI<tString> fHailLineB;
    int32_t fHailDisplayMode = 0;
    int32_t fCurrentHailMask = 0;
    std::array<bool, kMessageKinds> fFilter{true, true, true, true, false};
    std::array<int32_t, kMessageKinds> fKindCount{};
    int32_t fSelectedHailShip = 0;
    std::array<tHail, kHailShips> fHails{};
};
