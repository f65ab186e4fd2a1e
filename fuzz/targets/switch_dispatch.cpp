// Message IDs and origins to an asynchronous handler. Every 6 input bytes are one
// message: procedure ID, code (high bit: a code of 0x8000 and up), origin kind, link,
// account, and what the state it reaches does (move on, finish, jump to a code, throw,
// ask for its own removal, nothing). Procedures of codes 1 to 3 have states for their
// code and the two above; those of code 1 are client-facing. After every message: a
// dead procedure has been removed, and the handler counts exactly the procedures not
// yet removed.
#include "FuzzSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/AsyncDataHandler.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace nSwitch;

uint8_t gAction = 0;

class tFuzzProcedure : public tAsyncProcedure {
public:
    tFuzzProcedure(tAsyncDataHandler* handler, uint16_t code) : fHandler(handler)
    {
        for (uint16_t state = code; state < code + 3; ++state)
            AddState(
                state, [this](const nDataStore::tBuffer*) { Act(); }, code == 1 ? kClientFacing : kServerFacing);
        Next();
    }
    void OnEnd() override { fEnded = true; }

    bool fEnded = false;

private:
    void Act()
    {
        switch (gAction % 6) {
        case 0:
            Next();
            break;
        case 1:
            Finish();
            break;
        case 2:
            GoToCode(static_cast<int16_t>(gAction >> 3));
            break;
        case 3:
            throw nException::tOutOfBounds("fuzz", 0, 1, 2, "switch_dispatch", 1);
        case 4:
            break;
        default:
            fHandler->QueueRemoveProcedure(GetProcedureID());
            break;
        }
    }

    tAsyncDataHandler* fHandler;
};

class tFuzzHandler : public tAsyncDataHandler {
public:
    void RegisterCreators() override
    {
        for (int16_t code = 1; code <= 3; ++code)
            AddCreator(
                code,
                [this, code] {
                    tRefPtr<tFuzzProcedure> made(new tFuzzProcedure(this, static_cast<uint16_t>(code)));
                    fMade.push_back(made);
                    return tRefPtr<tAsyncProcedure>(made.Get());
                },
                code == 1 ? kClientFacing : kServerFacing);
    }

    std::vector<tRefPtr<tFuzzProcedure>> fMade;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool setUp = [] {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->SetMaxThreadCount(1);
        return true;
    }();
    nFuzz::Observe(setUp);
    nSwitchTest::tTestSwitch theSwitch;
    auto handler = std::make_unique<tFuzzHandler>();
    handler->RegisterCreators();
    theSwitch.RegisterLocalObject(handler.get());
    for (size_t at = 0; at + 6 <= size; at += 6) {
        const uint8_t* message = data + at;
        const uint32_t code = (message[1] & 0x7Fu) % 8 | ((message[1] & 0x80u) != 0 ? 0x8000u : 0u);
        const uint32_t messageID = (uint32_t{message[0]} % 8 << 16) | code;
        const auto kind = static_cast<tOrigin::tKind>(message[2] % 3);
        const tOrigin origin =
            kind == tOrigin::kLocal ? tOrigin::Local() : tOrigin{kind, message[3] % 4, (message[4] & 1) ? "a" : "b"};
        gAction = message[5];
        handler->HandleMessage(messageID, nullptr, origin);
        tThreadPool::Instance()->RunQueued(true);
        size_t live = 0;
        for (const tRefPtr<tFuzzProcedure>& made : handler->fMade) {
            if (made->IsDead() && !made->fEnded)
                std::abort();
            live += made->fEnded ? 0 : 1;
        }
        if (handler->ProcedureCount() != live)
            std::abort();
    }
    handler.reset();
    return 0;
}
