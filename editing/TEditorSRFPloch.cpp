/*
 * Lets the user create, edit and remove areas of a target level by clicking inside areas of a
 * frame level. Activate looks up the levels and puts their elements into quad trees; mouse moves
 * then record whether the pointer is over an existing area or only in a frame, and mouse clicks
 * act on that record. A click on an existing area opens the dialog for it, while a click in a
 * frame collects the lines around, builds areas from them and takes the one under the click, to
 * which Shift-clicks can join further pieces. RunDialog carries out the dialog's result and then
 * drops the working lines and areas, so whatever an accepted area needs must be detached from them
 * first.
 */
#include "editing/TEditorSRFPloch.h"

#include "device/TMevraShiftEvent.h"
#include "dunel/TDunelElement.h"
#include "editing/ActivityGuard.h"
#include "editing/DialogPlacement.h"
#include "editing/TPolyLineAreaEditor.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/LineCopy.h"
#include "mapmodels/LineJoiners.h"
#include "mapmodels/TGeometryUnion.h"
#include "mapmodels/TLineExtractor.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <vector>

namespace {

// The level names are looked up by Activate; the DefSlu values are used when BorderIntoSlu makes
// connector lines.
constexpr kernel::PropInfo kSRFEditorProperties[] = {
    kernel::Property<&TEditorSRFPloch::GetTargetLevelName, &TEditorSRFPloch::SetTargetLevelName>("TargetLevelName"),
    kernel::Property<&TEditorSRFPloch::GetFrameLevelName, &TEditorSRFPloch::SetFrameLevelName>("FrameLevelName"),
    kernel::Property<&TEditorSRFPloch::GetConstructLevelName, &TEditorSRFPloch::SetConstructLevelName>(
        "ConstructLevelName"),
    kernel::Property<&TEditorSRFPloch::GetSluLevelName, &TEditorSRFPloch::SetSluLevelName>("SluLevelName"),
    kernel::Property<&TEditorSRFPloch::GetDefSluColor, &TEditorSRFPloch::SetDefSluColor>("DefSluColor"),
    kernel::Property<&TEditorSRFPloch::GetDefSluGroup, &TEditorSRFPloch::SetDefSluGroup>("DefSluGroup"),
    kernel::Property<&TEditorSRFPloch::GetDefSluSymbol, &TEditorSRFPloch::SetDefSluSymbol>("DefSluSymbol"),
    kernel::Property<&TEditorSRFPloch::GetDefSluSymbolExtra, &TEditorSRFPloch::SetDefSluSymbolExtra>(
        "DefSluSymbolExtra"),
};

constexpr std::uint8_t kShiftBit = 1;
/// An area is being built from pieces (Shift-clicks join further pieces).
constexpr std::uint8_t kBuilding = gs_Editing;

// The dialog results RunDialog acts on. With others, such as the 0 used when the dialog is gone,
// the work is dropped and the model gets no new area.
enum SRFDialogResult : std::int32_t
{
    srf_Accept = 1,
    srf_Delete = 3,
    srf_BorderIntoSlu = 4,
};

/// The ring of an area and the rings of its holes.
std::vector<TAreaElement*> RingsOf(TAreaElement& area)
{
    // The outer ring comes first. Holes that are not area elements are skipped.
    std::vector<TAreaElement*> rings{&area};
    if (THolesEntity* holes = area.GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<TAreaElement*>(holes->Get(i)))
                rings.push_back(hole);
    return rings;
}

/// The border lines of an area and of its holes.
std::vector<TPolyLineElement*> BorderLinesOf(TAreaElement& area)
{
    // A line shared by two of the rings is listed twice, so callers must cope with duplicates.
    std::vector<TPolyLineElement*> lines;
    for (TAreaElement* ring : RingsOf(area))
        for (int i = 0; i < ring->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TPolyLineElement*>(ring->Get(i)))
                lines.push_back(line);
    return lines;
}

/// The line of a connector element: a Dunel line's geometry, or a bare line.
TPolyLineElement* LineOf(TElement* element)
{
    // An object whose geometry is not a line gives null; the object itself is not tried as a line
    // then.
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        return dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    return dynamic_cast<TPolyLineElement*>(element);
}

/// The area geometry of an SRF element (a map object or a bare area).
TAreaElement* AreaOf(TElement* element)
{
    // A null element passes both casts and gives null, so a failed search can be handed in
    // unchecked.
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        return dynamic_cast<TAreaElement*>(object->GetGeometry());
    return dynamic_cast<TAreaElement*>(element);
}

/// The elements of a tree whose extents meet the rectangle, each once.
std::vector<TElement*> ElementsOver(TRectEntityQTree* tree, const TRectEntity& rect, double margin)
{
    // The margin widens the rectangle on each side: X from 10 to 20 with a margin of 1 is searched
    // from 9 to 21. An invalid rectangle or a null tree gives an empty list.
    std::vector<TElement*> found;
    if (!tree || !rect.GetIsValid())
        return found;
    tree->ForEachOverRectangle(rect.GetMinX() - margin, rect.GetMinY() - margin, rect.GetMaxX() + margin,
                               rect.GetMaxY() + margin, [&](TElement* element) {
                                   if (std::find(found.begin(), found.end(), element) == found.end())
                                       found.push_back(element);
                                   return true;
                               });
    return found;
}

/// Takes an element out of every entity that holds it and frees it.
void Discard(TElement* element)
{
    // The element is freed last, after its owners have let go of it, so none of them is left
    // listing a freed element.
    for (TEntity* owner : kernel::OwnersOf(*element))
        if (owner->IndexOf(element) >= 0)
            owner->RemoveElement(element);
    kernel::Free(element);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TEditorSRFPloch, TGraphicEditor, kSRFEditorProperties);

void TEditorSRFPloch::Create()
{
    TGraphicEditor::Create();
    SetState(gs_Pointing);
}

void TEditorSRFPloch::RegisterCursors()
{
    // The order matters: on_tm_MouseMove picks cursors by index, 0 over an existing area, 1 in a
    // frame without one and 2 elsewhere.
    SetNextCursorName("SELECTAREA");
    SetNextCursorName("SELECTAREANEW");
    SetNextCursorName("NOSELECT");
}

TAreaElement* TEditorSRFPloch::GetArea() const
{
    return m_area.Get();
}

TRectEntityQTree* TEditorSRFPloch::GetTree(const std::string& name) const
{
    // The names are those BuildTrees gives the trees. A tree whose level was not found, or an
    // unknown name, gives null.
    if (name == "Frame QT")
        return m_frameTree.Get();
    if (name == "Target QT")
        return m_targetTree.Get();
    if (name == "Construct QT")
        return m_constructTree.Get();
    if (name == "SLU QT")
        return m_sluTree.Get();
    return nullptr;
}

void TEditorSRFPloch::Activate()
{
    // In this state clicks and moves are ignored, so none is handled while the levels and trees
    // are being replaced.
    SetState(gs_NotReady);
    TGraphicEditor::Activate();
    m_target = FindLevel(m_targetLevelName);
    m_frameLevel = FindLevel(m_frameLevelName);
    // The construction and connector levels are optional: with an empty name they stay null, and
    // the code using them skips its work.
    m_construct = m_constructLevelName.empty() ? nullptr : FindLevel(m_constructLevelName);
    m_slu = m_sluLevelName.empty() ? nullptr : FindLevel(m_sluLevelName);
    BuildTrees();
    // The second finder is made once and kept for later activations. It searches for a frame or
    // for a joined piece apart from the inherited finder, which follows the pointer.
    if (!m_frameFinder)
    {
        auto* finder = kernel::NewElement<TFindRectEntityInQTreeByXY>();
        AddElement(finder);
        m_frameFinder = finder;
    }
    // on_tm_MouseMove refuses to work while either finder is busy, so a flag left set would block
    // pointing.
    GetFinder()->SetBusy(false);
    m_frameFinder->SetBusy(false);
    SetState(gs_Pointing);
}

void TEditorSRFPloch::BuildTrees()
{
    // Trees of an earlier activation are freed only while they are still children of the editor;
    // otherwise just the reference is dropped.
    for (kernel::Ref<TRectEntityQTree>* tree : {&m_frameTree, &m_targetTree, &m_constructTree, &m_sluTree})
    {
        if (TRectEntityQTree* previous = tree->Get(); previous && IndexOf(previous) >= 0)
            FreeElement(previous);
        tree->Reset();
    }
    // With no frame or target level all four trees stay null. FindIn then finds nothing, so
    // neither pointer flag is set and clicks have no effect.
    if (!m_frameLevel || !m_target)
        return;
    StartProgress("Příprava vrstev...", 0, 4);
    const std::pair<kernel::Ref<TRectEntityQTree>*, std::pair<TEntity*, const char*>> trees[] = {
        {&m_frameTree, {m_frameLevel.Get(), "Frame QT"}},
        {&m_targetTree, {m_target.Get(), "Target QT"}},
        {&m_constructTree, {m_construct.Get(), "Construct QT"}},
        {&m_sluTree, {m_slu.Get(), "SLU QT"}},
    };
    for (const auto& [field, source] : trees)
    {
        TEntity* level = source.first;
        if (!level)
            continue;
        auto* tree = kernel::NewElement<TRectEntityQTree>();
        tree->SetName(source.second);
        // Only direct children with an extent can go into the tree. They are gathered first and
        // handed over together.
        std::vector<TElement*> elements;
        for (int i = 0; i < level->ElementsCount(); ++i)
            if (TElement* child = level->Get(i); child && child->Is<TRectEntity>())
                elements.push_back(child);
        tree->ExtendAll(elements);
        AddElement(tree);
        *field = tree;
    }
    EndProgress();
}

TElement* TEditorSRFPloch::FindIn(TRectEntityQTree* tree, TFindRectEntityInQTreeByXY& finder, double x, double y)
{
    if (!tree)
        return nullptr;
    // The finder is set up afresh for each search, with no tolerance. Its output is read before
    // the input is cleared, and clearing keeps it from holding on to a tree that BuildTrees may
    // free.
    finder.SetInput(tree);
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0.0);
    finder.DoIt();
    TElement* found = finder.GetOutput();
    finder.SetInput(nullptr);
    return found;
}

