// Procedure 5: the local character as the character server has it, asked once and
// retried up to the request's number of times. The first failure shows the "Comm
// Error" dialog and retries at once, later ones after 5,000 ms; a success after a
// failure shows "Logon Complete!" for 500 ms. The waits are wake-ups of the procedure
// itself, never a blocked thread, and the dialog is made, changed and closed on the
// main thread. After the last retry the dialog closes, the error line is logged and
// the global message tells the player, who stays in the campaign.
//
// On success the character's icon is added, the view centred on it and its update
// published.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedure.h"
#include "MetaClient/MetaClientMap/AsyncClientMapProcedures/ClientMapProcedures.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/PanelMgrServices.h"
#include "common/Debug/Validate.h"

#include <memory>
#include <mutex>

namespace nAsyncClientMapProcedures {

using namespace nStoredProcedureArguments;

namespace {

constexpr uint32_t kRetryWait = 5000;
constexpr uint32_t kSuccessWait = 500;
constexpr int16_t kRetryWake = 10;
constexpr int16_t kCloseWake = 11;
constexpr int32_t kGlobalMessageTab = 0;
constexpr const char* kRetryingText = "Character logon unsuccessful; retrying...";
constexpr const char* kRetryingTitle = "Comm Error";
constexpr const char* kGiveUpText = "Could not retrieve logon information from the server.";

// The dialog, made and used on the main thread; the procedure holds it by this.
struct tDialogHolder {
    std::mutex fMutex;
    std::unique_ptr<nMetaClient::tMessageDialogHandle> fDialog;
};

}  // namespace

class tRequestLogonInformation : public tClientMapProcedure {
public:
    explicit tRequestLogonInformation(tMetaClientMapPanel* panel) : tClientMapProcedure(panel)
    {
        Add(kRequestLogonInformation, &tRequestLogonInformation::OnRequest);
        Add(6, &tRequestLogonInformation::OnCharacter);
        Add(kRetryWake, &tRequestLogonInformation::OnRetryWake);
        Add(kCloseWake, &tRequestLogonInformation::OnCloseWake);
        Next();
    }

    ~tRequestLogonInformation() override
    {
        if (fHasDialog)
            CloseDialog();
    }

private:
    void OnRequest(const nDataStore::tBuffer* data)
    {
        LogStart("MetaClient: kRequestLogonInformation");
        tLogonInformationRequest request;
        ReadProcedureRecord(data, request);
        Next();
        fAllowedRetries = request.GetAttempts();
        fRetriesMade = 0;
        SendCharacterRequest();
    }

    void SendCharacterRequest()
    {
        const tGetClientCharacterRequest request(GetAddress(), MessageID(6), fPanel->GetLocalCharacterID(), false);
        const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
        QV_VALIDATE_TEXT_AT(characters, "tAddressMgr::Instance()->GetCharacterRelayAddress()",
                            "MetaClient\\MetaClientMap\\AsyncClientMapProcedures\\"
                            "AsyncClientMapProcedures_RequestLogonInformation",
                            192);
        fPanel->GetSwitchAccess().SendIfAddressed(characters, kGetClientCharacter, request);
    }

    void OnCharacter(const nDataStore::tBuffer* data)
    {
        tGetClientCharacterRequest::tGetClientCharacterResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            if (!fHasDialog) {
                ShowDialog();
                Retry();
            } else {
                GoToCode(kRetryWake);
                ResumeAfter(kRetryWait, kRetryWake);
            }
            return;
        }
        if (fHasDialog) {
            UpdateDialog("Success", "Logon Complete!");
            fResponse = std::make_unique<tGetClientCharacterRequest::tGetClientCharacterResponse>(std::move(response));
            GoToCode(kCloseWake);
            ResumeAfter(kSuccessWait, kCloseWake);
            return;
        }
        Succeed(response);
    }

    void OnRetryWake(const nDataStore::tBuffer*)
    {
        GoToCode(6);
        Retry();
    }

    void OnCloseWake(const nDataStore::tBuffer*)
    {
        CloseDialog();
        GoToCode(6);
        Succeed(*fResponse);
    }

    // One more request while retries are left; else the last word.
    void Retry()
    {
        const uint32_t made = fRetriesMade++;
        if (made < fAllowedRetries) {
            SendCharacterRequest();
            return;
        }
        nLog::ErrorStream << nLog::Error << kGiveUpText << nLog::EndMessage;
        CloseDialog();
        nMetaClient::PostToMainThread(
            [] { nMetaClient::PanelMgrServices().ShowGlobalMessage(kGiveUpText, kGlobalMessageTab, true); });
        Finish();
    }

    void Succeed(tGetClientCharacterRequest::tGetClientCharacterResponse& response)
    {
        Next();
        const tClientCharacter* character = response.GetCharacter();
        if (character == nullptr)
            return;
        const tHexPoint location = character->GetLocation();
        const nDatabase::tID id = character->GetID();
        fPanel->CentreOn(location);
        fPanel->MarkDirty();
        fPanel->AddOrUpdateIcon(tMetaMapNormalIcon(tMetaMapNormalIcon::kCharacter, id, 0, location, tPoint16{-1, -1},
                                                   static_cast<uint32_t>(character->GetPoliticalControl())));
        tNotifierAgent().NotifyCharacterUpdated(id);
    }

    void ShowDialog()
    {
        fHasDialog = true;
        std::shared_ptr<tDialogHolder> holder = fDialog;
        nMetaClient::PostToMainThread([holder] {
            std::scoped_lock lock(holder->fMutex);
            holder->fDialog = nMetaClient::PanelMgrServices().MakeMessageDialog(kRetryingText, kRetryingTitle);
        });
    }

    void UpdateDialog(std::string title, std::string text)
    {
        std::shared_ptr<tDialogHolder> holder = fDialog;
        nMetaClient::PostToMainThread([holder, title = std::move(title), text = std::move(text)] {
            std::scoped_lock lock(holder->fMutex);
            if (holder->fDialog) {
                holder->fDialog->SetTitle(title);
                holder->fDialog->SetText(text);
            }
        });
    }

    void CloseDialog()
    {
        if (!fHasDialog)
            return;
        fHasDialog = false;
        std::shared_ptr<tDialogHolder> holder = fDialog;
        nMetaClient::PostToMainThread([holder] {
            std::scoped_lock lock(holder->fMutex);
            if (holder->fDialog) {
                holder->fDialog->Close();
                holder->fDialog.reset();
            }
        });
    }

    std::shared_ptr<tDialogHolder> fDialog = std::make_shared<tDialogHolder>();
    bool fHasDialog = false;
    uint32_t fAllowedRetries = 0;
    uint32_t fRetriesMade = 0;
    std::unique_ptr<tGetClientCharacterRequest::tGetClientCharacterResponse> fResponse;
};

tMade MakeRequestLogonInformation(tMetaClientMapPanel* panel)
{
    return tMade(new tRequestLogonInformation(panel));
}

}  // namespace nAsyncClientMapProcedures
