#pragma once

class TElement;

namespace editing {

/// Gives every area that uses the line as a boundary piece its extent again, and a new label point when the old one
/// fell outside; the areas are met once each.
void RefitAreasUsing(TElement& line);

} // namespace editing
