#pragma once

namespace platform {

/**
 * Shows the busy cursor (the hourglass) for its lifetime; scopes nest, and the normal cursor comes back when the
 * outermost one ends. Headless there is no cursor, so nothing is shown; the windowed application shows an
 * override cursor.
 */
class BusyCursorScope
{
public:
    BusyCursorScope();
    ~BusyCursorScope();
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;

    /// How many scopes are open now (main thread only).
    static int Depth();
};

} // namespace platform
