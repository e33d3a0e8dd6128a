/*
 * Edits lines picked straight from a level, using a spatial tree of that level to find the line
 * under the cursor. Activation builds the trees and enters pointing or editing; a release over a
 * line takes it out of its level, and Commit puts it back, files it in the tree and activates
 * again. The level and project a line came from are recorded before it is taken, because they
 * decide where Commit stores it. With topology on, a modified line also has the lines around it
 * cleaned. Many calls run message handlers that can destroy the editor, so a kernel::Alive guard
 * is tested before members are used again.
 */
#include "editing/TPolyLineEditorNoFrame.h"

#include "device/TMevraShiftEvent.h"
#include "editing/AreaRefit.h"
#include "editing/ViewMapping.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TLineExtractor.h"
#include "shell/TFormTool.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr kernel::PropInfo kNoFrameProperties[] = {
    kernel::Property<&TPolyLineEditorNoFrame::GetLevelName, &TPolyLineEditorNoFrame::SetLevelName>("LevelName"),
    kernel::Property<&TPolyLineEditorNoFrame::GetPixelTolerance, &TPolyLineEditorNoFrame::SetPixelTolerance>(
        "PixelTolerance"),
    kernel::Property<&TPolyLineEditorNoFrame::GetTopology, &TPolyLineEditorNoFrame::SetTopology>("Topology"),
    kernel::Property<&TPolyLineEditorNoFrame::GetSnapLevels, &TPolyLineEditorNoFrame::SetSnapLevels>("SnapLevels"),
    kernel::Property<&TPolyLineEditorNoFrame::GetAuxLevelName, &TPolyLineEditorNoFrame::SetAuxLevelName>(
        "AuxLevelName"),
    kernel::Property<&TPolyLineEditorNoFrame::GetAuxProjectsName, &TPolyLineEditorNoFrame::SetAuxProjectsName>(
        "AuxProjectsName"),
    kernel::Property<&TPolyLineEditorNoFrame::GetAuxSnapLevels, &TPolyLineEditorNoFrame::SetAuxSnapLevels>(
        "AuxSnapLevels"),
    kernel::Property<&TPolyLineEditorNoFrame::GetActualProjectName, &TPolyLineEditorNoFrame::SetActualProjectName>(
        "ActualProjectName"),
    kernel::Property<&TPolyLineEditorNoFrame::GetOnProjectChangeScript,
                     &TPolyLineEditorNoFrame::SetOnProjectChangeScript>("OnProjectChangeScript"),
    kernel::Property<&TPolyLineEditorNoFrame::GetCheckLineClass, &TPolyLineEditorNoFrame::SetCheckLineClass>(
        "CheckLineClass"),
};

constexpr std::uint8_t kRightButton = 1;

/// The cursors by their index in the registered list.
enum NoFrameCursor : std::int32_t
{
    nf_LineSelect = 0,
    nf_NoSelect = 5,
};

/// A polyline, or a map object whose geometry is one.
bool IsLine(const TElement* element)
{
    if (!element)
        return false;
    if (element->Is<TPolyLineElement>())
        return true;
    // A map object without geometry counts as no line, so callers may pass whatever the tree or a
    // level returns, null included.
    auto* object = dynamic_cast<const TGeometryElement*>(element);
    return object && object->GetGeometry() && object->GetGeometry()->Is<TPolyLineElement>();
}

/// The comma-separated pieces of the text, trimmed; empty pieces left out.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::stringstream stream(text);
    for (std::string name; std::getline(stream, name, ',');)
    {
        const auto begin = name.find_first_not_of(" \t");
        const auto end = name.find_last_not_of(" \t");
        // A piece of blanks alone has no first character and is skipped. From "a b , ,c" the first
        // piece is "a b " with begin 0 and end 2, giving the 3 characters "a b"; the blank piece
        // is dropped and "c" follows. Inner spaces survive.
        if (begin != std::string::npos)
            names.push_back(name.substr(begin, end - begin + 1));
    }
    return names;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineEditorNoFrame, TPolyLineEditor, kNoFrameProperties);

