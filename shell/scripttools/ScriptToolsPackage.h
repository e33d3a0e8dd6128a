#pragma once

/**
 * The script tool library's start: registers the tools that scripts create by class name, in the library's fixed
 * order (scripts walk the registry by index, so the order is part of what they see). Needs the Kernel, Tessan, space
 * and Zarvo packages initialised before it. Called once at program start; later calls do nothing.
 */
void ScriptTools_Initialize();
