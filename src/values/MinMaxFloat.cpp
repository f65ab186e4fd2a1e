#include "values/MinMaxFloat.h"

#include "common/DataStore/FieldStreamKinds.h"

namespace {

void StreamMinMaxFloat(void* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    tMinMaxFloat& range = *static_cast<tMinMaxFloat*>(field);
    StreamMinMaxField<float>(range, range.GetFloatValue(), stream, mode, name);
}

// Beside the class's virtual table (its destructor is defined here): every program that
// holds a tMinMaxFloat can stream it.
const tFieldKindRegistration kMinMaxFloatFieldKind(tFieldKind::kMinMaxFloat, StreamMinMaxFloat);

}  // namespace

tMinMaxFloat::~tMinMaxFloat() = default;
