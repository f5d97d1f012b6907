#pragma once
// On a grid that a content-size fitter grows along one axis: derives the grid's fixed
// count across the other axis from how many cells fit the rectangle. Fitted in width: as
// many rows as fit its height; fitted in height: as many columns as fit its width. Any
// other fitter setting leaves the grid alone. Always at least one row or column.
#include "platform/engine/core/object.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"

class DynamicGridSize : public engine::Component, public engine::RectSizeListener {
 public:
  engine::Ref<engine::GridLayoutGroup> grid;
  engine::Ref<engine::ContentSizeFitter> fitter;
  bool initialized = false;

  void Awake() override;
  void Start() override;
  void OnRectTransformDimensionsChange() override;

  void CalculateGridSize();
  // The count of cells of `cell` + `spacing` that fit `length`, at least 1.
  static int CellsThatFit(float length, float cell, float spacing);
};
