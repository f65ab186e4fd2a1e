/*
 * Keeps a capped message log and a fixed table of hails, and turns both into the values a panel
 * shows. A new message or a changed filter ends in RebuildLogText, which joins the shown messages
 * into one text. A changed hail goes through RefreshSelectionOf, which runs SelectHailShip again
 * only if its ship is the selected one, so the shown lines, mask and mode follow the table.
 * AnswerHail reads that selection back and posts a script event. A record's mask, not its text or
 * value, tells which slots are in use.
 */
#include "shipsys/officers/CommunicationsOfficerSystem.h"

#include "shipsys/seams/ShipServices.h"

namespace {

// Indexed by slot; both bits together make the mask 3, a record with no free slot.
constexpr int32_t kSlotBits[2] = {1, 2};

}  // namespace

tCommunicationsOfficerSystem::tCommunicationsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                                           const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindCommunicationsOfficer)
{
}

void tCommunicationsOfficerSystem::AddMessage(int32_t kind, const tString& text)
{
    // Five counters and filters: another kind has nowhere to go.
    if (!IsMessageKind(kind))
        return;
    fMessages.emplace_back(tMessage{kind, text});
    ++fMessageCount;
    // Counted after the append, so a kind holds 19 for a moment; the scan from the front then
    // meets the oldest of that kind first and the new message stays.
    if (++fKindCount[static_cast<size_t>(kind)] > kMessagesPerKind) {
        for (auto message = fMessages.begin(); message != fMessages.end(); ++message) {
            if (message->fKind == kind) {
                fMessages.erase(message);
                break;
            }
        }
        --fKindCount[static_cast<size_t>(kind)];
        --fMessageCount;
    }
    RebuildLogText();
}

void tCommunicationsOfficerSystem::SetMessageFilter(bool kind0, bool kind1, bool kind2, bool kind3)
{
    // The last flag is derived: (false, true, false, false) leaves kind 4 hidden, four times false
    // shows it.
    fFilter = {kind0, kind1, kind2, kind3, !kind0 && !kind1 && !kind2 && !kind3};
    RebuildLogText();
}

// Two passes: the first walks back to find where the text starts and how long it gets, the second
// joins forward so that the oldest shown comes first.
void tCommunicationsOfficerSystem::RebuildLogText()
{
    static const tString kLead("...");
    const auto shown = [this](const tMessage& message) { return fFilter[static_cast<size_t>(message.fKind)]; };
    // Back from the newest to the oldest of the latest shown messages.
    auto first = fMessages.end();
    int32_t counted = 0;
    int32_t length = 0;
    for (auto message = fMessages.end(); message != fMessages.begin() && counted < kShownMessages;) {
        --message;
        if (shown(*message)) {
            first = message;
            ++counted;
            length += kLead.mLength() + message->fText.mLength();
        }
    }
    fLogScratch.mSet(u"", 0);
    fLogScratch.mReserve(length);
    // Hidden kinds can lie between the shown messages, so the filter is asked again. With nothing
    // shown, first is still the end and the text comes out empty.
    for (auto message = first; message != fMessages.end(); ++message) {
        if (shown(*message)) {
            fLogScratch += kLead;
            fLogScratch += message->fText;
        }
    }
    fLogText.Set(fLogScratch);
}

int32_t tCommunicationsOfficerSystem::GetMessageCountOfKind(int32_t kind) const
{
    return IsMessageKind(kind) ? fKindCount[static_cast<size_t>(kind)] : 0;
}

bool tCommunicationsOfficerSystem::GetMessageFilter(int32_t kind) const
{
    return IsMessageKind(kind) && fFilter[static_cast<size_t>(kind)];
}

const tCommunicationsOfficerSystem::tHail* tCommunicationsOfficerSystem::FindHailRecord(int32_t shipID) const
{
    // 0 is no ship; -1 marks the free records.
    if (shipID == 0 || shipID == -1)
        return nullptr;
    for (const tHail& hail : fHails) {
        if (hail.fShipID == shipID)
            return &hail;
    }
    return nullptr;
}

tCommunicationsOfficerSystem::tHail* tCommunicationsOfficerSystem::FindHail(int32_t shipID)
{
    return const_cast<tHail*>(FindHailRecord(shipID));
}

