#pragma once

namespace kernel {

/**
 * The main thread: the one that owns the element model, pumps the message queue and alone may open progress
 * displays. The world records it when it is created; until then it is the process's initial thread, which is
 * where the program starts and where the test runners run their tests.
 */

/// Makes the calling thread the main thread. Call at start, before other threads exist.
void RecordMainThread();
/// True on the main thread.
bool IsMainThread();

} // namespace kernel
