// For the tests and the record node: one filled record of every news, notification,
// base, team, messaging, verification, information and chat record class, and of the
// values they carry.
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/MetaMessage.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nServiceRequestCases {

using namespace nStoredProcedureArguments;
using nDatabase::tID;

// Has 3 in the upper sixteen bits and 4 in the lower, so 0x00030004 or 196612. It is not the
// shared kCaseReturnMessageID, which is 0x00040002.
constexpr uint32_t kReturnMessage = (3u << 16) | 4u;

// Serves answers that can be built without arguments and filled afterwards. An answer that takes a
// story, a notify or a list in its constructor is made by hand below.
template <class T>
std::unique_ptr<T> Answer(uint32_t result)
{
    auto answer = std::make_unique<T>();
    answer->SetResult(result);
    return answer;
}

// FilledNews hands out a base class pointer, so the cast finds the story in it and would throw
// std::bad_cast on a record of another class. The story is copied because the record is freed on
// return. Id 21 is attached to the copy, which gives repeated calls the same id.
inline tNewsStory Story()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledNews();
    tNewsStory story = dynamic_cast<const tNewsStory&>(*record);
    story.Attach(tID(21));
    return story;
}

// Works as Story does, with a copy taken out of the base class record. Its id is 22, so it differs
// from the id of the stories.
inline tNotify Subscription()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledNotify();
    tNotify notify = dynamic_cast<const tNotify&>(*record);
    notify.Attach(tID(22));
    return notify;
}

// Passes a return address and message id along with the story. ReportNewsOneWay fills the same
// class without them, so both constructors have a case.
inline std::unique_ptr<tReportNewsRequest> ReportNews()
{
    return std::make_unique<tReportNewsRequest>(Story(), CaseReturnAddress(), kReturnMessage);
}

inline std::unique_ptr<tReportNewsRequest> ReportNewsOneWay()
{
    return std::make_unique<tReportNewsRequest>(Story());
}

// The story goes in through the constructor, which Answer cannot do, so the result is set by hand.
inline std::unique_ptr<tReportNewsRequest::tReportNewsRequestResponse> ReportNewsAnswer()
{
    auto answer = std::make_unique<tReportNewsRequest::tReportNewsRequestResponse>(Story());
    answer->SetResult(0);
    return answer;
}

// The id argument is the request's own constant kAllNews wrapped in a tID, not the id of a story
// filled here.
inline std::unique_ptr<tGetNewsRequest> GetNews()
{
    return std::make_unique<tGetNewsRequest>(CaseReturnAddress(), kReturnMessage, tID(tGetNewsRequest::kAllNews));
}

// The list is assigned through the reference the getter returns. It holds a filled story and then
// a default one, so a reader that loses its place after the first element, or cannot take an
// unfilled one, shows up in the comparison.
inline std::unique_ptr<tGetNewsRequest::tGetNewsResponse> GetNewsAnswer()
{
    auto answer = Answer<tGetNewsRequest::tGetNewsResponse>(0);
    answer->GetNewsStories() = {Story(), tNewsStory()};
    return answer;
}

// Takes no return address or message id, unlike GetNews. The time is made of two different
// numbers, so parts read in the wrong order would change the written form.
inline std::unique_ptr<tKillNewsRequest> KillNews()
{
    return std::make_unique<tKillNewsRequest>(tNewsStory::tDetailTime(1000, 3));
}

inline std::unique_ptr<tRegisterForNotify> Register()
{
    return std::make_unique<tRegisterForNotify>(Subscription(), CaseReturnAddress(), kReturnMessage);
}

