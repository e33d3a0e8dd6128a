#pragma once

#include "device/TDevice.h"
#include "kernel/TElement.h"
#include "kernel/TEntity.h"
#include "outside/interpret/TInterpret.h"

#include <functional>
#include <string>
#include <vector>

namespace fixtures {

/**
 * An interpret that writes what it is asked into a log shared by several interprets: "name.Reset", "name.Close",
 * "name:element" for each Process. It draws elements of one class (descendants included; any class when none is
 * given), walks into entities when `goInside`, lets the universal interpret in when `uniGoInside`, and can run
 * something from Process (to break, to ask for a redraw).
 */
class TLoggingInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TLoggingInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override { return !accepts || cls.InheritsFrom(*accepts); }
    bool QProcessBefore(TElement* element) override { return IsItsClass(element->ClassType()); }
    bool QGoInside(TElement* element) override { return goInside && TInterpret::QGoInside(element); }
    bool CanUniGoInside(TElement*) override { return uniGoInside; }
    void Process(TElement* element) override
    {
        log->push_back(GetName() + ":" + element->GetName());
        if (onProcess)
            onProcess(element);
        TInterpret::Process(element);
    }
    void Reset(TDevice* device) override
    {
        log->push_back(GetName() + ".Reset");
        TInterpret::Reset(device);
    }
    void Close() override
    {
        log->push_back(GetName() + ".Close");
        TInterpret::Close();
    }

    std::vector<std::string>* log = nullptr;
    const kernel::ElementClass* accepts = nullptr;
    bool goInside = false;
    bool uniGoInside = false;
    std::function<void(TElement*)> onProcess;
};

/// A new logging interpret named `name` writing into `log`.
inline TLoggingInterpret* NewLogging(const std::string& name, std::vector<std::string>& log,
                                     const kernel::ElementClass* accepts = nullptr)
{
    auto* interpret = kernel::NewElement<TLoggingInterpret>();
    interpret->SetName(name);
    interpret->log = &log;
    interpret->accepts = accepts;
    return interpret;
}

/// A new element of class T named `name`, appended to `owner` when one is given.
template <class T> T* Named(const std::string& name, TEntity* owner = nullptr)
{
    T* element = kernel::NewElement<T>();
    element->SetName(name);
    if (owner)
        owner->AddElement(element);
    return element;
}

} // namespace fixtures
