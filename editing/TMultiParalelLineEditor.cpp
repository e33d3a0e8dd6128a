/*
 * Turns one line into a set of parallel Dunel lines, in one of two modes. While nothing is picked,
 * the polyline being drawn becomes a central line with a satellite on either side. Once an
 * existing line is picked, the pointer chooses a side and one or two parallels are made there.
 * Mouse handlers and the dialog change the shared distance, side and arc step, DrawFeedback
 * previews them, and Commit builds the lines with the same Parallel helper, so preview and result
 * agree. New lines go into two levels, each with its own quad tree, and m_level1 must be found
 * before anything is committed.
 */
#include "editing/TMultiParalelLineEditor.h"

#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "dunel/TDunelElement.h"
#include "editing/DialogPlacement.h"
#include "editing/LevelExpression.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/AreasFromLines.h"
#include "outside/symbol/TParalel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "kernel/NumberText.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Each entry goes through the class's own getter and setter, so a value written by name meets the
// same range checks as a direct call. ShowDialog exchanges most of these names with its dialog as
// well, so renaming one there or here breaks the match.
constexpr kernel::PropInfo kMultiParalelProperties[] = {
    kernel::Property<&TMultiParalelLineEditor::GetDistance, &TMultiParalelLineEditor::SetDistance>("Distance"),
    kernel::Property<&TMultiParalelLineEditor::GetLevel1Name, &TMultiParalelLineEditor::SetLevel1Name>(
        "Level1Name"),
    kernel::Property<&TMultiParalelLineEditor::GetCentralLineSymbol,
                     &TMultiParalelLineEditor::SetCentralLineSymbol>("CentralLineSymbol"),
    kernel::Property<&TMultiParalelLineEditor::GetSatelitLineGroup, &TMultiParalelLineEditor::SetSatelitLineGroup>(
        "SatelitLineGroup"),
    kernel::Property<&TMultiParalelLineEditor::GetCentralLineGroup, &TMultiParalelLineEditor::SetCentralLineGroup>(
        "CentralLineGroup"),
    kernel::Property<&TMultiParalelLineEditor::GetCentralLineColor, &TMultiParalelLineEditor::SetCentralLineColor>(
        "CentralLineColor"),
    kernel::Property<&TMultiParalelLineEditor::GetSatelitLineColor, &TMultiParalelLineEditor::SetSatelitLineColor>(
        "SatelitLineColor"),
    kernel::Property<&TMultiParalelLineEditor::GetSatelitLineSymbol,
                     &TMultiParalelLineEditor::SetSatelitLineSymbol>("SatelitLineSymbol"),
    kernel::Property<&TMultiParalelLineEditor::GetAtrPuv, &TMultiParalelLineEditor::SetAtrPuv>("AtrPuv"),
    kernel::Property<&TMultiParalelLineEditor::GetSimpleParalel, &TMultiParalelLineEditor::SetSimpleParalel>(
        "SimpleParalel"),
    kernel::Property<&TMultiParalelLineEditor::GetUseArcStep, &TMultiParalelLineEditor::SetUseArcStep>(
        "UseArcStep"),
    kernel::Property<&TMultiParalelLineEditor::GetArcStep, &TMultiParalelLineEditor::SetArcStep>("ArcStep"),
};

constexpr std::uint8_t kRightButton = 1;
/// The state of choosing the side of a picked line's parallels.
constexpr std::uint8_t kChoosingSide = gs_SecondPhase;

