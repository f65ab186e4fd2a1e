/*
 * Keeps one type-erased executor per message id and runs the one that matches a frame.
 * Registration checks the id's body kind and class against the catalogue, which lets dispatch
 * build the body from the catalogue entry alone and hand it over as void*, knowing the executor
 * casts it to that same class.
 */
#include "network/msg/NetMsgHandlers.h"

#include <cstddef>

bool tNetMsgHandlers::mRegisterErased(uint8_t id, const tNetMsgClass* type, tErased executor)
{
    if (id >= kNetMessageIds || fExecutors[id])
        return false;
    const tNetCatalogueEntry& entry = NetCatalogue(id);
    // Classes are compared by address, so the catalogue and NetMsgClassOf must yield the same
    // descriptor object.
    if (entry.fBody != tNetBody::kClass || entry.fInClass != type)
        return false;
    fExecutors[id] = std::move(executor);
    return true;
}

bool tNetMsgHandlers::mRegisterBodiless(uint8_t id, std::function<void(const tNetMsg_Header&)> executor)
{
    if (!executor || id >= kNetMessageIds || fExecutors[id] || NetCatalogue(id).fBody != tNetBody::kNone)
        return false;
    fExecutors[id] = [run = std::move(executor)](const tNetMsg_Header& header, void*) { run(header); };
    return true;
}

bool tNetMsgHandlers::mHas(uint8_t id) const
{
    return id < kNetMessageIds && static_cast<bool>(fExecutors[id]);
}

void tNetMsgHandlers::mClear()
{
    for (auto& executor : fExecutors)
        executor = nullptr;
}

tNetMsgHandlers::tDispatch tNetMsgHandlers::mDispatch(const tNetFrame& frame) const
{
    const uint8_t id = frame.fHeader.mId();
    const tNetCatalogueEntry& entry = NetCatalogue(id);
    if (entry.fBody == tNetBody::kUnused || entry.fBody == tNetBody::kNoClass)
        return tDispatch::kUnknownId;
    if (!fExecutors[id])
        return tDispatch::kNoHandler;
    if (entry.fBody == tNetBody::kNone) {
        fExecutors[id](frame.fHeader, nullptr);
        return tDispatch::kRan;
    }
    const tNetMsgClass& type = *entry.fInClass;
    struct tEnd {
        const tNetMsgClass* fType;
        void operator()(void* object) const
        {
            fType->fDestroy(object);
            ::operator delete (object, std::align_val_t{fType->fAlign});
        }
    };
    void* storage = ::operator new (type.fSize, std::align_val_t{type.fAlign});
    try {
        // If construction throws there is no object to destroy, so only the raw storage is freed.
        type.fConstruct(storage);
    } catch (...) {
        ::operator delete (storage, std::align_val_t{type.fAlign});
        throw;
    }
    // Owns the object from here: it is destroyed on refusal, after the run and if the executor
    // throws, so an executor must not keep a pointer to it.
    const std::unique_ptr<void, tEnd> body(storage, tEnd{&type});
    if (tNetMsg::mStreamIn(body.get(), type.fTable(), frame.fBody.data(), frame.fBody.size()) == kNetStreamRefused)
        return tDispatch::kRefused;
    fExecutors[id](frame.fHeader, body.get());
    return tDispatch::kRan;
}

tNetMsgHandlers& NetMsgHandlers()
{
    static tNetMsgHandlers handlers;
    return handlers;
}
