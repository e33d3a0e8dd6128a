#pragma once

namespace kernel {

/// The model classes: system register, class and property models; links, property and element models; tool
/// models (the inheritance model classes are not registered).
void RegisterModelClasses();
/// The tool classes: progress message, tool properties, tools, result tools and technologies.
void RegisterToolClasses();
/// The object model and the world.
void RegisterWorldClasses();

} // namespace kernel
