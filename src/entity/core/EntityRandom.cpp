/*
 * Keeps one function-local sequence, built on first use; a reset assigns over it, so references
 * already handed out stay valid.
 */
#include "entity/core/EntityRandom.h"

namespace {

tCRandomSequence MakeSequence()
{
    return tCRandomSequence(tCRandomSequence::eMode::kCrt, 1, 0, &LockstepCrtState());
}

}  // namespace

tCRandomSequence& EntityRandom()
{
    static tCRandomSequence sSequence = MakeSequence();
    return sSequence;
}

void ResetEntityRandom()
{
    EntityRandom() = MakeSequence();
}
