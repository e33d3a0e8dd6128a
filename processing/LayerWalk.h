#pragma once

class TElement;

namespace processing {

/// How many objects a layer tool walks between two rounds of the message pump.
constexpr int kPumpEvery = 50;

/// Lets the application handle what is pending; false when the tool or the layer went meanwhile (a handler may
/// free either), so the walk must stop.
bool PumpKeepsAlive(TElement& tool, TElement* layer);

} // namespace processing
