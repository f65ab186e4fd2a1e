// Battle messages from peers. The input is one transport message: the frame splitter
// takes it apart, and each frame's body is read into its id's class; the first byte
// also picks a class whose reader takes the whole input as a body. No read may look
// past its bytes, an accepted body streams out again within the frame limit, and what
// it streams to reads back to the same fields.
#include "network/msg/NetMsg.h"

#include "FuzzSupport.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgCatalogue.h"
#include "network/msg/testing/NetMsgTestSupport.h"

#include <cstdint>
#include <vector>

namespace {

void ReadBody(const tNetMsgClass& type, const uint8_t* body, std::size_t size)
{
    nNetMsgTest::tMessageObject in(type);
    // A copy of exactly the body, so that ASan sees any read past it.
    const std::vector<uint8_t> bytes(body, body + size);
    const int32_t read = tNetMsg::mStreamIn(in.mGet(), in.mTable(), bytes.data(), bytes.size());
    if (read == kNetStreamRefused)
        return;
    if (read < 0 || static_cast<std::size_t>(read) > size)
        __builtin_trap();
    std::vector<uint8_t> out(kNetMaxFrame);
    const int32_t written = tNetMsg::mStreamOut(in.mGet(), in.mTable(), out.data(), out.size());
    if (written < 0 || written > read)
        __builtin_trap();
    nNetMsgTest::tMessageObject back(type);
    if (tNetMsg::mStreamIn(back.mGet(), back.mTable(), out.data(), static_cast<std::size_t>(written)) != written ||
        !nNetMsgTest::SameFields(type.fTable(), in.mGet(), back.mGet()))
        __builtin_trap();
    nFuzz::Observe(static_cast<uint32_t>(written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<const tNetMsgClass*> kClasses = nNetMsgTest::AllClasses();
    if (size > 0 && size <= kNetMaxFrame)
        ReadBody(*kClasses[data[0] % kClasses.size()], data + 1, size - 1);

    const std::vector<uint8_t> wire(data, data + size);
    tNetFrameSplitter splitter(wire);
    tNetFrame frame;
    std::size_t frames = 0;
    while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
        if (frame.fBody.size() + kNetMinFrame > kNetMaxFrame)
            __builtin_trap();
        const tNetCatalogueEntry& entry = NetCatalogue(frame.fHeader.mId());
        if (entry.fBody == tNetBody::kClass)
            ReadBody(*entry.fInClass, frame.fBody.data(), frame.fBody.size());
        ++frames;
    }
    nFuzz::Observe(static_cast<uint32_t>(frames));
    return 0;
}
