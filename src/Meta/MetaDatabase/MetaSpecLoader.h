#pragma once
// The campaign's ship table as the ship server reads it. For now only what a caller
// asks of a new ship: a point-value window, a range of class types, the special roles
// allowed and how to choose among the rows that fit.
#include "common/DataStore/Streamable.h"

#include <cstdint>

class tMetaSpecLoader {
public:
    // Body: the six fields as 32-bit integers in member order.
    class tCreateShipParams : public nDataStore::tStreamable {
        QV_CLASS_KEY(tCreateShipParams, ".?AVtCreateShipParams@tMetaSpecLoader@@")

        static constexpr uint8_t kVersion = 0;
        static constexpr uint32_t kBodySize = 24;
        static constexpr uint32_t kLeastBodySize = kBodySize;

        tCreateShipParams() : tStreamable(kVersion) {}
        // The selection before the mask, as the callers give them.
        tCreateShipParams(int32_t minBPV, int32_t maxBPV, int32_t minClassType, int32_t maxClassType,
                          int32_t selection, uint32_t specialRoleMask);
        tCreateShipParams(const tCreateShipParams& other) = default;
        tCreateShipParams& operator=(const tCreateShipParams& other) = default;
        ~tCreateShipParams() override;

        bool operator==(const tCreateShipParams& other) const;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        int32_t fMinBPV = 0;
        int32_t fMaxBPV = 0;
        int32_t fMinClassType = 3;
        int32_t fMaxClassType = 3;
        uint32_t fSpecialRoleMask = 0;
        int32_t fSelection = 0;
    };
};