tCommunicationsOfficerSystem::tHail* tCommunicationsOfficerSystem::FindOrAddHail(int32_t shipID)
{
    if (shipID == 0 || shipID == -1)
        return nullptr;
    // The ship's own record comes before a free one, so no ship gets two.
    if (tHail* hail = FindHail(shipID))
        return hail;
    for (tHail& hail : fHails) {
        if (hail.fShipID == -1) {
            hail = tHail{};
            hail.fShipID = shipID;
            return &hail;
        }
    }
    return nullptr;
}

void tCommunicationsOfficerSystem::SetHail(int32_t slot, int32_t shipID, int32_t value, const tString& text)
{
    // Checked before a record is claimed, so that an ignored hail leaves none behind.
    if (slot > 1)
        return;
    if (slot < 0) {
        const tHail* held = FindHailRecord(shipID);
        if (held != nullptr) {
            for (int32_t s = 0; s < 2; ++s) {
                // ClearHail leaves value and text in a cleared slot, so the mask bit must be
                // tested before the value counts.
                if ((held->fMask & kSlotBits[s]) != 0 && held->fValue[static_cast<size_t>(s)] == value)
                    return;
            }
            if (held->fMask == 3)
                return;
            slot = (held->fMask & kSlotBits[0]) == 0 ? 0 : 1;
        } else {
            slot = 0;
        }
    }
    tHail* hail = FindOrAddHail(shipID);
    if (hail == nullptr)
        return;
    // A slot named by the caller is overwritten even when it is in use.
    hail->fText[static_cast<size_t>(slot)] = text;
    hail->fValue[static_cast<size_t>(slot)] = value;
    hail->fMask |= kSlotBits[slot];
    RefreshSelectionOf(shipID);
}

void tCommunicationsOfficerSystem::ClearHail(int32_t slot, int32_t shipID, int32_t value)
{
    tHail* hail = FindHail(shipID);
    if (hail == nullptr)
        return;
    // A value that no used slot holds leaves the caller's slot in force; below 0 the value is not
    // looked at.
    if (value >= 0) {
        for (int32_t s = 0; s < 2; ++s) {
            if ((hail->fMask & kSlotBits[s]) != 0 && hail->fValue[static_cast<size_t>(s)] == value)
                slot = s;
        }
    }
    if (slot < 0 || slot > 1)
        return;
    hail->fMask &= ~kSlotBits[slot];
    RefreshSelectionOf(shipID);
    if (hail->fMask == 0)
        *hail = tHail{};
}

void tCommunicationsOfficerSystem::ClearHailShip(int32_t shipID)
{
    tHail* hail = FindHail(shipID);
    if (hail == nullptr)
        return;
    *hail = tHail{};
    // After the record went, so that the panel stops showing its hails.
    RefreshSelectionOf(shipID);
}

void tCommunicationsOfficerSystem::RefreshSelectionOf(int32_t shipID)
{
    if (shipID == fSelectedHailShip)
        SelectHailShip(shipID);
}

// Also serves as the refresh after a change. Without a record the lines keep their last text, and
// only mask and mode fall to 0.
void tCommunicationsOfficerSystem::SelectHailShip(int32_t shipID)
{
    fSelectedHailShip = shipID;
    fCurrentHailMask = 0;
    if (const tHail* hail = FindHailRecord(shipID)) {
        fHailLineA.Set(hail->fText[0]);
        fHailLineB.Set(hail->fText[1]);
        fCurrentHailMask = hail->fMask;
    }
    fHailDisplayMode = fCurrentHailMask == 0 ? 0 : (fCurrentHailMask == 3 ? 2 : 1);
    // A single hail always shows on line A.
    if (fCurrentHailMask == 2)
        fHailLineA.Set(fHailLineB.mGetText());
}

void tCommunicationsOfficerSystem::AnswerHail(int32_t slot)
{
    const tHail* hail = FindHailRecord(fSelectedHailShip);
    // The lone hail of slot 1 was shown on line A, so an answer to slot 0 means slot 1 here.
    if (fCurrentHailMask == 2)
        slot = 1;
    tShipServices* services = Services();
    if (hail == nullptr || slot < 0 || slot > 1 || services == nullptr ||
        !services->World().Facts(fSelectedHailShip).fExists)
        return;
    services->Session().PostScriptEvent(kHailAnsweredEvent,
                                        {hail->fValue[static_cast<size_t>(slot)], fSelectedHailShip,
                                         services->World().Facts(fSelectedHailShip).fTeam,
                                         services->Session().GetPlayerShipTeam(), 0, 0, 0, 0, 0, 0});
}
