/*
 * Turns a left click on a map into an area to edit, either one that already exists or one built
 * from the lines around it, and hands it to a modal dialog whose result decides what is stored or
 * deleted. The framed editor finds a frame first and builds areas at the click, while the
 * frameless one builds them on activation and only picks from them later. Both keep the edited
 * area and its map object in references from the click until the dialog's result has been handled,
 * then let them go. Activation has to come first, because clicks are refused in the not-ready
 * state. Handlers that run during a dialog or a message may free the editor, so the click code
 * checks that it is still alive before touching members again.
 */
#include "editing/TPolyLineAreaEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "editing/ActivityGuard.h"
#include "editing/DialogPlacement.h"
#include "editing/TPickUpGeometry.h"
#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TLineExtractor.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// The level entries here only store text. The names are split and looked up in the frame at each
// click, so a level may be created or renamed after the property is set.
constexpr kernel::PropInfo kAreaEditorProperties[] = {
    kernel::Property<&TPolyLineAreaEditor::GetY, &TPolyLineAreaEditor::SetY>("Y"),
    kernel::Property<&TPolyLineAreaEditor::GetX, &TPolyLineAreaEditor::SetX>("X"),
    kernel::Property<&TPolyLineAreaEditor::GetCopyLinesLevels, &TPolyLineAreaEditor::SetCopyLinesLevels>(
        "CopyLinesLevels"),
    kernel::Property<&TPolyLineAreaEditor::GetWorkingLinesLevels, &TPolyLineAreaEditor::SetWorkingLinesLevels>(
        "WorkingLinesLevels"),
    kernel::Property<&TPolyLineAreaEditor::GetLevelName, &TPolyLineAreaEditor::SetLevelName>("LevelName"),
    kernel::Property<&TPolyLineAreaEditor::GetNeighbourhoodWorkingLinesLevels,
                     &TPolyLineAreaEditor::SetNeighbourhoodWorkingLinesLevels>("NeighbourhoodWorkingLinesLevels"),
    kernel::Property<&TPolyLineAreaEditor::GetNeighbourhoodCopyLinesLevels,
                     &TPolyLineAreaEditor::SetNeighbourhoodCopyLinesLevels>("NeighbourhoodCopyLinesLevels"),
    kernel::Property<&TPolyLineAreaEditor::GetNeighbourhoodTool, &TPolyLineAreaEditor::SetNeighbourhoodTool>(
        "NeighbourhoodTool"),
};

