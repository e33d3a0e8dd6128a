/*
 * Produces a finished map sheet from a template, a map space and a data directory. The creator is
 * a thin front: its DoIt feeds a temporary filler through SetInput, runs it and takes over its
 * error and output. The filler lets a template generator build the desktop, then works on that
 * desktop in a fixed order: target view, data file names, models, line script. The parameters
 * travel as named string elements among the filler's children, beside the map space, which is a
 * child on loan.
 */
#include "mapdoc/sheets/TMapCreator.h"

#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "layers/TModelScript.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/sheets/TMSCInterpret.h"
#include "mapdoc/sheets/TMSTemplateGenerator.h"
#include "mapdoc/sheets/TMapSpace.h"
#include "mapdoc/sheets/TSMOSheets.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

constexpr kernel::PropInfo kMapSheetFillerProperties[] = {
    kernel::Property<&TMapSheetFiller::GetFillGraphics, &TMapSheetFiller::SetFillGraphics>("FillGraphics"),
};

// The declared default 1 agrees with the true that Create sets; the two have to change together.
constexpr kernel::PropInfo kMapCreatorProperties[] = {
    kernel::Property<&TMapCreator::GetMapSpace, &TMapCreator::SetMapSpace>("MapSpace").NotStored(),
    kernel::Property<&TMapCreator::GetDataDirectory, &TMapCreator::SetDataDirectory>("DataDirectory"),
    kernel::Property<&TMapCreator::GetTemplateName, &TMapCreator::SetTemplateName>("TemplateName"),
    kernel::Property<&TMapCreator::GetFillGraphics, &TMapCreator::SetFillGraphics>("FillGraphics").Default(1),
};

/// The direct child views of a desktop, and those of its child desktops in turn.
template <class Action> void ForEachView(TDesktop& desktop, const Action& action)
{
    // Only desktops are descended into, so a view inside another view or group is not reached.
    for (int i = 0; i < desktop.ElementsCount(); ++i)
    {
        TElement* child = desktop.Get(i);
        if (auto* view = dynamic_cast<TView*>(child))
            action(*view);
        else if (auto* nested = dynamic_cast<TDesktop*>(child))
            ForEachView(*nested, action);
    }
}

/// The name of the view a map space's sheet is placed in first.
const char* TargetViewName(const TMapSpace& space)
{
    if (space.Is<TSMO_10>())
        return "SMO10";
    if (space.Is<TSMO_5>())
        return "SMO5";
    return "MAIN";
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapSheetFiller, TTool, kMapSheetFillerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMapCreator, TTool, kMapCreatorProperties);

// --- The filler ---

void TMapSheetFiller::Destroy()
{
    // The space sits among the children, so it must be taken out before the base class takes the
    // filler down.
    SetMapSpace(nullptr);
    TTool::Destroy();
}

void TMapSheetFiller::SetInput(TElement* input)
{
    // Meant to be called several times, once per input, with the type deciding where each goes.
    // Null clears the map space and leaves the parameters alone.
    if (!input)
        SetMapSpace(nullptr);
    else if (auto* space = dynamic_cast<TMapSpace*>(input))
        SetMapSpace(space);
    else if (dynamic_cast<TStringElement*>(input))
        SetParameter(input);
}

void TMapSheetFiller::SetMapSpace(TMapSpace* space)
{
    // The space is the caller's or the desktop's: the filler only lets go of it, never frees it.
    if (TMapSpace* held = m_mapSpace.Get(); held && held != space && IndexOf(held) >= 0)
        RemoveElement(held);
    m_mapSpace = space;
    // Setting the same space again finds it among the children and does not add it twice.
    if (space && IndexOf(space) < 0)
        AddElement(space);
}

void TMapSheetFiller::SetParameter(TElement* parameter)
{
    if (!parameter)
        return;
    // Runs backwards because freeing a child shifts the ones after it. The parameter itself is
    // spared, so passing one that is already held does not free it.
    for (int i = ElementsCount() - 1; i >= 0; --i)
        if (auto* old = dynamic_cast<TStringElement*>(Get(i));
            old && old != parameter && old->GetName() == parameter->GetName())
            FreeElement(old);
    AddElement(parameter);
}

std::string TMapSheetFiller::GetParameter(const std::string& name) const
{
    auto* parameter = dynamic_cast<TStringElement*>(FindElementName(name));
    // A missing parameter and one with an empty value look the same to the caller.
    return parameter ? parameter->GetValue() : std::string();
}

