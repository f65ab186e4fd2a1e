// Procedure 0: the map server's start-up. It registers for turn breaks, takes the
// campaign information, restores the stored map or loads the map file and stores it,
// takes the hexes, the characters and the tension matrix (storing a first one when
// none is), prepares the bases, the politics news and the economic standing, asks the
// map server itself for a census and, when that is done, has the queued computer
// characters made and the characters' moves run. Its end publishes the relay.
//
// The map file: the folder "Assets/Paths/Maps" with the campaign era's map name, then
// with "Assets/Files/CurMap", then "Default.mvm" alone. A name is used only when it is
// a bare file name (no separator, not "." or ".."); another is logged and skipped.
//
// Safe forms: no loadable map, or a stored description of size 0, is a start failure
// reported to the watchdog, and the relay is never published (so the stack refuses to
// start). Hexes the database holds outside the grid are dropped with a log line. The
// politics news limits are 0.2 and 0.8 when their settings are missing.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/FileNames.h"

#include <string>
#include <vector>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Passed as both limits of the census request.
constexpr uint16_t kCensusLimit = 100;
constexpr float kLowNewsRange = 0.2f;
constexpr float kHighNewsRange = 0.8f;
constexpr const char* kDefaultMap = "Default.mvm";

// Applied to the name before it is joined to the folder, so that a name such as "../x.mvm" cannot
// lead out of it. An empty name fails too, so an era without a map name falls through to the next
// candidate.
bool IsBareFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The value starts empty, so a key that GetString leaves untouched yields an empty string, and
// LoadMapFile then skips it as a map name.
std::string Setting(const std::string& key)
{
    std::string value;
    tServerSettings::Instance()->GetString(key, &value);
    return value;
}

// The fallback is written first and stays when GetFloat does not set the value.
float FloatSetting(const std::string& key, float fallback)
{
    float value = fallback;
    tServerSettings::Instance()->GetFloat(key, &value);
    return value;
}

// A chain of states in which each request carries the code of the state that takes its answer. A
// stored map goes from 3 straight to 6, a map file through 4 and 5. A matrix with rows goes from 8
// to 11; an empty one goes through 9 and 10 and back to 8. The states share the controller, which
// gathers the map, and the three flags at the end of the class.
class tInitialize : public nSwitch::tAsyncProcedure {
public:
    tInitialize(tMapCtlrS* controller, tMapRelayS* relay) : fpMapCtlrS(controller), fRelay(relay)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // The order of these calls matters as well as the codes: Next moves to the state that
        // follows, while GoToCode names its target.
        Add(0, &tInitialize::Register);
        Add(1, &tInitialize::AskCampaignInfo);
        Add(2, &tInitialize::OnCampaignInfo);
        Add(3, &tInitialize::OnDescription);
        Add(4, &tInitialize::OnDescriptionStored);
        Add(5, &tInitialize::OnHexesStored);
        Add(6, &tInitialize::OnHexes);
        Add(7, &tInitialize::OnCharacters);
        Add(8, &tInitialize::OnMatrix);
        Add(9, &tInitialize::OnMatrixForUpdate);
        Add(10, &tInitialize::OnMatrixStored);
        Add(11, &tInitialize::OnCensus);
        Next();
    }

    // Runs when the procedure ends. After Fail neither the subscription nor FinishInit takes
    // place.
    void OnEnd() override
    {
        if (fFailed)
            return;
        tNotifierAgent().SubscribeAnyLoggedOn(fRelay->GetUniqueName(), kLoggedOnMessage);
        fpMapCtlrS->FinishInit();
    }

