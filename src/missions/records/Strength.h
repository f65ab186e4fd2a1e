#pragma once
// The ship strength entries of one side. Built from a list: has-ships 1 and the count
// of entries held to 3 (every entry is kept); from an empty list both words are 0.
// Body: has-ships and count as u32, then the entries as a u32 count and each entry
// framed as a streamable. A count read from a stream is checked against the bytes left
// before any room is reserved.
#include "common/DataStore/Streamable.h"
#include "missions/records/ShipStrength.h"

#include <cstdint>
#include <vector>

class tStrength : public nDataStore::tStreamable {
    QV_CLASS_KEY(tStrength, ".?AVtStrength@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kMaxCountedShips = 3;

    tStrength() : tStreamable(kVersion) {}
    explicit tStrength(const std::vector<tShipStrength>& ships);
    tStrength(const tStrength& other) = default;
    tStrength& operator=(const tStrength& other) = default;
    ~tStrength() override;

    bool operator==(const tStrength& other) const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t fHasShips = 0;
    uint32_t fShipCount = 0;
    std::vector<tShipStrength> fShips;
};
