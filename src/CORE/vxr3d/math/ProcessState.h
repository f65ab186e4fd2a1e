#pragma once
// The 3D maths' process-wide state, put back in one call: the RandomUnitFloat sequence
// and the math routine slots. The test programs call it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nVantor::ResetProcessState.
namespace nVxr3dMath {

void ResetProcessState();

}  // namespace nVxr3dMath
