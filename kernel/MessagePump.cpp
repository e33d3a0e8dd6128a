#include "kernel/MessagePump.h"

#include "kernel/HandlerFailures.h"
#include "kernel/PropertyRefusals.h"
#include "platform/Application.h"
#include "platform/Services.h"

namespace kernel {

int PumpMessages()
{
    const HandlerWork pump(HandlerWork::Kind::Pump);
    // What the handlers write is none of the pumping run's values: a value a user types then is refused at once.
    const PropertyRefusals::Pause typed;
    return platform::App().ProcessMessages();
}

} // namespace kernel
