#pragma once
// The executors of the battle messages, one per id. The code that runs an id registers
// its executor with the class the catalogue gives that id, so that one id has one class
// and one executor; a registration with another class, a second one for the same id,
// or one for an id without that kind of body is refused with false.
//
// mDispatch reads a frame's body into a fresh object of the id's class, never past the
// frame, and runs the executor; a body that runs short is refused and nothing is run.
// Bytes after the last field are ignored.
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgCatalogue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class tNetMsgHandlers {
public:
    enum class tDispatch {
        kRan,
        kUnknownId,  // not an id of the catalogue, or one that no code sends
        kNoHandler,  // nothing registered for the id
        kRefused,    // the body does not hold the id's fields
    };

    template <class T>
    bool mRegister(uint8_t id, std::function<void(const tNetMsg_Header&, T&)> executor)
    {
        if (!executor)
            return false;
        return mRegisterErased(id, &NetMsgClassOf<T>(),
                               [run = std::move(executor)](const tNetMsg_Header& header, void* body) {
                                   run(header, *static_cast<T*>(body));
                               });
    }

    // For an id always queued without a body.
    bool mRegisterBodiless(uint8_t id, std::function<void(const tNetMsg_Header&)> executor);

    bool mHas(uint8_t id) const;
    void mClear();

    tDispatch mDispatch(const tNetFrame& frame) const;

private:
    using tErased = std::function<void(const tNetMsg_Header&, void* body)>;
    bool mRegisterErased(uint8_t id, const tNetMsgClass* type, tErased executor);

    std::array<tErased, kNetMessageIds> fExecutors;
};

// The process's table, which the entity, ship, system and script code register with.
tNetMsgHandlers& NetMsgHandlers();