/// Kind, colour and symbol are 16-bit fields of a Dunel line.
bool FitsField(std::int32_t value)
{
    // Both ends are allowed: -32768 and 32767 pass, 32768 does not.
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

std::string Text(double value)
{
    return kernel::FloatToStr(value);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMultiParalelLineEditor, TPolyLineEditorNoFrame, kMultiParalelProperties);

// The defaults, a step of 5 with the step in use, match those the dialog class starts with and the
// fallback value in ApplyArcStepRule.
void TMultiParalelLineEditor::Create()
{
    TPolyLineEditorNoFrame::Create();
    m_useArcStep = true;
    m_arcStep = 5.0;
}

void TMultiParalelLineEditor::RegisterCursors()
{
    TPolyLineEditorNoFrame::RegisterCursors();
}

void TMultiParalelLineEditor::Activate()
{
    // The expression may name a layer made since it was written (the drawing layer is made on first use): it is
    // looked up again, and without it the companion lines would belong to nothing, so the editor takes no input.
    m_level1 = FindLevel(m_level1Name);
    // The base activation runs whether or not the level was found; the not-ready state is set
    // after it, so it replaces whatever state the base left.
    TPolyLineEditorNoFrame::Activate();
    if (m_level1)
        return;
    SetState(gs_NotReady);
    platform::Notify().ShowInformation(kMissingLevel1Text);
}

// --- Properties ---

void TMultiParalelLineEditor::SetLevel1Name(const std::string& expression)
{
    // The expression is kept even when it finds no level, because Activate looks it up again from
    // this text.
    m_level1Name = expression;
    m_level1 = FindLevel(expression);
}

// Generates the six setters of the 16-bit fields. A value out of range is dropped without a
// message and the old one stays: after 120, setting 40000 leaves 120. ShowDialog relies on this
// when it reads the form back.
#define QUORDA_FIELD_SETTER(Name, field)                                                                             \
    void TMultiParalelLineEditor::Set##Name(std::int32_t value)                                                      \
    {                                                                                                                \
        if (FitsField(value))                                                                                        \
            field = value;                                                                                           \
    }
QUORDA_FIELD_SETTER(CentralLineSymbol, m_centralSymbol)
QUORDA_FIELD_SETTER(SatelitLineGroup, m_satelitGroup)
QUORDA_FIELD_SETTER(CentralLineGroup, m_centralGroup)
QUORDA_FIELD_SETTER(CentralLineColor, m_centralColor)
QUORDA_FIELD_SETTER(SatelitLineColor, m_satelitColor)
QUORDA_FIELD_SETTER(SatelitLineSymbol, m_satelitSymbol)
#undef QUORDA_FIELD_SETTER

void TMultiParalelLineEditor::SetAtrPuv(std::int32_t value)
{
    // The accuracy has a narrower range than the kind fields, 0 to 255 inclusive; anything else
    // leaves the current value in place.
    if (value >= 0 && value <= 255)
        m_atrPuv = value;
}

// Null while a new line is being drawn; set from a successful pick until DropPicked.
TPolyLineElement* TMultiParalelLineEditor::GetPicked() const
{
    return m_picked.Get();
}

// Brings the arc step into the range above 0 and up to 99. A step of 0 or -2 becomes 5 and
// switches the arc step off, while 150 becomes 99 and leaves the switch as it was. ShowDialog
// calls it before filling the form and again after reading it.
void TMultiParalelLineEditor::ApplyArcStepRule()
{
    // Written as a negated comparison so that a NaN also lands in this branch; a test for <= 0
    // would let it through.
    if (!(m_arcStep > 0.0))
    {
        m_arcStep = 5.0;
        m_useArcStep = false;
    }
    else if (m_arcStep > 99.0)
        m_arcStep = 99.0;
}

// --- Levels ---

void TMultiParalelLineEditor::PrepareLevel()
{
    // The base prepares the editor's main level; the rest builds a second index over the companion
    // level, which PutInto extends and RebuildLineNetwork searches.
    TPolyLineEditorNoFrame::PrepareLevel();
    TEntity* level1 = m_level1.Get();
    if (!level1)
        return;
    StartProgress("Příprava vrstev...", 0, 1);
    // An earlier tree is freed only while it is still a child of this editor, so repeated
    // preparation does not pile up indexes.
    if (TRectEntityQTree* previous = m_level1Tree.Get(); previous && IndexOf(previous) >= 0)
        FreeElement(previous);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("LEVEL1 QT");
    // Only children with a rectangle can be indexed by the tree, so the others are filtered out;
    // null entries are skipped too.
    std::vector<TElement*> elements;
    for (int i = 0; i < level1->ElementsCount(); ++i)
        if (TElement* child = level1->Get(i); child && child->Is<TRectEntity>())
            elements.push_back(child);
    tree->ExtendAll(elements);
    AddElement(tree);
    m_level1Tree = tree;
    EndProgress();
}

// Adds a line to a level and to that level's index together, so that a later search of the tree
// finds it. The tree may be null, in which case only the level changes; without a level or a line
// nothing happens.
void TMultiParalelLineEditor::PutInto(TEntity* level, TRectEntityQTree* tree, TElement* line)
{
    if (!level || !line)
        return;
    // A level with a rectangle of its own has to grow with the new line, which the plain
    // AddElement call does not ask for.
    if (auto* rect = dynamic_cast<TRectEntity*>(level))
        rect->AddAndUpdateRect(line);
    else
        level->AddElement(line);
    if (tree)
        tree->SetNextRectEntity(line);
}

// Collects the elements near the collection's rectangle and passes them to ClearCollectedLines.
// The level and line arguments are not used: the collection's name selects the index, "1" for the
// companion level's tree and any other name for the main level's. Commit must therefore name the
// collection and update its rectangle before calling this, as an invalid rectangle ends the call
// at once.
void TMultiParalelLineEditor::RebuildLineNetwork(TEntity*, TElement*, TEntity* collection)
{
    auto* area = dynamic_cast<TRectEntity*>(collection);
    TRectEntityQTree* tree = collection && collection->GetName() == "1" ? m_level1Tree.Get() : GetLevelTree();
    if (!area || !tree || !area->GetIsValid())
        return;
    // The search area is one unit wider on every side, so a rectangle from 10 to 20 is searched
    // from 9 to 21 and lines that just touch its edge are met as well.
    tree->ForEachOverRectangle(area->GetMinX() - 1, area->GetMinY() - 1, area->GetMaxX() + 1, area->GetMaxY() + 1,
                               [&](TElement* element) {
                                   // An element already in the collection is not added a second
                                   // time.
                                   if (collection->IndexOf(element) < 0)
                                       collection->AddElement(element);
                                   return true;
                               });
    ClearCollectedLines(*collection);
}

// --- Parallels ---

TPolyLineElement* TMultiParalelLineEditor::Parallel(TPolyLineElement& line, double distance, std::uint8_t side) const
{
    kernel::ElementPtr<TParalel> tool = kernel::MakeElement<TParalel>();
    tool->SetInput(&line);
    tool->SetDistance(distance);
    tool->SetSide(side);
    // A step of 0 is what the tool receives when the arc step is switched off; m_arcStep itself
    // keeps its value for the next time.
    tool->SetArcStep(m_useArcStep ? m_arcStep : 0.0);
    tool->DoIt();
    TPolyLineElement* output = tool->GetParallel();
    auto* parallel = kernel::NewElement<TPolyLineElement>();
    if (output)
    {
        for (int i = 0; i < output->GetCoordsCount(); ++i)
            parallel->AddXY(output->GetX(i), output->GetY(i));
        // The tool's output is not used beyond the copy, so it is freed here.
        kernel::Free(output);
    }
    // The points were added one by one, so the rectangle and label values are worked out once at
    // the end, before the polyline is handed on.
    parallel->RecalculateRect();
    parallel->CalculateLabelProps();
    return parallel;
}

// Wraps a geometry in a new Dunel line. The flag chooses between the central and the satellite set
// of kind, colour and symbol; the accuracy is common to both.
TDunelLineElement* TMultiParalelLineEditor::NewLine(TPolyLineElement* geometry, bool central) const
{
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(geometry);
    line->SetDruh(central ? m_centralGroup : m_satelitGroup);
    line->SetBarva(central ? m_centralColor : m_satelitColor);
    line->SetZnacka(central ? m_centralSymbol : m_satelitSymbol);
    line->SetPresnost(m_atrPuv);
    return line;
}

void TMultiParalelLineEditor::DrawParallel(TPolyLineElement& line, double distance, std::uint8_t side)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    // The parallel exists only for this drawing and is freed below, whether or not it had points.
    TPolyLineElement* parallel = Parallel(line, distance, side);
    if (parallel->GetCoordsCount() > 0)
    {
        device->MoveTo(parallel->GetX(0), parallel->GetY(0));
        for (int i = 1; i < parallel->GetCoordsCount(); ++i)
            device->LineTo(parallel->GetX(i), parallel->GetY(i));
    }
    kernel::Free(parallel);
}

