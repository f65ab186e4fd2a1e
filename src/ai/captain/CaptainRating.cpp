/*
 * Scores one manoeuvre option by range first, then by facing and the share of ready weapons, with
 * extra helm or defence parts for strength and weakness.
 */
#include "ai/captain/CaptainRating.h"

namespace nAI::nRating {

float Score(const tContext& c, float h, float o, float d)
{
    if (c.fDistance > c.fReach + 80.0f)
        return h;
    if (c.fDistance > c.fReach)
        return h + d;
    float s = 0.0f;
    const bool facing = c.fFacing == 0 || ((c.fFacing == 1 || c.fFacing == 5) && c.fEngage);
    if (facing) {
        // Shrinks h itself, so the bonus for strength below adds the reduced part: 8 at range 41
        // becomes 8 / 40 = 0.2.
        if (c.fStronger || c.fDistance < 80.0f)
            h /= 81.0f - c.fDistance;
        if (c.fReadyShare > c.fT1)
            s = 1.5f * h + 1.5f * o + d;
        else if (c.fReadyShare > c.fT2)
            s = 1.2f * h + 1.2f * o + d;
        else if (c.fReadyShare > c.fT3)
            s = h + o + d;
        else
            s = 2.0f * d;
    } else if (c.fReadyShare > c.fT1) {
        s = 1.5f * h + o + d;
    } else if (c.fReadyShare > c.fT3) {
        s = h + d;
    } else {
        s = 2.0f * d;
    }
    if (c.fStronger || static_cast<float>(c.fReady30) > c.fT3)
        s += h;
    if (c.fWeaker)
        s += d;
    return s;
}

}  // namespace nAI::nRating