void TPolyLineEditorNoFrame::RegisterCursors()
{
    // The order fixes the cursor indices: LINESELECT must stay first and NOSELECT sixth to match
    // nf_LineSelect = 0 and nf_NoSelect = 5.
    for (const char* name : {"LINESELECT", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        SetNextCursorName(name);
}

void TPolyLineEditorNoFrame::SetLevelName(const std::string& value)
{
    m_levelName = value;
    // Only the reference is looked up here. The tree still holds the earlier level's lines until
    // PrepareLevel runs, which looks the name up again.
    m_level = FindLevel(value);
}

// --- Activation and the trees ---

void TPolyLineEditorNoFrame::Activate()
{
    SetHighActivity(true);
    // Holds the editor in the not-ready state while the trees are built; the real state is chosen
    // further down.
    SetState(gs_NotReady);
    // The project goes back to the main one before the script is posted, so the script finds the
    // reset name.
    m_actualProjectName = "Main";
    m_actualProject.Reset();
    m_targetLevel.Reset();
    RunProjectChangeScript();
    // Trees are built only when the editor was not active yet. The Activate at the end of a commit
    // keeps them, which is why Commit files its line in the tree by itself.
    const bool prepare = !GetActive();
    if (prepare)
        PrepareLevel();
    GetFinder()->SetBusy(false);
    if (GetCanCreateNewObject())
    {
        SetState(gs_Editing);
        if (TMevraDialog* dialog = GetDialog())
            dialog->RunStatusScript();
        // Read after PrepareLevel, which may have just replaced m_level. New lines go to the main
        // level.
        m_targetLevel = m_level.Get();
    }
    else
        SetState(gs_Pointing);
    TPolyLineEditor::Activate();
    SetHighActivity(false);
}

void TPolyLineEditorNoFrame::FreeTree(kernel::Ref<TRectEntityQTree>& field)
{
    // The tree is freed only while it is still an element of this editor; the reference is cleared
    // either way.
    if (TRectEntityQTree* tree = field.Get(); tree && IndexOf(tree) >= 0)
        FreeElement(tree);
    field.Reset();
}

std::vector<TElement*> TPolyLineEditorNoFrame::AuxProjects()
{
    std::vector<TElement*> projects;
    // The holder is looked up on each call and kept in m_auxProjects, which FindProjectOf later
    // needs to recognise an auxiliary project. Without a name the holder is null and the list
    // comes back empty.
    m_auxProjects = m_auxProjectsName.empty() ? nullptr : FindLevel(m_auxProjectsName);
    if (TEntity* holder = m_auxProjects.Get())
        for (int i = 0; i < holder->ElementsCount(); ++i)
            if (auto* project = dynamic_cast<TEntity*>(holder->Get(i)))
                projects.push_back(project);
    return projects;
}

void TPolyLineEditorNoFrame::CollectLevel(TEntity& level, TEntity& collection) const
{
    // With the class check off, elements that are not lines get into the collection too, so the
    // pointing code tests what it finds with IsLine again.
    for (int i = 0; i < level.ElementsCount(); ++i)
        if (TElement* element = level.Get(i); element && (!m_checkLineClass || IsLine(element)))
            collection.AddElement(element);
}

void TPolyLineEditorNoFrame::PrepareLevel()
{
    m_level = FindLevel(m_levelName);
    TEntity* level = m_level.Get();
    // Without the level nothing is rebuilt: the present trees stay and the snap levels are not
    // prepared.
    if (!level)
        return;
    StartProgress("Příprava vrstev...", 0, 100);
    // A temporary collection gathers the main level and the auxiliary ones, so that one pass of
    // the filer fills the tree; it is freed at the end.
    auto* collection = kernel::NewElement<TRectEntity>();
    AddElement(collection);
    CollectLevel(*level, *collection);
    if (!m_auxLevelName.empty())
        for (TElement* project : AuxProjects())
            if (TEntity* auxLevel = FindLevelIn(project, m_auxLevelName); auxLevel && auxLevel != level)
                CollectLevel(*auxLevel, *collection);
    collection->ResetAndUpdate();
    FreeTree(m_levelTree);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("LEVEL QT");
    AddElement(tree);
    m_levelTree = tree;
    {
        kernel::ElementPtr<TAddEntityToQTree> filer = kernel::MakeElement<TAddEntityToQTree>();
        filer->SetInput(collection);
        // The filer is cut off from the tree before it is destroyed at the end of the block.
        filer->SetOutput(tree);
        filer->DoIt();
        filer->SetOutput(nullptr);
    }
    if (TPointLineSnapTool* snap = GetSnapTool())
        snap->SetFrameQT(tree);
    EndProgress();
    FreeElement(collection);
    PrepareSnapLevels();
}

void TPolyLineEditorNoFrame::PrepareSnapLevels()
{
    TPointLineSnapTool* snap = GetSnapTool();
    // Snapping to extra levels is optional; without names or a snap tool the whole step is left
    // out.
    if (m_snapLevels.empty() || !snap)
        return;
    StartProgress("Příprava chňapáků...", 0, 100);
    auto* collection = kernel::NewElement<TRectEntity>();
    AddElement(collection);
    kernel::ElementPtr<TLineExtractor> extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetOutput(collection);
    // One extractor serves all the levels, with only its input changing and the same collection as
    // output. A null level is passed over, so a name that is not found does not stop the others.
    auto extract = [&](TEntity* level, const std::string& name) {
        if (!level)
            return;
        SetProgressText("Hledání linií v " + name);
        extractor->SetInput(level);
        extractor->DoIt();
    };
    for (const std::string& name : SplitNames(m_snapLevels))
        extract(FindLevel(name), name);
    // A level missing in one auxiliary project is only skipped: the next project may have it.
    if (!m_auxSnapLevels.empty())
        for (TElement* project : AuxProjects())
            for (const std::string& name : SplitNames(m_auxSnapLevels))
                extract(FindLevelIn(project, name), name);
    extractor->SetInput(nullptr);
    extractor->SetOutput(nullptr);
    // The snap tree is replaced only if some line was found; otherwise the one in use stays,
    // together with the snap tool's link to it.
    if (collection->ElementsCount() > 0)
    {
        SetProgressText("chňapáci lezou na strom");
        FreeTree(m_snapTree);
        auto* tree = kernel::NewElement<TRectEntityQTree>();
        tree->SetName("SNAP QT");
        AddElement(tree);
        m_snapTree = tree;
        kernel::ElementPtr<TAddEntityToQTree> filer = kernel::MakeElement<TAddEntityToQTree>();
        filer->SetInput(collection);
        filer->SetOutput(tree);
        filer->DoIt();
        filer->SetOutput(nullptr);
        snap->SetSnapQT(tree);
    }
    FreeElement(collection);
    EndProgress();
}

// --- Pointing and picking ---

void TPolyLineEditorNoFrame::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // Outside pointing the base class gets the move, for instance while the vertices of a taken
    // line are edited.
    if (!mouse || GetState() != gs_Pointing)
    {
        TPolyLineEditor::on_tm_MouseMove(msg, handled);
        return;
    }
    handled = true;
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    // Leaves before m_pointed is cleared, so a move during a running search keeps the element
    // found earlier.
    if (!GetActive() || finder->GetBusy())
        return;
    SetCursorIndex(nf_NoSelect);
    // Cleared before the search, so a release over an empty place finds no line left from an
    // earlier move.
    m_pointed.Reset();
    TRectEntityQTree* tree = m_levelTree.Get();
    if (!tree)
        return;
    const TDoubleCoord point = ModelPointOf(*mouse);
    finder->SetInput(tree);
    finder->SetX(point.X);
    finder->SetY(point.Y);
    // The tolerance is set in pixels and converted at the current scale, so the catch distance on
    // the screen stays the same when zooming.
    finder->SetTolerance(PixelsToModel(m_pixelTolerance));
    // Clears the result of the previous search so that it cannot be read as a new find.
    finder->SetOutput(nullptr);
    finder->DoIt();
    if (TElement* found = finder->GetOutput(); IsLine(found))
    {
        m_pointed = found;
        SetCursorIndex(nf_LineSelect);
    }
}

void TPolyLineEditorNoFrame::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    // While pointing, the press is only swallowed, as picking waits for the release. In states
    // other than these two the message stays unhandled.
    if (GetState() == gs_Editing)
        TPolyLineEditor::on_tm_MouseDown(msg, handled);
    else if (GetState() == gs_Pointing)
        handled = true;
}

