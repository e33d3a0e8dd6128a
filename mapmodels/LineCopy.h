#pragma once

class TPolyLineElement;

namespace mapmodels {

/// A new unowned line of the line's class with its stored properties and its own copy of every vertex, in order
/// (last to first when `reversed`), and its extent computed; null when the class gives no line.
TPolyLineElement* NewLineCopy(TPolyLineElement& line, bool reversed = false);

} // namespace mapmodels
