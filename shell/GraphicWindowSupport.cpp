/*
 * Helpers with no state of their own that move the view, draw highlights, post messages and find
 * tools for the image windows. The view functions work on the device's projection; fitting ignores
 * errors silently, while shifting, setting the view to a rectangle and the page colour functions
 * report them to the protocol. The posting functions queue a TMevraMessage, whose last argument
 * decides whether the message frees its data. Tool searches share one recursive walk through
 * nested technologies.
 */
#include "shell/GraphicWindowSupport.h"

#include "device/TDevice.h"
#include "device/TDeviceTool.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/CaughtError.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TTechnology.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/Text.h"

#include "kernel/MessagePump.h"
#include "mapdoc/interprets/TSelectedGeometryInterpret.h"
#include "graphics/TRectangle.h"

#include <algorithm>
#include <cctype>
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
        // Entities and coordinates hand over their extent in different forms, hence the two calls;
        // an element that is neither matches no branch.
        if (auto* entity = dynamic_cast<TRectEntity*>(element))
            projection->ChangeProjectionByRectangle(entity->GetRect(), device->GetPage());
        else if (auto* coordinate = dynamic_cast<TCoordinate*>(element))
            FitViewTo(device, coordinate->GetRegion(), ViewFit::Whole);
    }
    catch (...)
    {
        // A view that cannot be fitted stays as it was. Not reported: a window is fitted before it has a page size
        // (not shown yet, or a test's window), which cannot be fitted and is fitted again at its first resize.
    }
}

bool FitViewTo(TDevice* device, const TDoubleRect& extent, ViewFit how)
{
    if (!device)
        return false;
    try
    {
        TPageProjection* projection = device->GetProjection();
        if (!projection)
            return false;
        if (how == ViewFit::Whole)
        {
            projection->ChangeProjectionByRect(extent, device->GetPage());
            return true;
        }
        // Written as a negated comparison so that NaN corners are refused too. A single point,
        // with equal corners, passes and can still be centred on.
        if (!projection->GetIsOK() || !(extent.MaxX >= extent.MinX && extent.MaxY >= extent.MinY))
            return false;
        const TDoubleRect view = projection->GetModelView();
        const double width = view.MaxX - view.MinX;
        const double height = view.MaxY - view.MinY;
        // The scale factor below divides by these sizes, so an empty or NaN view must stop here.
        if (!(width > 0.0 && height > 0.0))
            return false;
        // An extent that just touches the view's edges counts as inside, so nothing moves.
        if (extent.MinX >= view.MinX && extent.MaxX <= view.MaxX && extent.MinY >= view.MinY &&
            extent.MaxY <= view.MaxY)
            return false;
        const double extentWidth = extent.MaxX - extent.MinX;
        const double extentHeight = extent.MaxY - extent.MinY;
        // For a view 100 by 50 and an extent 200 by 20, the width exceeds 90, so the scale is
        // multiplied by max(2.2, 0.44) = 2.2 and the view becomes 220 wide, 10 spare on each side.
        // The larger ratio wins so that both directions fit. An extent of 80 by 20 keeps the scale
        // and is only centred.
        if (extentWidth > 0.9 * width || extentHeight > 0.9 * height)
            projection->SetScale(projection->GetScale() *
                                 std::max(extentWidth * 1.1 / width, extentHeight * 1.1 / height));
        projection->SetCenterPoint({(extent.MinX + extent.MaxX) / 2, (extent.MinY + extent.MaxY) / 2});
        return true;
    }
    catch (...)
    {
        // As above: a view that cannot be fitted stays as it was.
        return false;
    }
}

void PostToSelf(TElement& tool, int code, TElement* data, bool killData)
{
    kernel::NewElement<TMevraMessage>(code, &tool, &tool, data, killData)->Post();
}

void PostProjectionChanged(TDeviceTool& tool)
{
    TDevice* device = tool.GetDevice();
    // Without a device the message is still posted, with null data. The projection stays the
    // device's: killData is left false, so the message does not free it.
    PostToSelf(tool, tm_ViewChanged, device ? device->GetProjection() : nullptr);
}