void TPolyLineEditorNoFrame::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() != gs_Pointing)
    {
        TPolyLineEditor::on_tm_MouseUp(msg, handled);
        return;
    }
    handled = true;
    // An auto-save waits for the editor: no line leaves its level meanwhile.
    TElement* line = m_pointed.Get();
    if (GetZeroActivity() || !line || !m_levelTree.Get())
        return;
    SetHighActivity(true);
    // The neighbours are gathered before the line is taken. The other lines among them go to
    // m_next, from which NextElement can take them one by one.
    CollectNeighbours();
    m_next.clear();
    for (const kernel::Ref<TElement>& candidate : Candidates())
        if (candidate.Get() && candidate.Get() != line && IsLine(candidate.Get()))
            m_next.push_back(candidate);
    // The right button picks the line as well, but opens the dialog at once.
    TakeLine(line, mouse->GetButton() == kRightButton);
}

void TPolyLineEditorNoFrame::FindProjectOf(TElement& line)
{
    // The main level and project are the default, kept when the line lies directly in the main
    // level or when no owner matches.
    m_targetLevel = m_level.Get();
    m_actualProject.Reset();
    m_actualProjectName = "Main";
    TEntity* level = m_level.Get();
    if (!level || level->IndexOf(&line) >= 0)
        return;
    for (TEntity* owner : kernel::OwnersOf(line))
    {
        // A line from elsewhere is traced through its owners: the first one named like the main
        // level becomes the target. Its project is then recorded if it belongs to the holder of
        // auxiliary projects; without a holder the target level still changes while the project
        // name stays "Main".
        if (owner->GetName() != level->GetName())
            continue;
        m_targetLevel = owner;
        if (TEntity* projects = m_auxProjects.Get())
            for (TEntity* project : kernel::OwnersOf(*owner))
                if (project->IsMyOwner(projects))
                {
                    m_actualProject = project;
                    m_actualProjectName = project->GetName();
                    break;
                }
        return;
    }
}

