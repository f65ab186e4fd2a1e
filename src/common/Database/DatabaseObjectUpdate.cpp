/*
 * Carries the state of a record from a working copy back to the stored one. Capture streams the
 * whole record into a buffer, WriteBody and ReadBody move the update itself through a stream, and
 * ApplyTo or CopyTo turn the buffer back into a record. ApplyTo insists on a matching id and lock
 * id, while CopyTo checks neither and imposes both on its target.
 */
#include "common/Database/DatabaseObjectUpdate.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/DatabaseObject.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <exception>
#include <memory>

namespace nDatabase {

tDatabaseObjectUpdate::tDatabaseObjectUpdate() : tStreamable(kVersion) {}

tDatabaseObjectUpdate::tDatabaseObjectUpdate(const tDatabaseObject* object) : tStreamable(kVersion)
{
    // Inside a constructor this runs the Capture of this class, even when a derived class
    // overrides it.
    Capture(object);
}

tDatabaseObjectUpdate::tDatabaseObjectUpdate(const tDatabaseObjectUpdate& other) = default;

tDatabaseObjectUpdate::~tDatabaseObjectUpdate() = default;

// The locations that the update's checks report.
constexpr const char* kDatabaseObjectUpdateSource = "Database/DatabaseObjectUpdate";
constexpr int kValidateIDLine = 46;
constexpr int kValidateSameIDLine = 72;
constexpr int kValidateSameLockLine = 73;

void tDatabaseObjectUpdate::WriteBody(nDataStore::tOutput& output) const
{
    // Without an id the check reports, and the update is written all the same.
    QV_VALIDATE_AT(fDatabaseID.IsValid(), kDatabaseObjectUpdateSource, kValidateIDLine);
    nDataStore::WriteStreamable(output, fDatabaseID);
    output.WriteU32(fDatabaseLockID);
    output.WriteBuffer(fState);
}

void tDatabaseObjectUpdate::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fDatabaseID);
    input.BufferTransfer32(fDatabaseLockID);
    input.ReadBuffer(fState);
}

void tDatabaseObjectUpdate::Capture(const tDatabaseObject* object)
{
    fDatabaseID = object->GetID();
    // GetLockID is declared non-const, hence the cast on a record that is just being read.
    fDatabaseLockID = const_cast<tDatabaseObject*>(object)->GetLockID();
    nDataStore::tOutput output(&fState);
    nDataStore::WriteStreamable(output, *object);
}

void tDatabaseObjectUpdate::ReadStateInto(tDatabaseObject* object) const
{
    // Reading from a local copy leaves fState untouched, so ApplyTo can read it twice.
    nDataStore::tBuffer state(fState);
    nDataStore::tInput input(&state);
    nDataStore::ReadStreamable(input, *object);
}

bool tDatabaseObjectUpdate::ApplyTo(tDatabaseObject* object) const
{
    const bool idMatches = fDatabaseID == object->GetID();
    const bool lockMatches = fDatabaseLockID == object->GetLockID();
    QV_VALIDATE_TEXT_AT(idMatches, "fDatabaseID == objectToBeUpdated->GetID()", kDatabaseObjectUpdateSource,
                        kValidateSameIDLine);
    QV_VALIDATE_TEXT_AT(lockMatches, "fDatabaseLockID == objectToBeUpdated->GetLockID()", kDatabaseObjectUpdateSource,
                        kValidateSameLockLine);
    // Both comparisons come before this exit, so an update wrong in both is reported twice.
    if (!idMatches || !lockMatches)
        return false;
    // A state that does not read back whole (truncated, another class) must not leave
    // the record half overwritten: it is read into a fresh record of the class first.
    tDynamicAllocator* allocators = tDynamicAllocator::Instance();
    // The target's own class key picks the allocator, so the scratch record reads the state with
    // the same ReadBody.
    std::unique_ptr<tAllocatedClass> trial(allocators->Create(allocators->FindIndex(&object->ClassKey())));
    if (auto* scratch = dynamic_cast<tDatabaseObject*>(trial.get())) {
        try {
            ReadStateInto(scratch);
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "A database update was refused: its state does not read back as a "
                              << object->GetClassName() << " (" << failure.what() << ")" << nLog::EndMessage;
            return false;
        }
    }
    ReadStateInto(object);
    return true;
}

void tDatabaseObjectUpdate::CopyTo(tDatabaseObject* object) const
{
    ReadStateInto(object);
    // Set after the read, which overwrites both ids with those in the state.
    object->SetID(fDatabaseID);
    object->SetLockID(fDatabaseLockID);
}

}  // namespace nDatabase