// The four level entries call setters that look the level up at once, so assigning one does more
// than store a string. Assigning NewAreasLevel can even replace and free the current built areas.
constexpr kernel::PropInfo kAreaEditorNoFrameProperties[] = {
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetY, &TPolyLineAreaEditorNoFrame::SetY>("Y"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetX, &TPolyLineAreaEditorNoFrame::SetX>("X"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetNewAreasLevel, &TPolyLineAreaEditorNoFrame::SetNewAreasLevel>(
        "NewAreasLevel"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetOldAreasLevel, &TPolyLineAreaEditorNoFrame::SetOldAreasLevel>(
        "OldAreasLevel"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetLinesLevel, &TPolyLineAreaEditorNoFrame::SetLinesLevel>(
        "LinesLevel"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetKillGeometryOnly,
                     &TPolyLineAreaEditorNoFrame::SetKillGeometryOnly>("KillGeometryOnly"),
    kernel::Property<&TPolyLineAreaEditorNoFrame::GetFrameAreasLevel, &TPolyLineAreaEditorNoFrame::SetFrameAreasLevel>(
        "FrameAreasLevel"),
};

/// The dialog results the area editors act on.
enum AreaDialogResult : std::int32_t
{
    // A result other than these two counts as a cancel in both editors: nothing is stored and
    // nothing is deleted.
    ad_Accept = 1,
    ad_Delete = 3,
};

/// The names of a comma-separated list, trimmed; empty names are left out.
std::vector<std::string> NamesOf(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream stream(list);
    std::string name;
    // For " roads, ,rivers\t" the pieces are " roads", " " and "rivers\t". The first has first = 1
    // and last = 5 and gives "roads", the second is skipped as blank, and the third gives
    // "rivers". Only spaces and tabs are trimmed, so spaces inside a name stay.
    while (std::getline(stream, name, ','))
    {
        const auto first = name.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const auto last = name.find_last_not_of(" \t");
        names.push_back(name.substr(first, last - first + 1));
    }
    return names;
}

/// The parts of an area: a multi-area's areas, else the area itself.
std::vector<TAreaElement*> PartsOf(TAreaElement& area)
{
    // Null parts are left out, so the result may be shorter than ElementsCount(), and it is empty
    // for a multi-area without parts.
    auto* multi = dynamic_cast<TMultiAreaElement*>(&area);
    if (!multi)
        return {&area};
    std::vector<TAreaElement*> parts;
    for (int i = 0; i < multi->ElementsCount(); ++i)
        if (TAreaElement* part = multi->GetAreaElement(i))
            parts.push_back(part);
    return parts;
}

/// Whether the left button went up in a state and at a moment the area editors act in.
bool IsActingClick(TGraphicEditor& editor, TMevraMessage* msg)
{
    // A message that is not a mouse event gives a null cast and is refused here. The callers rely
    // on that when they static_cast the same message afterwards.
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    return mouse && mouse->GetButton() == 0 && !editor.GetZeroActivity() && editor.GetState() != gs_NotReady;
}

/// Runs the dialog modally at the mouse with `area` as Input, the feedback drawn around it. False when a handler
/// freed the editor meanwhile.
bool RunAreaDialog(TGraphicEditor& editor, TMevraDialog& dialog, TAreaElement& area)
{
    // DrawFeedback pumps messages and the dialog runs modally, so a handler may free the editor in
    // between. The second DrawFeedback is therefore reached only while the editor lives. With the
    // XOR pen it takes away what the first one drew, and this happens before the caller acts on
    // the result, while the area still exists.
    kernel::Alive self(&editor);
    editor.DrawFeedback();
    dialog.SetInput(&area);
    editing::PlaceDialogAtCursor(dialog);
    dialog.DoIt();
    if (!self)
        return false;
    editor.DrawFeedback();
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineAreaEditor, TGraphicEditor, kAreaEditorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineAreaEditorNoFrame, TGraphicEditor, kAreaEditorNoFrameProperties);

namespace editing {

void DrawAreaFeedback(TGraphicEditor& editor, TAreaElement& area, graphics::BrushStyle hatch)
{
    // XOR drawing makes a second call with the same area, colour and hatch restore the pixels, so
    // calls have to come in matching pairs.
    TDevice* device = editor.FeedbackDevice(true, graphics::PenMode::pmXor, 3);
    if (!device)
        return;
    graphics::Brush brush;
    brush.color = editor.GetColor() == 0 ? TGraphicEditor::kAreaFeedbackColor : editor.GetColor();
    brush.style = hatch;
    device->SetBrush(brush);
    // Rings pieced of shared lines are drawn through a stand-alone copy that holds its vertices itself.
    auto* pieced = dynamic_cast<TPolyLineAreaElement*>(&area);
    // The copy is owned here and freed on return. For an area that is not pieced of lines the
    // pointer stays empty and the area itself is drawn.
    kernel::ElementPtr<TAreaElement> plain(pieced ? pieced->CreateAreaElement() : nullptr);
    device->PolyPolygon(plain ? plain.get() : &area);
}

} // namespace editing

// ---------------------------------------------------------------------------------------------------------------
// The framed area editor

void TPolyLineAreaEditor::RegisterCursors()
{
    SetNextCursorName("SELECTAREA");
}

// The state is set after the base activation, so the editor ends up in gs_Editing whatever state
// the base class leaves.
void TPolyLineAreaEditor::Activate()
{
    TGraphicEditor::Activate();
    SetState(gs_Editing);
}

// The old tool is read before the field changes, because ExchangeFieldTool needs both the old and
// the new one. Setting the same tool again does nothing.
void TPolyLineAreaEditor::SetNeighbourhoodTool(TTool* tool)
{
    TTool* current = m_neighbourhoodTool.Get();
    if (current == tool)
        return;
    ExchangeFieldTool(current, tool);
    m_neighbourhoodTool = tool;
}

TAreaElement* TPolyLineAreaEditor::GetEditedArea() const
{
    return m_editedArea.Get();
}

TEntity* TPolyLineAreaEditor::GetFrame() const
{
    return m_frame.Get();
}

void TPolyLineAreaEditor::DrawFeedback()
{
    if (TAreaElement* area = GetEditedArea())
    {
        editing::DrawAreaFeedback(*this, *area, graphics::BrushStyle::bsBDiagonal);
        RefreshImage();
        kernel::PumpMessages();
    }
}

// The selector works from its own X and Y, so the click position must be copied to it before DoIt.
// Its output is cast, and one that is not an entity counts as no frame.
TEntity* TPolyLineAreaEditor::SelectFrame()
{
    TFrameSelector* selector = GetFrameSelector();
    if (!selector)
        return nullptr;
    selector->SetX(m_x);
    selector->SetY(m_y);
    selector->DoIt();
    return dynamic_cast<TEntity*>(selector->GetOutput());
}

void TPolyLineAreaEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    if (!IsActingClick(*this, msg))
        return;
    // The click is claimed before a frame is looked for, so it counts as handled even when it hits
    // no frame.
    handled = true;
    kernel::Alive self(this);
    editing::ActivityGuard busy(*this);
    const TDoubleCoord point = ModelPointOf(*static_cast<TMevraMouseEvent*>(msg));
    m_x = point.X;
    m_y = point.Y;
    TEntity* frame = SelectFrame();
    if (!self || !frame)
        return;
    // Set only once a frame was found, so GetFrame keeps the frame of the last successful click
    // after a miss.
    m_frame = frame;

    TAreaElement* found = nullptr;
    // With an empty LevelName the search is skipped and the click goes straight to building a new
    // area.
    if (!m_levelName.empty())
        if (auto* level = dynamic_cast<TEntity*>(frame->FindElementName(m_levelName)))
        {
            auto picker = kernel::MakeElement<TPickUpAreaElement>();
            picker->SetX(m_x);
            picker->SetY(m_y);
            picker->SetInput(level);
            picker->DoIt();
            found = dynamic_cast<TAreaElement*>(picker->GetOutput());
        }
    if (found)
    {
        m_editedArea = found;
        SetEdited(found);
        PostMsgToOwners(tm_SelectionDone, found);
    }
    // For a new area this clears the Input, because found is null. The area built below becomes
    // the edited area but does not become the Input here.
    SetInput(found);
    const bool isNew = found == nullptr;
    // The map object is looked up once per click and kept, since the dialog needs it as its Output
    // and a deletion needs it afterwards.
    m_editedObject = found ? MapObjectOf(*found, frame->FindElementName(m_levelName)) : nullptr;
    if (isNew)
        BuildAreaUnderClick(*frame);
    if (!self)
        return;
    TAreaElement* area = GetEditedArea();
    if (!area)
        return;
    // Without a dialog the click counts as not accepted, so a newly built area is dropped again
    // and its lines return to their levels.
    const bool accepted = GetDialog() && RunDialogOn(*area, frame, isNew);
    if (!self)
        return;
    SetInput(nullptr);
    DropEditedArea(accepted);
    m_editedObject.Reset();
}

// Climbs from the area through its owners. Only multi-areas are climbed through, and an object
// counts only when it is a direct child of the level, so an object in some other level that shares
// the area is passed over.
TGeometryElement* TPolyLineAreaEditor::MapObjectOf(TAreaElement& area, TElement* level)
{
    auto* entity = dynamic_cast<TEntity*>(level);
    if (!entity)
        return nullptr;
    std::vector<TEntity*> owners = kernel::OwnersOf(area);
    // The list grows while it is read, so the loop goes by index; iterators would be invalidated
    // by push_back. For an area held by a multi-area of an object, the list starts with the
    // multi-area, the object is appended, and the second round returns it.
    for (std::size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i]->Is<TMultiAreaElement>())
            for (TEntity* outer : kernel::OwnersOf(*owners[i]))
                owners.push_back(outer);
        auto* object = dynamic_cast<TGeometryElement*>(owners[i]);
        if (object && entity->IndexOf(object) >= 0)
            return object;
    }
    return nullptr;
}

bool TPolyLineAreaEditor::RunDialogOn(TAreaElement& area, TEntity* frame, bool isNew)
{
    kernel::Alive self(this);
    // Held in a reference because a handler may free the dialog while it runs; the check after the
    // run tests it before the result is read.
    kernel::Ref<TMevraDialog> dialog(GetDialog());
    dialog->SetCaption(isNew ? "Nová plocha" : "Stará plocha");
    SetObjectPropByName(dialog.Get(), "Frame", frame);
    // The attribute dialogs tell a new area from an existing one by their Output: the map object that owns the
    // area, none for a new one. Left from the last click it would make a new area edit the previous object.
    dialog->SetOutput(m_editedObject.Get());
    if (!RunAreaDialog(*this, *dialog.Get(), area) || !dialog)
        return false;
    // A delete result on a new area fails this test and returns false at the next one, so it works
    // like a cancel.
    if (dialog->GetResult() == ad_Delete && !isNew)
        return DeleteEditedObject(frame);
    if (dialog->GetResult() != ad_Accept)
        return false;
    kernel::Ref<TAreaElement> keep(&area);
    if (isNew)
        if (TTool* store = GetStoreTool())
        {
            SetObjectPropByName(store, "FrameSelector", GetFrameSelector());
            // The map object the dialog made of the area, for a store script to file it (the area is its Input).
            store->SetOutput(dialog->GetOutput());
            RunStoreTool(&area);
        }
    // The store tool may have freed the area or the editor. The dialog was accepted all the same,
    // so the answer stays true, but no message may name the area any more.
    if (!self || !keep)
        return true;
    PostMsgToOwners(tm_ReViewByElement, &area);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
    return true;
}

bool TPolyLineAreaEditor::DeleteEditedObject(TEntity* frame)
{
    TGeometryElement* object = m_editedObject.Get();
    auto* level = frame ? dynamic_cast<TEntity*>(frame->FindElementName(m_levelName)) : nullptr;
    // The object is looked for in the level again, because handlers ran during the dialog and may
    // have moved it. FreeElement is reached only for a direct child of the level.
    if (!object || !level || level->IndexOf(object) < 0)
        return false;
    // The extent is copied before the object is freed, since the owners are told afterwards which
    // region changed and the object can no longer say.
    auto* removed = kernel::NewElement<TRectEntity>();
    removed->SetByDoubleRect({object->GetMinX(), object->GetMinY(), object->GetMaxX(), object->GetMaxY()});
    // The editor's references and its Input are let go before FreeElement, so none of them leads
    // to the object or its area while they are destroyed.
    m_editedArea.Reset();
    SetEdited(nullptr);
    SetInput(nullptr);
    m_editedObject.Reset();
    level->FreeElement(object);
    kernel::Alive self(this);
    PostMsgToOwners(tm_ReViewByElement, removed, true);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
    return static_cast<bool>(self);
}

void TPolyLineAreaEditor::DropEditedArea(bool accepted)
{
    // Pieces go back while the edited area is still held. An entry is skipped when its level or
    // its line is gone, or when the level already has the line again, so no line is listed twice.
    // For an existing area the list is empty and nothing moves.
    if (!accepted)
        for (auto& [owner, piece] : m_takenPieces)
            if (owner && piece && owner->IndexOf(piece.Get()) < 0)
            {
                // A level that keeps an extent has to take the line through AddAndUpdateRect so
                // that the extent covers it again.
                if (auto* rect = dynamic_cast<TRectEntity*>(owner.Get()))
                    rect->AddAndUpdateRect(piece.Get());
                else
                    owner->AddElement(piece.Get());
            }
    m_takenPieces.clear();
    m_editedArea.Reset();
    SetEdited(nullptr);
}

void TPolyLineAreaEditor::CollectLines(TEntity& frame, const std::string& copyLevels, const std::string& workingLevels,
                                       TRectEntity& lines)
{
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetOutput(&lines);
    // One extractor serves both rounds and writes into the same collection, so results add up:
    // first copies from the copy levels, then the lines themselves from the working levels. Names
    // that match no entity in the frame are skipped without a message.
    for (const bool copies : {true, false})
        for (const std::string& name : NamesOf(copies ? copyLevels : workingLevels))
            if (auto* level = dynamic_cast<TEntity*>(frame.FindElementName(name)))
            {
                extractor->SetCopyLines(copies);
                extractor->SetInput(level);
                extractor->DoIt();
            }
    extractor->SetOutput(nullptr);
}

void TPolyLineAreaEditor::BuildAreaUnderClick(TEntity& frame)
{
    kernel::Alive self(this);
    auto lines = kernel::MakeElement<TRectEntity>();
    lines->SetName("Founded lines");
    CollectLines(frame, m_copyLinesLevels, m_workingLinesLevels, *lines);
    if (TTool* neighbourhood = GetNeighbourhoodTool())
    {
        auto neighbours = kernel::MakeElement<TOwnerEntity>();
        neighbourhood->SetInput(&frame);
        neighbourhood->SetOutput(neighbours.get());
        neighbourhood->DoIt();
        // The neighbourhood tool may run code that frees the editor, and the lines below read its
        // members.
        if (!self)
            return;
        // The tool outlives this local list, so its Output must not go on pointing at it.
        neighbourhood->SetOutput(nullptr);
        for (int i = 0; i < neighbours->ElementsCount(); ++i)
            if (auto* neighbour = dynamic_cast<TEntity*>(neighbours->Get(i)))
                CollectLines(*neighbour, m_neighbourCopyLevels, m_neighbourWorkingLevels, *lines);
    }
    // The lines are updated first and the collection last, so that the collection works from lines
    // that are already up to date.
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TRectEntity*>(lines->Get(i)))
            line->ResetAndUpdate();
    lines->ResetAndUpdate();
    if (lines->ElementsCount() == 0)
    {
        PostTextMsg(tm_Protocol, GetName() + kNoLinesText);
        return;
    }

    auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
    builder->SetInput(lines.get());
    builder->DoIt();
    kernel::ElementPtr<TElement> built(builder->GetOutput());
    auto* areas = dynamic_cast<TEntity*>(built.get());
    // The first area hit is taken, in the builder's order. SetEdited has to come before the
    // container is freed below, or the area would go with it. With no hit the edited area stays
    // empty and the click ends without a dialog.
    for (int i = 0; areas && i < areas->ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<TAreaElement*>(areas->Get(i));
        if (area && area->IsHitByXY(m_x, m_y, 0.0))
        {
            m_editedArea = area;
            SetEdited(area);
            break;
        }
    }
    // The other built areas go with their container; the taken one stays the editor's child.
    built.reset();
    if (TAreaElement* area = GetEditedArea())
        KeepOnlyAreaPieces(*area, lines.get());
}

void TPolyLineAreaEditor::KeepOnlyAreaPieces(TAreaElement& area, const TEntity* foundLines)
{
    // The outer ring and the holes are treated alike, because the lines around a hole are pieces
    // of the new area too.
    std::vector<TAreaElement*> rings{&area};
    if (THolesEntity* holes = area.GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<TAreaElement*>(holes->Get(i)))
                rings.push_back(hole);
    for (TAreaElement* ring : rings)
        for (int i = 0; i < ring->ElementsCount(); ++i)
        {
            TElement* piece = ring->Get(i);
            if (!piece || !piece->Is<TPolyLineElement>())
                continue;
            // For a working line that lies in a level and in the found lines, the level and the
            // line are recorded, then both lists lose the line and only areas still own it. A copy
            // is owned by no level, so nothing is recorded for it.
            for (TEntity* owner : kernel::OwnersOf(*piece))
                if (owner && !owner->Is<TAreaElement>() && owner->IndexOf(piece) >= 0)
                {
                    // The collection of found lines goes anyway; a level gets its line back on a cancel.
                    if (owner != foundLines)
                        m_takenPieces.emplace_back(owner, piece);
                    owner->RemoveElement(piece);
                }
        }
}

// ---------------------------------------------------------------------------------------------------------------
// The frameless area editor of the stand map

void TPolyLineAreaEditorNoFrame::RegisterCursors()
{
    SetNextCursorName("SELECTAREA");
}

// An expression that names no level yet leaves the current built areas alone. Activation does not
// try this one again, because a successful build replaces the built areas anyway.
void TPolyLineAreaEditorNoFrame::SetNewAreasLevel(const std::string& expression)
{
    m_newAreasLevel = expression;
    if (TEntity* level = FindLevel(expression))
        SetBuiltAreas(level);
}

// Unlike NewAreasLevel, an expression that names nothing clears the reference, and that empty
// reference is what makes activation look again.
void TPolyLineAreaEditorNoFrame::SetOldAreasLevel(const std::string& expression)
{
    m_oldAreasLevel = expression;
    m_oldAreas = FindLevel(expression);
}

void TPolyLineAreaEditorNoFrame::SetLinesLevel(const std::string& expression)
{
    m_linesLevel = expression;
    m_lines = FindLevel(expression);
}

void TPolyLineAreaEditorNoFrame::SetFrameAreasLevel(const std::string& expression)
{
    m_frameAreasLevel = expression;
    m_frameAreas = FindLevel(expression);
}

TEntity* TPolyLineAreaEditorNoFrame::GetBuiltAreas() const
{
    return m_builtAreas.Get();
}

TAreaElement* TPolyLineAreaEditorNoFrame::GetEditedArea() const
{
    return m_editedArea.Get();
}

TGeometryElement* TPolyLineAreaEditorNoFrame::GetEditedObject() const
{
    return m_editedObject.Get();
}

void TPolyLineAreaEditorNoFrame::SetBuiltAreas(TEntity* areas)
{
    TEntity* previous = m_builtAreas.Get();
    // Without this return, setting the same list again would reach the last step and free the list
    // that was just set.
    if (previous == areas)
        return;
    m_builtAreas = areas;
    // A list that already has an owner is only referred to, never adopted, which keeps the last
    // step from freeing a model level.
    if (areas && IndexOf(areas) < 0 && kernel::OwnersOf(*areas).empty())
        AddElement(areas);
    // Only areas this editor built are its children; a level named by NewAreasLevel stays with the model.
    if (previous && IndexOf(previous) >= 0)
        FreeElement(previous);
}

void TPolyLineAreaEditorNoFrame::Activate()
{
    // Clicks are refused while the areas are being built, since they would be picked from the
    // previous list.
    SetState(gs_NotReady);
    TGraphicEditor::Activate();
    // A tool set up before the project's data were read finds its levels now.
    if (!m_oldAreas && !m_oldAreasLevel.empty())
        m_oldAreas = FindLevel(m_oldAreasLevel);
    if (!m_lines && !m_linesLevel.empty())
        m_lines = FindLevel(m_linesLevel);
    if (!m_frameAreas && !m_frameAreasLevel.empty())
        m_frameAreas = FindLevel(m_frameAreasLevel);
    BuildAreasInView();
    SetState(gs_Editing);
}

void TPolyLineAreaEditorNoFrame::BuildAreasInView()
{
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    TEntity* lines = m_lines.Get();
    // Without a projection or lines the previous built areas stay in use, and the editor still
    // becomes active.
    if (!projection || !lines)
        return;
    TDoubleRect region = projection->GetModelView();
    if (TEntity* frames = m_frameAreas.Get(); frames && frames->ElementsCount() > 0)
    {
        // Frames are tested against the original view, not the growing region, so one frame cannot
        // pull in the next. With a view of 0 to 100 in X and frames at 90 to 150 and 140 to 200,
        // only the first counts; X becomes 0 to 150, and with the margin -10 to 160. The margin is
        // added whenever the frame level has children, even if none overlaps the view.
        const TDoubleRect view = region;
        for (int i = 0; i < frames->ElementsCount(); ++i)
        {
            auto* frame = dynamic_cast<TRectEntity*>(frames->Get(i));
            if (!frame || !frame->IsOverRegionEx(view.MinX, view.MinY, view.MaxX, view.MaxY))
                continue;
            region.MinX = std::min(region.MinX, frame->GetMinX());
            region.MinY = std::min(region.MinY, frame->GetMinY());
            region.MaxX = std::max(region.MaxX, frame->GetMaxX());
            region.MaxY = std::max(region.MaxY, frame->GetMaxY());
        }
        region = {region.MinX - kFrameMargin, region.MinY - kFrameMargin, region.MaxX + kFrameMargin,
                  region.MaxY + kFrameMargin};
    }
    // A level wholly in the region is read as it stands; otherwise the lines over the region are gathered.
    auto* wholeLevel = dynamic_cast<TRectEntity*>(lines);
    // All four sides must lie within the region. One long line that sticks out makes the whole
    // level fail, and the lines are then gathered one by one.
    if (wholeLevel && !(wholeLevel->GetMinX() >= region.MinX && wholeLevel->GetMaxX() <= region.MaxX &&
                        wholeLevel->GetMinY() >= region.MinY && wholeLevel->GetMaxY() <= region.MaxY))
        wholeLevel = nullptr;
    kernel::ElementPtr<TRectEntity> collected;
    if (!wholeLevel)
    {
        collected = kernel::MakeElement<TRectEntity>();
        for (int i = 0; i < lines->ElementsCount(); ++i)
        {
            TElement* child = lines->Get(i);
            // A child may be a line itself or a map object that has one as its geometry, so
            // objects are unwrapped first. Geometry that is not a polyline is left out.
            if (auto* object = dynamic_cast<TGeometryElement*>(child))
                child = object->GetGeometry();
            auto* line = dynamic_cast<TPolyLineElement*>(child);
            if (line && line->IsOverRegionEx(region.MinX, region.MinY, region.MaxX, region.MaxY))
                collected->AddAndUpdateRect(line);
        }
    }
    StartProgress("Příprava plochování ve výřezu", 0, 1);
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetInput(wholeLevel ? wholeLevel : collected.get());
    builder->DoIt();
    auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
    if (!built)
    {
        // No area in view: an empty list still lets a click take the existing objects.
        kernel::Free(builder->GetOutput());
        built = kernel::NewElement<TRectEntity>();
    }
    SetBuiltAreas(built);
    EndProgress();
}

TGeometryElement* TPolyLineAreaEditorNoFrame::ObjectUnderClick() const
{
    TEntity* level = m_oldAreas.Get();
    for (int i = 0; level && i < level->ElementsCount(); ++i)
    {
        auto* object = dynamic_cast<TGeometryElement*>(level->Get(i));
        if (!object || object->GetNoGeometry())
            continue;
        // The extent is compared first, with its edges included, so the exact hit test runs only
        // for objects near the point. An object without an extent is never hit. Where objects
        // overlap, the first in the level wins.
        const TRectangle* rect = object->GetRect();
        const bool inExtent = rect && m_x >= rect->GetMinX() && m_x <= rect->GetMaxX() && m_y >= rect->GetMinY() &&
                              m_y <= rect->GetMaxY();
        if (inExtent && object->IsHitByXY(m_x, m_y, 0.0))
            return object;
    }
    return nullptr;
}

void TPolyLineAreaEditorNoFrame::DrawFeedback()
{
    TAreaElement* edited = GetEditedArea();
    if (!edited)
        return;
    TGeometryElement* object = GetEditedObject();
    auto* multi = object ? dynamic_cast<TMultiAreaElement*>(object->GetGeometry()) : nullptr;
    // The parts are compared by pointer, so only the clicked part gets the plain diagonal hatch
    // and its sister parts get the crossed one. A new area has no object and is drawn alone.
    for (TAreaElement* part : multi ? PartsOf(*multi) : std::vector<TAreaElement*>{edited})
        editing::DrawAreaFeedback(
            *this, *part, part == edited ? graphics::BrushStyle::bsBDiagonal : graphics::BrushStyle::bsDiagCross);
    RefreshImage();
    kernel::PumpMessages();
}

void TPolyLineAreaEditorNoFrame::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    if (!IsActingClick(*this, msg) || !m_oldAreas || !m_builtAreas)
        return;
    handled = true;
    kernel::Alive self(this);
    editing::ActivityGuard busy(*this);
    const TDoubleCoord point = ModelPointOf(*static_cast<TMevraMouseEvent*>(msg));
    m_x = point.X;
    m_y = point.Y;

    // Existing objects are tried before the built areas. A built area may cover the same ground as
    // an object, and the click should then edit the object instead of making a second one.
    if (TGeometryElement* object = ObjectUnderClick())
    {
        m_editedObject = object;
        m_editedArea = dynamic_cast<TAreaElement*>(object->GetSimpleGeometryByXY(m_x, m_y, 0.0));
    }
    SetInput(m_editedObject.Get());
    const bool isNew = !m_editedObject;
    if (isNew)
    {
        auto picker = kernel::MakeElement<TPickUpAreaElement>();
        picker->SetX(m_x);
        picker->SetY(m_y);
        picker->SetInput(m_builtAreas.Get());
        picker->DoIt();
        if (auto* found = dynamic_cast<TAreaElement*>(picker->GetOutput()))
        {
            m_editedArea = found;
            SetOutput(found);
            PostMsgToOwners(tm_SelectionDone, found);
        }
    }
    TAreaElement* area = GetEditedArea();
    kernel::Ref<TMevraDialog> dialog(GetDialog());
    if (area && dialog)
    {
        dialog->SetOutput(m_editedObject.Get());
        if (!RunAreaDialog(*this, *dialog.Get(), *area))
            return;
        if (dialog && dialog->GetResult() == ad_Accept)
            Accept(*dialog.Get());
        else if (dialog && dialog->GetResult() == ad_Delete && !isNew)
            Delete();
        // Accept and Delete both post messages and pump them, so the editor may be gone by now.
        if (!self)
            return;
    }
    // After Delete the pointer may lead to a freed area, so it is only tested here and must not be
    // dereferenced.
    if (area)
    {
        SetInput(nullptr);
        DropEdited();
    }
}