void TEditorSRFPloch::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // Moves count in the pointing state only. While an area is being built the flags therefore
    // keep the values of the first click, which is what lets on_tm_MouseUp accept the following
    // Shift-clicks.
    if (!mouse || GetState() != gs_Pointing || GetFinder()->GetBusy() || !m_frameFinder ||
        m_frameFinder->GetBusy())
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_x = point.X;
    m_y = point.Y;
    m_onArea = false;
    m_inFrame = false;
    std::int32_t cursor = 2;
    // The target level is asked first: where an existing area lies inside a frame, the point
    // counts as the area and not as free frame.
    if (FindIn(m_targetTree.Get(), *GetFinder(), m_x, m_y))
    {
        cursor = 0;
        m_onArea = true;
    }
    else if (FindIn(m_frameTree.Get(), *GetFinder(), m_x, m_y))
    {
        cursor = 1;
        m_inFrame = true;
    }
    SetCursorIndex(cursor);
}

void TEditorSRFPloch::TakeFrame(TElement* bigFrame, double x, double y)
{
    // Keeps both the whole frame element and the simple part of it at the point. The part is reset
    // first, so an element without geometry leaves it null and not with the previous click's part.
    m_bigFrame = bigFrame;
    m_frame.Reset();
    if (auto* object = dynamic_cast<TGeometryElement*>(bigFrame))
        m_frame = object->GetSimpleGeometryByXY(x, y, 0.0);
    else if (auto* geometry = dynamic_cast<TGeometry*>(bigFrame))
        m_frame = geometry->GetSimpleGeometryByXY(x, y, 0.0);
}

