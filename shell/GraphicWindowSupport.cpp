#include "shell/GraphicWindowSupport.h"

#include "device/TDevice.h"
#include "device/TDeviceTool.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TTechnology.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/Text.h"

#include <functional>

namespace shell {

TRectEntity* WrapInEnvelope(TElement* element, TEntity& owner)
{
    auto* envelope = kernel::NewElement<TRectEntity>();
    envelope->SetName(kEnvelopeName);
    envelope->AddAndUpdateRect(element);
    owner.AddElement(envelope);
    return envelope;
}

void FitViewTo(TDevice* device, TElement* element)
{
    if (!device || !element)
        return;
    try
    {
        TPageProjection* projection = device->GetProjection();
        if (!projection)
            return;
        if (auto* entity = dynamic_cast<TRectEntity*>(element))
            projection->ChangeProjectionByRectangle(entity->GetRect(), device->GetPage());
        else if (auto* coordinate = dynamic_cast<TCoordinate*>(element))
            projection->ChangeProjectionByRect(coordinate->GetRegion(), device->GetPage());
    }
    catch (...)
    {
        // A view that cannot be fitted stays as it was.
    }
}

void PostToSelf(TElement& tool, int code, TElement* data, bool killData)
{
    kernel::NewElement<TMevraMessage>(code, &tool, &tool, data, killData)->Post();
}

void PostProjectionChanged(TDeviceTool& tool)
{
    TDevice* device = tool.GetDevice();
    PostToSelf(tool, kProjectionChanged, device ? device->GetProjection() : nullptr);
}

void PostDoneToMainTool(TElement& window)
{
    kernel::NewElement<TMevraMessage>(kDone, &window, nullptr, &window, false)->Post();
}

void SetPen(TDevice* device, int mode, std::int32_t color, std::int32_t width)
{
    if (!device)
        return;
    graphics::Pen pen;
    if (const graphics::Pen* current = device->GetPen())
        pen = *current;
    pen.mode = static_cast<graphics::PenMode>(mode);
    pen.color = color;
    pen.width = width;
    device->SetPen(pen);
}

void SetCopyPen(TDevice* device)
{
    if (!device)
        return;
    graphics::Pen pen;
    if (const graphics::Pen* current = device->GetPen())
        pen = *current;
    pen.mode = graphics::PenMode::pmCopy;
    device->SetPen(pen);
}

std::int32_t ReadPageColor(TDevice* device)
{
    try
    {
        return device && device->GetPage() ? device->GetPage()->GetColor() : 0;
    }
    catch (...)
    {
        return 0;
    }
}

void WritePageColor(TDevice* device, std::int32_t color)
{
    try
    {
        if (device && device->GetPage())
            device->GetPage()->SetColor(color);
    }
    catch (...)
    {
        // A page that refuses its colour keeps the old one.
    }
}

TInterpretScript* ScriptOf(TInterpret* interpret)
{
    auto* universal = dynamic_cast<TUniversalInterpret*>(interpret);
    return universal ? universal->GetScript() : nullptr;
}

void GiveScript(TInterpret* interpret, TElement* value)
{
    auto* universal = dynamic_cast<TUniversalInterpret*>(interpret);
    auto* script = dynamic_cast<TInterpretScript*>(value);
    if (universal && script)
        universal->SetScript(script);
}

namespace {

TTool* FindTool(TTechnology& technology, const std::function<bool(TTool&)>& matches)
{
    for (int index = 0; index < technology.ToolsCount(); ++index)
    {
        TTool* tool = technology.GetTool(index);
        if (!tool)
            continue;
        if (matches(*tool))
            return tool;
        if (auto* inner = dynamic_cast<TTechnology*>(tool))
            if (TTool* found = FindTool(*inner, matches))
                return found;
    }
    return nullptr;
}

} // namespace

TTool* FindToolNamed(TTechnology& technology, const std::string& name)
{
    return FindTool(technology, [&name](TTool& tool) { return platform::SameAsciiText(tool.GetName(), name); });
}

TTool* FindToolOfClass(TTechnology& technology, const std::string& className)
{
    const kernel::ElementClass* cls = MevraClasses()->GetClass(className);
    if (!cls)
        return nullptr;
    return FindTool(technology, [cls](TTool& tool) { return tool.InheritsFrom(*cls); });
}

} // namespace shell
