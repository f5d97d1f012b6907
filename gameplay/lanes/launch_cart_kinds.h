#pragma once
// The lane kinds of the launch, cart and lift rides: "cannon", "trampoline", "mineCart"
// and "elevator" (see content/blocks/README.md for their parts and data).
void RegisterLaunchAndCartKinds();
