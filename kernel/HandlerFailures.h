#pragma once

#include <string>

namespace kernel {

/**
 * The error box of a handler that failed while an element's owners handled its message. A tool that walks many
 * rows meets the same failure (a missing table, say) once per row: the box tells each failure once while the
 * user's action that started the work is being handled, not a thousand times, and tells it again when a later
 * action meets it. An action is the delivery of a message by the program's loop; deliveries inside the work
 * (pumped by a tool, or while the box is shown) belong to it. Main thread only.
 */
void ShowHandlerFailure(int messageCode, const std::string& what);

/// Work in progress for the failures told: a delivery, or a pump of the queue. When the outermost delivery ends
/// with no other work around it, the failures told are forgotten.
class HandlerWork
{
public:
    enum class Kind
    {
        Delivery,
        Pump,
    };
    explicit HandlerWork(Kind kind);
    ~HandlerWork();
    HandlerWork(const HandlerWork&) = delete;
    HandlerWork& operator=(const HandlerWork&) = delete;

private:
    Kind m_kind;
};

} // namespace kernel
