#pragma once
// A message for the messenger server (procedure 2), which sends it on the same way to
// the recipient's client (client procedure 2). One-way. Body: the message nested.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/MetaMessage.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRelayMessageRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRelayMessageRequest, ".?AVtRelayMessageRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tRelayMessageRequest() : tStreamable(kVersion) {}
    explicit tRelayMessageRequest(const tMetaMessage& message) : tStreamable(kVersion), fMessage(message) {}
    ~tRelayMessageRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tMetaMessage& GetMessage() { return fMessage; }
    const tMetaMessage& GetMessage() const { return fMessage; }

private:
    tMetaMessage fMessage;
};

}  // namespace nStoredProcedureArguments
