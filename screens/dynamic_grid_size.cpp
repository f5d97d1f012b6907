/*
 * Recounts the grid's columns or rows at start and whenever the rectangle changes size. The length
 * is read on the axis the fitter leaves unconstrained, so a resize made by the fitter does not
 * change the count.
 */
#include "screens/dynamic_grid_size.h"

#include <cmath>

#include "platform/engine/log/debug_log.h"

using Fit = engine::ContentSizeFitter::FitMode;
using Constraint = engine::GridLayoutGroup::Constraint;

void DynamicGridSize::Awake() {
  grid = GetComponent<engine::GridLayoutGroup>();
  fitter = GetComponent<engine::ContentSizeFitter>();
  initialized = true;
}

void DynamicGridSize::Start() { CalculateGridSize(); }

void DynamicGridSize::OnRectTransformDimensionsChange() { CalculateGridSize(); }

int DynamicGridSize::CellsThatFit(float length, float cell, float spacing) {
  const float step = cell + spacing;
  // The negated comparison also rejects NaN, and no zero step reaches the division below.
  if (!(step > 0.f) || !std::isfinite(length) || !std::isfinite(step)) {
    engine::Debug::LogWarning("Grid: cells of " + std::to_string(step) + " units cannot be fitted; one line is used");
    return 1;
  }
  // For example, 350 units with cells of 100 and spacing of 10 give floor(3.18) = 3.
  const float fit = std::floor(length / step);
  if (fit < 1.f) return 1;  // a rectangle smaller than one cell still shows one line
  // Keeps the cast to int within range.
  if (fit > 10000.f) return 10000;
  return static_cast<int>(fit);
}

void DynamicGridSize::CalculateGridSize() {
  // Nothing is computed until Awake has looked up the components, even if a size callback comes
  // earlier.
  if (!initialized || !grid || !fitter) return;
  auto rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const glm::vec2 size = rect->size();
  if (fitter->verticalFit == Fit::PreferredSize && fitter->horizontalFit == Fit::Unconstrained) {
    grid->constraint = Constraint::FixedColumnCount;
    grid->constraintCount = CellsThatFit(size.x, grid->cellSize.x, grid->spacing.x);
  } else if (fitter->horizontalFit == Fit::PreferredSize && fitter->verticalFit == Fit::Unconstrained) {
    grid->constraint = Constraint::FixedRowCount;
    grid->constraintCount = CellsThatFit(size.y, grid->cellSize.y, grid->spacing.y);
  }
}
