#pragma once
// Which ships may fill one place of a team: a range of hull class types, a range of
// point values and a pair of factors that, when relative is set, bound the choice in
// place of the values. Body: four u32, the two factors as raw 32-bit floats, a flag
// byte (non-zero reads true): 25 bytes.
#include "common/DataStore/Streamable.h"

#include <cstdint>

class tShipStrength : public nDataStore::tStreamable {
    QV_CLASS_KEY(tShipStrength, ".?AVtShipStrength@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kBodySize = 25;
    static constexpr int32_t kDefaultMinClass = 2;
    static constexpr int32_t kDefaultMaxClass = 16;
    static constexpr int32_t kDefaultMinValue = 0;
    static constexpr int32_t kDefaultMaxValue = 32767;
    static constexpr float kDefaultLowFactor = 0.8f;
    static constexpr float kDefaultHighFactor = 1.2f;

    tShipStrength() : tStreamable(kVersion) {}
    // Absolute: the factors at their defaults, not relative.
    tShipStrength(int32_t minClass, int32_t maxClass, int32_t minValue, int32_t maxValue);
    // Relative: the values at their defaults.
    tShipStrength(int32_t minClass, int32_t maxClass, float lowFactor, float highFactor);
    tShipStrength(const tShipStrength& other) = default;
    tShipStrength& operator=(const tShipStrength& other) = default;
    ~tShipStrength() override;

    bool operator==(const tShipStrength& other) const;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fMinClass = kDefaultMinClass;
    int32_t fMaxClass = kDefaultMaxClass;
    int32_t fMinValue = kDefaultMinValue;
    int32_t fMaxValue = kDefaultMaxValue;
    float fLowFactor = kDefaultLowFactor;
    float fHighFactor = kDefaultHighFactor;
    bool fRelative = false;
};
