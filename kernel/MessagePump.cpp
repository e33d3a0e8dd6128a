#include "kernel/MessagePump.h"

#include "kernel/HandlerFailures.h"
#include "platform/Application.h"
#include "platform/Services.h"

namespace kernel {

int PumpMessages()
{
    const HandlerWork pump(HandlerWork::Kind::Pump);
    return platform::App().ProcessMessages();
}

} // namespace kernel