void TEditorSRFPloch::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // The flags come from the last mouse move, not from this event's position; without a move over
    // an area or a frame beforehand the click is left unhandled.
    if (!mouse || GetZeroActivity() || GetState() == gs_NotReady || (!m_onArea && !m_inFrame))
        return;
    handled = true;
    kernel::Alive self(this);
    editing::ActivityGuard busy(*this);
    const bool shift = (mouse->GetShift() & kShiftBit) != 0;
    const TDoubleCoord point = ModelPointOf(*mouse);

    if (GetState() == kBuilding)
    {
        // Feedback is called once for the area before the join and once for the area after it,
        // here when Shift is held and otherwise at the start of RunDialog. Keep the calls paired
        // when changing this.
        DrawFeedback();
        Join(point.X, point.Y);
        if (shift)
        {
            DrawFeedback();
            return;
        }
        RunDialog(shift);
        return;
    }
    m_x = point.X;
    m_y = point.Y;
    if (m_onArea)
    {
        TElement* srf = FindIn(m_targetTree.Get(), *GetFinder(), m_x, m_y);
        TAreaElement* area = AreaOf(srf);
        if (!area)
            return;
        m_srfElement = srf;
        m_area = area;
        SetInput(srf);
        SetOutput(srf);
        // The frame is looked up at the area's reference point and not at the click, so the same
        // area gets the same frame wherever it is clicked.
        TakeFrame(FindIn(m_frameTree.Get(), *m_frameFinder.Get(), area->GetRefX(), area->GetRefY()), area->GetRefX(),
                  area->GetRefY());
    }
    else
    {
        TakeFrame(FindIn(m_frameTree.Get(), *GetFinder(), m_x, m_y), m_x, m_y);
        if (!m_frame)
            return;
        // BuildAreas works on the lines collected here and sets m_area when one of the built areas
        // contains the click.
        CollectLines();
        BuildAreas();
        // With Shift the dialog waits and later clicks go to Join. If no area was found, RunDialog
        // below skips the dialog and just cleans up.
        if (m_area && shift)
        {
            SetState(kBuilding);
            DrawFeedback();
            return;
        }
    }
    RunDialog(shift);
}

