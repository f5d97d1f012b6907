/*
 * Joins every count, zeros included, in one fixed order, so equal bunches give equal text.
 */
#include "gameplay/map/animal_bunch.h"

std::string AnimalBunch::Describe() const {
  return "Panther " + std::to_string(Panther) + ", Pig " + std::to_string(Pig) + ", Turtle " + std::to_string(Turtle) +
         ", Unicorn " + std::to_string(Unicorn) + ", Capy3ra " + std::to_string(Capy3ra) + ", YellowBird " +
         std::to_string(YellowBird) + ", Doll " + std::to_string(Doll);
}