// Draws the preview for the current mode from m_distance, m_side and the arc step. Code that
// changes one of these calls it both before and after the change, so a new change of that sort
// needs the same pair of calls.
void TMultiParalelLineEditor::DrawFeedback()
{
    TPolyLineElement* picked = m_picked.Get();
    if (!picked)
    {
        TPolyLineEditorNoFrame::DrawFeedback();
        auto* list = dynamic_cast<TPolyLineElement*>(GetPointList());
        if (!list || list->GetCoordsCount() < 2 || !FeedbackDevice())
            return;
        // A line being drawn gets a parallel on both sides at the same distance, just as Commit
        // makes them.
        DrawParallel(*list, m_distance, 0);
        DrawParallel(*list, m_distance, 1);
        RefreshImage();
        return;
    }
    TDevice* device = FeedbackDevice();
    if (!device || picked->GetCoordsCount() < 2)
        return;
    device->MoveTo(picked->GetX(0), picked->GetY(0));
    for (int i = 1; i < picked->GetCoordsCount(); ++i)
        device->LineTo(picked->GetX(i), picked->GetY(i));
    DrawParallel(*picked, m_distance, m_side);
    // Unless a single parallel is wanted, a second one follows at twice the distance: with a
    // distance of 3 the two lie 3 and 6 from the picked line.
    if (!m_simpleParalel)
        DrawParallel(*picked, 2 * m_distance, m_side);
    RefreshImage();
}

