#include "kernel/HandlerFailures.h"

#include "platform/Notifier.h"
#include "platform/Services.h"

#include <set>

namespace kernel {

namespace {

struct Told
{
    std::set<std::string> texts;
    int depth = 0;
};

Told& State()
{
    static Told told;
    return told;
}

} // namespace

void ShowHandlerFailure(int messageCode, const std::string& what)
{
    // An error without a text of its own is named by the message it broke.
    const std::string text = what.empty() ? std::to_string(messageCode) : what;
    if (!State().texts.insert(text).second)
        return;
    // The box runs a loop of its own: what it delivers meanwhile is part of the same work.
    HandlerWork box(HandlerWork::Kind::Pump);
    platform::Notify().ShowError(text);
}

HandlerWork::HandlerWork(Kind kind) : m_kind(kind)
{
    ++State().depth;
}

HandlerWork::~HandlerWork()
{
    Told& told = State();
    if (--told.depth == 0 && m_kind == Kind::Delivery)
        told.texts.clear();
}

} // namespace kernel
