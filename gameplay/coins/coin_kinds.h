#pragma once
// Puts a Coin on every part of the block templates whose kind is "coin" (the part's box
// collider, a trigger, is the coin's volume). Safe to call more than once; call it
// before the first block is built.
void RegisterCoinKinds();
