/*
 * Writes and reads the bodies of the control messages field by field. The bodies carry no field
 * names, so each ReadBody must take the fields in the order and width its WriteBody gives them; a
 * change to one needs the same change in the other. The default constructors make objects for
 * ReadBody to fill.
 */
#include "switch/ControlMessages.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <utility>

namespace nSwitch {

tAssignSwitchID::tAssignSwitchID(uint32_t switchID) : tStreamable(0), fSwitchID(switchID) {}

void tAssignSwitchID::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fSwitchID);
}

void tAssignSwitchID::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fSwitchID);
}

tAssignCentralDirectoryID::tAssignCentralDirectoryID() : tStreamable(0) {}

tAssignCentralDirectoryID::tAssignCentralDirectoryID(const tAddress& directory) : tStreamable(0), fDirectory(directory)
{
}

void tAssignCentralDirectoryID::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fReserved);
    nDataStore::WriteStreamable(output, fDirectory);
}

void tAssignCentralDirectoryID::ReadBody(nDataStore::tInput& input)
{
    // The reserved value has to be read although nothing here uses it: it moves the input on to
    // where the address begins.
    input.BufferTransfer32(fReserved);
    nDataStore::ReadStreamable(input, fDirectory);
}

tGetConnectionIP::tResponse::tResponse() : tStreamable(0) {}

tGetConnectionIP::tResponse::tResponse(uint32_t switchID, std::string ip)
    : tStreamable(0),
      fSwitchID(switchID),
      fIP(std::move(ip))
{
}

void tGetConnectionIP::tResponse::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fSwitchID);
    output.WriteString(fIP);
}

void tGetConnectionIP::tResponse::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fSwitchID);
    input.ReadString(fIP);
}

tGetConnectionIP::tGetConnectionIP() : tStreamable(0) {}

// The return message ID is not a parameter; it keeps its default, kConnectionIPCode (3), unless
// the caller sets the field.
tGetConnectionIP::tGetConnectionIP(const tAddress& returnAddress, uint32_t switchID)
    : tStreamable(0),
      fReturnAddress(returnAddress),
      fSwitchID(switchID)
{
}

void tGetConnectionIP::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fReturnAddress);
    output.WriteU32(fReturnMessageID);
    output.WriteU32(fSwitchID);
}

void tGetConnectionIP::ReadBody(nDataStore::tInput& input)
{
    // The address comes first, then two integers of the same width; swapping those two would still
    // read, but with the answer code and the switch ID exchanged.
    nDataStore::ReadStreamable(input, fReturnAddress);
    input.BufferTransfer32(fReturnMessageID);
    input.BufferTransfer32(fSwitchID);
}

tPing::tPing() : tStreamable(0) {}

tPing::tPing(const tAddress& returnAddress) : tStreamable(0), fReturnAddress(returnAddress) {}

void tPing::WriteBody(nDataStore::tOutput& output) const
{
    nDataStore::WriteStreamable(output, fReturnAddress);
}

void tPing::ReadBody(nDataStore::tInput& input)
{
    nDataStore::ReadStreamable(input, fReturnAddress);
}

tPong::tPong() : tStreamable(0) {}

// The message code alone carries the meaning, so there is nothing to write or read.
void tPong::WriteBody(nDataStore::tOutput&) const {}

void tPong::ReadBody(nDataStore::tInput&) {}

}  // namespace nSwitch
