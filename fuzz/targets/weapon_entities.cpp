// The fired weapons', blasts' and beams' stream blocks read from arbitrary bytes, in the
// binary and the text form, and damage and kill bodies at a shot: the first byte picks
// the class, the rest is the stream (and the body). Nothing reads past its bytes, and a
// block read writes again.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/ADDBlast.h"
#include "entity/DirectFire.h"
#include "entity/EntityMgr.h"
#include "entity/MineBlast.h"
#include "entity/QRB.h"
#include "entity/QXLFire.h"
#include "entity/Shockwave.h"
#include "entity/TractorBeam.h"
#include "entity/Transporter.h"
#include "entity/VortaneBlast.h"

namespace {

constexpr int32_t kClasses = 9;

tEntityMgr& Manager()
{
    static tEntityMgr* manager = [] {
        auto* made = new tEntityMgr();
        made->SetPlayer(1);
        return made;
    }();
    return *manager;
}

std::unique_ptr<tEntity> Make(int32_t which)
{
    tEntityMgr& manager = Manager();
    const auto weapon = [&manager](tEntity_Weapon* made) {
        made->fManager = &manager;
        return std::unique_ptr<tEntity>(made);
    };
    switch (which) {
    case 0:
        return weapon(tEntity_DirectFire::Allocate());
    case 1:
        return weapon(tEntity_QXLFire::Allocate());
    case 2:
        return weapon(tEntity_QRB::Allocate());
    case 3:
        return std::make_unique<tEntity_Shockwave>(manager);
    case 4:
        return std::make_unique<tEntity_ADDBlast>(manager);
    case 5:
        return std::make_unique<tEntity_MineBlast>(manager);
    case 6:
        return std::make_unique<tEntity_VortaneBlast>(manager, -1, 1);
    case 7:
        return std::make_unique<tEntity_Tractor>(manager, -1, -1);
    default:
        return std::make_unique<tEntity_Transporter>(manager, -1, tVector3{0, 0, 0});
    }
}

void ReadOne(int32_t which, const uint8_t* data, std::size_t size, uint32_t mode)
{
    std::vector<uint8_t> bytes(data, data + size);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    std::unique_ptr<tEntity> entity = Make(which);
    entity->Stream(stream, mode);
    tFieldStream out(1u << 20);
    entity->Stream(out, tFieldStream::kWrite | mode);
    nFuzz::Observe(out.GetWriteLength());

    // The same bytes as a damage and a kill body at the entity (not registered, so a
    // kill queues nothing).
    if (auto* shot = tEntity_Weapon::Of(entity.get())) {
        for (const int8_t id : {int8_t{14}, int8_t{20}}) {
            tNetMsg_Header header;
            header.fMessageId = id;
            header.fTarget = shot->fID;
            shot->HandleMessage(header, std::span<const uint8_t>(bytes.data(), bytes.size()));
        }
        nFuzz::Observe(static_cast<uint32_t>(shot->GetHealth()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t which = data[0] % kClasses;
    ReadOne(which, data + 1, size - 1, 0);
    ReadOne(which, data + 1, size - 1, tFieldStream::kText);
    return 0;
}
