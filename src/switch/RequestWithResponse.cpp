/*
 * Holds the return part of a request and answers through it: the header is written and read as
 * part of the body, and both answering calls hand the stored address and message ID to the
 * installed switch access. The flag, the address handle and the message ID belong together, so
 * reading replaces them as one.
 */
#include "switch/RequestWithResponse.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

#include <utility>

namespace nSwitch {

namespace {

constexpr const char* kRequestSource = "RequestWithResponse";
// The number printed in the report, as in RequestWithResponse(217). It is fixed and does not
// follow the position of the check.
constexpr int kNoReturnAddressLine = 217;

}  // namespace

tRequestWithResponse::tRequestWithResponse() : tStreamable(0) {}

tRequestWithResponse::tRequestWithResponse(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID)
    : tRequestWithResponse()
{
    fWantsResponse = true;
    // Through the own slot: a derived class is not built yet.
    tRequestWithResponse::SetReturn(returnAddress, returnMessageID);
}

tRequestWithResponse::~tRequestWithResponse() = default;

void tRequestWithResponse::WriteBody(nDataStore::tOutput& output) const
{
    // For example, a request held for address (-2, -1) is written as the single byte 0.
    if (!CarriesReturn()) {
        output.WriteU8(0);
        return;
    }
    output.WriteU8(1);
    nDataStore::WriteStreamable(output, *fReturnID);
    output.WriteU32(fReturnMessageID);
}

void tRequestWithResponse::ReadBody(nDataStore::tInput& input)
{
    bool wants = false;
    input.ReadBool(wants);
    // Taken out first, so that a read that fails leaves a request that wants nothing.
    tRefPtr<tAddress> address(std::move(fReturnID));
    fWantsResponse = false;
    fReturnMessageID = 0;
    if (!wants)
        return;
    // A return address that no one else holds is read into again: nobody can see it.
    if (!address.IsValid() || address->GetCount() != 1)
        address.Reset(new tAddress);
    nDataStore::ReadStreamable(input, *address);
    uint32_t messageID = 0;
    input.BufferTransfer32(messageID);
    // Set only after both reads succeeded: a body that ends inside the message ID throws before
    // this point.
    fWantsResponse = true;
    fReturnID = std::move(address);
    fReturnMessageID = messageID;
}

void tRequestWithResponse::SetReturn(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID)
{
    fWantsResponse = true;
    // With (2, 5) held, an empty handle and ID 9 leave (2, 5) and 9. With no address held, the
    // answering calls still send nothing.
    if (returnAddress.IsValid())
        fReturnID = returnAddress;
    fReturnMessageID = returnMessageID;
}

void tRequestWithResponse::RespondBuffer(const nDataStore::tBuffer* data) const
{
    if (CanRespond())
        tSwitchAccess::Get().SendBuffer(*fReturnID, fReturnMessageID, data);
}

void tRequestWithResponse::Respond(const nDataStore::tStreamable& object) const
{
    if (CanRespond())
        tSwitchAccess::Get().Send(*fReturnID, fReturnMessageID, object);
}

tRefPtr<tAddress> tRequestWithResponse::GetReturnAddress() const
{
    QV_VALIDATE_AT(fReturnID.IsValid(), kRequestSource, kNoReturnAddressLine);
    return fReturnID;
}

bool tRequestWithResponse::SameHeader(const tRequestWithResponse& other) const
{
    // Handles that differ in validity end here, so the comparison below dereferences either two
    // valid handles or none.
    if (fWantsResponse != other.fWantsResponse || fReturnMessageID != other.fReturnMessageID ||
        fReturnID.IsValid() != other.fReturnID.IsValid())
        return false;
    return !fReturnID.IsValid() || *fReturnID == *other.fReturnID;
}

}  // namespace nSwitch
