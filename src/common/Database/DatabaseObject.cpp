/*
 * Keeps the state that database records share: an id, a lock id with an event to wait on, a
 * reference count and an alive flag. A successful TryLock takes a reference and resets the event,
 * and Unlock undoes both. A record may be deleted once Kill has marked it and its count is zero.
 * TryLock, Unlock and others call methods that take fRecordLock while they hold it, so that lock
 * must let its own thread enter again.
 */
#include "common/Database/DatabaseObject.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadEvent.h"
#include "common/Thread/ThreadState.h"

namespace nDatabase {

namespace {

constexpr const char* kNoTableName = "tDatabaseObject: There is no SQL Table Name for the base class";
constexpr const char* kNoFieldNames = "tDatabaseObject: There are no SQL Field Names for the base class";

// Being noreturn, it lets callers with a return type end without a return statement. The line is
// passed in so that the exception names the caller's place.
[[noreturn]] void ThrowNoSQLText(const char* text, int line)
{
    nLog::ErrorStream << text << nLog::EndMessage;
    throw nException::tBaseException(text, QV_SOURCE_FILE, line);
}

}  // namespace

tThreadEvent* tDatabaseObject::MakeLockEvent()
{
    return new tThreadEvent(true, false, std::string(), 1);
}

tDatabaseObject::tDatabaseObject(uint8_t version)
    : tStreamable(version),
      fRecordLock(tThreadState::Instance()->GetValue()),
      fLockEvent(MakeLockEvent())
{
}

// The assignment in the body deletes fLockEvent, so that member must already be null when the body
// starts.
tDatabaseObject::tDatabaseObject(const tDatabaseObject& other)
    : tAllocatedClass(),
      tStreamable(other.GetVersion()),
      fRecordLock(kCopySpinCount)
{
    *this = other;
}

// Copies the id and lock id but not the reference count, alive flag or event, which belong to the
// one object. The target is left without an event until Attach makes one.
tDatabaseObject& tDatabaseObject::operator=(const tDatabaseObject& other)
{
    tAllocatedClass::operator=(other);
    tStreamable::operator=(other);
    // Must come before the locks and the delete, or assigning a record to itself would cost it its
    // event.
    if (&other == this)
        return *this;
    tOptexLock own(&fRecordLock);
    // Locking changes the lock inside the source, hence the cast from const.
    tOptexLock source(&const_cast<tDatabaseObject&>(other).fRecordLock);
    delete fLockEvent;
    fLockEvent = nullptr;
    if (other.fAlive == 0)
        nLog::ErrorStream << "A dead database object was copyied" << nLog::EndMessage;
    fID = other.fID;
    fLockID = other.fLockID;
    return *this;
}

tDatabaseObject::~tDatabaseObject()
{
    tOptexLock lock(&fRecordLock);
    delete fLockEvent;
    fLockEvent = nullptr;
    // Only logged: the destruction goes on, and holders of those references are left with a
    // dangling pointer.
    if (fReferenceCount > 0)
        nLog::ErrorStream << "A database object was deleted while it still had refrences" << nLog::EndMessage;
}

bool tDatabaseObject::IsLess(const tDatabaseObject* other) const
{
    return GetID() < other->GetID();
}

bool tDatabaseObject::IsEqual(const tDatabaseObject* other) const
{
    return GetID() == other->GetID();
}

// With last false the text ends in a comma, so a derived class can add its own values and close
// the list.
void tDatabaseObject::WriteSQLValues(std::ostream& stream, bool last) const
{
    stream << "Values( " << GetID().Get() << ", '1969-12-31 19:00:00', 0" << (last ? " )" : ", ");
}

void tDatabaseObject::WriteSQLAssignments(std::ostream*, bool) const {}

const char* tDatabaseObject::GetSQLTableName() const
{
    ThrowNoSQLText(kNoTableName, __LINE__);
}

const char* tDatabaseObject::GetSQLFieldNames() const
{
    ThrowNoSQLText(kNoFieldNames, __LINE__);
}

void tDatabaseObject::ClearLock()
{
    tOptexLock lock(&fRecordLock);
    fLockID = 0;
    // The event goes as well as the lock id; Attach creates another when the record is used again.
    delete fLockEvent;
    fLockEvent = nullptr;
}

void tDatabaseObject::SetID(const tID& id)
{
    fID = id;
}

void tDatabaseObject::SetLockID(uint32_t lockID)
{
    tOptexLock lock(&fRecordLock);
    fLockID = lockID;
}

const tID& tDatabaseObject::GetID() const
{
    return fID;
}

uint32_t tDatabaseObject::GetLockID()
{
    tOptexLock lock(&fRecordLock);
    return fLockID;
}

bool tDatabaseObject::IsLocked()
{
    tOptexLock lock(&fRecordLock);
    return fLockID != 0;
}

// An event that is still there is reused as it is, and the record starts out unlocked under its
// new id.
void tDatabaseObject::Attach(const tID& id)
{
    tOptexLock lock(&fRecordLock);
    if (fLockEvent == nullptr)
        fLockEvent = MakeLockEvent();
    fID = id;
    fLockID = 0;
}

void tDatabaseObject::Detach()
{
    tOptexLock lock(&fRecordLock);
    fID.Clear();
    fLockID = 0;
    // Wakes threads waiting for the lock, which no longer has a holder.
    if (fLockEvent != nullptr)
        fLockEvent->Set();
}

// The locations that the record's lock and reference checks report.
constexpr const char* kDatabaseObjectSource = "Database/DatabaseObject";
// Fixed numbers instead of __LINE__ keep the reported places the same when code above them moves.
constexpr int kValidateTryLockEventLine = 194;
constexpr int kValidateUnlockEventLine = 220;
constexpr int kValidateReferenceCountLine = 305;

// Never waits for the holder: a second call fails even with the same lock id. The id must not be
// 0, because that value means unlocked.
bool tDatabaseObject::TryLock(uint32_t lockID)
{
    tOptexLock lock(&fRecordLock);
    QV_VALIDATE_AT(fLockEvent, kDatabaseObjectSource, kValidateTryLockEventLine);
    if (fLockID != 0)
        return false;
    // Keeps CanBeDeleted false for as long as the record is locked.
    AddReference();
    if (fLockEvent != nullptr)
        fLockEvent->Reset();
    fLockID = lockID;
    return true;
}

void tDatabaseObject::Unlock()
{
    tOptexLock lock(&fRecordLock);
    QV_VALIDATE_AT(fLockEvent, kDatabaseObjectSource, kValidateUnlockEventLine);
    fLockID = 0;
    if (fLockEvent != nullptr)
        fLockEvent->Set();
    // The result is ignored, so a killed record that loses its last reference here has to be found
    // later through CanBeDeleted.
    RemoveReference();
}

void tDatabaseObject::SignalIfUnlocked()
{
    tOptexLock lock(&fRecordLock);
    if (fLockID == 0 && fLockEvent != nullptr)
        fLockEvent->Set();
}

tThreadEvent* tDatabaseObject::GetLockEvent()
{
    return fLockEvent;
}

bool tDatabaseObject::CanBeDeleted()
{
    tOptexLock lock(&fRecordLock);
    return fAlive == 0 && fReferenceCount == 0;
}

// Only marks the record; the object stays usable by those who still hold references.
void tDatabaseObject::Kill()
{
    tOptexLock lock(&fRecordLock);
    fAlive = 0;
}

bool tDatabaseObject::IsDead()
{
    tOptexLock lock(&fRecordLock);
    return fAlive == 0;
}

void tDatabaseObject::AddReference()
{
    tOptexLock lock(&fRecordLock);
    ++fReferenceCount;
}

// True means that the record is dead and nobody refers to it any more. A count of zero is reported
// and left at zero, so an extra call cannot wrap it around.
bool tDatabaseObject::RemoveReference()
{
    {
        tOptexLock lock(&fRecordLock);
        QV_VALIDATE_AT(fReferenceCount > 0, kDatabaseObjectSource, kValidateReferenceCountLine);
        if (fReferenceCount > 0)
            --fReferenceCount;
    }
    return CanBeDeleted();
}

uint32_t tDatabaseObject::GetReferenceCount()
{
    tOptexLock lock(&fRecordLock);
    return fReferenceCount;
}

std::string tDatabaseObject::EscapeSQLText(std::string text)
{
    // Going on at + 2 skips both the new quote and the old one, which would otherwise be found and
    // doubled forever. In "it's" the quote is at 2, the text becomes "it''s" and the search
    // resumes at 4.
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return text;
}

void tDatabaseObject::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fID);
    output.WriteU32(fLockID);
}

// Has to read in the order WriteBody writes, id and then lock id, as nothing here marks which is
// which.
void tDatabaseObject::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fID);
    input.BufferTransfer32(fLockID);
}

}  // namespace nDatabase
