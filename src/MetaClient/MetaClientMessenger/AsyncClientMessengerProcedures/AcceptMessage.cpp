/*
 * Takes a relayed message and shows it as a chat line, a dialog or a news story, as the bits of
 * its type say. The procedure's one state reads the record and moves on, then posts the showing to
 * the main thread, where the panel and dialog calls are made.
 */
#include "MetaClient/MetaClientMessenger/AsyncClientMessengerProcedures/AcceptMessage.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/TextCut.h"
#include "common/Log/LogStream.h"

namespace nAsyncClientMessengerProcedures {

namespace {

constexpr const char* kOpenMark = "*** ";
constexpr const char* kCloseMark = " ***";
// The two marks together, 4 + 4 bytes; it must change with them.
constexpr std::size_t kMarkBytes = 8;

// The message's steps, in order, on the main thread.
void ShowMessage(const std::string& text, uint32_t type)
{
    // The bits are tested one by one, so a message can appear in several places.
    if ((type & kChatBit) != 0)
        tPanelMgr::Instance().AddChatLine(MarkedText(text), kChatColour);
    if ((type & kDialogBit) != 0) {
        tMessageDialogGlobal& dialog = tMessageDialogGlobal::Instance();
        dialog.ShowMessage(nMetaClient::CutToBytes(text, kMaxDialogBytes), kDialogPanel, true);
        dialog.SetTitle(kDialogTitle);
    }
    if ((type & kNewsBit) != 0)
        ReportNewsStory(MarkedText(text), kNewsCategory, kNewsUrgency, kNewsPersistence, kNewsColour);
}

}  // namespace

std::string MarkedText(const std::string& text)
{
    // The text is cut before the marks go on, so a long message keeps its closing mark and still
    // fits the line limit.
    return kOpenMark + nMetaClient::CutToBytes(text, tClientChatData::kMaxLineBytes - kMarkBytes) + kCloseMark;
}

tAcceptMessage::tAcceptMessage()
{
    AddState(kAcceptMessage, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 nLog::InfoStream << "MetaClient: kAcceptMessage" << nLog::EndMessage;
                 nStoredProcedureArguments::tRelayMessageRequest request;
                 ReadProcedureRecord(data, request);
                 // Moving on comes before the type is looked at, so the early returns below leave
                 // the procedure advanced too.
                 Next();
                 const uint32_t type = request.GetMessage().GetType();
                 if (type == 0) {
                     nLog::ErrorStream << kNoneText << nLog::EndMessage;
                     return;
                 }
                 if ((type & (kChatBit | kDialogBit | kNewsBit)) == 0)
                     return;
                 // The closure owns a copy of the text, since the request is gone once this
                 // handler returns.
                 nMetaClient::PostToMainThread(
                     [text = request.GetMessage().GetText(), type] { ShowMessage(text, type); });
             }));
    Next();
}

}  // namespace nAsyncClientMessengerProcedures
