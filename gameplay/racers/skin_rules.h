#pragma once
// Which material of a skin's body takes the racer's colour: -1 none (the skin keeps its
// own colours), 0 the main material, 1 the second one.
inline int SkinColorSlot(int skinId) {
  switch (skinId) {
    case 1: case 2: case 3: case 6: case 7: case 11: case 12:
      return 1;
    case 15: case 16: case 17: case 18:
      return -1;
    default:
      return 0;  // 0, 13 and 14 by the main material, the rest by the first of the list: one slot
  }
}
