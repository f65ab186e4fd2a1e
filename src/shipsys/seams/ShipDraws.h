#pragma once
// The random sequences a ship's systems and weapons draw from. Each operation says what
// its draws are (alike / driven / local as in ShipClocks.h). Every operation is pure.
#include <cstdint>

class tSequencePart;

class tShipDraws {
public:
    virtual ~tShipDraws() = default;

    // driven: the battle's shared random sequence: every die of the driving machine,
    // whose outcome every machine learns from its messages.
    virtual tSequencePart& GetSharedSequence() = 0;
    // alike: the next value of the set-up sequence (C-runtime arithmetic, 0 to 32767): the
    // only draw of code that every machine runs when it builds a ship (officer names).
    virtual int32_t DrawSetupRandom() = 0;
    // driven: the next value of the entity code's own sequence (0 to 32767), the source of
    // damage seeds.
    virtual uint32_t EntityRandom() = 0;
    // local: the next value (0 to 32767) of this machine's own generator, for a decision
    // that stays on this machine (never the thread's C runtime generator, which the UI
    // and sound draw as they go).
    virtual int32_t LocalRand() = 0;
};
