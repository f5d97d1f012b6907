#pragma once
// The climb, glide and vehicle rides as lane kinds of the block files:
//   "ropeClimb", "wallClimb"  IceWallBridge / IceWallBridge2: the climbing path is the
//                             spline on "Vehicle" (in its own space);
//   "hookGun"                 IceWallBridge3: the gun "HookGun" (its controller is the
//                             lane data's "gunController") pulls "HookGun/Hook" up;
//   "paraglider", "zipline"   ParaglidingBridge, ZiplineBridge;
//   "santaCar"                SantaBridge, where he stands to get in "PlayerMovePos";
//   "slideCart", "snowmobile" SlideBridge, SnowMobileBridge, the jump or run into the
//                             seat "TargetTruckPos" and "TargetTruckPos2".
// The glides and vehicles ride "Vehicle" along the curve of its spline animator. Lane
// data: "rideSound" (the trigger's), "moveAlongSound", "hookShotSound" (clip names) and
// "paint" (paths of the meshes that take the lane's colour).
void RegisterRideLaneKinds();