void TPolyLineAreaEditorNoFrame::Accept(TMevraDialog& dialog)
{
    auto* object = dynamic_cast<TGeometryElement*>(dialog.GetOutput());
    m_editedObject = object;
    TEntity* level = m_oldAreas.Get();
    // An object that was edited in place is already in the level and must not be added again; only
    // a new one joins it.
    if (object && level && level->IndexOf(object) < 0)
    {
        if (auto* rectLevel = dynamic_cast<TRectEntity*>(level))
            rectLevel->AddAndUpdateRect(object);
        else
            level->AddElement(object);
    }
    PostMsgToOwners(tm_ReViewByElement, object);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
}

void TPolyLineAreaEditorNoFrame::Delete()
{
    TGeometryElement* object = GetEditedObject();
    TAreaElement* area = GetEditedArea();
    TEntity* level = m_oldAreas.Get();
    if (!object || !level)
        return;
    auto* removed = kernel::NewElement<TRectEntity>();
    auto* multi = dynamic_cast<TMultiAreaElement*>(object->GetGeometry());
    // Only one part goes when others remain: of three parts two stay and the object lives on. When
    // the clicked part is the last one, the other branch deals with the whole object, so no object
    // is left with an empty multi-area.
    if (multi && multi->ElementsCount() > 1 && area && multi->IndexOf(area) >= 0)
    {
        removed->SetByDoubleRect({area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY()});
        m_editedArea.Reset();
        multi->FreeElement(area);
        // The multi-area is brought up to date after the part has gone, so that the part no longer
        // counts in its extent.
        multi->ResetAndUpdate();
    }
    else
    {
        removed->SetByDoubleRect({object->GetMinX(), object->GetMinY(), object->GetMaxX(), object->GetMaxY()});
        m_editedArea.Reset();
        // The object stays in the level and keeps its other data, so it can be edited further
        // without a shape. Otherwise the reference is cleared first and the object is freed with
        // its geometry.
        if (m_killGeometryOnly)
            object->SetGeometry(nullptr);
        else
        {
            m_editedObject.Reset();
            level->FreeElement(object);
        }
    }
    PostMsgToOwners(tm_ReViewByElement, removed, true);
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
}

// Only references are cleared here. The area stays with the list or object that holds it, so a
// built area can be picked again by a later click.
void TPolyLineAreaEditorNoFrame::DropEdited()
{
    m_editedArea.Reset();
    m_editedObject.Reset();
    SetOutput(nullptr);
}