// Carries the same subscription as Register, built anew by a second call, so the two cases share
// no object.
inline std::unique_ptr<tRegisterForNotify::tRegisterForNotifyResponse> RegisterAnswer()
{
    auto answer = std::make_unique<tRegisterForNotify::tRegisterForNotifyResponse>(Subscription());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tGetNotifies> GetNotifies()
{
    return std::make_unique<tGetNotifies>(CaseReturnAddress(), kReturnMessage);
}

// The list is complete before the answer is built from it. As in GetNewsAnswer, a default element
// follows a filled one.
inline std::unique_ptr<tGetNotifies::tGetNotifiesResponse> GetNotifiesAnswer()
{
    auto answer = std::make_unique<tGetNotifies::tGetNotifiesResponse>(std::vector<tNotify>{Subscription(), tNotify()});
    answer->SetResult(0);
    return answer;
}

// The three numbers differ, so two fields exchanged on reading would be written back in other
// places and the bytes would not match.
inline std::unique_ptr<tNotifyEvent> Event()
{
    return std::make_unique<tNotifyEvent>(0, 8, 42);
}

// The ids 7 and 12 and the number 2 are distinct for the same reason as in Event: an exchange of
// fields cannot go unnoticed.
inline std::unique_ptr<tRequestPlaceBase> PlaceBase()
{
    return std::make_unique<tRequestPlaceBase>(tID(7), tID(12), 2);
}

inline std::unique_ptr<tRequestRemoveBase> RemoveBase()
{
    return std::make_unique<tRequestRemoveBase>(tCompressedPosition(3, 4), 4, 5);
}

// The list has one ship, number 12, which the ship cases also use. The flag is true, so a reader
// that left a false default in place would be caught.
inline std::unique_ptr<tRequestPostMissionTeamUpdate> TeamUpdate()
{
    return std::make_unique<tRequestPostMissionTeamUpdate>(tID(5), true, std::vector<tShip>{ListedShip(12, "Ke'vos")},
                                                           tCompressedPosition(3, 4), 2);
}

// The text contains an apostrophe, so the case also covers a quote character inside a string. No
// time is passed here; SameMessage looks at the one the record reports.
inline std::unique_ptr<tMetaMessage> Message()
{
    return std::make_unique<tMetaMessage>("Report to K'tinga", tID(7), tMetaMessage::kChatLine);
}

// Runs beside the comparison of bytes, not in place of it: HeldCase wants both to hold. A message
// with equal bytes but another time therefore still fails.
inline bool SameMessage(const tMetaMessage& a, const tMetaMessage& b)
{
    return a.GetTime() == b.GetTime();
}

// The message inside is a temporary that lives until the request has been built from it, at the
// end of the full expression.
inline std::unique_ptr<tRelayMessageRequest> RelayMessage()
{
    return std::make_unique<tRelayMessageRequest>(*Message());
}

// The first check value has four different bytes, so a mixed byte order would show. The second has
// all 32 bits set, the largest value an unsigned 32-bit field can hold.
inline std::unique_ptr<tVerification> Verification()
{
    auto verification = std::make_unique<tVerification>();
    verification->GetFileCRCs() = {{"shiplist.txt", 0x12345678u}, {"patrol.scr", 0xFFFFFFFFu}};
    return verification;
}

inline std::unique_ptr<tVerifyClientRequest> Verify()
{
    return std::make_unique<tVerifyClientRequest>(CaseReturnAddress(), kReturnMessage, *Verification());
}

// Sets a status and a text but makes no call to SetResult, so the result stays as the constructor
// left it. The text holds the separators and the trailing space as part of the value, and trimming
// them would change the bytes.
inline std::unique_ptr<tVerifyClientRequest::tVerifyClientRequestResponse> VerifyAnswer()
{
    auto answer = std::make_unique<tVerifyClientRequest::tVerifyClientRequestResponse>();
    answer->SetStatus(1);
    answer->SetMessage("Check failed: patrol.scr| Found Bad CRC | ");
    return answer;
}

inline std::unique_ptr<tCampaignInfoRequest> CampaignInfo()
{
    return std::make_unique<tCampaignInfoRequest>(CaseReturnAddress(), kReturnMessage);
}

// Works on a local copy, since the filled record is seen through a const reference and one field
// has to be replaced before the answer receives the whole.
inline std::unique_ptr<tCampaignInfoRequest::tCampaignInfoResponse> CampaignInfoAnswer()
{
    auto answer = Answer<tCampaignInfoRequest::tCampaignInfoResponse>(0);
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledCampaignInfo();
    tCampaignInfo info = dynamic_cast<const tCampaignInfo&>(*record);
    // The hash is salted anew for each record filled: a fixed form has none.
    info.SetServerPassword("");
    answer->SetCampaignInfo(info);
    return answer;
}

// The battles are passed by reference out of a record owned here. That record is freed after the
// return value has been built, so it is valid for the whole constructor call.
inline std::unique_ptr<tStoreBattleResultRequest> StoreBattle()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledBattles();
    return std::make_unique<tStoreBattleResultRequest>(dynamic_cast<const tBattles&>(*record));
}

inline std::unique_ptr<nChat::tServerInfo> ChatServer()
{
    return std::make_unique<nChat::tServerInfo>("127.0.0.1", 6667, "Q'uartermaster", "Fleet", "Fleet chat");
}

inline std::unique_ptr<tRequestChatServerInfo> ChatServerRequest()
{
    return std::make_unique<tRequestChatServerInfo>(CaseReturnAddress(), kReturnMessage);
}

// Reuses ChatServer for the nested value, so a change there alters this case too. The away flags
// hold one true and one false entry, which tells a flag that is read from one that is fixed.
inline std::unique_ptr<tRequestChatServerInfo::tRequestChatServerInfoResponse> ChatServerAnswer()
{
    auto answer = std::make_unique<tRequestChatServerInfo::tRequestChatServerInfoResponse>();
    answer->SetServerInfo(*ChatServer());
    answer->SetInitialGroup("#lobby");
    answer->SetAwayFlags({{"Ann", true}, {"Bob", false}});
    return answer;
}

inline std::unique_ptr<tChatChannel> Channel()
{
    return std::make_unique<tChatChannel>("Ops", "@Frontier");
}

inline std::unique_ptr<tGetChatChannelsRequest> Channels()
{
    return std::make_unique<tGetChatChannelsRequest>(CaseReturnAddress(), kReturnMessage);
}

