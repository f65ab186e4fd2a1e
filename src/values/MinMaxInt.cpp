/*
 * Keeps an integer inside its bounds and tells the notifiees when value or bounds change. A bound
 * that crosses the other pushes it along through the other setter, then pulls the value in, so one
 * call can notify up to three times. The file also registers the handler that streams such a field
 * by its kind.
 */
#include "values/MinMaxInt.h"

#include "common/DataStore/FieldStreamKinds.h"

namespace {

void StreamMinMaxInt(void* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    tMinMaxInt& range = *static_cast<tMinMaxInt*>(field);
    StreamMinMaxField<int32_t>(range, range.mGetValue(), stream, mode, name);
}

// Here, beside the class's own code: every program that holds a tMinMaxInt can stream it.
const tFieldKindRegistration kMinMaxIntFieldKind(tFieldKind::kMinMaxInt, StreamMinMaxInt);

}  // namespace

tMinMaxInt::tMinMaxInt() : tValue<int32_t>(0) {}

tMinMaxInt::~tMinMaxInt() = default;

void tMinMaxInt::mSetValue(int32_t value)
{
    if (value > fMax)
        value = fMax;
    if (value < fMin)
        value = fMin;
    if (value != mGetValue()) {
        fValue = value;
        mNotify(kChanged);
    }
}

void tMinMaxInt::mSetMax(int32_t maximum)
{
    if (maximum == fMax)
        return;
    // Stored before the nested calls: mSetMin then finds the bounds equal and does not call back
    // here.
    fMax = maximum;
    if (fMax < fMin)
        mSetMin(fMax);
    if (fMax < mGetValue())
        mSetValue(fMax);
    mNotify(kChanged);
}

void tMinMaxInt::mSetMin(int32_t minimum)
{
    if (minimum == fMin)
        return;
    fMin = minimum;
    if (fMin > fMax)
        mSetMax(fMin);
    if (fMin > mGetValue())
        mSetValue(fMin);
    mNotify(kChanged);
}

void tMinMaxInt::mSetRange(int32_t minimum, int32_t maximum)
{
    if (minimum > maximum || (minimum == fMin && maximum == fMax))
        return;
    // Both bounds are in place before the value is clamped, so neither setter for a single bound
    // runs and the value moves at most once.
    fMin = minimum;
    fMax = maximum;
    if (mGetValue() < fMin)
        mSetValue(fMin);
    else if (mGetValue() > fMax)
        mSetValue(fMax);
    mNotify(kChanged);
}
