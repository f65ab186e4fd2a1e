// Procedures 4, 6, 7 and 8: a move answer, the fleet icons, the local character's
// change and the empire information.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedure.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Validate.h"

#include <array>

namespace nAsyncClientMapProcedures {

using namespace nStoredProcedureArguments;

namespace {
constexpr const char* kProceduresFolder = "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\";
// Upper limit on the icons taken from one answer, so the server's list cannot grow the panel
// without bound.
constexpr size_t kMaxFleetIcons = 10000;
}  // namespace

uint32_t FleetIconKind(int64_t classType)
{
    // Indexed by class type: 4 gives icon 8 and 15 gives 13. Types outside 0 to 17, such as -1 or
    // 18, get 14, the same icon that several listed types use, so an unexpected value from the
    // server never reads past the table.
    static constexpr std::array<uint32_t, 18> kKinds{6, 14, 6, 7, 8, 7, 8, 9, 8, 9, 10, 11, 11, 14, 12, 13, 14, 14};
    if (classType < 0 || classType >= static_cast<int64_t>(kKinds.size()))
        return 14;
    return kKinds[static_cast<size_t>(classType)];
}

class tMoveResponse : public tClientMapProcedure {
public:
    explicit tMoveResponse(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        QV_VALIDATE_TEXT_AT(
            panel != nullptr, "relay",
            "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\AsyncClientMapProcedures_MoveResponse", 34);
        Add(kMoveResponse, &tMoveResponse::OnAnswer);
        Next();
    }

private:
    void OnAnswer(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kMoveResponse");
        tMetaMapMoveRequest::tMetaMapMoveResponse response;
        ReadProcedureRecord(data, response);
        // The record is read before the state advances and the panel is touched; if reading
        // throws, the procedure ends and the panel never sees a half-read answer.
        Next();
        fPanel->OnMoveResponse(response);
    }
};

// Works in two states: Ask sends the request to the character server and OnFleets replaces the
// panel's fleet icons with the answer.
class tUpdateFleetIcons : public tClientMapProcedure {
public:
    explicit tUpdateFleetIcons(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        Add(kUpdateFleetIcons, &tUpdateFleetIcons::Ask);
        // This 7 is a state of this procedure, the one MessageID(7) in Ask directs the answer to.
        // It has nothing to do with kPlayerChange, which has the same value.
        Add(7, &tUpdateFleetIcons::OnFleets);
        Next();
    }

private:
    void Ask(const nDataStore::tBuffer*)
    {
        LogStart("MetaClient: kUpdateFleetIcons");
        // Advances before sending, so the procedure already waits for the answer when it comes,
        // however fast that is.
        Next();
        const tGetFleetDataRequest request(GetAddress(), MessageID(7), fPanel->GetLocalCharacterID());
        const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
        QV_VALIDATE_TEXT_AT(
            characters, "tAddressMgr::Instance()->GetCharacterRelayAddress()",
            "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\AsyncClientMapProcedures_UpdateFleetIcons", 82);
        fPanel->GetSwitchAccess().SendIfAddressed(characters, kGetFleetData, request);
    }

