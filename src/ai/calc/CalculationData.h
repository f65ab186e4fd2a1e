#pragma once
// What AI calculations take and give. A calculation's input derives from
// tCalculationInitData, which makes the calculation on a copy of itself; a result
// derives from tCalculationData. The type code tells the kind (2: target designation).
#include <cstdint>

namespace nAI {

class tAICalculation;

class tCalculationData {
public:
    explicit tCalculationData(uint32_t typeCode) : fTypeCode(typeCode) {}
    tCalculationData(const tCalculationData&) = default;
    tCalculationData& operator=(const tCalculationData&) = default;
    virtual ~tCalculationData() = default;

    uint32_t GetTypeCode() const { return fTypeCode; }

private:
    uint32_t fTypeCode;
};

class tCalculationInitData : public tCalculationData {
public:
    using tCalculationData::tCalculationData;

    // A new calculation for slot (0 to 4) working on a copy of this data; the caller
    // owns it.
    virtual tAICalculation* CreateCalculation(int8_t slot) const = 0;
};

}  // namespace nAI