void TPolyLineEditorNoFrame::RunProjectChangeScript()
{
    if (!m_onProjectChangeScript.empty())
        PostTextMsg(tm_RunScript, m_onProjectChangeScript);
}

void TPolyLineEditorNoFrame::TakeLine(TElement* line, bool dialog)
{
    kernel::Ref<TElement> keep(line);
    // Has to precede TakePick: once the line has left its level, its owners no longer tell where
    // it came from.
    FindProjectOf(*line);
    RunProjectChangeScript();
    kernel::Alive self(this);
    TakePick(line);
    // Taking the line may end the editor or the line, so both are tested before the state changes.
    if (!self || !keep.Get())
        return;
    ShowStatus();
    SetState(gs_Editing);
    // The dialog also opens without being asked for when the line may not be deleted or its
    // geometry may not be changed.
    if (dialog || !GetFreeToDelete() || !GetFreeToChangeGeometry())
        ShowDialog();
}

void TPolyLineEditorNoFrame::NextElement()
{
    // Candidates that have vanished since the pick are dropped from the front first, so the entry
    // used below is a live one.
    while (!m_next.empty() && !m_next.front().Get())
        m_next.erase(m_next.begin());
    if (m_next.empty() || GetState() != gs_Pointing)
        return;
    SetHighActivity(true);
    TElement* line = m_next.front().Get();
    // Removed before it is taken, so each candidate is offered once.
    m_next.erase(m_next.begin());
    TakeLine(line, false);
}

void TPolyLineEditorNoFrame::StartNewObject()
{
    PrepareNewObject();
    PostMsg(tm_ModelChanged, nullptr, m_actualProject.Get());
    kernel::Alive self(this);
    kernel::PumpMessages();
    // If the handlers left no new object behind, the editor goes back to its starting state
    // instead of editing nothing.
    if (self && !GetNewObject())
        Activate();
}

// --- Commit ---

void TPolyLineEditorNoFrame::Commit()
{
    kernel::Alive self(this);
    TPolyElement* list = GetPointList();
    if (list)
    {
        // Erases the XOR feedback while the point list still has the shape that was drawn.
        DrawFeedback();
        // A picked line has already left its level: cut down to one vertex, it goes back as it was picked.
        if (list->GetCoordsCount() < 2 && !GetNewObject() && GetBackup())
            Revert();
    }
    // A list with fewer than two vertices is not stored, so a new line of one vertex is simply
    // dropped below.
    if (list && list->GetCoordsCount() > 1)
    {
        // The rectangle must match the final vertices before the line enters the level and the
        // tree, both of which take it by its extent.
        list->RecalculateRect();
        list->CalculateLabelProps();
        editing::RefitAreasUsing(*list);
        // For a map object the whole object is stored; a bare line is stored as the point list
        // itself.
        TElement* object = GetEditedElement() ? static_cast<TElement*>(GetEditedElement()) : list;
        kernel::Ref<TElement> keep(object);
        TEntity* target = m_targetLevel.Get() ? m_targetLevel.Get() : m_level.Get();
        if (target)
        {
            if (auto* level = dynamic_cast<TRectEntity*>(target))
                level->AddAndUpdateRect(object);
            else
                target->AddElement(object);
        }
        if (TRectEntityQTree* tree = m_levelTree.Get())
            tree->SetNextRectEntity(object);
        // Read now, because the edited line is dropped and the flag cleared before the method
        // ends.
        const bool modified = GetModified();
        if (modified)
            PostMsg(tm_ModelChanged, nullptr, m_actualProject.Get());
        if (m_topology && modified && target)
        {
            auto* rect = dynamic_cast<TRectEntity*>(object);
            auto* collection = kernel::NewElement<TGeometryElementCollection>();
            // The rectangle of the changed line becomes the area in which RebuildLineNetwork looks
            // for neighbours and that is redrawn afterwards.
            if (rect)
                collection->SetByDoubleRect({rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY()});
            // The editor lets go of the line before the rebuild, which can free line objects; keep
            // then tells whether this one still exists.
            DropEdited();
            if (TElement* alive = keep.Get())
                RebuildLineNetwork(target, alive, collection);
            PostMsgToOwners(tm_ReViewByElement, collection, true);
        }
        else
            PostMsgToOwners(tm_ReViewByElement, object);
    }
    // Also covers the paths that stored nothing or skipped the rebuild.
    DropEdited();
    SetModified(false);
    Activate();
    if (!self)
        return;
    kernel::PumpMessages();
    if (self)
        kernel::PumpMessages();
}

