#pragma once
// A whole ball object: the ball component on a kinematic body, its look, its trigger
// collider on layer Snowball, the ground probe, the trail point, the roll-top point,
// the hit burst, the rolling and speed effects, and the hit and shrink sounds. Racers
// push one; the finish kicks a copy.
#include "gameplay/snowball/snowball.h"
#include "platform/engine/core/object.h"

// A new ball named "Snowball" under `parent`, at its default place and hidden (scale 0).
engine::Ref<Snowball> BuildSnowball(engine::Transform& parent);

// A whole ball like `ball` under `parent`: the same local pose values and the same size.
engine::Ref<Snowball> CopySnowball(const Snowball& ball, engine::Transform& parent);
