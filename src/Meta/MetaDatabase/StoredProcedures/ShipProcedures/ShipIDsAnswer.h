#pragma once
// The base of the answers that list ships by id (removed, scrapped). Body after the
// result: the ids (u32 count, each nested). Each answer class gives its own class key.
#include "common/Database/ID.h"
#include "switch/Response.h"

#include <vector>

namespace nStoredProcedureArguments {

class tShipIDsAnswer : public nSwitch::tResponse {
public:
    tShipIDsAnswer();
    ~tShipIDsAnswer() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
    const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }

private:
    std::vector<nDatabase::tID> fShipIDs;
};

}  // namespace nStoredProcedureArguments
