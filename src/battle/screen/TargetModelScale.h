#pragma once
// The scale of the model of the player's ship's target ship: the grow and shrink
// commands add their step to the model's scale, and the ship's radius follows the
// model. Only in a local game (the radius is world state). Main thread only.
namespace tState_Namespace_Tactical {

inline constexpr float kTargetModelScaleStep = 0.05f;

// Adds step to the target model's scale when the sum stays above 0.
void ScaleTargetModel(float step);

}  // namespace tState_Namespace_Tactical
