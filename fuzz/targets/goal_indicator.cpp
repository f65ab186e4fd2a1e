// Bodies of the mission scripts' goal-indicator message (77), read as the wire gives
// them, handed to the head-up display over a world of three ships: each record of the
// input is a length byte and that many body bytes. Whatever a body holds, a ship's
// indicator flag stays 0 or 1 and its goal point is one a ship stood at, one the mission
// map gave or the one it had.
#include "FuzzSupport.h"
#include "battle/screen/GoalIndicatorMessage.h"
#include "battle/screen/Hud3D.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgScript.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kFirstShip = 2001;
constexpr int32_t kShips = 3;
const tVector3 kStart(5, 5, 5);

struct tWorld {
    tWorld()
    {
        for (int32_t i = 0; i < kShips; ++i) {
            auto* ship = new tEntityShip(EntityMgr());
            ship->fID = kFirstShip + i;
            ship->LoadModel("");
            ship->tEntity::SetPosition({100.0f * static_cast<float>(i), -50.0f, 0.0f});
            if (!EntityMgr().AddEntity(ship))
                nFuzz::Fail("a ship of the world was not added");
            fShips.push_back(ship);
        }
    }
    std::vector<tEntityShip*> fShips;
};

// Even columns lie on the map; odd ones have no point.
std::optional<tVector3> MapPoint(int16_t column, int16_t row)
{
    if ((column & 1) != 0)
        return std::nullopt;
    return tVector3(static_cast<float>(column) * 2.0f, static_cast<float>(row) * 3.0f, 0.0f);
}

bool IsMapPoint(const tVector3& p)
{
    return p.fZ == 0.0f && std::fmod(p.fX, 4.0f) == 0.0f && std::fmod(p.fY, 3.0f) == 0.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tWorld world;
    for (tEntityShip* ship : world.fShips) {
        ship->fGoalIndicatorShown = 0;
        ship->fGoalPoint = kStart;
    }
    nFuzz::tReader in(data, size);
    while (!in.Empty()) {
        const std::vector<uint8_t> body = in.Bytes(in.U8());
        tNetMsg_kSetGoalIndicator message;
        if (tNetMsg::mStreamIn(&message, tNetMsg_kSetGoalIndicator::mGetFieldTable(), body.data(), body.size()) <= 0)
            continue;
        // Ids near the world's land on its ships more often.
        if ((message.fShipId & 0x100) != 0)
            message.fShipId = kFirstShip + (message.fShipId & 3);
        if ((message.fTarget & 0x100) != 0)
            message.fTarget = kFirstShip + (message.fTarget & 3);
        tState_Namespace_Tactical::HandleSetGoalIndicator(message, tState_Namespace_Tactical::MyHud3D(), EntityMgr(),
                                                          MapPoint);
        for (const tEntityShip* ship : world.fShips) {
            if (ship->fGoalIndicatorShown > 1)
                nFuzz::Fail("an indicator flag other than 0 or 1");
            const tVector3& goal = ship->fGoalPoint;
            bool known = goal == kStart || IsMapPoint(goal);
            for (const tEntityShip* other : world.fShips)
                known = known || goal == other->GetPosition();
            if (!known)
                nFuzz::Fail("a goal point from nowhere");
        }
    }
    return 0;
}
