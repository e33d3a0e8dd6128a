/*
 * Wraps the script text in a tm_RunScript message and sends it before returning to the caller.
 */
#include "mapmodels/ScriptRunNow.h"

#include "kernel/TMevraMessage.h"

namespace mapmodels {

void RunScriptNow(TElement& sender, const std::string& script)
{
    auto* message = kernel::NewElement<TMevraTextMessage>(tm_RunScript, &sender, nullptr, nullptr, false);
    message->SetMessageText(script);
    message->Send();
}

} // namespace mapmodels
