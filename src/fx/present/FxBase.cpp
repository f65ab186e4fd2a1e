#include "fx/present/FxBase.h"

namespace {

tFxCreators gNullCreators;
tFxCreators* gCreators = &gNullCreators;

}  // namespace

tFxCreators& FxCreators() { return *gCreators; }

void InstallFxCreators(tFxCreators* creators) { gCreators = creators != nullptr ? creators : &gNullCreators; }
