#pragma once
// The random sequences the entity core draws from: the lockstep ones (tEntityDraws) and
// the machine-local generator (tEntityLocalRandom). Each operation says what its draws
// are (alike / driven / local as in EntityClocks.h). Every operation is pure: a binding
// that forgets one does not compile. Each peer of a test binds its own; the game's are
// the process's sequences (EntityProcessServices.h).
class tCRandomSequence;
class tSequencePart;

class tEntityDraws {
public:
    virtual ~tEntityDraws() = default;

    // driven: the battle's shared sequence: every die of the driving machine, whose
    // outcome every machine learns from its messages.
    virtual tSequencePart& SharedSequence() = 0;
    // driven: the entity code's own sequence, on the shared one's state.
    virtual tCRandomSequence& EntitySequence() = 0;
    // alike: the set-up sequence (seeded with the shared one): the draws of code every
    // machine runs when it builds an entity.
    virtual tCRandomSequence& SetupSequence() = 0;
};

// What only draws (hit-point offsets, the shockwave's look): never a shared sequence.
class tEntityLocalRandom {
public:
    virtual ~tEntityLocalRandom() = default;

    // local: a uniform draw 0 to 1 of this machine's generator.
    virtual float LocalUnitFloat() = 0;
};