// The channels are one from Channel and one with an apostrophe in its name. No result is set, so
// SameChannelsAnswer compares what the constructors and the reading leave there.
inline std::unique_ptr<tGetChatChannelsRequest::tResponse> ChannelsAnswer()
{
    auto answer = std::make_unique<tGetChatChannelsRequest::tResponse>();
    answer->SetChannels({*Channel(), tChatChannel("Tra'de", "@Frontier")});
    answer->SetChannelSuffix("@Frontier");
    return answer;
}

// The result, which is not written.
inline bool SameChannelsAnswer(const tGetChatChannelsRequest::tResponse& a, const tGetChatChannelsRequest::tResponse& b)
{
    // HeldCase joins its tests with a short-circuit and, so this is reached after the written
    // forms have proved equal.
    return a.GetResult() == b.GetResult();
}

// For a record with nothing to fill. Its address can be a template argument like those of the
// other functions, which lets such a class use WrittenCase without a function of its own.
template <class T>
std::unique_ptr<T> Plain()
{
    return std::make_unique<T>();
}

}  // namespace nServiceRequestCases

// Builds the table of this area. The position of a case counts, because the message code is its
// index in the whole set: an entry put in the middle moves the codes of those after it, so sender
// and receiver must be built from the same list.
std::vector<tValueCase> ServiceRequestCases()
{
    using namespace nServiceRequestCases;
    using tChannelsAnswer = tGetChatChannelsRequest::tResponse;
    // The entries hold functions, not records, so nothing is filled until a case is used, and a
    // further call gives a new object. The class named in an entry must match the return type of
    // its function exactly, or the template does not compile.
    return {
        WrittenCase<tReportNewsRequest, &ReportNews>("ReportNewsRequest"),
        WrittenCase<tReportNewsRequest, &ReportNewsOneWay>("ReportNewsRequestOneWay"),
        WrittenCase<tReportNewsRequest::tReportNewsRequestResponse, &ReportNewsAnswer>("ReportNewsRequestResponse"),
        WrittenCase<tGetNewsRequest, &GetNews>("GetNewsRequest"),
        WrittenCase<tGetNewsRequest::tGetNewsResponse, &GetNewsAnswer>("GetNewsResponse"),
        WrittenCase<tKillNewsRequest, &KillNews>("KillNewsRequest"),
        WrittenCase<tRegisterForNotify, &Register>("RegisterForNotify"),
        WrittenCase<tRegisterForNotify::tRegisterForNotifyResponse, &RegisterAnswer>("RegisterForNotifyResponse"),
        WrittenCase<tGetNotifies, &GetNotifies>("GetNotifies"),
        WrittenCase<tGetNotifies::tGetNotifiesResponse, &GetNotifiesAnswer>("GetNotifiesResponse"),
        WrittenCase<tNotifyEvent, &Event>("NotifyEvent"),
        WrittenCase<tRequestPlaceBase, &PlaceBase>("RequestPlaceBase"),
        WrittenCase<tRequestRemoveBase, &RemoveBase>("RequestRemoveBase"),
        WrittenCase<tRequestPostMissionTeamUpdate, &TeamUpdate>("RequestPostMissionTeamUpdate"),
        HeldCase<tMetaMessage, &Message, &SameMessage>("MetaMessage"),
        WrittenCase<tRelayMessageRequest, &RelayMessage>("RelayMessageRequest"),
        WrittenCase<tVerification, &Verification>("Verification"),
        WrittenCase<tVerifyClientRequest, &Verify>("VerifyClientRequest"),
        WrittenCase<tVerifyClientRequest::tVerifyClientRequestResponse, &VerifyAnswer>("VerifyClientRequestResponse"),
        WrittenCase<tServerInfoRequest, &Plain<tServerInfoRequest>>("ServerInfoRequest"),
        WrittenCase<tCampaignInfoRequest, &CampaignInfo>("CampaignInfoRequest"),
        WrittenCase<tCampaignInfoRequest::tCampaignInfoResponse, &CampaignInfoAnswer>("CampaignInfoResponse"),
        WrittenCase<tStoreBattleResultRequest, &StoreBattle>("StoreBattleResultRequest"),
        WrittenCase<nChat::tServerInfo, &ChatServer>("ChatServerInfo"),
        WrittenCase<tRequestChatServerInfo, &ChatServerRequest>("RequestChatServerInfo"),
        WrittenCase<tRequestChatServerInfo::tRequestChatServerInfoResponse, &ChatServerAnswer>(
            "RequestChatServerInfoResponse"),
        WrittenCase<tChatChannel, &Channel>("ChatChannel"),
        WrittenCase<tGetChatChannelsRequest, &Channels>("GetChatChannelsRequest"),
        HeldCase<tChannelsAnswer, &ChannelsAnswer, &SameChannelsAnswer>("GetChatChannelsResponse"),
    };
}

}  // namespace nRecordTest
