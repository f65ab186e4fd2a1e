/*
 * Runs the online log-on screen: it starts the online set-up, then lets the player log on or
 * create an account. Enter starts the set-up and asks for the messages of the day, and Update
 * polls for results, since the services answer over many frames. Until the set-up has settled
 * nothing else is polled and no event is taken; after that come the messages, the log-on, the
 * account creation and the queued events, in that order. Each running request has a pending flag
 * that its poll method clears. Results are reported through AddLogMessage, and a successful log-on
 * leads on to the campaign selector.
 */
#include "states/campaign/MetaLogOn.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "missions/GameInfo.h"
#include "online/WONAPI/WONStatus.h"
#include "platform/SecretStore.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/campaign/OnlineLogOnServices.h"
#include "states/campaign/RemoteText.h"
#include "states/campaign/ValueText.h"

#include <array>
#include <utility>

namespace tState_Namespace_Setup {

namespace {

using nCampaignScreens::OnlineLogOnServices;
using tScreen = tState_MetaLogon;

// Ties the scenes' command names to the event types that HandleEvent switches on; the last two
// belong to the update dialog.
const tCommandEntry kLogOnCommands[] = {
    {tScreen::kGoBack, "GoBack"},           {tScreen::kNewAccount, "MetaNewAccount"},
    {tScreen::kLogIn, "Metalogin"},         {tScreen::kCancelQuit, "CancelQuit"},
    {tScreen::kConfirmQuit, "ConfirmQuit"}, {tScreen::kAcceptUpdate, "AcceptYesNo"},
    {tScreen::kDeclineUpdate, "ExitYesNo"},
};

const tControlTableEntry kLogOnControls[] = {
    {tScreen::kNewAccountButton, "META_NEWACCOUNT"},
    {tScreen::kLogInButton, "META_LOGIN"},
    {kControlTableEnd, nullptr},
};

constexpr const char* kEmailValue = "WonUsername";
constexpr const char* kPasswordValue = "WonPassword";
constexpr const char* kNicknameValue = "WonNick";
constexpr const char* kSection = "Meta";
constexpr uint32_t kCredentialLength = 256;
constexpr int32_t kPending = WONAPI::WS_Pending;

// The screen's texts, English and German (one text serves both where there is one).
enum tLogOnText : std::size_t {
    kWelcome,
    kCheckingPatch,
    kFirewallCheck,
    kOutOfDate,
    kDirectoryFailed,
    kFirewallDetected,
    kLogOnSuccess,
    kUserNotFound,
    kBadPassword,
    kLogOnFailed,
    kLoggingOn,
};
// Indexed by tLogOnText, so both must keep the same order. The German text is in single-byte
// characters. Its literals are split after \xDC and \xFC where a letter from a to f follows,
// because a hex escape would swallow that letter as another digit.
const std::array<std::pair<const char*, const char*>, 11> kLogOnTexts = {{
    {"Welcome to Online Vastrael II.\n", "Willkommen bei Online Vastrael II.\n"},
    {"Checking for a patch...\n", "Suche nach einem Patch...\n"},
    {"Performing firewall check...\n", "Performing firewall check...\n"},
    {"Your current version is out of date. You must upgrade to the latest version to continue.\n",
     "Ihre Version ist zu alt. Sie brauchen einen Upgrade um fortzufahren.\n"},
    {"Failed to locate the directory servers. Please check your connection or talk to your system administrator.\n",
     "Konnte Server nicht finden. \xDC"
     "berpr\xFC"
     "fen Sie Ihre Verbindung.\n"},
    {"A firewall has been detected or you are not online. The firewall servers may also be down.  You are unable "
     "to log in.\n",
     "A firewall has been detected or you are not online. The firewall servers may also be down.  You are unable "
     "to log in.\n"},
    {"Logon was a success.\n", "Logon gelungen.\n"},
    {"Email Address not found.\n", "Username nicht g\xFCltig.\n"},
    {"Incorrect password.\n", "Schl\xFCsselword nicht g\xFCltig.\n"},
    {"Sorry, you were unable to logon! (", "Sie waren unerfolgreich beim Logon-Versuch ("},
    {"Logging on...\n", "Logge ein...\n"},
}};

std::string ReadMetaSetting(const char* key, const char* defaultValue)
{
    // The buffer is zeroed and one byte longer than the length passed on, so a value that fills
    // all 256 bytes still ends in a zero.
    char buffer[kCredentialLength + 1] = {};
    GetINIMgr()->mGetString(kSection, key, defaultValue, buffer, kCredentialLength);
    return buffer;
}

// The built-in domain is put in first and the server setting may replace it. The result goes into
// a message to the player, so it is cleaned and limited in length like text from a server.
std::string WebDomain()
{
    std::string domain = tScreen::kDefaultWebDomain;
    tServerSettings::Instance()->GetString(tScreen::kWebDomainSetting, &domain);
    return nCampaignScreens::CleanRemoteText(domain, nCampaignScreens::kRemoteNameLength);
}

void WipeValue(tValueI<tString>& value)
{
    std::string text = nCampaignScreens::ValueText(value.mGetText());
    nPlatform::WipeText(text);
    value.Set(tString(""));
}

// The only instance, which Instance() hands out. Its state outlasts a visit to the screen, so
// Enter has to reset the flags.
tState_MetaLogon gMetaLogOn;

}  // namespace

tState_MetaLogon::tState_MetaLogon() : tFrontEndScreen(kLogOnCommands, kScene)
{
    GameInfo().AddRecord();
}

tState_MetaLogon::~tState_MetaLogon() = default;

tState_MetaLogon& tState_MetaLogon::Instance()
{
    return gMetaLogOn;
}

const char* tState_MetaLogon::GetName() const
{
    return kScene;
}

// Picks the language by the flag that Enter sets, so it must not be used before fGerman is known.
std::string tState_MetaLogon::Text(std::size_t which) const
{
    return fGerman ? kLogOnTexts[which].second : kLogOnTexts[which].first;
}

// Returns a copy in plain text; callers that keep it in a variable wipe it after use.
std::string tState_MetaLogon::mPassword() const
{
    return nCampaignScreens::ValueText(fPassword.mGetText());
}

void tState_MetaLogon::FilterKeyDown(tGameEvent& event)
{
    mEscapeAsksToExit(event);
}

// The bound value receives the whole log each time, not just the new entry, because new entries go
// in at the front and old ones may drop out.
void tState_MetaLogon::AddLogMessage(const std::string& text)
{
    fLogText.mAdd(text);
    if (fLogValue)
        fLogValue->Set(tString(fLogText.mText().c_str()));
}

void tState_MetaLogon::EnableLogOnButtons(bool enabled)
{
    ScreenControls().mSetControlDisabled(kLogInButton, !enabled);
    ScreenControls().mSetControlDisabled(kNewAccountButton, !enabled);
}

// Fills the three fields from the settings file and the secret store. Passwords are filed under
// the email address, so that has to be read first.
void tState_MetaLogon::ReadCredentials()
{
    const std::string email = ReadMetaSetting("Name", "Name");
    const std::string nickname = ReadMetaSetting("Nickname", "Nickname");
    nPlatform::tSecretStore& store = OnlineLogOnServices().mSecretStore();
    // A password an older version kept in the file goes to the store, and never stays.
    std::string legacy = ReadMetaSetting("Password", "");
    if (!legacy.empty()) {
        // Stored before the lookup below, so a password moved out of the file already appears in
        // the field on this visit.
        store.Set(email, legacy);
        nPlatform::WipeText(legacy);
    }
    // The file is written again only if there was a key to remove.
    if (GetINIMgr()->mRemoveKey(kSection, "Password"))
        GetINIMgr()->mSave();
    // With nothing stored, the field shows the word "Password", as the other two fall back to
    // "Name" and "Nickname".
    std::string password = store.Get(email).value_or("Password");
    fEmail.Set(tString(email.c_str()));
    fNickname.Set(tString(nickname.c_str()));
    fPassword.Set(tString(password.c_str()));
    nPlatform::WipeText(password);
}

bool tState_MetaLogon::Enter()
{
    // The flags may still hold values from an earlier visit; a stale fSetupDone, for one, would
    // make Update skip the set-up poll.
    fSetupDone = fNeedsUpdate = fUpdateDialogShown = fMotdPending = fLogOnPending = fCreatePending = false;
    fConfirmingExit = false;
    fCheckForUpdate = 1;
    fLogText.mClear();
    fGerman = GetASCIICharacterSet() != 0;
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    services.mCacheModelChecksum();

    mBindCommands();
    ScreenControls().mBindValue(&fEmail, kEmailValue);
    ScreenControls().mBindValue(&fPassword, kPasswordValue);
    ScreenControls().mBindValue(&fNickname, kNicknameValue);
    // Must exist before the first AddLogMessage, which otherwise adds to the log but has no value
    // to show it in.
    fLogValue = std::make_unique<tValueI<tString>>();
    ScreenControls().mBindValue(fLogValue.get(), kLogValue);

    ReadCredentials();
    AddLogMessage(Text(kWelcome));

    ScreenUI().mShowSceneAt(kScene, true, kLogOnControls, kSceneWidth, kSceneHeight);
    // The radio's value is one above the interface type: type 0 selects 1.
    ScreenUI().mSetTemplateControlValue(kScene, "UITypeRadio", FrontEndPlayer().mGetUIType() + 1);

    // The buttons stay off until PollSetupStatus finds the set-up successful and the version
    // current.
    EnableLogOnButtons(false);
    FrontEndGame().mSetGameType(kOnlineCampaignGame);
    services.mSelectServerProfile("Multiplayer");
    services.mStartOnlineCore();

    services.mSetCharacterAddress(ReadMetaSetting("IPAddress", ""));
    services.mStartSetup();
    AddLogMessage(Text(kCheckingPatch));
    AddLogMessage(Text(kFirewallCheck));

    // Requested now but read only once the set-up has settled, because Update does not get to
    // PollMessagesOfTheDay before then.
    fMotdPending = true;
    services.mRequestMotd();
    return true;
}

// Acts once, on the first status that is no longer pending. Only success with a current version
// turns the buttons on; after a failure they stay off, as Enter left them. A killed set-up adds no
// message.
void tState_MetaLogon::PollSetupStatus()
{
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    const int32_t status = services.mSetupState();
    if (status == kPending)
        return;
    if (status == WONAPI::WS_Success) {
        // With the check switched off fNeedsUpdate keeps the false from Enter, and the version
        // counts as current.
        if (fCheckForUpdate != 0)
            fNeedsUpdate = !services.mIsVersionCurrent();
        if (fNeedsUpdate) {
            AddLogMessage(Text(kOutOfDate));
            ShowUpdateDialog();
        } else {
            const std::string domain = WebDomain();
            AddLogMessage("Your version is up to date.\n\nPlease Logon using your " + domain +
                          " account.\nIf you currently do not have a " + domain +
                          " account, all you need to do is enter your email address, come up with a unique "
                          "password and nickname, then press the CREATE NEW ACCOUNT button.\n");
            EnableLogOnButtons(true);
        }
    } else if (status == WONAPI::WS_ServerReq_FailedAllServers || status == WONAPI::WS_ServerReq_NoServersSpecified) {
        AddLogMessage(kLogOnTexts[kDirectoryFailed].first);
    } else if (status != WONAPI::WS_Killed) {
        // The two causes are tested separately, as both can hold at once. The status line that
        // follows is logged in either case.
        if (services.mDirectoryLookupFailed()) {
            fPendingMessages.push_back(Text(kDirectoryFailed));
            AddLogMessage(kLogOnTexts[kDirectoryFailed].first);
        }
        if (services.mFirewallDetected()) {
            fPendingMessages.push_back(Text(kFirewallDetected));
            AddLogMessage(Text(kFirewallDetected));
        }
        AddLogMessage(std::string("Meta logon setup status not pending or successful:\n") +
                      WONAPI::WONStatusToString(status) + "\n");
    }
    // Set after failures too, so that Update goes on to take events and the player can leave the
    // screen.
    fSetupDone = true;
}

// Shown over the log-on scene, whose buttons are turned off while the dialog waits for an answer.
void tState_MetaLogon::ShowUpdateDialog()
{
    fUpdateDialogShown = true;
    EnableLogOnButtons(false);
    ScreenUI().mShowSceneAt(kUpdateScene, true, kLogOnControls, kSceneWidth, kSceneHeight);
}

void tState_MetaLogon::HideUpdateDialog()
{
    fUpdateDialogShown = false;
    EnableLogOnButtons(true);
    ScreenUI().mUnloadScene(kUpdateScene);
}

void tState_MetaLogon::PollMessagesOfTheDay()
{
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    if (!fMotdPending)
        return;
    const int32_t status = services.mMotdStatus();
    if (status == kPending)
        return;
    // Cleared before the status is looked at, so a failed request is not polled again; its failure
    // is not logged.
    fMotdPending = false;
    if (status == WONAPI::WS_Success) {
        using nCampaignScreens::CleanRemoteText;
        using nCampaignScreens::kRemoteMessageLength;
        // Server text is cleaned and cut to kRemoteMessageLength before it enters the log. An
        // empty message gets no heading.
        const std::string system = CleanRemoteText(services.mSystemMotd(), kRemoteMessageLength);
        if (!system.empty())
            AddLogMessage("System Message:\n" + std::string(28, '-') + "\n" + system + "\n");
        const std::string game = CleanRemoteText(services.mGameMotd(), kRemoteMessageLength);
        if (!game.empty())
            AddLogMessage("Game Message: \n" + std::string(28, '-') + "\n" + game + "\n");
    }
    for (const std::string& message : fPendingMessages)
        AddLogMessage(message);
}

// Returns false when the log-on succeeded, which makes Update stop for this frame without taking
// events. While nothing has been decided, or after a failure, it returns true and the screen
// carries on.
bool tState_MetaLogon::PollLogOn()
{
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    if (!fLogOnPending)
        return true;
    const int32_t status = services.mLogOnStatus();
    if (status == kPending)
        return true;
    fLogOnPending = false;
    if (status == WONAPI::WS_Success) {
        AddLogMessage(Text(kLogOnSuccess));
        const std::string email = nCampaignScreens::ValueText(fEmail.mGetText());
        // Name and password are saved only now, so a mistyped address or a refused password never
        // replaces stored ones.
        GetINIMgr()->mSetString(kSection, "Name", email.c_str());
        GetINIMgr()->mSetString(kSection, "Nickname", nCampaignScreens::ValueText(fNickname.mGetText()).c_str());
        GetINIMgr()->mSave();
        std::string password = mPassword();
        // Filed under the same email that was just saved as "Name", since ReadCredentials looks it
        // up by that on the next visit.
        services.mSecretStore().Set(email, password);
        nPlatform::WipeText(password);
        WipeValue(fPassword);
        if (tGameStateMgr::GetCurrentState() == this) {
            PushIfCurrent("CampaignSelector");
            return false;
        }
        return false;
    }
    if (status == WONAPI::WS_AuthServ_BadPassword) {
        AddLogMessage(Text(kBadPassword));
    } else if (status == WONAPI::WS_AuthServ_UserNotFound) {
        // The log-on object reports every failure so: the presence client says which.
        AddLogMessage(Text(kUserNotFound));
        const std::string reason =
            nCampaignScreens::CleanRemoteText(services.mLogOnStatusText(), nCampaignScreens::kRemoteDescriptionLength);
        if (!reason.empty())
            AddLogMessage(reason + "\n");
    } else {
        // The text ends in an open bracket that is closed here: status 42 would read "Sorry, you
        // were unable to logon! (42)".
        AddLogMessage(Text(kLogOnFailed) + std::to_string(status) + ")\n");
    }
    // Reached only on failure, so the player can try again.
    EnableLogOnButtons(true);
    return true;
}

// Waits for the client to finish, then reports one of three results. An error comes first, so its
// text is shown even if the client also counts as logged on.
void tState_MetaLogon::PollAccountCreation()
{
    if (!fCreatePending || !fAccountClient || !fAccountClient->mIsFinished())
        return;
    EnableLogOnButtons(true);
    if (fAccountClient->mHasError())
        AddLogMessage(nCampaignScreens::CleanRemoteText(fAccountClient->mStatusText(),
                                                        nCampaignScreens::kRemoteDescriptionLength));
    else if (fAccountClient->mIsLoggedOn())
        AddLogMessage("Account successfully created!\n");
    else
        AddLogMessage("Unable to create account; ensure email is correct. Ensure password is valid if unable to "
                      "connect.\n");
    fCreatePending = false;
    // Each attempt gets its own client, so the finished one is released here.
    fAccountClient.reset();
}

// Starts the request and returns at once; PollLogOn picks up the result in a later frame.
void tState_MetaLogon::StartLogOn()
{
    EnableLogOnButtons(false);
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    // The name is handed to the character side first and read back from there for the log-on, so
    // both use the same one.
    services.mSetCharacterLogOnName(nCampaignScreens::ValueText(fEmail.mGetText()));
    fLogOnPending = true;
    services.mLogOn(services.mCharacterLogOnName(), mPassword(), nCampaignScreens::ValueText(fNickname.mGetText()));
}

// Returns true to go on with the next event and false once the screen is being left, so that no
// later event acts on it. The exit confirmation gets each event first.
bool tState_MetaLogon::HandleEvent(const tGameEvent& event)
{
    if (mHandleConfirmation(event, kConfirmQuit, kCancelQuit))
        return true;
    nCampaignScreens::tOnlineLogOnServices& services = OnlineLogOnServices();
    switch (event.fType) {
    case kCmdExitGame:
        mShowExitConfirmation();
        return true;
    case kGoBack:
        // Released before the screen changes, as Enter starts the online core anew on each visit.
        services.mReleaseOnlineCore();
        ReturnToPreviousScreen();
        return false;
    case kNewAccount:
        // Turning the buttons off does not remove presses already queued. A second kNewAccount in
        // the same frame ends here and does not replace the running client.
        if (fCreatePending)
            return true;
        AddLogMessage("Attempting to create user account...\n");
        fAccountClient = services.mMakeAccountClient();
        fAccountClient->mCreateAccount(nCampaignScreens::ValueText(fEmail.mGetText()), mPassword(),
                                       nCampaignScreens::ValueText(fNickname.mGetText()));
        fCreatePending = true;
        EnableLogOnButtons(false);
        return true;
    case kLogIn:
        // The same guard for the log-on: of two queued presses only the first sends a request.
        if (fLogOnPending)
            return true;
        AddLogMessage(Text(kLoggingOn));
        StartLogOn();
        return true;
    case kAcceptUpdate:
        HideUpdateDialog();
        services.mLaunchUpdateUtility();
        Exit();
        services.mEndNetworkGame();
        QuitGameFromScreen();
    case kDeclineUpdate:
        HideUpdateDialog();
        ReturnToPreviousScreen();
        return false;
    default:
        return true;
    }
}

void tState_MetaLogon::Update()
{
    // Events wait in the queue until the set-up settles, so even kGoBack takes effect only
    // afterwards.
    if (!fSetupDone) {
        PollSetupStatus();
        return;
    }
    PollMessagesOfTheDay();
    if (!PollLogOn())
        return;
    PollAccountCreation();
    tGameEvent event;
    // Stops at the first event that leaves the screen; the rest remain in the queue.
    while (NextEvent(event))
        if (!HandleEvent(event))
            return;
}

bool tState_MetaLogon::Exit()
{
    // The dialog is a scene of its own, and unloading kScene below does not name it.
    if (fUpdateDialogShown)
        HideUpdateDialog();
    fLogText.mClear();
    mReleaseCommands();
    ScreenUI().mUnloadScene(kScene);
    WipeValue(fPassword);
    // Unbinding comes before fLogValue.reset(), because the interface was given a raw pointer to
    // that value, which would otherwise dangle.
    for (const char* name : {kEmailValue, kPasswordValue, kNicknameValue, kLogValue})
        ScreenControls().mUnbindValue(name);
    fLogValue.reset();
    fAccountClient.reset();
    // Clearing both flags drops requests still under way: their results are not polled on a later
    // visit.
    fCreatePending = false;
    fLogOnPending = false;
    return true;
}

}  // namespace tState_Namespace_Setup