void TEditorSRFPloch::CollectLines()
{
    // The working lines are a child of the editor until DropAll frees them.
    auto* lines = kernel::NewElement<TPolyLineString>();
    lines->SetName("Founded lines");
    AddElement(lines);
    m_lines = lines;
    // Frame borders and connector lines take part as copies, so cleaning them cannot change the
    // originals.
    CollectFrameAndSluCopies(*lines);
    auto* frame = dynamic_cast<TRectEntity*>(m_frame.Get());
    if (!frame)
        return;
    // The borders of the SRF areas and the construction lines take part themselves: an accepted area is bounded
    // by the very lines it was built of.
    for (TElement* element : ElementsOver(m_targetTree.Get(), *frame, kCollectMargin))
        if (TAreaElement* area = AreaOf(element))
            for (TPolyLineElement* line : BorderLinesOf(*area))
                if (lines->IndexOf(line) < 0)
                    lines->AddElement(line);
    // The index test keeps out a construction line that is already there as the border of an area.
    for (TElement* element : ElementsOver(m_constructTree.Get(), *frame, kCollectMargin))
        if (TPolyLineElement* line = LineOf(element); line && lines->IndexOf(line) < 0)
            lines->AddElement(line);
    // The extents of the single lines are brought up to date before that of the whole string.
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TRectEntity*>(lines->Get(i)))
            line->ResetAndUpdate();
    lines->ResetAndUpdate();
    CopyLinesTheCleaningWouldCut(*lines);
}