double ZoomFactor(const std::string& direction)
{
    std::string how = direction;
    // The unsigned char parameter matters: toupper is undefined for negative char values, which
    // non-ASCII text can give.
    std::transform(how.begin(), how.end(), how.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (how == "IN")
        return 1.0 / 1.5;
    if (how == "OUT")
        return 1.5;
    return 0.0;
}

bool ShiftProjection(TPageProjection* projection, const std::string& direction)
{
    if (!projection)
        return false;
    std::string where = direction;
    std::transform(where.begin(), where.end(), where.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    try
    {
        const TDoubleRect view = projection->GetModelView();
        // Moving by three quarters keeps a quarter of the old picture in sight: a view from 0 to
        // 100 shifted "RIGHT" has its centre go from 50 to 125 and shows 75 to 175.
        const double dx = 0.75 * (view.MaxX - view.MinX);
        const double dy = 0.75 * (view.MaxY - view.MinY);
        if (where == "UP")
            projection->SetCenterY(projection->GetCenter_Y() + dy);
        else if (where == "DOWN")
            projection->SetCenterY(projection->GetCenter_Y() - dy);
        else if (where == "LEFT")
            projection->SetCenterX(projection->GetCenter_X() - dx);
        else if (where == "RIGHT")
            projection->SetCenterX(projection->GetCenter_X() + dx);
        else
            return false;
    }
    catch (...)
    {
        // The view stays; the protocol says why.
        kernel::ProtocolCaughtError("Pohled nelze posunout");
    }
    // True says that the direction was recognised; it is also the answer after an error that was
    // reported and left the view alone.
    return true;
}

bool ViewToRectangleOf(TPageProjection* projection, TElement* element)
{
    auto* entity = dynamic_cast<TRectEntity*>(element);
    if (!entity || !projection)
        return false;
    try
    {
        const TRectangle* rect = entity->GetRect();
        projection->SetModelView({rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY()});
    }
    catch (...)
    {
        // The view stays; the protocol says why.
        kernel::ProtocolCaughtError("Pohled nelze nastavit na obdélník prvku");
    }
    // As in ShiftProjection, true tells that the element was of the right kind, even when the
    // projection refused the rectangle.
    return true;
}

void DrawHighlighted(TDevice* device, TElement* element, const std::function<void()>& refresh)
{
    auto* highlight = kernel::NewElement<TSelectedGeometryInterpret>();
    // Refreshing and pumping run other code that may free the interpret. The raw pointer is
    // therefore not used for the clean-up; the reference is asked again and gives null once the
    // interpret is gone.
    kernel::Ref<TSelectedGeometryInterpret> held(highlight);
    try
    {
        highlight->SetInput(element);
        highlight->Reset(device);
        highlight->DoIt();
        if (refresh)
            refresh();
        // Pumped while the interpret still exists, so messages queued by the drawing are handled
        // before it is freed.
        kernel::PumpMessages();
    }
    catch (...)
    {
        // The same clean-up as on the normal path, done before the error goes on to the caller.
        if (TSelectedGeometryInterpret* left = held.Get())
            kernel::Free(left);
        throw;
    }
    if (TSelectedGeometryInterpret* left = held.Get())
        kernel::Free(left);
}

void PostElementReView(TElement& tool, TElement* element, bool freeAfter)
{
    // Ownership is checked at the time of posting, not when the message is handled. A null element
    // is no orphan, so nothing is marked for freeing.
    const bool orphan = element && kernel::OwnersOf(*element).empty();
    PostToSelf(tool, 34, element, freeAfter && orphan);
}

void PostDoneToMainTool(TElement& window)
{
    // The null receiver stands for the main tool. The false keeps the message from freeing the
    // window it carries.
    kernel::NewElement<TMevraMessage>(tm_Done, &window, nullptr, &window, false)->Post();
}

void SetPen(TDevice* device, int mode, std::int32_t color, std::int32_t width)
{
    if (!device)
        return;
    // Starts from a copy of the current pen so that fields not set here survive; a device without
    // a pen gets a default one.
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
    // Only the mode changes; colour and width stay those of the current pen.
    pen.mode = graphics::PenMode::pmCopy;
    device->SetPen(pen);
}

std::int32_t ReadPageColor(TDevice* device)
{
    try
    {
        // A missing device or page gives 0 without a protocol entry; only a thrown error is
        // reported.
        return device && device->GetPage() ? device->GetPage()->GetColor() : 0;
    }
    catch (...)
    {
        // A page that cannot tell its colour reads as black; the protocol says why.
        kernel::ProtocolCaughtError("Barvu stránky nelze zjistit");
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
        // A page that refuses its colour keeps the old one; the protocol says why.
        kernel::ProtocolCaughtError("Barvu stránky nelze změnit");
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
    // Both casts must succeed, so passing null does not take away the script the interpret has.
    if (universal && script)
        universal->SetScript(script);
}

namespace {

// Searches depth first in index order and answers the first match. A nested technology is tested
// itself before its own tools, and empty slots are skipped.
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
    // Tools of derived classes match as well, so the answer may be of a more special class than
    // the one named.
    return FindTool(technology, [cls](TTool& tool) { return tool.InheritsFrom(*cls); });
}

} // namespace shell
