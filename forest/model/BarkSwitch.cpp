/*
 * One function-local static holds the flag, so the reading function and each scope reach the same
 * variable through Switch().
 */
#include "forest/model/BarkSwitch.h"

namespace forest {

namespace {

bool& Switch()
{
    static bool on = false;
    return on;
}

} // namespace

bool PrepocetBezKury()
{
    return Switch();
}

PrepocetBezKuryScope::PrepocetBezKuryScope(bool on) : m_previous(Switch())
{
    Switch() = on;
}

PrepocetBezKuryScope::~PrepocetBezKuryScope()
{
    Switch() = m_previous;
}

} // namespace forest
