#pragma once
// Creature counts of one track block, read by the animal manager when it fills the block.
#include <string>

struct AnimalBunch {
  int Panther = 0;
  int Pig = 0;
  int Turtle = 0;
  int Unicorn = 0;
  int Capy3ra = 0;
  int YellowBird = 0;
  int Doll = 0;

  int Total() const { return Panther + Pig + Turtle + Unicorn + Capy3ra + YellowBird + Doll; }
  bool operator==(const AnimalBunch&) const = default;
  // "Panther 1, Pig 0, ..." for logs and test messages.
  std::string Describe() const;
};