    void OnFleets(const nDataStore::tBuffer* data)
    {
        tGetFleetDataRequest::tGetFleetDataResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // Cleared only once the answer has been read, so an unreadable one leaves the old icons
        // standing. An answer without icons leaves the map without fleets.
        fPanel->ClearFleetIcons();
        const auto& icons = response.GetIcons();
        // With 10,250 icons the first 10,000 are kept and the line reports 250 of 10250. The
        // subtraction is unsigned and relies on this condition not to wrap.
        if (icons.size() > kMaxFleetIcons)
            nLog::GeneralStream << nLog::Warning << "MetaClient: " << icons.size() - kMaxFleetIcons << " of "
                                << icons.size() << " fleet icons are dropped" << nLog::EndMessage;
        for (size_t i = 0; i < icons.size() && i < kMaxFleetIcons; ++i) {
            const auto& entry = icons[i];
            tMetaMapNormalIcon icon(entry.IsOwn() ? tMetaMapNormalIcon::kOwnFleet : tMetaMapNormalIcon::kOtherFleet,
                                    entry.GetCharacterID(), FleetIconKind(static_cast<int32_t>(entry.GetClassType())),
                                    entry.GetPosition(), tPoint16{-1, -1}, entry.GetPoliticalControl());
            // The constructor was given the character's ID, so the ship's own ID has to be set
            // separately for the icon to carry both.
            icon.fObjectID = entry.GetShipID();
            fPanel->AddOrUpdateIcon(icon);
        }
    }
};

class tPlayerChange : public tClientMapProcedure {
public:
    explicit tPlayerChange(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        Add(kPlayerChange, &tPlayerChange::OnChange);
        Next();
    }

private:
    void OnChange(const nDataStore::tBuffer*)
    {
        LogStart("MetaClient: kPlayerChange");
        // The message's data is ignored: the ID and the location are read from the panel when the
        // state runs, so the icon goes where the panel has the character now.
        fPanel->SetCharacterIcon(fPanel->GetLocalCharacterID(), fPanel->GetLocalLocation(),
                                 tMetaMapNormalIcon::kCharacter, nDatabase::tID());
        Next();
    }
};

// Takes an empire number, asks the map server about the player's relations with it and hands the
// text to the panel. fEmpire carries the number from the first state to the second.
class tGetEmpireInfo : public tClientMapProcedure {
public:
    explicit tGetEmpireInfo(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        QV_VALIDATE_TEXT_AT(
            panel != nullptr, "relay",
            "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\AsyncClientMapProcedures_GetEmpireInfo", 40);
        Add(kGetEmpireInfo, &tGetEmpireInfo::Ask);
        Add(9, &tGetEmpireInfo::OnTension);
        Next();
    }

private:
    void Ask(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kGetEmpireInfo");
        // Thrown inside a state, this ends the procedure through the wrapper that Add puts around
        // each step, before the missing buffer is dereferenced below.
        if (data == nullptr)
            throw nException::tBaseException("no empire given", kProceduresFolder, __LINE__);
        // The incoming buffer is const and the input works on a pointer to a changeable one, so a
        // copy is read.
        nDataStore::tBuffer bytes(*data);
        nDataStore::tInput input(&bytes);
        input.BufferTransfer32(fEmpire);
        Next();
        // The player's own political control goes first and the empire asked about second; both
        // are plain integers, so the compiler would not notice a swap.
        fPanel->GetSwitchAccess().SendIfAddressed(
            tAddressMgr::Instance()->GetMapRelayAddress(), kTensionRequest,
            tGetPoliticalTensionRequest(GetAddress(), MessageID(9),
                                        static_cast<uint32_t>(fPanel->GetLocalPoliticalControl()), fEmpire));
    }

    void OnTension(const nDataStore::tBuffer* data)
    {
        tGetPoliticalTensionRequest::tGetPoliticalTensionResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // The empire shown is the one Ask remembered, not one taken from the answer.
        fPanel->ShowEmpireInfo(fEmpire, response.GetText());
    }

    uint32_t fEmpire = 0xFFFFFFFF;
};

// The procedure classes are defined only in this source file, so the panel's creators reach them
// through these makers, which return the new object already held by a counted reference.
tMade MakeMoveResponse(tMetaClientMapPanel* panel)
{
    return tMade(new tMoveResponse(panel));
}
tMade MakeUpdateFleetIcons(tMetaClientMapPanel* panel)
{
    return tMade(new tUpdateFleetIcons(panel));
}
tMade MakePlayerChange(tMetaClientMapPanel* panel)
{
    return tMade(new tPlayerChange(panel));
}
tMade MakeGetEmpireInfo(tMetaClientMapPanel* panel)
{
    return tMade(new tGetEmpireInfo(panel));
}

}  // namespace nAsyncClientMapProcedures