void TEditorSRFPloch::CopyLinesTheCleaningWouldCut(TRectEntity& lines)
{
    // The building cleans its lines in place; a construction line or SRF border cut there would lose its cut-off
    // part when the collected lines go after a cancelled dialog. A trial clean-up on copies tells which of the
    // model's own lines would change; those take part as copies, the others themselves.
    auto trial = kernel::MakeElement<TPolyLineString>();
    // Pairs each line of the model with its trial copy. The copy is held by a checked reference
    // because the clean-up may free it; a copy that is gone counts as changed.
    std::vector<std::pair<TPolyLineElement*, kernel::Ref<TPolyLineElement>>> own;
    for (int i = 0; i < lines.ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TPolyLineElement*>(lines.Get(i)))
            if (TPolyLineElement* copy = mapmodels::NewLineCopy(*line))
            {
                copy->RecalculateRect();
                trial->AddAndUpdateRect(copy);
                // A line with more than one owner also belongs to something besides the working
                // string, so it is the model's own. Copies made for this run have the string alone
                // and need no protection.
                if (kernel::OwnersOf(*line).size() > 1)
                    own.emplace_back(line, copy);
            }
    auto clear = kernel::MakeElement<TClearLines>();
    clear->SetSelfTest(true);
    clear->SetInput(trial.get());
    clear->DoIt();
    clear->SetInput(nullptr);
    for (auto& [line, copyRef] : own)
    {
        TPolyLineElement* copy = copyRef.Get();
        // Compares exactly, with no tolerance: a line of 4 points whose trial copy was cut to 3
        // differs at once by the count, and a single moved point is enough as well.
        bool same = copy && copy->GetCoordsCount() == line->GetCoordsCount();
        for (int k = 0; same && k < line->GetCoordsCount(); ++k)
            same = copy->GetX(k) == line->GetX(k) && copy->GetY(k) == line->GetY(k);
        if (same)
            continue;
        const int index = lines.IndexOf(line);
        if (index < 0)
            continue;
        // The original leaves the working string only. Its other owner still holds it, so it can
        // be copied afterwards.
        lines.RemoveElement(line);
        if (TPolyLineElement* replacement = mapmodels::NewLineCopy(*line))
        {
            replacement->RecalculateRect();
            lines.AddAndUpdateRect(replacement);
        }
    }
}

// Fills the given string with copies of the frame's lines and of the connector lines near it.
// CollectLines uses them as building material, BorderIntoSlu as the fixed lines to cut against.
void TEditorSRFPloch::CollectFrameAndSluCopies(TRectEntity& lines)
{
    auto* frame = dynamic_cast<TRectEntity*>(m_frame.Get());
    if (!frame)
        return;
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetCopyLines(true);
    extractor->SetNoDuplicates(true);
    extractor->SetOutput(&lines);
    extractor->SetInput(frame);
    extractor->DoIt();
    // The temporary tool lets go of the frame and the string before it is destroyed, since it owns
    // neither.
    extractor->SetInput(nullptr);
    extractor->SetOutput(nullptr);
    for (TElement* element : ElementsOver(m_sluTree.Get(), *frame, kCollectMargin))
        if (TPolyLineElement* line = LineOf(element))
            if (TPolyLineElement* copy = mapmodels::NewLineCopy(*line))
                lines.AddElement(copy);
    for (int i = 0; i < lines.ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TRectEntity*>(lines.Get(i)))
            line->ResetAndUpdate();
}

void TEditorSRFPloch::BuildAreas()
{
    TRectEntity* lines = m_lines.Get();
    // Without lines the user gets a message and m_area stays null, so no dialog follows.
    if (!lines || lines->ElementsCount() == 0)
    {
        PostTextMsg(tm_Protocol, GetName() + kNoLinesText);
        return;
    }
    auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
    builder->SetInput(lines);
    builder->DoIt();
    auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
    if (!built)
    {
        kernel::Free(builder->GetOutput());
        return;
    }
    // The editor takes over the result, which has to outlive the builder: Join looks for further
    // pieces in it until DropAll frees it.
    AddElement(built);
    m_builtAreas = built;
    // The first built area containing the click is taken; the others stay available for joining.
    // If none contains it, m_area stays null.
    for (int i = 0; i < built->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(built->Get(i)); area && area->IsHitByXY(m_x, m_y, 0.0))
        {
            m_area = area;
            SetOutput(area);
            break;
        }
}

