#include "platform/BusyCursor.h"

#include <utility>

namespace platform {

namespace {

struct BusyState
{
    BusyCursorDisplay display;
    int depth = 0;
};

BusyState& State()
{
    static BusyState state;
    return state;
}

} // namespace

BusyCursor::BusyCursor()
{
    BusyState& state = State();
    if (state.depth++ == 0 && state.display)
        state.display(true);
}

BusyCursor::~BusyCursor()
{
    BusyState& state = State();
    if (--state.depth == 0 && state.display)
        state.display(false);
}

BusyCursorDisplay InstallBusyCursorDisplay(BusyCursorDisplay display)
{
    return std::exchange(State().display, std::move(display));
}

int BusyCursorDepth()
{
    return State().depth;
}

} // namespace platform
