#pragma once
// One item of a ship's transporter hold: the item kind and its count.
#include "common/DataStore/Streamable.h"

#include <cstdint>

struct tTransporterHoldItem : public nDataStore::tStreamable {
    QV_CLASS_KEY(tTransporterHoldItem, ".?AUtTransporterHoldItem@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kBodySize = 8;

    tTransporterHoldItem() : tStreamable(kVersion) {}

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t fKind = 0;
    uint32_t fCount = 0;
};
