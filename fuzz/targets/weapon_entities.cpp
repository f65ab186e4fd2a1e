// The fired weapons', blasts', beams' and the mine's stream blocks read from arbitrary
// bytes, in the binary form and in the text form, then damage, kill and seeker contact
// messages (ids 14, 20 and 106) with any body and any sender at a seeker and a mine on a
// two-machine world, beside the ship the seekers chase, after the sender check: no read
// looks past its bytes, nothing crashes, and a block read writes and reads back to the
// same bytes.
#include "BattleBodies.h"
#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/DirectFire.h"
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/Mine.h"
#include "entity/fired/MineBlast.h"
#include "entity/fired/QRB.h"
#include "entity/fired/QXLFire.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/Shockwave.h"
#include "entity/fired/TractorBeam.h"
#include "entity/fired/Transporter.h"
#include "entity/fired/VortaneBlast.h"
#include "entity/fired/VortaneSeeker.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using tMaker = std::function<tEntity*(tEntityMgr&)>;

// Wraps allocators with different parameters in one call shape, so that ReadOne can treat every
// kind alike. Each call yields a fresh entity, which ReadOne takes into a unique_ptr. A new kind
// of fired entity gets the same checks by adding a line here.
std::vector<tMaker> Makers()
{
    std::vector<tMaker> makers = {
        [](tEntityMgr&) -> tEntity* { return AllocateSeeker(); },
        [](tEntityMgr&) -> tEntity* { return AllocateDriftingSeeker(); },
        [](tEntityMgr&) -> tEntity* { return AllocateVortaneSeeker(); },
        [](tEntityMgr& manager) -> tEntity* { return AllocateMine(manager); },
        [](tEntityMgr&) -> tEntity* { return tEntity_DirectFire::Allocate(); },
        [](tEntityMgr&) -> tEntity* { return tEntity_QXLFire::Allocate(); },
        [](tEntityMgr&) -> tEntity* { return tEntity_QRB::Allocate(); },
        [](tEntityMgr& manager) -> tEntity* { return tEntity_Shockwave::Allocate(manager); },
        [](tEntityMgr& manager) -> tEntity* { return tEntity_ADDBlast::Allocate(manager); },
        [](tEntityMgr& manager) -> tEntity* { return tEntity_MineBlast::Allocate(manager); },
        [](tEntityMgr& manager) -> tEntity* { return tEntity_VortaneBlast::Allocate(manager, -1, 1); },
        [](tEntityMgr& manager) -> tEntity* { return tEntity_Tractor::Allocate(manager, -1, -1); },
        [](tEntityMgr& manager) -> tEntity* {
            return tEntity_Transporter::Allocate(manager, -1, tVector3{0, 0, 0});
        },
    };
    return makers;
}

// Streams the entity into a 1 MiB buffer and copies out just the part that was written, so the
// result outlives the local stream and two results can be compared byte for byte.
std::vector<uint8_t> Written(tEntity& entity)
{
    tFieldStream out(1u << 20);
    entity.Stream(out, tFieldStream::kWrite);
    return {out.GetBase(), out.GetBase() + out.GetWriteLength()};
}

// Reads one entity from a private copy of the input. In mode 0 it goes on to write the entity,
// read that into a second one and write again; the two written forms must match.
void ReadOne(tEntityMgr& manager, const tMaker& make, const uint8_t* data, std::size_t size, uint32_t mode)
{
    std::vector<uint8_t> bytes(data, data + size);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    std::unique_ptr<tEntity> entity(make(manager));
    if (entity == nullptr)
        return;
    // The entity is never added to the manager here, so the pointer is set by hand before Stream
    // runs.
    entity->fManager = &manager;
    entity->Stream(stream, mode);
    // The text form is only read; the round trip below covers mode 0 alone.
    if (mode != 0)
        return;
    // The comparison starts from this first written form and not from the input, since arbitrary
    // input need not be what an entity would write for the state it ended up with.
    std::vector<uint8_t> first = Written(*entity);
    tFieldStream again(first.data(), static_cast<uint32_t>(first.size()));
    again.SetWriteLength(static_cast<uint32_t>(first.size()));
    std::unique_ptr<tEntity> back(make(manager));
    back->fManager = &manager;
    back->Stream(again, 0);
    if (Written(*back) != first)
        __builtin_trap();
    nFuzz::Observe(static_cast<uint32_t>(first.size()));
}

// Builds a small world as player 2 with player 1 as host: entity 1100, two seekers set up with
// 1100, and a mine. Up to eight messages from the input are then delivered to the seekers and the
// mine, followed by one simulation step, so that what the messages changed is also run.
void RunMessages(nFuzz::tReader& reader)
{
    tEntityMgr manager;
    manager.SetPlayer(2);
    manager.SetHostPlayer(1);
    manager.AddEntity(nFuzz::NewBodyOrShip(manager, 1100));
    auto* seeker = AllocateSeeker();
    seeker->fID = 3600;
    seeker->fManager = &manager;
    // The remainder keeps this argument within 0 to 39, while the other bytes go in with their
    // full range.
    seeker->Setup(3600, -1, 1100, reader.U8() % 40, reader.U8(), nullptr, reader.U8(), 10.0f);
    seeker->fIsAlive = true;
    manager.AddEntity(seeker);
    auto* vortane = AllocateVortaneSeeker();
    vortane->fManager = &manager;
    vortane->Setup(3601, -1, 1100, 16, 0, nullptr, 0, 10.0f);
    vortane->fIsAlive = true;
    manager.AddEntity(vortane);
    auto* mine = AllocateMine(manager);
    // This Setup takes no arguments, so the id and the type are assigned before it, unlike the
    // seekers, which are given their ids as arguments.
    mine->fID = 3602;
    mine->SetType(reader.U8());
    mine->Setup();
    manager.AddEntity(mine);
    const int32_t ids[] = {3600, 3601, 3602};
    constexpr uint8_t kIds[] = {14, 20, 106};
    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(kIds[reader.U8() % std::size(kIds)]);
        frame.fHeader.fTarget = ids[reader.U8() % std::size(ids)];
        // The signed cast makes negative senders possible too: byte 0xFF becomes -1, and the range
        // is -128 to 127.
        const int32_t sender = static_cast<int8_t>(reader.U8());
        const std::string text = reader.Text(32);
        const std::vector<uint8_t> body(text.begin(), text.end());
        frame.fBody = body;
        // A message the rule refuses is dropped and the round still counts, so handlers see only
        // what passes the check.
        if (SenderMayRun(manager, sender, frame))
            manager.DeliverMessage(frame);
    }
    manager.RunSimulationStep(0.1f);
    manager.RemoveAllEntities();
}

}  // namespace

// Runs the whole input through each maker twice, once per form, then reads the same bytes again
// from the start as the script for RunMessages. The makers are built once per process; the
// entities are made anew for each read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<tMaker> makers = Makers();
    tEntityMgr manager;
    for (const tMaker& make : makers) {
        ReadOne(manager, make, data, size, 0);
        ReadOne(manager, make, data, size, tFieldStream::kText);
    }
    nFuzz::tReader reader(data, size);
    RunMessages(reader);
    return 0;
}
