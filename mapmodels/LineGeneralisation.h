#pragma once

class TPolyLineElement;

namespace mapmodels {

/**
 * Thins a line from its end towards its start: an anchor vertex stays while the vertices up to a vertex further back
 * lie within `tolerance` of the straight line through the two (a distance equal to the tolerance still counts as
 * within); when the next vertex back would break that, the vertices between the anchor and the last vertex that
 * kept it are removed and that vertex becomes the anchor. The first and last vertex always stay; lines of two
 * vertices or fewer are left as they are. A chord whose two ends coincide (a closed line) measures the distance to
 * that point. Answers how many vertices were removed; the caller recomputes the extent.
 */
int GeneraliseFromEnd(TPolyLineElement& line, double tolerance);

} // namespace mapmodels
