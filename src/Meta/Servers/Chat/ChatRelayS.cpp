/*
 * Implements the chat relay's procedures as small state machines over one shared controller. A
 * message number selects a creator, the creator makes a fresh procedure, and its states read a
 * record, advance, and then answer or send. Connecting is spread over timed resumptions instead of
 * blocking, and the relay is registered only when the joins have finished. The procedures keep a
 * plain pointer to the relay, so the relay must outlive them.
 */
#include "Meta/Servers/Chat/ChatRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/SubmitChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"

namespace nAsyncChatProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kGetCharacters = 7;
// Serves both as the state's code and as the code given to ResumeAfter, so a timed resumption
// lands in the state that calls Step again.
constexpr int16_t kResume = 1;

}  // namespace

class tChatProcedure : public nSwitch::tAsyncProcedure {
public:
    explicit tChatProcedure(tChatRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // A null relay passes this second check, so it is reported once by the first and not
        // dereferenced here.
        QV_VALIDATE_TEXT(relay == nullptr || relay->GetController() != nullptr, "ctlr");
    }

protected:
    tChatCtlrS& Controller() { return *fRelay->GetController(); }

    tChatRelayS* fRelay;
};

class tInitialize : public tChatProcedure {
public:
    explicit tInitialize(tChatRelayS* relay) : tChatProcedure(relay)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            Controller().BeginConnect();
            Next();
            Step();
        });
        AddState(kResume, [this](const nDataStore::tBuffer*) { Step(); });
        Next();
    }

private:
    // Each call carries on where the last one stopped. When the connect phase ends, the same call
    // goes straight on to the joins without another wait.
    void Step()
    {
        // Guards the one-time work between the phases. It records that connecting is over, not
        // that it succeeded.
        if (!fConnected) {
            if (!Controller().StepConnect()) {
                Wait();
                return;
            }
            fConnected = true;
            // A finished connect may have failed, so success is asked for separately. Only a
            // connected controller gets its timers, while the joins are begun either way.
            if (Controller().Connected())
                Controller().StartTimers();
            Controller().BeginJoins();
        }
        if (!Controller().StepJoins()) {
            Wait();
            return;
        }
        // Reached after a failed connect too, so clients can still find the relay and ask for its
        // information.
        fRelay->Register();
        Finish();
    }
    void Wait()
    {
        // The state is chosen before the timer is set, so the resumption finds kResume current.
        GoToCode(kResume);
        ResumeAfter(tChatCtlrS::kStepMs, kResume);
    }

    bool fConnected = false;
};

class tRequestChatChannels : public tChatProcedure {
public:
    explicit tRequestChatChannels(tChatRelayS* relay) : tChatProcedure(relay)
    {
        AddState(
            2,
            [this](const nDataStore::tBuffer* data) {
                tGetChatChannelsRequest request;
                ReadProcedureRecord(data, request);
                Next();
                // A record that is not admitted gets no response. Next has already run, so the
                // procedure does not stay in this state.
                if (!fRelay->AdmitClientRecord(request, GetMessageOrigin()))
                    return;
                tGetChatChannelsRequest::tResponse response;
                response.SetChannels(Controller().GetChannels());
                response.SetChannelSuffix(Controller().GetCampaignSuffix());
                request.Respond(response);
            },
            nSwitch::kClientFacing);
        Next();
    }
};

class tRequestServerInfo : public tChatProcedure {
public:
    explicit tRequestServerInfo(tChatRelayS* relay) : tChatProcedure(relay)
    {
        AddState(
            4,
            [this](const nDataStore::tBuffer* data) {
                tRequestChatServerInfo request;
                ReadProcedureRecord(data, request);
                Next();
                // The same admission check as for the channel list, made before any server
                // information is collected.
                if (!fRelay->AdmitClientRecord(request, GetMessageOrigin()))
                    return;
                tRequestChatServerInfo::tRequestChatServerInfoResponse response;
                response.SetServerInfo(Controller().GetServerInfo());
                response.SetInitialGroup(Controller().GetInitialGroup());
                response.SetAwayFlags(Controller().GetAwayMap());
                request.Respond(response);
            },
            nSwitch::kClientFacing);
        Next();
    }
};

// Away flags are cleared by name but the event carries only an id, so a lookup at the character
// relay comes between the two states.
class tCharacterLoggedOff : public tChatProcedure {
public:
    explicit tCharacterLoggedOff(tChatRelayS* relay) : tChatProcedure(relay)
    {
        AddState(5, [this](const nDataStore::tBuffer* data) {
            tNotifyEvent event;
            ReadProcedureRecord(data, event);
            Next();
            tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
            QV_VALIDATE_TEXT(characters.IsValid(), "tAddressMgr::Instance()->GetCharacterRelayAddress()");
            // The answer is addressed to message 6, which is the state below. The final true asks
            // for humans only.
            tGetCharactersRequest request(GetAddress(), MessageID(6), nDatabase::tID(event.GetExtraID()), true);
            fRelay->GetSwitchAccess().SendIfAddressed(characters, kGetCharacters, request);
        });
        AddState(6, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // An empty list means the id matched no human character, and then no flag is touched.
            if (!response.GetCharacters().empty())
                Controller().ClearAway(response.GetCharacters().front().GetCharacterName());
        });
        Next();
    }
};

class tAcceptChatChannels : public tChatProcedure {
public:
    explicit tAcceptChatChannels(tChatRelayS* relay) : tChatProcedure(relay)
    {
        AddState(3, [this](const nDataStore::tBuffer* data) {
            tSubmitChatChannelsRequest request;
            ReadProcedureRecord(data, request);
            Next();
            // Channels are handed over in the order of the request.
            for (const tChatChannel& channel : request.GetChannels())
                Controller().AddChannel(channel);
        });
        Next();
    }
};

tRefPtr<nSwitch::tAsyncProcedure> MakeAcceptChatChannels(tChatRelayS* relay)
{
    return tRefPtr<nSwitch::tAsyncProcedure>(new tAcceptChatChannels(relay));
}

}  // namespace nAsyncChatProcedures

// The controller is made here, before any creator can run, because each procedure's constructor
// checks for it.
tChatRelayS::tChatRelayS() : fController(std::make_unique<tChatCtlrS>()) {}

tChatRelayS::~tChatRelayS()
{
    // The controller stops its timers before it takes its lock; the relay's lock is
    // held only around the reset, as every relay's.
    tOptexLock lock(&fLock);
    fController.reset();
}

bool tChatRelayS::IsReady()
{
    tOptexLock lock(&fLock);
    // Subscribing comes before procedure 0 is started, so the subscription does not depend on how
    // long connecting takes.
    tNotifierAgent().SubscribeAnyLoggedOff(GetUniqueName(), kLoggedOffMessage);
    return StartAndWait();
}

void tChatRelayS::RegisterCreators()
{
    using namespace nAsyncChatProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    // Client access is stated twice, here for the creator and again on the procedure's own state.
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRequestChatChannels(this)); },
        nSwitch::kClientFacing);
    AddCreator(
        4, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRequestServerInfo(this)); }, nSwitch::kClientFacing);
    // Registered without the client-facing flag, so a client cannot clear another character's away
    // flag by sending this event.
    AddCreator(5, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterLoggedOff(this)); });
}