private:
    using tStep = void (tInitialize::*)(const nDataStore::tBuffer*);

    // Puts each step behind EndOnThrow. The member pointer is captured by value because the
    // parameter is gone when the state runs.
    void Add(uint16_t code, tStep step)
    {
        AddState(code, EndOnThrow(*this, [this, step](const nDataStore::tBuffer* data) { (this->*step)(data); }));
    }
    void SendToDatabase(uint32_t procedure, const nDataStore::tStreamable& request)
    {
        nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(), procedure,
                                                      request);
    }
    void Fail(const std::string& reason)
    {
        // Set before Finish, because OnEnd reads it to decide whether the relay may be published.
        fFailed = true;
        Finish();
        fRelay->ReportStartFailure(reason);
    }

    // The clock's answer is what brings the procedure to state 1, so without it the start-up does
    // not go on.
    void Register(const nDataStore::tBuffer*)
    {
        Next();
        const int32_t frequency = fpMapCtlrS->GetSettings()->GetTurnFrequency();
        nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetClockRelayAddress(), kClockRegister,
                                                      tRegisterForTurnBreakRequest(GetAddress(), MessageID(1),
                                                                                   fRelay->GetUniqueName(),
                                                                                   static_cast<uint32_t>(frequency)));
    }

    // The buffer is the clock's answer to the registration; it is not read.
    void AskCampaignInfo(const nDataStore::tBuffer*)
    {
        Next();
        SendToDatabase(kDbGetCampaignInfo, tCampaignInfoRequest(GetAddress(), MessageID(2)));
    }

    void OnCampaignInfo(const nDataStore::tBuffer* data)
    {
        // Read into a member because LoadMapFile needs the era and the map names one state later.
        ReadProcedureRecord(data, fCampaignInfo);
        fpMapCtlrS->SetCampaignInfo(fCampaignInfo.GetCampaignInfo());
        Next();
        SendToDatabase(kDbGetMapDesc, tMetaMapDescRequest(GetAddress(), MessageID(3), false));
    }

    // The era's map name, then the current map's, then the default map.
    bool LoadMapFile()
    {
        const tCampaignInfo& info = fCampaignInfo.GetCampaignInfo();
        const int32_t era = info.GetCampaignEra();
        // Era 0 takes the early map and 2 the late one; any other value takes the middle one.
        const std::string& eraName =
            era == 0 ? info.GetEarlyMapName() : (era == 2 ? info.GetLateMapName() : info.GetMidMapName());
        // Folder and name are joined with nothing between them, so the folder setting has to end
        // with a separator.
        const std::string folder = Setting("Assets/Paths/Maps");
        // paths and names run in parallel: the name at an index is checked, the path at the same
        // index is loaded. The default map has no folder in front of it.
        const std::vector<std::string> paths = {folder + eraName, folder + Setting("Assets/Files/CurMap"), kDefaultMap};
        const std::vector<std::string> names = {eraName, Setting("Assets/Files/CurMap"), kDefaultMap};
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!IsBareFileName(names[i])) {
                nLog::ErrorStream << "The map name \"" << names[i] << "\" is not a bare file name; it is skipped"
                                  << nLog::EndMessage;
                continue;
            }
            // A map that throws a tBaseException is logged and the next candidate tried. Other
            // exceptions leave the loop and reach the EndOnThrow wrapper.
            try {
                fpMapCtlrS->LoadMap(nPlatform::ResolveFileName(paths[i]));
                return true;
            } catch (const nException::tBaseException& failure) {
                nLog::ErrorStream << "The map file " << paths[i] << " did not load: " << failure.what()
                                  << nLog::EndMessage;
            }
        }
        return false;
    }

    // Both the stored map and the freshly stored file map come through here. The size has to be
    // set first, since OnHexes lays out its grid from the controller's width and height. The jump
    // is needed because the caller may be in state 4, which waits for a description that was never
    // stored.
    void FetchHexes(uint32_t width, uint32_t height)
    {
        fpMapCtlrS->SetMapSize(width, height);
        GoToCode(6);
        SendToDatabase(kDbGetAllHexes, tAllMetaMapHexesRequest(GetAddress(), MessageID(6)));
    }

    void OnDescription(const nDataStore::tBuffer* data)
    {
        tMetaMapDescRequest::tResponse response;
        ReadProcedureRecord(data, response);
        Next();
        const tMetaMapDesc& stored = response.GetDescription();
        // A size of 0 by 0 means that no map has been stored yet, and the map file is used.
        if (stored.GetWidth() != 0 || stored.GetHeight() != 0) {
            fCorrectBaseAIs = !stored.GetCorrectedBaseAIs();
            FetchHexes(stored.GetWidth(), stored.GetHeight());
            return;
        }
        if (!LoadMapFile()) {
            Fail("Map server could not load any map file; the map server does not start");
            return;
        }
        // Set only after a successful load. FinishingSteps uses it to ask for base characters, so
        // a restored campaign does not get a second set.
        fLoadedFromFile = true;
        SendToDatabase(kDbStoreMapDesc,
                       tMetaMapDescStore(GetAddress(), MessageID(4),
                                         tMetaMapDesc(fpMapCtlrS->GetWidth(), fpMapCtlrS->GetHeight(), true)));
    }

    void OnDescriptionStored(const nDataStore::tBuffer* data)
    {
        tMetaMapDescStore::tMetaMapDescStoreResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // One zero dimension is enough to stop the start-up, since the map would have no hexes.
        if (response.GetDescription().GetWidth() == 0 || response.GetDescription().GetHeight() == 0) {
            Fail("Map server received a map stored response with a map size of zero");
            return;
        }
        tAllMetaMapHexesStore store(GetAddress(), MessageID(5));
        // The hexes just loaded from the file are stored and then read back in state 6, so both
        // kinds of start fill the controller through OnHexes.
        store.SetHexes(fpMapCtlrS->GetHexes());
        SendToDatabase(kDbStoreAllHexes, store);
    }

    void OnHexesStored(const nDataStore::tBuffer* data)
    {
        tAllMetaMapHexesStore::tAllMetaMapHexesStoreResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            nLog::ErrorStream << "Failed to store hexes, aborting Map tInitialize" << nLog::EndMessage;
            Finish();
            return;
        }
        FetchHexes(fpMapCtlrS->GetWidth(), fpMapCtlrS->GetHeight());
    }

    void OnHexes(const nDataStore::tBuffer* data)
    {
        tAllMetaMapHexesRequest::tResponse response;
        ReadProcedureRecord(data, response);
        Next();
        const uint32_t width = fpMapCtlrS->GetWidth();
        const uint32_t height = fpMapCtlrS->GetHeight();
        // The product is computed in size_t so that it does not wrap at 32 bits. Every cell gets a
        // hex with its position first, so a hex missing from the answer leaves a default one in
        // place instead of a gap.
        std::vector<tMetaMapHex> grid(size_t(width) * height);
        // The grid is stored row by row. With a width of 10, index 23 is column 3, row 2, and the
        // assignment below leads back to 2 * 10 + 3 = 23.
        for (size_t i = 0; i < grid.size(); ++i)
            grid[i].SetPosition(tHexPoint(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width)));
        for (const tMetaMapHex& hex : response.GetHexes()) {
            const tHexPoint at = hex.GetPosition();
            // Negative values are ruled out before the casts to unsigned. A position that got past
            // this test would be written outside the grid or into another row.
            if (at.GetColumn() < 0 || at.GetRow() < 0 || uint32_t(at.GetColumn()) >= width ||
                uint32_t(at.GetRow()) >= height) {
                nLog::ErrorStream << "Map server dropped a stored hex outside the map at (" << at.GetColumn() << ", "
                                  << at.GetRow() << ")" << nLog::EndMessage;
                continue;
            }
            // If the answer holds two hexes for one position, the later one stays.
            grid[size_t(at.GetRow()) * width + size_t(at.GetColumn())] = hex;
        }
        fpMapCtlrS->SetHexes(grid);
        // Asked of the character server, not of the database, and only once the hexes are in the
        // controller.
        nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetCharacterRelayAddress(),
                                                      kCharacterGetCharacters,
                                                      tGetCharactersRequest(GetAddress(), MessageID(7), false));
    }

    void OnCharacters(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // The characters are handed to the controller before the matrix is asked for, so they are
        // known there when FinishingSteps runs.
        for (tServCharacter& character : response.GetCharacters())
            fpMapCtlrS->CharacterLoggedOn(character, false);
        SendToDatabase(kDbGetTensionMatrix, tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(8)));
    }

    // Can run twice in one start-up: first with an empty matrix, then again after states 9 and 10
    // have stored a first one. FinishingSteps runs only on the pass that finds rows.
    void OnMatrix(const nDataStore::tBuffer* data)
    {
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        ReadProcedureRecord(data, response);
        fpMapCtlrS->SetPoliticalTensionMatrix(response.GetMatrix());
        if (response.GetMatrix().GetRows().empty()) {
            Next();
            SendToDatabase(kDbGetTensionMatrixForUpdate, tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(9)));
            return;
        }
        FinishingSteps();
        // Skips 9 and 10, which are only for storing a first matrix. The census goes to the map
        // server's own relay, and its answer comes back to state 11.
        GoToCode(11);
        nSwitch::tSwitchAccess::Get().Send(*fRelay->GetAddress(), static_cast<uint32_t>(kTakeCensus),
                                           tTakeCensusRequest(GetAddress(), MessageID(11), kCensusLimit, kCensusLimit));
    }

    // The order counts here: the matrix taken for update is put into the controller,
    // InitPoliticalTension works on it there, and the controller's result is what gets stored.
    void OnMatrixForUpdate(const nDataStore::tBuffer* data)
    {
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        ReadProcedureRecord(data, response);
        fpMapCtlrS->SetPoliticalTensionMatrix(response.GetMatrix());
        fpMapCtlrS->InitPoliticalTension();
        Next();
        SendToDatabase(
            kDbUpdateTensionMatrix,
            tUpdatePoliticalTensionMatrixRequest(GetAddress(), MessageID(10), fpMapCtlrS->GetPoliticalTensionMatrix()));
    }

    void OnMatrixStored(const nDataStore::tBuffer* data)
    {
        tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            Finish();
            return;
        }
        // Back to 8 to read the stored matrix again, so that a first matrix and an existing one
        // lead to the census by the same path.
        GoToCode(8);
        SendToDatabase(kDbGetTensionMatrix, tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(8)));
    }

    // What remains once map, characters and matrix are in the controller. Without a relay address
    // the two messages are left out and the other steps still run.
    void FinishingSteps()
    {
        const tRefPtr<nSwitch::tAddress> self = tAddressMgr::Instance()->GetMapRelayAddress();
        // These messages have no body; the procedures they start ignore the buffer.
        if (fLoadedFromFile && self.IsValid())
            nSwitch::tSwitchAccess::Get().SendBuffer(*self, static_cast<uint32_t>(kCreateBaseAIs), nullptr);
        if (fCorrectBaseAIs && self.IsValid())
            nSwitch::tSwitchAccess::Get().SendBuffer(*self, static_cast<uint32_t>(kCorrectBaseAIBug), nullptr);
        // Procedures 24 and 29, asked for above, both work from this list.
        fpMapCtlrS->BuildBaseList();
        fpMapCtlrS->ReportPolitics(FloatSetting("MetaMap/Politics/LowNewsRangeUpTo", kLowNewsRange),
                                   FloatSetting("MetaMap/Politics/HighNewsRangeNotBelow", kHighNewsRange));
        fpMapCtlrS->InitEmpireEconomicStatus();
    }

    // The answer only says that the census is done; its content is not read. Finish comes first,
    // yet the controller is still used below, so the object has to live until this handler
    // returns.
    void OnCensus(const nDataStore::tBuffer*)
    {
        Finish();
        // The same limit goes to both calls, first for making queued characters and then for
        // removing them.
        const auto limit = static_cast<uint32_t>(fpMapCtlrS->GetSettings()->GetInitalAILevel());
        fpMapCtlrS->CreateQueuedAIs(limit);
        fpMapCtlrS->RemoveQueuedAIs(limit);
        // The request is default-made and names no state of this procedure, which has already
        // ended and could not take an answer.
        SendToDatabase(kDbMoveCharacters, tMetaMapMoveRequest());
    }

    // Controller and relay are not owned and have to outlive the procedure.
    tMapCtlrS* fpMapCtlrS;
    tMapRelayS* fRelay;
    tCampaignInfoRequest::tCampaignInfoResponse fCampaignInfo;
    // At most one of this flag and the next becomes true: OnDescription sets this one when no map
    // was stored, and the other only from a stored description.
    bool fLoadedFromFile = false;
    bool fCorrectBaseAIs = false;
    // Set by Fail alone and read by OnEnd.
    bool fFailed = false;
};

}  // namespace

tMade MakeInitialize(tMapCtlrS* controller, tMapRelayS* relay)
{
    return tMade(new tInitialize(controller, relay));
}

}  // namespace nAsyncMapProcedures