// --- Picking and the side ---

void TMultiParalelLineEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // While the side is being chosen, presses are kept from the base editor, which would treat
    // them as drawing. The right button opens the dialog here; the other buttons act on release,
    // in on_tm_MouseUp.
    if (GetState() == kChoosingSide && mouse)
    {
        handled = true;
        if (mouse->GetButton() == kRightButton)
            ShowDialog();
        return;
    }
    TPolyLineEditorNoFrame::on_tm_MouseDown(msg, handled);
}

// While a side is being chosen, finds the nearest segment onto which the pointer projects and
// takes the side from it. Strict comparison keeps the earlier segment when two are equally near.
// If the pointer projects onto no segment, the previous side stays.
void TMultiParalelLineEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    TPolyLineElement* line = m_picked.Get();
    if (GetState() != kChoosingSide || !mouse || !line)
    {
        TPolyLineEditorNoFrame::on_tm_MouseMove(msg, handled);
        return;
    }
    handled = true;
    const TDoubleCoord p = ModelPointOf(*mouse);
    double best = std::numeric_limits<double>::infinity();
    int side = -1;
    for (int i = 0; i + 1 < line->GetCoordsCount(); ++i)
    {
        const double ax = line->GetX(i), ay = line->GetY(i);
        const double dx = line->GetX(i + 1) - ax, dy = line->GetY(i + 1) - ay;
        const double length2 = dx * dx + dy * dy;
        // A repeated vertex gives a segment of zero length, which would divide by zero below.
        if (length2 <= 0.0)
            continue;
        const double t = ((p.X - ax) * dx + (p.Y - ay) * dy) / length2;
        if (t < 0.0 || t > 1.0)
            continue; // the foot lies outside the segment
        // The sign of the cross product gives the side and its size the distance. For a segment
        // from (0, 0) to (10, 0) and a pointer at (4, -3), t is 0.4, the cross product is -30, the
        // distance is 3 and the side is 1.
        const double cross = dx * (p.Y - ay) - dy * (p.X - ax);
        const double distance = std::fabs(cross) / std::sqrt(length2);
        if (distance < best)
        {
            best = distance;
            side = cross < 0.0 ? 1 : 0;
        }
    }
    if (side < 0 || side == m_side)
        return;
    // The first call still draws with the old side and the second with the new one, so the
    // assignment has to stay between them.
    DrawFeedback();
    m_side = static_cast<std::uint8_t>(side);
    DrawFeedback();
}

void TMultiParalelLineEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    // A release of any button but the right one accepts the chosen side. The right button's
    // release is only swallowed, since its press has already opened the dialog.
    if (GetState() == kChoosingSide)
    {
        handled = true;
        if (mouse->GetButton() != kRightButton)
            Commit();
        return;
    }
    TElement* picked = nullptr;
    // The pick yields both the element that was hit, which becomes the input, and its polyline,
    // from which the parallels are measured.
    TPolyLineElement* line = PickLineOnMouseUp(msg, handled, picked);
    if (!line)
        return;
    SetHighActivity(true);
    SetInput(picked);
    // The picked line stays in its level: the editor only adds lines beside it.
    m_pickedObject = picked;
    m_picked = line;
    PostMsgToOwners(tm_ReViewByElement, line);
    SetState(kChoosingSide);
    SetHighActivity(false);
    // The first preview comes after m_picked is set, because that pointer decides which mode
    // DrawFeedback draws.
    DrawFeedback();
}

// --- Dialog ---

