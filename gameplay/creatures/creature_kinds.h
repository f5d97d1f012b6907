#pragma once
// The creatures named in block data: a part of kind "boss" becomes a Boss (its animator
// with "gamru" and "die", its roar on its own audio source; "data" may name another
// "controller" and "roar" clip), a part of kind "miniBoss" a MiniBoss. Each needs a trigger
// box, the volume the kicked ball enters. Safe to call more than once; call it before the
// first block is built.
void RegisterCreatureKinds();
