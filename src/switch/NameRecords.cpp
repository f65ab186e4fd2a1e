/*
 * Writes and reads the bodies of the records that switches exchange about names. Each WriteBody
 * has a ReadBody that takes the same fields in the same order, and the two must change together,
 * since the peer relies on that order. The nested fields go through WriteStreamable and
 * ReadStreamable, so the flags of the stream decide how they are framed.
 */
#include "switch/NameRecords.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace nSwitch {

tNameAndAddress::tNameAndAddress() : tStreamable(0) {}

tNameAndAddress::tNameAndAddress(const tUniqueName& name, const tAddress& address)
    : tStreamable(0),
      fName(name),
      fAddress(address)
{
}

tNameAndAddress::~tNameAndAddress() = default;

// Without framing, the name "ab" and the address 3, 7 take 14 bytes: a length of 4, the 2
// characters and two numbers of 4 bytes each.
void tNameAndAddress::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fName);
    nDataStore::WriteStreamable(output, fAddress);
}

// Reads straight into the members. If the address cannot be read, the exception leaves fName
// already replaced, so a record whose read failed must not be used.
void tNameAndAddress::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fName);
    nDataStore::ReadStreamable(input, fAddress);
}

tUnPublishUniqueName::tUnPublishUniqueName() : tStreamable(0) {}

tUnPublishUniqueName::tUnPublishUniqueName(const tUniqueName& name, const tAddress& address, const tAddress& directory)
    : tStreamable(0),
      fName(name),
      fAddress(address),
      fDirectory(directory)
{
}

tUnPublishUniqueName::~tUnPublishUniqueName() = default;

// Both addresses have the same type and layout, so swapping them on one side would raise no error
// and silently exchange their meaning.
void tUnPublishUniqueName::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fName);
    nDataStore::WriteStreamable(output, fAddress);
    nDataStore::WriteStreamable(output, fDirectory);
}

void tUnPublishUniqueName::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fName);
    nDataStore::ReadStreamable(input, fAddress);
    nDataStore::ReadStreamable(input, fDirectory);
}

tUniqueNameClosed::tUniqueNameClosed() : tStreamable(0) {}

tUniqueNameClosed::tUniqueNameClosed(const tUniqueName& name) : tStreamable(0), fName(name) {}

tUniqueNameClosed::~tUniqueNameClosed() = default;

void tUniqueNameClosed::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fName);
}

void tUniqueNameClosed::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fName);
}

tFindUniqueName::tFindUniqueName() = default;

tFindUniqueName::tFindUniqueName(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID)
{
}

tFindUniqueName::~tFindUniqueName() = default;

// The base class writes its header first: with return address 4, 1 and message ID 3 that is 13
// bytes unframed, and "ab" brings the body to 19.
void tFindUniqueName::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    nDataStore::WriteStreamable(output, fName);
}

void tFindUniqueName::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    nDataStore::ReadStreamable(input, fName);
}

}  // namespace nSwitch
