#pragma once
// A 4-by-4 float matrix stored row by row, with two hint flags: fIdentity promises
// the identity, fAffine (the "3x4" flag) promises a bottom row of (0, 0, 0, 1).
#include <cstdint>

class tMatrix4 {
public:
    // Mode 0: all elements 0 and both flags clear. Any other mode: the identity with
    // fIdentity set, and fAffine set when mode is 1.
    explicit tMatrix4(int32_t mode = 1);

    void mSetIdentity();
    // For a caller that may change the elements: clears fIdentity.
    float* mGetElements();
    float mGetElement(int32_t row, int32_t column) const { return fM[4 * row + column]; }

    uint8_t mIs3x4() const { return fAffine; }
    void mSet3x4(uint8_t value) { fAffine = value != 0 ? 1 : 0; }
    uint8_t mIsIdentity() const { return fIdentity; }

private:
    float fM[16];
    uint8_t fIdentity;
    uint8_t fAffine;
};
