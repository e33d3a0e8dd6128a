#pragma once

#include <optional>

class QWidget;

namespace forest_forms {

/// A fixed-size dialog frame with a title and a close button, as the forest code's boxes are designed.
void UseDialogBorder(QWidget& form);

/// Places a top-level form at its size centred on the primary screen; a given left edge replaces the centred one.
void CentreOnScreen(QWidget& form, std::optional<int> left = std::nullopt);

} // namespace forest_forms