// Unites the current area with the built piece under the point. It changes nothing when the point
// lies outside the simple frame of the first click, on an existing area or on no other piece.
void TEditorSRFPloch::Join(double x, double y)
{
    TAreaElement* current = m_area.Get();
    TEntity* built = m_builtAreas.Get();
    auto* frame = dynamic_cast<TGeometry*>(m_frame.Get());
    if (!current || !built || !frame || !frame->IsHitByXY(x, y, 0.0))
        return;
    // A piece that is an SRF area already belongs to another felling.
    if (FindIn(m_targetTree.Get(), *m_frameFinder.Get(), x, y))
        return;
    TAreaElement* other = nullptr;
    for (int i = 0; i < built->ElementsCount() && !other; ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(built->Get(i));
            area && area != current && area->IsHitByXY(x, y, 0.0))
            other = area;
    if (!other)
        return;
    auto unite = kernel::MakeElement<TGeometryUnion>();
    unite->SetGeometry1(current);
    unite->SetGeometry2(other);
    unite->DoIt();
    // A union that does not give a single area element is not used, and both pieces stay as they
    // were.
    auto* joined = dynamic_cast<TAreaElement*>(unite->GetOutput());
    if (!joined)
        return;
    // The joined area moves from the tool to the built areas, so it does not go away with the
    // tool. The tool's references to the two pieces are cleared before the pieces are freed.
    unite->RemoveElement(joined);
    built->AddElement(joined);
    unite->SetGeometry1(nullptr);
    unite->SetGeometry2(nullptr);
    // Both parts are replaced by their union: of built pieces A, B and C, joining B to A leaves C
    // and the united area, so a later click cannot pick A or B again.
    built->FreeElement(current);
    built->FreeElement(other);
    m_area = joined;
    SetOutput(joined);
}

void TEditorSRFPloch::RunDialog(bool)
{
    kernel::Alive self(this);
    TAreaElement* area = m_area.Get();
    kernel::Ref<TMevraDialog> dialog(GetDialog());
    if (area && dialog)
    {
        // Also set when the dialog opens straight from a first click; it keeps mouse moves from
        // changing the pointer flags while the dialog is open.
        SetState(kBuilding);
        DrawFeedback();
        // No map element behind the area means it was just built. The dialog then gets the bare
        // area and an empty output, and the output it leaves is what Accept puts into the target
        // level.
        const bool isNew = !m_srfElement;
        dialog->SetCaption(isNew ? "Nová plocha" : "Stará plocha");
        dialog->SetInput(isNew ? static_cast<TElement*>(area) : m_srfElement.Get());
        dialog->SetOutput(isNew ? nullptr : m_srfElement.Get());
        SetObjectPropByName(dialog.Get(), "BigFrame", m_bigFrame.Get());
        SetObjectPropByName(dialog.Get(), "Frame", m_frame.Get());
        editing::PlaceDialogAtCursor(*dialog.Get());
        dialog->DoIt();
        // The editor may have been destroyed during the dialog, so no member may be touched before
        // this test.
        if (!self)
            return;
        DrawFeedback();
        // The dialog may be gone too. The result is then 0, which matches no branch, so the dialog
        // is not used below.
        const std::int32_t result = dialog ? dialog->GetResult() : 0;
        if (result == srf_Accept)
            Accept(isNew ? dialog->GetOutput() : m_srfElement.Get());
        else if (result == srf_Delete && !isNew)
            Delete(dialog->GetPropertyStringByName("ReturnLines") == "True");
        else if (result == srf_BorderIntoSlu)
            BorderIntoSlu();
        // The handlers above pump messages, which can again end the editor's life.
        if (!self)
            return;
        if (dialog)
        {
            // Lets the dialog go of elements that DropAll is about to drop.
            dialog->SetInput(nullptr);
            dialog->SetOutput(nullptr);
        }
    }
    // Reached after acceptance, cancelling and a missing area alike, so each run ends with no
    // leftover lines and with pointing enabled.
    DropAll();
    SetState(gs_Pointing);
}

