#pragma once

#include <string>

class TInterpret;

/**
 * Tools and layers publish the interpret they hold by its class name, so that a stored setting names the class and
 * loading makes a new interpret of it.
 */
namespace interpret {

/// The class name of the interpret; empty without one.
std::string ClassNameOf(const TInterpret* interpret);

/// A new interpret of the registered class; null for an empty name or a class that is no interpret (whatever was
/// made of it is freed again).
TInterpret* NewOfClass(const std::string& className);

} // namespace interpret
