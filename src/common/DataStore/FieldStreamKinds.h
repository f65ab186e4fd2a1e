#pragma once
// Field kinds whose types a higher layer owns (the UI's min-max values). The field
// stream cannot name those types, so the owning library registers one handler per kind
// with a static tFieldKindRegistration, and StreamFieldOfKind hands the field to it.
// The registration sits in the object file of the kind's type: a program that can hold
// such a field holds its handler. A kind with no handler streams nothing: no byte is
// written and the field is left as it was.
//
// Registrations are made while static objects are constructed (or by a test) and are
// not guarded against threads.
#include "common/DataStore/FieldStream.h"

#include <cstdint>

enum class tFieldKind : uint8_t {
    kMinMaxInt,    // tMinMaxInt, registered by the UI framework
    kMinMaxFloat,  // tMinMaxFloat, registered by the game UI
};

// Streams the field (of the kind's type) as the field operations do.
using tFieldHandler = void (*)(void* field, tFieldStream& stream, uint32_t mode, const char* name);

class tFieldKindRegistration {
public:
    // The handler serves the kind, in place of any earlier one, until destruction,
    // which gives the kind back to the earlier handler.
    tFieldKindRegistration(tFieldKind kind, tFieldHandler handler);
    ~tFieldKindRegistration();

    tFieldKindRegistration(const tFieldKindRegistration&) = delete;
    tFieldKindRegistration& operator=(const tFieldKindRegistration&) = delete;

private:
    tFieldKind fKind;
    tFieldHandler fPrevious;
};

// The handler serving the kind, or null.
tFieldHandler FindFieldHandler(tFieldKind kind);

void StreamFieldOfKind(tFieldKind kind, void* field, tFieldStream& stream, uint32_t mode, const char* name);

// The body of a min-max kind's handler: the range is taken through the getters (the
// value given by the caller) and a read range is set back through mSetMin, mSetMax and
// mSetValue, in this order, so that a new range far from the old one lands whole.
template <class T, class tMinMax>
void StreamMinMaxField(tMinMax& field, T value, tFieldStream& stream, uint32_t mode, const char* name)
{
    tFieldRange<T> range{field.mGetMin(), field.mGetMax(), value};
    if (!StreamFieldRange(range, stream, mode, name) || (mode & tFieldStream::kWrite) != 0)
        return;
    field.mSetMin(range.fMin);
    field.mSetMax(range.fMax);
    field.mSetValue(range.fValue);
}
