#pragma once
// The shape of the map server's one-state queries: the state reads the request, ends
// the procedure and runs the answer, which builds the response and sends it to the
// request's return address. With a relay the state takes a client's request too
// (client-facing): a request a client may not send, or whose answer would go to another
// switch, is refused with a Warning and answered nothing. A step procedure takes a
// message without a body, ends and runs its step.
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Relay.h"
#include "switch/SwitchAccess.h"

#include <functional>

namespace nAsyncMapProcedures {

template <class tRequest>
class tAnswerProcedure : public nSwitch::tAsyncProcedure {
public:
    using tAnswer = std::function<void(tRequest&)>;

    tAnswerProcedure(int16_t code, tAnswer answer, tRelay* clientRelay = nullptr)
        : fAnswer(std::move(answer)),
          fClientRelay(clientRelay)
    {
        AddState(code,
                 EndOnThrow(*this,
                            [this](const nDataStore::tBuffer* data) {
                                tRequest request;
                                ReadProcedureRecord(data, request);
                                Finish();
                                if (fClientRelay != nullptr) {
                                    const nSwitch::tOrigin origin = GetMessageOrigin();
                                    if (!fClientRelay->AdmitClientRecord(request, origin) ||
                                        !fClientRelay->AnswersOnClientSwitch(request, origin))
                                        return;
                                }
                                fAnswer(request);
                            }),
                 clientRelay != nullptr ? nSwitch::kClientFacing : nSwitch::kServerFacing);
        Next();
    }

private:
    tAnswer fAnswer;
    tRelay* fClientRelay;
};

template <class tRequest>
tMade MakeAnswer(int16_t code, typename tAnswerProcedure<tRequest>::tAnswer answer, tRelay* clientRelay = nullptr)
{
    return tMade(new tAnswerProcedure<tRequest>(code, std::move(answer), clientRelay));
}

// A request asked of the database again, with this procedure to answer (state code + 1),
// and the database's answer passed on unchanged to the request's return address, after
// the hook has seen it.
template <class tRequest, class tResponse>
class tThroughDatabase : public nSwitch::tAsyncProcedure {
public:
    using tHook = std::function<void(const tResponse&)>;

    tThroughDatabase(int16_t code, uint32_t databaseProcedure, tHook hook = {}) : fHook(std::move(hook))
    {
        const auto answerCode = static_cast<int16_t>(code + 1);
        AddState(code, EndOnThrow(*this, [this, answerCode, databaseProcedure](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fRequest);
                     Next();
                     tRequest asked = fRequest;
                     asked.SetReturn(GetAddress(), MessageID(answerCode));
                     nSwitch::tSwitchAccess::Get().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(),
                                                                   databaseProcedure, asked);
                 }));
        AddState(static_cast<uint16_t>(answerCode), EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tResponse response;
                     ReadProcedureRecord(data, response);
                     Next();
                     if (fHook)
                         fHook(response);
                     fRequest.Respond(response);
                 }));
        Next();
    }

private:
    tHook fHook;
    tRequest fRequest;
};

// A one-state procedure for a message without a body: it ends and runs the step.
class tStepProcedure : public nSwitch::tAsyncProcedure {
public:
    tStepProcedure(int16_t code, std::function<void()> step) : fStep(std::move(step))
    {
        AddState(code, [this](const nDataStore::tBuffer*) {
            Finish();
            fStep();
        });
        Next();
    }

private:
    std::function<void()> fStep;
};

inline tMade MakeStep(int16_t code, std::function<void()> step)
{
    return tMade(new tStepProcedure(code, std::move(step)));
}

}  // namespace nAsyncMapProcedures
