#pragma once
// What the session controller makes of the creation messages and asks of the team races:
// the body of a creation message (id 9) made in the entity manager, the formation offset
// of a ship request's flag word, and the race of a computer team left unset.
//
// A body message's id outside 0 to 16383 or already in use creates nothing; an unknown
// kind makes an asteroid of size 0; a hazard (kinds 7 to 10 and 14 to 17) takes the next
// of the manager's 16 hazard slots and is not made once they are all taken.
//
// ChooseTeamRace draws from a C-runtime-style state of its own, seeded with the battle's
// set-up seed plus the team id, so every machine that asks for a team's race gets the
// same answer whenever it asks.
#include "CORE/vxr3d/math/Vector3.h"
#include "network/msg/NetMsgEntity.h"

#include <cstdint>
#include <vector>

class tEntity;
class tEntityMgr;

// The body the message asks for, made and registered; null when none was.
tEntity* CreatePhysicalEntity(tEntityMgr& manager, const kNetMsg_CreatePhysicalEntity& body);

// The position plus the offset of the formation code (flags AND 0xF0), 25 units a step.
tVector3 FormationOffset(int32_t flags, const tVector3& position);

// The campaign's matched mission as the race choice reads it.
struct tTeamRaceMission {
    struct tParticipant {
        int32_t fTeam = 0;
        int32_t fRole = 0;  // 2: the first side, 3: the second side
    };
    struct tTension {
        int32_t fRace = 0;
        float fValue = 0;
    };
    std::vector<tParticipant> fParticipants;
    int32_t fFirstSideRace = 18;
    int32_t fSecondSideRace = 18;
    std::vector<tTension> fFirstSideTensions;
    std::vector<tTension> fSecondSideTensions;
    int32_t fExtraRaces[2] = {0, 0};
};

// The race 0 to 9 of the rule's team (rule AND 0xFFFF) by the rule's mode (rule AND
// 0xFFFF0000), kept to the allowed races when the result shares one with them. mission
// is null without a campaign map panel; seed is the battle's set-up seed.
int32_t ChooseTeamRace(uint32_t rule, uint32_t allowed, const tTeamRaceMission* mission, uint32_t seed);