void TMapSheetFiller::PlaceTargetView(TDesktop& desktop)
{
    // The map space must be set: it is dereferenced unchecked, and DoIt calls this method only
    // when there is one.
    TMapSpace& space = *m_mapSpace.Get();
    TView* view = FindViewByName(&desktop, TargetViewName(space));
    if (!view)
        view = FindViewByName(&desktop, "MAIN");
    if (!view)
    {
        platform::Notify().ShowInformation("Pro " + space.GetName() + " nebyl nalezen cílový pohled");
        return;
    }
    TViewProjection* projection = view->GetViewProjection();
    projection->SetCenterX(space.GetCenterX());
    projection->SetCenterY(space.GetCenterY());
    // The space's scale just fills a gap: with a space scale of 10000, a projection at 0 becomes
    // 10000, while one at 5000 stays at 5000.
    if (space.GetScale() > 0 && projection->GetScale() == 0)
        projection->SetScale(space.GetScale());
}

void TMapSheetFiller::DoIt()
{
    SetOutput(nullptr);
    SetError(0);
    // Kept as a member because the line script's name is derived from it further down.
    m_templatePath = GetParameter("TEMPLATE");
    if (m_templatePath.empty() || !platform::FileExists(m_templatePath))
    {
        SetError(kNoTemplate);
        return;
    }
    TDesktop* desktop = nullptr;
    {
        // The generator lives just for this block; the desktop taken from its Output is used after
        // it is freed.
        auto generator = kernel::MakeElement<TMSTemplateGenerator>();
        generator->SetTemplateFileName(m_templatePath);
        generator->DoIt();
        desktop = dynamic_cast<TDesktop*>(generator->GetOutput());
        // The generator has said what the sheet lacks; whoever asked for the sheet learns it is incomplete.
        SetError(generator->GetError());
    }
    if (!desktop)
    {
        // Replaces the generator's code, so that the caller can tell no sheet from an incomplete
        // one.
        SetError(kNoSheet);
        return;
    }

    if (m_mapSpace)
    {
        desktop->SetMapSpace(m_mapSpace.Get());
        PlaceTargetView(*desktop);
    }

    const std::string dataDirectory = GetParameter("DATADIR");
    ForEachView(*desktop, [&dataDirectory](TView& view) {
        // A view's own data directory goes before the DATADIR parameter. The names are filled in
        // before the models are switched to reading below. Views without a model script are passed
        // over.
        if (auto* script = view.FindElementClass<TModelScript>())
            script->FillWildNames(view.GetDataDirectory().empty() ? dataDirectory : view.GetDataDirectory());
    });

    if (m_fillGraphics)
    {
        ForEachView(*desktop, [](TView& view) {
            // Views marked to be read after are left unread here.
            if (!view.GetReadAfter())
                view.SetReadModel(true);
        });
        std::string script = kernel::ChangeFileExt(m_templatePath, ".M3C");
        // For "sheet.tpl" the script is "sheet.M3C" if that file exists, otherwise the path
        // "sheet.MSC" is used.
        if (!platform::FileExists(script))
            script = kernel::ChangeFileExt(m_templatePath, ".MSC");
        auto lines = kernel::MakeElement<TMSCInterpret>(script);
        lines->SetInput(desktop);
        lines->DoIt();
    }
    // Set last, so the early returns above leave `Output` null. An error of 1 from the generator
    // stands beside a valid sheet.
    SetOutput(desktop);
}

// --- The creator ---

void TMapCreator::Create()
{
    TTool::Create();
    m_fillGraphics = true;
}

TMapSpace* TMapCreator::GetMapSpace() const
{
    // The space has no member of its own; an Input of another type reads as null.
    return dynamic_cast<TMapSpace*>(GetInput());
}

void TMapCreator::SetMapSpace(TMapSpace* space)
{
    SetInput(space);
}

void TMapCreator::DoIt()
{
    auto filler = kernel::MakeElement<TMapSheetFiller>();
    // A null space is allowed: the sheet is then made without centring or scaling a target view.
    filler->SetInput(GetMapSpace());
    // The filler takes the new string elements as its children. An empty template name ends in
    // kNoTemplate.
    filler->SetInput(kernel::NewElement<TStringElement>("TEMPLATE", m_templateName));
    filler->SetInput(kernel::NewElement<TStringElement>("DATADIR", m_dataDirectory));
    filler->SetFillGraphics(m_fillGraphics);
    filler->DoIt();
    SetError(filler->GetError());
    // Read while the filler still exists; the desktop goes on without it.
    SetOutput(filler->GetOutput());
}
