/*
 * Keeps a byte string behind its own lock and builds, compares and streams it. Another name is
 * read only through GetBytes, which copies under that name's lock and lets go, so no method holds
 * two name locks at once. Text goes through SetFromCString and ends at a zero byte, while SetBytes
 * and ReadBody keep zero bytes. The lock is made from the switch thread state's value, so that
 * state is set up before the first name is built.
 */
#include "switch/UniqueName.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/SourceFile.h"
#include "switch/SwitchThreadState.h"

#include <sstream>

namespace nSwitch {

tUniqueName::tUniqueName() : tStreamable(0), fLock(tSwitchThreadState::Instance()->GetValue()) {}

tUniqueName::tUniqueName(std::string_view first, std::string_view second) : tUniqueName()
{
    // Joined first and cut afterwards: a zero byte in first drops only the rest of first, but one
    // in second drops the rest of second and all of first.
    std::ostringstream text;
    text << second << first;
    SetFromCString(text.str().c_str());
}

tUniqueName::tUniqueName(const tUniqueName& other) : tUniqueName()
{
    SetVersion(other.GetVersion());
    fName = other.GetBytes();
}

tUniqueName& tUniqueName::operator=(const tUniqueName& other)
{
    if (&other == this)
        return *this;
    // Copied before this name's lock is taken, so a = b on one thread and b = a on another cannot
    // deadlock.
    std::string bytes = other.GetBytes();
    tOptexLock lock(&fLock);
    fName = std::move(bytes);
    return *this;
}

tUniqueName::~tUniqueName() = default;

bool tUniqueName::operator==(const tUniqueName& other) const
{
    if (&other == this)
        return true;
    const std::string theirs = other.GetBytes();
    tOptexLock lock(&fLock);
    return fName == theirs;
}

bool tUniqueName::operator<(const tUniqueName& other) const
{
    if (&other == this)
        return false;
    const std::string theirs = other.GetBytes();
    tOptexLock lock(&fLock);
    // Characters compare as unsigned values; on a tie the shorter is smaller.
    return fName < theirs;
}

void tUniqueName::SetFromCString(const char* text)
{
    SetBytes(text != nullptr ? std::string_view(text) : std::string_view());
}

void tUniqueName::SetBytes(std::string_view bytes)
{
    tOptexLock lock(&fLock);
    fName.assign(bytes);
}

std::string tUniqueName::GetBytes() const
{
    tOptexLock lock(&fLock);
    return fName;
}

bool tUniqueName::IsEmpty() const
{
    tOptexLock lock(&fLock);
    return fName.empty();
}

void tUniqueName::WriteBody(nDataStore::tOutput& output) const
{
    tOptexLock lock(&fLock);
    output.WriteU32(static_cast<uint32_t>(fName.size()));
    output.Write(fName.data(), static_cast<uint32_t>(fName.size()));
}

void tUniqueName::ReadBody(nDataStore::tInput& input)
{
    tOptexLock lock(&fLock);
    // Cleared before the count is read, so a throw for a cut or too large count leaves an empty
    // name, not the old one.
    fName.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    if (count > kMaxStreamBytes)
        throw nException::tOutOfBounds("tUniqueName", 0, kMaxStreamBytes, count, QV_SOURCE_FILE, __LINE__);
    input.CheckCount(count, 1);
    fName.resize(count);
    input.Read(fName.data(), count);
}

std::ostream& operator<<(std::ostream& out, const tUniqueName& name)
{
    return out << name.GetBytes();
}

}  // namespace nSwitch
