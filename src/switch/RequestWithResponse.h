#pragma once
// Base of every request that may want an answer: whether one is wanted, the address to
// answer to and the message ID of the answer. The receiver answers through it without
// knowing who asked; a request that wants no answer makes Respond do nothing.
//
// Header, at the start of the body: u8 wants-response (read: non-zero is set); when 1,
// the framed return address and the u32 return message ID. A request that wants an
// answer but holds no valid return address is written as one that wants none.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <cstdint>

namespace nSwitch {

class tRequestWithResponse : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestWithResponse, ".?AVtRequestWithResponse@nSwitch@@")

public:
    // Wants no answer.
    tRequestWithResponse();
    // Wants an answer there, under that message ID.
    tRequestWithResponse(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID);
    ~tRequestWithResponse() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // Wants an answer; an empty handle keeps the address held before.
    virtual void SetReturn(const tRefPtr<tAddress>& returnAddress, uint32_t returnMessageID);
    // Sends to the return address when an answer is wanted and there is one.
    virtual void RespondBuffer(const nDataStore::tBuffer* data) const;
    virtual void Respond(const nDataStore::tStreamable& object) const;

    bool WantsResponse() const { return fWantsResponse; }
    // Reported when there is none (the empty handle is returned: send nothing to it).
    tRefPtr<tAddress> GetReturnAddress() const;
    uint32_t GetReturnMessageID() const { return fReturnMessageID; }
    // An answer is wanted at a valid address: the header then carries the return.
    bool CarriesReturn() const { return CanRespond() && fReturnID->IsValid(); }

    // Same header fields (the return addresses compared by their IDs).
    bool SameHeader(const tRequestWithResponse& other) const;

private:
    bool CanRespond() const { return fWantsResponse && fReturnID.IsValid(); }

    bool fWantsResponse = false;
    tRefPtr<tAddress> fReturnID;
    uint32_t fReturnMessageID = 0;
};

}  // namespace nSwitch
