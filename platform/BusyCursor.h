#pragma once

#include <functional>

namespace platform {

/**
 * The busy (hour-glass) cursor for the span of a scope: long work holds one while it runs, so the cursor comes
 * back also when the work raises. Scopes nest; the cursor shows from the outermost scope's start to its end.
 *
 * Headless nothing shows. A windowed application installs what shows and hides the cursor (Qt's override cursor)
 * with InstallBusyCursorDisplay. Main thread only.
 */
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

/// Called with true when the outermost scope starts and with false when it ends.
using BusyCursorDisplay = std::function<void(bool busy)>;

/// Replaces the display and returns the previous one; an empty display shows nothing.
BusyCursorDisplay InstallBusyCursorDisplay(BusyCursorDisplay display);

/// How many busy scopes are open now (0 when the normal cursor shows).
int BusyCursorDepth();

} // namespace platform
