#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

class TElement;

/**
 * What a script may do to the elements around it (see RunScript): it frees only what was created while it runs,
 * and it never frees, moves or adopts the elements the program stands on (World, the main tool, the running
 * command lines, the class registry and its entries).
 */
namespace zarvo::detail {

struct RunContext;

/// Whether the element was created while this run lasts (by the script or the tools it ran).
bool CreatedDuringRun(const RunContext& context, std::int32_t handle);

/// Whether the run must leave the element where it is: one the program stands on and not created by the run.
bool IsProtected(const RunContext& context, TElement& element);

/// The class registry and its entries and property descriptors: scripts do not get them by handle number.
bool IsRegistryInternal(const RunContext& context, TElement& element);

/// Raises the script error for a protected element that `operation` would free, move or adopt.
void RefuseProtected(lua_State* state, TElement& element);

/**
 * Checks that the run may free the element on behalf of `holder` (0: freed directly): it was created during the
 * run, is not protected, has no owner but the holder, and every live element it was handed to is the holder.
 * Raises the script error otherwise.
 */
void CheckFreeable(lua_State* state, TElement& element, std::int32_t holder);

/**
 * Makes freeing the element take along only what the run may free: every child in its subtree that was not
 * created during the run, is protected, or is listed by an element outside the subtree is let go (removed from
 * its list, not freed), and an element listed twice inside the subtree keeps one listing, the one nearest the
 * root, so it is freed once and by the holder that frees it.
 */
void ReleaseWhatMayNotGo(const RunContext& context, TElement& root);

/// Whether a write-only element property or a method taking `value` would adopt, move or free it.
bool IsTakingCommand(std::string_view name);
/// Whether it frees its value.
bool IsFreeingCommand(std::string_view name);
/// Whether it takes the children of its value.
bool IsTakingChildrenCommand(std::string_view name);

/// Frees what the script created with `create` and nothing holds when the run ends.
void FreeUnheld(RunContext& context);

} // namespace zarvo::detail
