#pragma once

#include "outside/zarvo/ScriptRun.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

class TElement;

/**
 * The bounds of one script run in time and memory: an instruction hook that stops the run on a cancel request or
 * when its budget is spent, the count of data the script copies into elements, and the rule that a stopped run
 * stays stopped (`pcall` and `xpcall` pass the stop on instead of catching it).
 *
 * The budget counts what the script makes the program do, not only its own instructions: memory the run takes is
 * charged as one instruction per kBytesPerInstruction bytes, elements it creates by their size, and library
 * functions that loop over their arguments (ScriptCharges.h) by the steps they take. So a loop whose work is done
 * inside library calls spends its budget as fast as one written out in the script.
 */
namespace zarvo::detail {

struct RunContext;

/// The memory that costs as much as one instruction: writing a byte costs a small fraction of what an
/// instruction does, so large strings and tables spend the budget about as fast as the time they take.
inline constexpr std::size_t kBytesPerInstruction = 16;
/// What creating one element costs besides its size (its construction, its handle, its registration with the
/// creation watch, freeing it when the run ends): about a microsecond.
inline constexpr std::uint64_t kInstructionsPerElement = 1000;
/// The instructions one finalizer (`__gc`) may take: finalizers run when the collector decides, where nobody
/// can watch or cancel them, so each is kept short.
inline constexpr std::uint64_t kFinalizerBudget = 10'000'000;
/// The instructions all finalizers still due when the run's state closes may take together; those beyond it
/// do not run.
inline constexpr std::uint64_t kClosingBudget = 100'000'000;

/// Installs the instruction hook and replaces pcall and xpcall (after the base library is open).
void InstallRunLimits(lua_State* state);

/// Stops the run: notes why, so every protected call passes it on, and raises it.
[[noreturn]] void Abort(lua_State* state, ScriptStatus status, const std::string& text);

/// Charges work done for the script by library code; stops the run when its budget is spent (or the running
/// finalizer's, or that of closing) or a cancel request is set.
void ChargeWork(lua_State* state, std::uint64_t instructions);

/**
 * The allocator's share: charges `bytes` of new memory to the budget. False when the run must stop here: the
 * allocation is then refused, so the library function that asked for it stops with a memory error, which the run
 * reports as the stop it is. Once the run is stopped, only small allocations pass (what ending the run needs).
 */
bool ChargeAllocation(RunContext& context, std::size_t bytes) noexcept;

/// Counts data the script copies into an element against the run's memory; stops the run beyond it.
void ChargeCopiedData(lua_State* state, std::size_t bytes);

/// Charges an element the script created: its size to the run's memory, its making to the budget. Elements
/// found freed give their memory back when the memory runs short.
void ChargeElement(lua_State* state, TElement& element);

/// The same for an element a tool created and handed to the script, where no script function is running: a run
/// beyond its memory is stopped at its next instruction.
void ChargeAdoptedElement(RunContext& context, TElement& element);

/// The text of a memory error under that limit.
std::string MemoryText(std::size_t limit);

} // namespace zarvo::detail
