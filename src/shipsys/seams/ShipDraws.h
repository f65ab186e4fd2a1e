#pragma once
// The random sequences a ship's systems and weapons draw from. Each operation says what
// its draws are (alike / driven / local as in ShipClocks.h). Every operation is pure.
#include <cstdint>

class tSequencePart;
struct tCrtState;

class tShipDraws {
public:
    virtual ~tShipDraws() = default;

    // driven: the battle's shared random sequence: every die of the driving machine,
    // whose outcome every machine learns from its messages.
    virtual tSequencePart& GetSharedSequence() = 0;
    // driven: the C-runtime-style state bound to the shared sequence; seeding the
    // sequence restarts it, so draws from it are alike where the same decisions run.
    virtual tCrtState& GetLockstepCrtState() = 0;
    // alike: the next value of the set-up sequence (C-runtime arithmetic, 0 to 32767): the
    // only draw of code that every machine runs when it builds a ship (officer names).
    virtual int32_t DrawSetupRandom() = 0;
    // driven: the next value of the entity code's own sequence (0 to 32767), the source of
    // damage seeds.
    virtual uint32_t EntityRandom() = 0;
    // driven: the C runtime's generator (0 to 32767) that the system manager's random
    // spread draws on the driving machine alone.
    virtual int32_t CrtRand() = 0;
};
