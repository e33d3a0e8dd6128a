/*
 * Converts the lines of a layer in three ways: thinning polylines in place, making point objects
 * of line symbols, and drawing elements through an interpret into a collecting device whose
 * strokes become Dunel line objects. The first two read the line objects directly; the third must
 * draw everything and close the interpret, then the device, before it reads the strokes. Thinning
 * and drawing pump messages, after which the tool, the layer or a working child may be gone, so
 * they check before going on. Where no Output is set, the last two create one as a child of the
 * tool.
 */
#include "processing/LineConversion.h"

#include "device/TDevice.h"
#include "dunel/TDunelElement.h"
#include "editing/TPolyLine_Device.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "kernel/PropInfo.h"
#include "mapmodels/LineGeneralisation.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr kernel::PropInfo kGeneralizeProperties[] = {
    kernel::Property<&TGeneralizeLines::GetTolerance, &TGeneralizeLines::SetTolerance>("Tolerance"),
    kernel::Property<&TGeneralizeLines::GetComment, &TGeneralizeLines::SetComment>("Comment"),
};

constexpr kernel::PropInfo kExtractSymbolsProperties[] = {
    kernel::Property<&TExtractSymbolsFromLines::GetGroup, &TExtractSymbolsFromLines::SetGroup>("Group"),
};

constexpr kernel::PropInfo kCopyAsSimpleLinesProperties[] = {
    kernel::Property<&TCopyAsSimpleLines::GetDevice, &TCopyAsSimpleLines::SetDevice>("Device").NotStored(),
    kernel::Property<&TCopyAsSimpleLines::GetComment, &TCopyAsSimpleLines::SetComment>("Comment"),
    kernel::Property<&TCopyAsSimpleLines::GetInterpretName, &TCopyAsSimpleLines::SetInterpretName>(
        "InterpretName"),
};

/// Objects between two progress steps: 1 % of them, at least 1 and at most 50.
int ProgressStep(int count)
{
    // 30 objects give 0 and are raised to 1, which also keeps the callers' remainder from dividing
    // by zero; 2000 give 20, and 10000 give 100, cut to 50.
    return std::clamp(count / 100, 1, 50);
}

/// The polyline a layer child contributes: a Dunel line object's line, or a bare polyline; null otherwise.
TPolyLineElement* PolylineOf(TElement* child)
{
    // A Dunel line object is decided here: when its geometry is no polyline the answer is null,
    // and the object is not tried as a bare polyline.
    if (auto* object = dynamic_cast<TDunelLineElement*>(child))
        return dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    return dynamic_cast<TPolyLineElement*>(child);
}

/// A thinned line's extent and label point, and the extents of the areas built of it, follow its new shape.
void ShapeChanged(TPolyLineElement& line)
{
    line.RecalculateRect();
    line.CalculateLabelProps();
    for (TEntity* owner : kernel::OwnersOf(line))
        if (auto* area = dynamic_cast<TAreaElement*>(owner))
            area->RecalculateRect();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeneralizeLines, TTool, kGeneralizeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractSymbolsFromLines, TTool, kExtractSymbolsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCopyAsSimpleLines, TTool, kCopyAsSimpleLinesProperties);

// --- Thinning ---

std::string TGeneralizeLines::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Tolerance";
    case 1:
        return "Comment";
    default:
        return {};
    }
}

void TGeneralizeLines::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    // The replacement is stored in the property, so a zero or negative tolerance does not come
    // back after the run; the empty comment below is filled in the same lasting way.
    if (m_tolerance <= 0)
        m_tolerance = kSmallestTolerance;
    if (m_comment.empty())
        m_comment = GetName();
    StartProgress(m_comment, 0, layer->GetLastIndex());
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, layer))
                return;
        }
        TPolyLineElement* line = PolylineOf(layer->Get(i));
        // A line of two vertices has only its ends, so nothing could be dropped. The extents are
        // renewed only when the thinning reports a change, which spares untouched lines and their
        // areas the work.
        if (line && line->GetCoordsCount() >= 3 && mapmodels::GeneraliseFromEnd(*line, m_tolerance) > 0)
            ShapeChanged(*line);
    }
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}

// --- Line symbols as points ---

void TExtractSymbolsFromLines::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    // An Output that is no entity is replaced as well. The new collection remains the Output, so a
    // later run adds its points to those already there.
    if (!output)
    {
        output = kernel::NewElement<TPointCollection>();
        AddElement(output);
        SetOutput(output);
    }
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TDunelLineElement*>(layer->Get(i));
        // Zero and negative symbol numbers mean that the line carries no symbol.
        if (!line || line->GetSymbol() <= 0)
            continue;
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(line->GetRefX());
        point->SetMinY(line->GetRefY());
        const TGeometry* geometry = line->GetGeometry();
        // The symbol is turned a quarter turn from the line's angle, in radians: 0.5 becomes about
        // 2.07. A line object without geometry counts as angle 0.
        point->SetAngle((geometry ? geometry->GetAngle() : 0.0) + std::numbers::pi / 2);
        auto* symbol = kernel::NewElement<TDunelPointElement>();
        symbol->SetGeometry(point);
        symbol->SetBarva(line->GetBarva());
        symbol->SetZnacka(line->GetSymbol());
        symbol->SetDruh(static_cast<std::int16_t>(m_group));
        output->AddElement(symbol);
    }
    // The extent is renewed once, after all points are in; an output that is no rectangle entity
    // has none to renew.
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->Update();
}