void TEditorSRFPloch::Accept(TElement* output)
{
    TAreaElement* area = m_area.Get();
    TEntity* target = m_target.Get();
    if (!output || !area || !target)
        return;
    // An existing area is already in its level and just needs the messages below; a new one is
    // inserted first.
    if (!m_srfElement)
    {
        // Must happen before RunDialog reaches DropAll, which frees the working string that still
        // lists these lines.
        ReleaseAreaLines(*area);
        // An output already in the target level is not added a second time. A new one also goes
        // into the tree, so the next mouse move finds it without another activation.
        if (target->IndexOf(output) < 0)
        {
            if (auto* rect = dynamic_cast<TRectEntity*>(target))
                rect->AddAndUpdateRect(output);
            else
                target->AddElement(output);
            if (TRectEntityQTree* tree = m_targetTree.Get())
                tree->SetNextRectEntity(output);
        }
    }
    PostMsgToOwners(tm_ReViewByElement, output);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
}

void TEditorSRFPloch::ReleaseAreaLines(TAreaElement& area)
{
    // Takes the border lines out of every owner that is not an area. That covers the working
    // string and also the construction level, so construction lines used by an accepted area leave
    // that level; ReturnLines can put them back.
    for (TPolyLineElement* line : BorderLinesOf(area))
        for (TEntity* owner : kernel::OwnersOf(*line))
            if (owner && !owner->Is<TAreaElement>() && owner->IndexOf(line) >= 0)
                owner->RemoveElement(line);
}

void TEditorSRFPloch::ReturnLines(TAreaElement& area)
{
    TEntity* construct = m_construct.Get();
    if (!construct)
        return;
    for (TPolyLineElement* line : BorderLinesOf(area))
    {
        // A line goes back only when no other area needs it. If areas A and B share a line,
        // deleting A leaves it with B; deleting B later finds no foreign ring among its owners and
        // returns it.
        bool usedElsewhere = false;
        for (TEntity* owner : kernel::OwnersOf(*line))
        {
            auto* ring = dynamic_cast<TAreaElement*>(owner);
            if (!ring)
                continue;
            // The area's own outer ring and hole rings do not count as other users.
            const std::vector<TAreaElement*> own = RingsOf(area);
            if (std::find(own.begin(), own.end(), ring) == own.end())
                usedElsewhere = true;
        }
        if (usedElsewhere || construct->IndexOf(line) >= 0)
            continue;
        // The tree gets the line as well, so CollectLines can find it for the next area.
        construct->AddElement(line);
        if (TRectEntityQTree* tree = m_constructTree.Get())
            tree->SetNextRectEntity(line);
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(construct))
        rect->ResetAndUpdate();
}

void TEditorSRFPloch::Delete(bool returnLines)
{
    TElement* srf = m_srfElement.Get();
    TAreaElement* area = m_area.Get();
    if (!srf || !area)
        return;
    // The lines are returned while the area still exists, because its rings are where they are
    // found.
    if (returnLines)
        ReturnLines(*area);
    // The extent is copied into a separate element because the redraw message goes out after the
    // area has been freed.
    auto* removed = kernel::NewElement<TRectEntity>();
    removed->SetByDoubleRect({area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY()});
    // The editor drops its own references, input and output before the element is freed.
    m_area.Reset();
    m_srfElement.Reset();
    SetInput(nullptr);
    SetOutput(nullptr);
    Discard(srf);
    PostMsgToOwners(tm_ReViewByElement, removed, true);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
}