TPolyLineElement* TPolyLineEditorNoFrame::PickLineOnMouseUp(TMevraMessage*& msg, bool& handled, TElement*& picked)
{
    picked = nullptr;
    if (GetState() != gs_Pointing)
    {
        // The qualified call avoids virtual dispatch. A derived tool calls this method from its
        // own on_tm_MouseUp, and a virtual call would lead back there without end.
        TPolyLineEditorNoFrame::on_tm_MouseUp(msg, handled);
        return nullptr;
    }
    handled = true;
    TElement* pointed = GetPointed();
    if (GetZeroActivity() || !pointed)
        return nullptr;
    auto* geometry = dynamic_cast<TGeometry*>(pointed);
    // A map object is looked through to its geometry. The caller gets the polyline as the result
    // and the element that was pointed at in picked, which stays null when the geometry is no
    // polyline.
    if (auto* object = dynamic_cast<TGeometryElement*>(pointed))
        geometry = object->GetGeometry();
    auto* line = dynamic_cast<TPolyLineElement*>(geometry);
    if (line)
        picked = pointed;
    return line;
}

void TPolyLineEditorNoFrame::RebuildLineNetwork(TEntity* level, TElement* line, TEntity* collection)
{
    auto* area = dynamic_cast<TRectEntity*>(collection);
    TRectEntityQTree* tree = m_levelTree.Get();
    if (!level || !line || !area || !tree || !area->GetIsValid())
        return;
    // The search reaches 1 unit beyond the changed area, so lines that just touch it are included:
    // a rectangle from 10 to 20 is searched from 9 to 21. Only direct elements of the target level
    // are added, each once; those of other levels in the tree are left alone.
    tree->ForEachOverRectangle(area->GetMinX() - 1, area->GetMinY() - 1, area->GetMaxX() + 1, area->GetMaxY() + 1,
                               [&](TElement* element) {
                                   if (level->IndexOf(element) >= 0 && collection->IndexOf(element) < 0)
                                       collection->AddElement(element);
                                   return true;
                               });
    // When too many lines were gathered, only those whose own rectangle, grown by 1 unit, meets
    // the changed line are kept. The line itself is exempt from the test, and the loop runs
    // backwards because removals shift the later indices.
    if (collection->ElementsCount() > kMaxNearLines)
    {
        auto* changed = dynamic_cast<TRectEntity*>(line);
        for (int i = collection->ElementsCount() - 1; i >= 0 && changed; --i)
        {
            auto* near = dynamic_cast<TRectEntity*>(collection->Get(i));
            if (near && near != line &&
                !changed->IsOverRegionEx(near->GetMinX() - 1, near->GetMinY() - 1, near->GetMaxX() + 1,
                                         near->GetMaxY() + 1))
                collection->RemoveElementIndex(i);
        }
    }
    ClearCollectedLines(*collection);
}

void TPolyLineEditorNoFrame::ClearCollectedLines(TEntity& collection)
{
    kernel::ElementPtr<TClearLines> cleaner = kernel::MakeElement<TClearLines>();
    cleaner->SetInput(&collection);
    cleaner->DoIt();
    cleaner->SetInput(nullptr);
    // The cleaning can leave map objects without geometry. Each is removed from its other owners
    // first and freed through the collection last, so no level keeps an entry for a freed object.
    // Going backwards keeps the remaining indices valid.
    for (int i = collection.ElementsCount() - 1; i >= 0; --i)
        if (auto* object = dynamic_cast<TGeometryElement*>(collection.Get(i)); object && !object->GetGeometry())
        {
            for (TEntity* owner : kernel::OwnersOf(*object))
                if (owner != &collection && owner->IndexOf(object) >= 0)
                    owner->RemoveElement(object);
            collection.FreeElementIndex(i);
        }
}
