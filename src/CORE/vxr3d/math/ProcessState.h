#pragma once
// The 3D maths' process-wide state, put back in one call: the RandomUnitFloat sequence
// and the math routine slots. The test programs call it before each test.
namespace nVxr3dMath {

void ResetProcessState();

}  // namespace nVxr3dMath