void TMultiParalelLineEditor::ShowDialog()
{
    TMevraDialog* dialog = GetDialog();
    if (!dialog)
        return;
    // Running the dialog can end with the editor or the dialog gone, so both are watched and
    // checked right after DoIt, before any member is touched.
    kernel::Alive self(this);
    kernel::Ref<TMevraDialog> keepDialog(dialog);
    // Taken before the dialog runs; the same answer decides at the end whether cancelling closes
    // the editor or only gives up the pick.
    const bool picked = m_picked.Get() != nullptr;
    // The dialog is the task's own: it carries the name the task bar shows (Silnice, Paralela).
    const bool named = !GetName().empty() && GetName() != ClassName();
    dialog->SetCaption(named ? GetName() : "Rovnoběžné linie");
    dialog->SetInput(picked ? static_cast<TElement*>(m_picked.Get()) : GetPointList());
    editing::PlaceDialogAtCursor(*dialog);
    SetObjectPropByName(dialog, "SnapTool", GetSnapTool());
    dialog->SetPropertyStringByName("FreeToDelete", picked ? "False" : "True");
    dialog->SetPropertyStringByName("FreeToChangeGeometry", picked ? "False" : "True");
    ApplyArcStepRule();
    const std::pair<const char*, std::int32_t> values[] = {
        {"CentralLineGroup", m_centralGroup}, {"CentralLineColor", m_centralColor},
        {"CentralLineSymbol", m_centralSymbol}, {"SatelitLineGroup", m_satelitGroup},
        {"SatelitLineColor", m_satelitColor}, {"SatelitLineSymbol", m_satelitSymbol},
    };
    for (const auto& [name, value] : values)
        dialog->SetPropertyStringByName(name, std::to_string(value));
    dialog->SetPropertyStringByName("Distance", Text(m_distance));
    dialog->SetPropertyStringByName("UseArcStep", m_useArcStep ? "True" : "False");
    dialog->SetPropertyStringByName("ArcStep", Text(m_arcStep));
    dialog->SetPropertyStringByName("AtrPuv", std::to_string(m_atrPuv));
    dialog->DoIt();
    if (!self || !keepDialog)
        return;
    const std::int32_t result = dialog->GetResult();
    // The range test relies on the numeric order of the ld_ constants from ld_DropLine to
    // ld_Continue. Any other result leaves the editor's values as they were.
    if (result == ld_Commit || (result >= ld_DropLine && result <= ld_Continue))
    {
        // Each value through its writer, so one that does not fit its field is refused.
        const auto integer = [&](const char* name, std::int32_t fallback) {
            // Text that is not a whole number within 32 bits gives back the current value, so an
            // unreadable field changes nothing.
            std::int64_t value = fallback;
            return kernel::TryReadWholeNumber(dialog->GetPropertyStringByName(name), INT32_MIN, INT32_MAX, value)
                       ? static_cast<std::int32_t>(value)
                       : fallback;
        };
        SetCentralLineGroup(integer("CentralLineGroup", m_centralGroup));
        SetCentralLineColor(integer("CentralLineColor", m_centralColor));
        SetCentralLineSymbol(integer("CentralLineSymbol", m_centralSymbol));
        SetSatelitLineGroup(integer("SatelitLineGroup", m_satelitGroup));
        SetSatelitLineColor(integer("SatelitLineColor", m_satelitColor));
        SetSatelitLineSymbol(integer("SatelitLineSymbol", m_satelitSymbol));
        // Drawn with the old distance and arc step, and again below with the new ones. The kinds,
        // colours and symbols play no part in the preview and can be set outside this pair.
        DrawFeedback();
        double number = 0.0;
        if (kernel::TryStrToFloat(dialog->GetPropertyStringByName("Distance"), number))
            m_distance = number;
        if (kernel::TryStrToFloat(dialog->GetPropertyStringByName("ArcStep"), number))
            m_arcStep = number;
        // The switch is read before the rule is applied, because the rule may turn it off for a
        // step that is not positive; read afterwards, it would be turned on again.
        m_useArcStep = dialog->GetPropertyStringByName("UseArcStep") == "True";
        ApplyArcStepRule();
        DrawFeedback();
        SetAtrPuv(integer("AtrPuv", m_atrPuv));
    }
    switch (result)
    {
    case ld_Commit:
        Commit();
        break;
    case ld_DropLine:
        StartNewObject();
        break;
    case ld_DeletePoint:
        DeleteCurrentVertex();
        break;
    case ld_Close:
        ClosePolygon();
        break;
    case ld_Continue:
        break;
    default:
        // Results not listed above cancel: with nothing picked the editor asks to close, otherwise
        // it drops the pick and starts afresh.
        if (!picked)
            QueryClose();
        else
            FinishPicked();
        break;
    }
}

// --- Commit ---

void TMultiParalelLineEditor::DropPicked()
{
    m_picked.Reset();
    m_pickedObject.Reset();
    SetInput(nullptr);
}

