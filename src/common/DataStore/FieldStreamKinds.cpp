/*
 * Keeps one handler per field kind in a table. Registrations change it and lookups read it, so a
 * change holds from the next call. The typed functions pair each min-max type with its kind,
 * because the handler gets an untyped pointer.
 */
#include "common/DataStore/FieldStreamKinds.h"

namespace {

constexpr std::size_t kKindCount = static_cast<std::size_t>(tFieldKind::kMinMaxFloat) + 1;

// Constant-initialised, so registrations made by other static objects find it ready.
constinit tFieldHandler gHandlers[kKindCount] = {};

tFieldHandler& Slot(tFieldKind kind)
{
    return gHandlers[static_cast<std::size_t>(kind)];
}

}  // namespace

tFieldKindRegistration::tFieldKindRegistration(tFieldKind kind, tFieldHandler handler)
    : fKind(kind),
      fPrevious(Slot(kind))
{
    Slot(kind) = handler;
}

tFieldKindRegistration::~tFieldKindRegistration()
{
    // Puts back what the constructor found, so registrations of one kind must end in reverse order
    // of their making.
    Slot(fKind) = fPrevious;
}

tFieldHandler FindFieldHandler(tFieldKind kind)
{
    return Slot(kind);
}

void StreamFieldOfKind(tFieldKind kind, void* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (const tFieldHandler handler = Slot(kind))
        handler(field, stream, mode, name);
}

void StreamFieldMinMaxInt(tMinMaxInt& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFieldOfKind(tFieldKind::kMinMaxInt, &field, stream, mode, name);
}

void StreamFieldMinMaxFloat(tMinMaxFloat& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFieldOfKind(tFieldKind::kMinMaxFloat, &field, stream, mode, name);
}
