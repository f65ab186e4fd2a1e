#pragma once
// A notification: what kind of record changed (category), what happened to it (event)
// and which record (extra id). Published one-way to the notification server (message
// 3), which sends the same values to every subscriber under the subscriber's data id.
//
// Body: category (u32), event (u8), extra id (u32). The fields the default constructor
// leaves start at 0.
#include "common/DataStore/Streamable.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tNotifyEvent : public nDataStore::tStreamable {
    QV_CLASS_KEY(tNotifyEvent, ".?AVtNotifyEvent@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tNotifyEvent() : tStreamable(kVersion) {}
    tNotifyEvent(uint32_t category, uint8_t event, uint32_t extraID)
        : tStreamable(kVersion),
          fCategory(category),
          fNotifyEvent(event),
          fExtraID(extraID)
    {
    }
    ~tNotifyEvent() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetCategory() const { return fCategory; }
    uint8_t GetNotifyEvent() const { return fNotifyEvent; }
    uint32_t GetExtraID() const { return fExtraID; }

private:
    uint32_t fCategory = 0;
    uint8_t fNotifyEvent = 0;
    uint32_t fExtraID = 0;
};

}  // namespace nStoredProcedureArguments
