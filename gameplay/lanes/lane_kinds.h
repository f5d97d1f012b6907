#pragma once
// Puts the lane components on the lane parts of the block templates:
//   "meltingBridge"  ShrinkSnowBridge with its trigger and floor,
//   "ladder"         LadderBridge (stairs "Stairs/*") with its trigger and floor,
//   "finish"         a finish line per lane,
//   "end"            the kick point and the multiplier platforms.
// and the climb, glide and vehicle rides (ride_lane_kinds.h).
// Safe to call more than once; call it before the first block is built.
void RegisterLaneKinds();