// Adds the area's border to the connector level, leaving out the stretches already covered by the
// frame or by connector lines. The border is copied, cut against those fixed lines, thinned out,
// joined again and wrapped in Dunel lines; the area itself is not changed.
void TEditorSRFPloch::BorderIntoSlu()
{
    TAreaElement* area = m_area.Get();
    TEntity* slu = m_slu.Get();
    if (!area || !slu)
        return;
    auto border = kernel::MakeElement<TPolyLineString>();
    for (TPolyLineElement* line : BorderLinesOf(*area))
        if (TPolyLineElement* copy = mapmodels::NewLineCopy(*line))
        {
            copy->RecalculateRect();
            border->AddAndUpdateRect(copy);
        }
    auto fixed = kernel::MakeElement<TPolyLineString>();
    fixed->SetName("FL");
    // These copies are what the border is compared with; without them the whole border would be
    // added, doubling lines that exist.
    CollectFrameAndSluCopies(*fixed);
    fixed->ResetAndUpdate();

    auto clear = kernel::MakeElement<TClearLines>();
    clear->SetInput(border.get());
    clear->SetFixedLines(fixed.get());
    clear->SetSnapDistance(0.01);
    clear->DoIt();
    clear->SetInput(nullptr);
    clear->SetFixedLines(nullptr);

    // Pieces along the frame border or an existing connector line are there already.
    for (int i = border->ElementsCount() - 1; i >= 0; --i)
    {
        // The loop runs from the last piece down, so freeing piece i does not shift the ones still
        // to be visited.
        auto* piece = dynamic_cast<TPolyLineElement*>(border->Get(i));
        if (!piece)
            continue;
        // One reference point stands for the whole piece, which relies on the clean-up having cut
        // the border where it meets the fixed lines. With a fixed line along X = 100, a reference
        // point at 100.005 is within 0.01 and the piece goes; one at 100.5 stays.
        piece->RecalculateRect();
        piece->CalculateLabelProps();
        const double x = piece->GetRefX();
        const double y = piece->GetRefY();
        for (int k = 0; k < fixed->ElementsCount(); ++k)
            if (auto* line = dynamic_cast<TPolyLineElement*>(fixed->Get(k)); line && line->IsHitByXY(x, y, 0.01))
            {
                border->FreeElementIndex(i);
                break;
            }
    }
    border->ResetAndUpdate();
    // Joining comes after the covered pieces are gone, so that they are not merged into the pieces
    // to be kept.
    auto join = kernel::MakeElement<TJoinSimpleLines>();
    join->SetInput(border.get());
    join->DoIt();
    join->SetInput(nullptr);

    for (int i = 0; i < border->ElementsCount(); ++i)
    {
        auto* piece = dynamic_cast<TPolyLineElement*>(border->Get(i));
        // Remnants with fewer than two points or shorter than 0.001 do not become connector lines.
        if (!piece || piece->GetCoordsCount() < 2 || piece->GetLength() < 0.001)
            continue;
        piece->RecalculateRect();
        piece->CalculateLabelProps();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(piece);
        // DefSluGroup supplies the line's kind, and DefSluSymbolExtra its Symbol, which is set
        // apart from Znacka.
        line->SetDruh(m_defSluGroup);
        line->SetBarva(m_defSluColor);
        line->SetZnacka(m_defSluSymbol);
        line->SetSymbol(m_defSluSymbolExtra);
        if (auto* rect = dynamic_cast<TRectEntity*>(slu))
            rect->AddAndUpdateRect(line);
        else
            slu->AddElement(line);
        // Keeps the tree in step with the level, so the new line takes part in the next
        // collection.
        if (TRectEntityQTree* tree = m_sluTree.Get())
            tree->SetNextRectEntity(line);
    }
    // The redraw covers the extent of the whole area, whichever pieces were added.
    auto* changed = kernel::NewElement<TRectEntity>();
    changed->SetByDoubleRect({area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY()});
    PostMsgToOwners(tm_ReViewByElement, changed, true);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
}

void TEditorSRFPloch::DropAll()
{
    // References, input and output are cleared before the containers are freed, so the editor does
    // not go on pointing into them.
    m_area.Reset();
    m_srfElement.Reset();
    m_frame.Reset();
    m_bigFrame.Reset();
    SetInput(nullptr);
    SetOutput(nullptr);
    // Each container is freed only while it is still a child of the editor. Accepted border lines
    // were taken out of the working string earlier and are not lost with it.
    if (TEntity* built = m_builtAreas.Get(); built && IndexOf(built) >= 0)
        FreeElement(built);
    m_builtAreas.Reset();
    if (TRectEntity* lines = m_lines.Get(); lines && IndexOf(lines) >= 0)
        FreeElement(lines);
    m_lines.Reset();
}

void TEditorSRFPloch::DrawFeedback()
{
    TAreaElement* area = m_area.Get();
    if (!area)
        return;
    editing::DrawAreaFeedback(*this, *area, graphics::BrushStyle::bsBDiagonal);
    // The messages are pumped at once so the change can appear before the caller goes on, for
    // instance before the dialog opens.
    RefreshImage();
    kernel::PumpMessages();
}
