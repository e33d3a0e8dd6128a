/*
 * Counts the open busy-cursor scopes in one plain counter without a lock.
 */
#include "platform/BusyCursor.h"

namespace {
int g_depth = 0;
} // namespace

platform::BusyCursorScope::BusyCursorScope()
{
    ++g_depth;
}

platform::BusyCursorScope::~BusyCursorScope()
{
    --g_depth;
}

int platform::BusyCursorScope::Depth()
{
    return g_depth;
}
