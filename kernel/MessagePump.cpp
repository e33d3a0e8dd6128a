#include "kernel/MessagePump.h"

#include "platform/Application.h"
#include "platform/Services.h"

namespace kernel {

int PumpMessages()
{
    return platform::App().ProcessMessages();
}

} // namespace kernel
