#pragma once
// Removes every story made before a time (database procedure 63), sent one-way by the
// news server at its turn breaks. Body: the detail time nested (seconds, then detail).
#include "Meta/MetaDatabase/NewsStory.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tKillNewsRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tKillNewsRequest, ".?AVtKillNewsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tKillNewsRequest() : tStreamable(kVersion) {}
    explicit tKillNewsRequest(const tNewsStory::tDetailTime& time) : tStreamable(kVersion), fTime(time) {}
    ~tKillNewsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tNewsStory::tDetailTime& GetTime() { return fTime; }
    const tNewsStory::tDetailTime& GetTime() const { return fTime; }

private:
    tNewsStory::tDetailTime fTime;
};

}  // namespace nStoredProcedureArguments
