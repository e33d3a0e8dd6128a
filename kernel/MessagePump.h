#pragma once

#include "kernel/Ref.h"

namespace kernel {

/**
 * Lets the application handle what is pending once: the posted messages of the platform queue and, where the
 * program has a window system, its window events as well (it goes through platform::App(), never around it).
 * Answers how many posted messages were delivered; exceptions of handlers pass to the caller.
 *
 * Any handler may run inside, including one that frees the element whose method is pumping: code that goes on
 * afterwards asks a kernel::Alive taken before the pump. Loops pump at a bounded rate (every so many steps,
 * records or bytes), never on every step. A kernel::PropertyRefusals of the pumping run does not collect what
 * the handlers write.
 */
int PumpMessages();

} // namespace kernel