// --- Drawn strokes as simple lines ---

std::string TCopyAsSimpleLines::NumberToPropertyName(int number)
{
    // `Output` is answered here although this class's own property table does not list it.
    switch (number)
    {
    case 0:
        return "Device";
    case 1:
        return "Comment";
    case 2:
        return "Output";
    case 3:
        return "InterpretName";
    default:
        return {};
    }
}

TInterpret* TCopyAsSimpleLines::NewInterpret()
{
    // Each run gets a fresh interpret, since the name may have changed and the old one has already
    // been closed or abandoned.
    if (TInterpret* previous = m_interpret.Get())
        FreeElement(previous);
    TInterpret* interpret = nullptr;
    if (m_interpretName.empty())
    {
        auto* universal = kernel::NewElement<TUniversalInterpret>();
        universal->SetScript(CreateDefaultInterpretScript(true));
        interpret = universal;
    }
    else
    {
        const kernel::ElementClass* cls = GetMevraClass(m_interpretName);
        TElement* made = cls ? cls->CreateInstance() : nullptr;
        interpret = dynamic_cast<TInterpret*>(made);
        if (!interpret)
        {
            // The named class exists but makes something other than an interpret; the instance has
            // no owner yet, so it is freed here. An unknown name arrives here with null.
            kernel::Free(made);
            return nullptr;
        }
    }
    interpret->SetNoRect(true);
    // The tool owns the interpret as a child, while `m_interpret` only lets a later run find it.
    AddElement(interpret);
    m_interpret = interpret;
    return interpret;
}

void TCopyAsSimpleLines::DoIt()
{
    TTool::DoIt();
    // Error 1 stands until the device, the input and an entity for the output are all found, so
    // the early returns need not set it.
    SetError(1);
    TDevice* target = m_device.Get();
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!target || !input)
        return;
    if (!GetOutput())
    {
        auto* collection = kernel::NewElement<TGeometryElementCollection>();
        AddElement(collection);
        SetOutput(collection);
    }
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    // Unlike in TExtractSymbolsFromLines, a given Output that is no entity is not replaced but
    // ends the run with Error 1.
    if (!output)
        return;
    SetError(0);

    TInterpret* interpret = NewInterpret();
    if (!interpret)
        return;
    // The strokes are the tool's during the run: they outlive the device that collected them.
    auto* strokes = kernel::NewElement<TGeometryElementCollection>();
    AddElement(strokes);
    auto* device = kernel::NewElement<TPolyLine_Device>();
    AddElement(device);
    device->SetDevice(target);
    device->SetLines(strokes);
    // `strokes` is a plain pointer used across many rounds of messages, so it needs a guard of its
    // own.
    const kernel::Alive strokesAlive(strokes);

    if (m_comment.empty())
        m_comment = GetName();
    const int last = input->GetLastIndex();
    int step = ProgressStep(input->ElementsCount());
    StartProgress(m_comment, 0, last);
    interpret->Reset(device);
    device->Reset();
    bool alive = true;
    for (int i = 0; i < input->ElementsCount() && alive; ++i)
    {
        if (i % step == 0)
        {
            SetProgress(i);
            // The pump's answer must come first: `m_interpret` is a member, and reading it after
            // the tool was freed would touch dead memory.
            alive = processing::PumpKeepsAlive(*this, input) && m_interpret.Get() && strokesAlive;
            if (!alive)
                break;
        }
        interpret->SetInput(input->Get(i));
        interpret->DoIt();
    }
    if (!alive)
        return;
    // The interpret draws into the device, so it is closed while the device is still open; the
    // device then finishes its own work before it is freed.
    interpret->Close();
    device->Close();
    FreeElement(device);

    const int lastStroke = strokes->GetLastIndex();
    // The second walk counts strokes, not input elements, so its step and progress range are
    // worked out again.
    step = ProgressStep(strokes->ElementsCount());
    SetProgress(0);
    SetMaxProgress(lastStroke);
    // Going from the last stroke down puts the new objects into the output in the reverse of the
    // drawing order.
    for (int i = lastStroke; i >= 0; --i)
    {
        if (i % step == 0)
        {
            SetProgress(lastStroke - i);
            // From here on the output is the entity that must survive; the input is no longer
            // read.
            if (!processing::PumpKeepsAlive(*this, output) || !strokesAlive)
                return;
        }
        auto* line = dynamic_cast<TPolyLineElement*>(strokes->Get(i));
        if (!line)
            continue;
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(line);
        // Each stroke gets the same three values, whatever the element it was drawn from.
        object->SetDruh(kDruh);
        object->SetBarva(kBarva);
        object->SetZnacka(kZnacka);
        output->AddElement(object);
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->Update();
    // The polylines now belong to their line objects too, so the working collection can go.
    FreeElement(strokes);
    EndProgress();
}