// Gives up the picked line without making anything. The preview is drawn first, while the pick
// still exists; after DropPicked the same call would draw the other mode.
void TMultiParalelLineEditor::FinishPicked()
{
    kernel::Alive self(this);
    DrawFeedback();
    DropPicked();
    DropEdited();
    SetModified(false);
    Activate();
    if (!self)
        return;
    // Activation and each round of messages may destroy the editor, so it is checked before every
    // further step.
    kernel::PumpMessages();
    if (self)
        kernel::PumpMessages();
}

// Makes the lines for the current mode, puts them into their levels and starts again with an empty
// editor. A picked or drawn line with fewer than two points makes nothing and goes straight to the
// reset at the end.
void TMultiParalelLineEditor::Commit()
{
    kernel::Alive self(this);
    if (!m_level1)
    {
        // The level went while the line was drawn: nothing is made that no level would own.
        DropPicked();
        DropEdited();
        SetModified(false);
        Activate();
        return;
    }
    TPolyLineElement* picked = m_picked.Get();
    auto* drawn = dynamic_cast<TPolyLineElement*>(GetPointList());
    if (picked && picked->GetCoordsCount() >= 2)
    {
        TPolyLineElement* nearGeometry = Parallel(*picked, m_distance, m_side);
        TDunelLineElement* nearLine = NewLine(nearGeometry, true);
        TDunelLineElement* farLine = m_simpleParalel ? nullptr : NewLine(Parallel(*picked, 2 * m_distance, m_side), false);
        SetModified(true);
        if (farLine)
        {
            // Lines enter their level and tree before RebuildLineNetwork runs, because it finds
            // them by searching the tree.
            PutInto(GetLevel(), GetLevelTree(), farLine);
            PostMsg(tm_ModelChanged);
        }
        PutInto(m_level1.Get(), m_level1Tree.Get(), nearLine);
        PostMsg(tm_ModelChanged);
        DrawFeedback();
        auto* collection = kernel::NewElement<TGeometryElementCollection>();
        collection->SetName("2");
        // The rectangle covers the picked line and the new one. The pick is needed for it, so
        // DropPicked comes afterwards.
        collection->UpdateRect(picked);
        collection->UpdateRect(farLine ? static_cast<TElement*>(farLine) : nearLine);
        DropPicked();
        if (GetTopology())
            RebuildLineNetwork(GetLevel(), farLine ? farLine : nearLine, collection);
        PostMsgToOwners(tm_ReViewByElement, collection, true);
    }
    else if (!picked && drawn && drawn->GetCoordsCount() >= 2)
    {
        drawn->RecalculateRect();
        drawn->CalculateLabelProps();
        kernel::Ref<TPolyLineElement> keep(drawn);
        // Both satellites are computed from the drawn line while it is still in the editor, before
        // it is handed over as the central geometry.
        TPolyLineElement* right = Parallel(*drawn, m_distance, 1);
        TPolyLineElement* left = Parallel(*drawn, m_distance, 0);
        DrawFeedback();
        // The drawn polyline leaves the editor for the new central line.
        SetOutput(nullptr);
        if (IndexOf(drawn) >= 0)
            RemoveElement(drawn);
        TDunelLineElement* central = NewLine(drawn, true);
        TDunelLineElement* satellites[] = {NewLine(right, false), NewLine(left, false)};
        // Read once, so that both tests below agree. All three lines are added either way; without
        // a modification no model change is announced and only a review of the central line is
        // requested.
        const bool modified = GetModified();
        PutInto(GetLevel(), GetLevelTree(), central);
        if (modified)
            PostMsg(tm_ModelChanged);
        for (TDunelLineElement* satellite : satellites)
            PutInto(m_level1.Get(), m_level1Tree.Get(), satellite);
        if (modified)
        {
            PostMsg(tm_ModelChanged);
            auto* collection = kernel::NewElement<TGeometryElementCollection>();
            collection->SetName("1");
            for (TDunelLineElement* satellite : satellites)
                collection->UpdateRect(satellite);
            DropEdited();
            if (GetTopology())
                RebuildLineNetwork(m_level1.Get(), satellites[0], collection);
            PostMsgToOwners(tm_ReViewByElement, collection, true);
        }
        else
            PostMsgToOwners(tm_ReView, central);
    }
    // Both modes and the case where nothing was made end here; repeating DropPicked or DropEdited
    // after a branch has already called it is expected.
    DropPicked();
    DropEdited();
    SetModified(false);
    Activate();
    if (!self)
        return;
    kernel::PumpMessages();
    if (self)
        kernel::PumpMessages();
}
