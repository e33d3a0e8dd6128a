#include "kernel/CaughtError.h"

#include "kernel/ErrorSentence.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"

#include <exception>

namespace kernel {

std::string CaughtErrorText()
{
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        return SayError(error);
    }
    catch (...)
    {
        return "neznámá chyba";
    }
}

void ProtocolCaughtError(const std::string& what, TElement* sender) noexcept
{
    try
    {
        if (!sender)
            sender = World;
        if (sender)
            sender->PostTextMsg(tm_Protocol, what + ": " + CaughtErrorText());
    }
    catch (...)
    {
        // The report of an error failed (no memory for the message): the caller goes on as it would have without it.
    }
}

} // namespace kernel
