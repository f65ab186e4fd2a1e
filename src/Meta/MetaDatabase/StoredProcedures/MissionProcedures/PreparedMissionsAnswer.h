#pragma once
// The base of the answers that carry one character's prepared missions (empty when
// there are none or the request was refused). Body after the result: the record nested.
// Each answer class gives its own class key.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "switch/Response.h"

namespace nStoredProcedureArguments {

class tPreparedMissionsAnswer : public nSwitch::tResponse {
public:
    tPreparedMissionsAnswer();
    ~tPreparedMissionsAnswer() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tPreparedMissions& GetPreparedMissions() { return fPreparedMissions; }
    const tPreparedMissions& GetPreparedMissions() const { return fPreparedMissions; }

private:
    tPreparedMissions fPreparedMissions;
};

}  // namespace nStoredProcedureArguments
