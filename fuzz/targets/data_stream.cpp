// Data streams and every streamable class. The first byte picks the input flags (the
// framing the reader expects), the rest is the stream. Each streamable reads the whole
// stream framed from its start; its fields are read, it is written back and read again
// from its own bytes. Then the primitive reads walk the stream, picked by its bytes.
#include "FuzzSupport.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/TransporterHoldItem.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/FileDatabaseMgr.h"
#include "common/Database/ID.h"
#include "common/Debug/CallStack.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ReadOne picks a See overload by the object's type, so each class given to it needs one. The
// overloads must stand above the template, since lookup by argument does not search this unnamed
// namespace.
void See(const nDatabase::tID& id)
{
    nFuzz::Observe(id.Get());
}
void See(const tTransporterHoldItem& item)
{
    // Packs both fields into one value, the kind in the upper 32 bits: kind 2 with count 5 gives
    // 0x200000005.
    nFuzz::Observe(uint64_t{item.fKind} << 32 | item.fCount);
}
void See(const tDateAndTime& date)
{
    // Printing runs the date formatting on whatever values the stream held, and the sum below
    // calls three accessors for one observed number.
    std::ostringstream text;
    text << date;
    nFuzz::Observe(text.str());
    nFuzz::Observe(static_cast<uint64_t>(date.Year() + date.Month() + date.DayOfWeek()));
}
void See(const tCallStack& stack)
{
    for (uint32_t i = 0; i < stack.GetLineCount(); ++i)
        nFuzz::Observe(stack.GetLine(i));
}
void See(const nDatabase::tDatabaseObjectUpdate& update)
{
    nFuzz::Observe(update.GetDatabaseID().Get());
    nFuzz::Observe(update.GetDatabaseLockID());
    nFuzz::Observe(update.GetState().Size());
}
void See(const nDatabase::tFileDatabaseMgr::tDatabaseInfo& info)
{
    nFuzz::Observe(info.fName);
    See(info.fDate);
}
void See(tTestRecord& record)
{
    nFuzz::Observe(record.GetID().Get());
    nFuzz::Observe(record.GetLockID());
    nFuzz::Observe(record.fName);
    nFuzz::Observe(record.fValue);
}

// Reads one object of the class framed from the stream, then its own bytes back.
template <class tObject>
void ReadOne(nDataStore::tBuffer& buffer, uint32_t flags)
{
    // A new object and a new input for each class, so nothing carries over from the class read
    // before.
    auto object = std::make_unique<tObject>();
    try {
        nDataStore::tInput input(&buffer);
        input.SetFlags(flags, true);
        nDataStore::ReadStreamable(input, *object);
        nFuzz::Observe(input.GetPosition());
    } catch (const std::exception& error) {
        // A refused stream is a normal result: there is no object to write back, so the round trip
        // is skipped.
        nFuzz::Observe(error.what());
        return;
    }
    See(*object);
    nDataStore::tBuffer again;
    {
        // The scope ends the output before its buffer is read below.
        nDataStore::tOutput output(&again);
        output.SetFlags(nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC, true);
        nDataStore::WriteStreamable(output, *object);
    }
    auto copy = std::make_unique<tObject>();
    nDataStore::tInput input(&again);
    // These flags match the ones written above and do not depend on the input's flags. No try
    // surrounds this second read, so an exception here ends the run as a failure.
    input.SetFlags(nDataStore::tInput::kReadVersion | nDataStore::tInput::kReadClassCRC |
                       nDataStore::tInput::kCompareClassCRC,
                   true);
    // What was read must read again from its own bytes.
    nDataStore::ReadStreamable(input, *copy);
    See(*copy);
    // Bytes left over mean that the class writes more than it reads back.
    if (input.Remaining() != 0)
        __builtin_trap();
}

void Primitives(nDataStore::tBuffer& buffer, uint32_t flags)
{
    nDataStore::tInput input(&buffer);
    input.SetFlags(flags, true);
    try {
        // Each turn takes at least the selector byte, so the loop ends. A read that throws ends
        // the walk early.
        while (input.Remaining() > 0) {
            // The cast keeps the remainder from going negative: 0xFF selects 255 % 9 = 3, while as
            // a signed -1 it would fall to the default case.
            switch (static_cast<uint8_t>(input.ReadByte()) % 9) {
            case 0: {
                uint8_t v;
                input.ReadU8(v);
                nFuzz::Observe(v);
                break;
            }
            case 1: {
                bool v;
                input.ReadBool(v);
                nFuzz::Observe(v);
                break;
            }
            case 2: {
                uint16_t v;
                input.ReadU16(v);
                nFuzz::Observe(v);
                break;
            }
            case 3: {
                uint32_t v;
                input.BufferTransfer32(v);
                nFuzz::Observe(v);
                break;
            }
            case 4: {
                float v;
                input.BufferTransfer32(v);
                // False only for NaN. Converting the float itself to an integer would be undefined
                // for values out of range.
                nFuzz::Observe(static_cast<uint64_t>(v == v));
                break;
            }
            case 5: {
                uint64_t v;
                input.ReadU64(v);
                nFuzz::Observe(v);
                break;
            }
            case 6: {
                double v;
                input.ReadU64(v);
                nFuzz::Observe(static_cast<uint64_t>(v == v));
                break;
            }
            case 7: {
                std::string v;
                input.ReadString(v);
                nFuzz::Observe(v);
                break;
            }
            default: {
                // The buffer's size comes from the stream, so its bytes are read one by one up to
                // the size it reports.
                nDataStore::tBuffer v;
                input.ReadBuffer(v);
                nFuzz::Observe(v.Size());
                for (uint32_t i = 0; i < v.Size(); ++i)
                    nFuzz::Observe(static_cast<uint8_t>(v.GetByte(i)));
                break;
            }
            }
        }
    } catch (const std::exception& error) {
        nFuzz::Observe(error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The flags byte must exist before it is read. An input of just that byte still goes on, with
    // an empty stream.
    if (size == 0)
        return 0;
    // Only the low four bits count: 0x35 gives flags 5.
    const uint32_t flags = data[0] & 0x0F;
    nDataStore::tBuffer buffer;
    buffer.Append(data + 1, static_cast<uint32_t>(size - 1));
    // ReadOne catches the errors of the first read itself, so a stream refused by one class still
    // reaches the others.
    ReadOne<nDatabase::tID>(buffer, flags);
    ReadOne<tTransporterHoldItem>(buffer, flags);
    ReadOne<tDateAndTime>(buffer, flags);
    ReadOne<tCallStack>(buffer, flags);
    ReadOne<nDatabase::tDatabaseObjectUpdate>(buffer, flags);
    ReadOne<nDatabase::tFileDatabaseMgr::tDatabaseInfo>(buffer, flags);
    ReadOne<tTestRecord>(buffer, flags);
    Primitives(buffer, flags);
    return 0;
}
