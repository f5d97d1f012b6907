#pragma once
#include "platform/engine/core/object.h"

// A scene component that carries an integer ID (racers, lanes, blocks, balls, ...).
class Entity : public engine::Component {
 public:
  int ID = 0;
};
