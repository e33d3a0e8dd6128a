/*
 * Builds the line and node trees the network editor points into, keeps its selection and paints
 * its feedback. Activate calls PrepareNetwork, which looks up the levels by name, gathers their
 * lines with CollectLines, gets the two trees from them and then fills the snap tree. Trees, hover
 * hit and selection refer to one build of the network, so Deactivate and PrepareNetwork drop them
 * together. SelectVertex and SelectNode fill the selection lists, which DrawFeedback reads back
 * while pointing; during a move it draws the preview chains instead.
 */
#include "editing/TNodeEditor.h"

#include "device/TDevice.h"
#include "editing/NetworkTrees.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TNode.h"
#include "mapmodels/TLineExtractor.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>

namespace {

constexpr kernel::PropInfo kNodeEditorProperties[] = {
    kernel::Property<&TNodeEditor::GetLevelName, &TNodeEditor::SetLevelName>("LevelName"),
    kernel::Property<&TNodeEditor::GetLevel1Name, &TNodeEditor::SetLevel1Name>("Level1Name"),
    kernel::Property<&TNodeEditor::GetPixelTolerance, &TNodeEditor::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TNodeEditor::GetSnapTool, &TNodeEditor::SetSnapTool>("SnapTool"),
    kernel::Property<&TNodeEditor::GetSnapLevelName, &TNodeEditor::SetSnapLevelName>("SnapLevelName"),
    kernel::Property<&TNodeEditor::GetAuxProjectsName, &TNodeEditor::SetAuxProjectsName>("AuxProjectsName"),
    kernel::Property<&TNodeEditor::GetAllowEditTool, &TNodeEditor::SetAllowEditTool>("AllowEditTool"),
    kernel::Property<&TNodeEditor::GetVarningText, &TNodeEditor::SetVarningText>("VarningText"),
};

/// The first level child is a polyline, or a map object with a polyline geometry: the level holds lines as they are.
bool HoldsLines(TEntity& level)
{
    // Only the first child is asked. A level that is empty, or whose first child is null, answers
    // false and so goes through the extractor in CollectLines.
    TElement* first = level.ElementsCount() > 0 ? level.Get(0) : nullptr;
    if (!first)
        return false;
    if (first->Is<TPolyLineElement>())
        return true;
    auto* object = dynamic_cast<TGeometryElement*>(first);
    return object && object->GetGeometry() && object->GetGeometry()->Is<TPolyLineElement>();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNodeEditor, TGraphicEditor, kNodeEditorProperties);

void TNodeEditor::Create()
{
    TGraphicEditor::Create();
    SetState(gs_Pointing);
}

void TNodeEditor::Destroy()
{
    m_preview.clear();
    TGraphicEditor::Destroy();
}

void TNodeEditor::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "POINTOLD", "NODEOLD", "LINESELECT", "POINTSELECTED", "NODESELECTED",
                             "LINESELECTED", "POINTOLDMOVE", "NODEOLDMOVE", "SNAP_LPOINT", "SNAP_LBODY", "POINTNEW",
                             "POINTDELETE", "SELECTVAR"})
        SetNextCursorName(name);
}

void TNodeEditor::SetSnapTool(TPointLineSnapTool* tool)
{
    TTool* current = m_snapTool.Get();
    if (current == tool)
        return;
    ExchangeFieldTool(current, tool);
    m_snapTool = tool;
}

// --- Activation ---

void TNodeEditor::Activate()
{
    SetState(gs_NotReady);
    SetHighActivity(true);
    // Chosen again while still active (a window tool used over it), the network is kept, unless the level it was
    // built of is gone or replaced (the stand map built again): its trees would hold the older map's lines alive
    // and moves would go to them, neither drawn nor saved.
    if (!GetActive() || NetworkOutdated())
        PrepareNetwork();
    // PrepareNetwork may have returned without trees. The state becomes gs_Pointing all the same,
    // and NetworkOutdated reports true for the missing node tree, so the next activation tries
    // again.
    SetState(gs_Pointing);
    GetFinder()->SetBusy(false);
    // 0 counts as unset, so a colour of 0 asked for on purpose is replaced as well.
    if (GetColor() == 0)
        SetColor(kDefaultColor);
    TGraphicEditor::Activate();
    SetHighActivity(false);
    m_selectionNotEmpty = false;
}

void TNodeEditor::Deactivate()
{
    TGraphicEditor::Deactivate();
    DrawFeedback();
    ClearSelection();
    SetState(gs_Pointing);
    FreeTrees();
}

void TNodeEditor::FreeTrees()
{
    // The snap tree is not freed here: it stays until PrepareSnapTree replaces it. The hit fields
    // are reset with the trees, so no hover result of the old network is left.
    if (TRectEntityQTree* tree = m_nodeTree.Get())
        FreeElement(tree);
    if (TRectEntityQTree* tree = m_lineTree.Get())
        FreeElement(tree);
    m_nodeTree.Reset();
    m_lineTree.Reset();
    m_hitNode.Reset();
    m_hitLine.Reset();
    m_hitKind = hk_None;
}

// --- The network ---

bool TNodeEditor::NetworkOutdated()
{
    // Levels are compared by identity, not by name: a level built again under the same name is
    // another object and makes the network outdated.
    if (!m_nodeTree.Get() || !m_level.Get() || m_level.Get() != FindLevel(m_levelName))
        return true;
    // A Level1Name that named no level at the build and names none now compares null with null, so
    // the network stays current.
    return !m_level1Name.empty() && m_secondLevel.Get() != FindLevel(m_level1Name);
}

TPolyLineElement* TNodeEditor::LineOf(TElement* element)
{
    if (auto* line = dynamic_cast<TPolyLineElement*>(element))
        return line;
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        return dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    return nullptr;
}

void TNodeEditor::CollectLines(TEntity* level, TRectEntity& collection)
{
    if (HoldsLines(*level))
    {
        // The first child has spoken for the whole level: each non-null child goes in unchecked,
        // and a map object goes in itself, not its geometry. LineOf resolves both kinds to the
        // polyline.
        for (int i = 0; i < level->ElementsCount(); ++i)
            if (TElement* element = level->Get(i))
                collection.AddElement(element);
        return;
    }
    kernel::ElementPtr<TLineExtractor> extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetNoDuplicates(true);
    extractor->SetInput(level);
    extractor->SetOutput(&collection);
    extractor->DoIt();
    // The collection belongs to the caller, so it is detached before the local extractor goes out
    // of scope.
    extractor->SetOutput(nullptr);
}

void TNodeEditor::PrepareNetwork()
{
    FreeTrees();
    // A selection of the network before holds its lines.
    ClearSelection();
    m_thematicMap.Reset();
    if (!m_auxProjectsName.empty())
    {
        m_thematicMap = FindLevel(m_auxProjectsName);
        if (!m_thematicMap.Get())
            return;
    }
    m_level = FindLevel(m_levelName);
    if (!m_level.Get())
        return;
    auto* lines = kernel::NewElement<TRectEntity>();
    AddElement(lines);
    CollectLines(m_level.Get(), *lines);
    m_secondLevel.Reset();
    if (!m_level1Name.empty())
    {
        m_secondLevel = FindLevel(m_level1Name);
        // When both names find the same level, its lines would otherwise be collected twice.
        if (TEntity* second = m_secondLevel.Get(); second && second != m_level.Get())
            CollectLines(second, *lines);
    }
    const editing::NetworkTrees trees =
        editing::BuildNetworkTrees(*this, lines, "Node QT", "Line QT", "Příprava vrstev...");
    m_nodeTree = trees.nodes;
    m_lineTree = trees.lines;
    if (trees.nodes)
        PrepareSnapTree();
}

void TNodeEditor::PrepareSnapTree()
{
    TPointLineSnapTool* snapTool = m_snapTool.Get();
    if (m_snapLevelName.empty() || !snapTool)
        return;
    StartProgress("Příprava chňapáků...", 0, 100);
    auto* collection = kernel::NewElement<TRectEntity>();
    AddElement(collection);
    if (TEntity* snapLevel = FindLevel(m_snapLevelName))
    {
        SetProgressText("Hledání linií v " + snapLevel->GetName());
        // Messages are handled here in the middle of the build. During an activation the state is
        // still gs_NotReady at this point.
        kernel::PumpMessages();
        kernel::ElementPtr<TLineExtractor> extractor = kernel::MakeElement<TLineExtractor>();
        extractor->SetInput(snapLevel);
        extractor->SetOutput(collection);
        extractor->DoIt();
        extractor->SetOutput(nullptr);
    }
    if (collection->ElementsCount() > 0)
    {
        SetProgressText("chňapáci lezou na strom");
        kernel::PumpMessages();
        if (TRectEntityQTree* old = m_snapTree.Get())
            FreeElement(old);
        auto* snapTree = kernel::NewElement<TRectEntityQTree>();
        snapTree->SetName("SNAP QT");
        AddElement(snapTree);
        m_snapTree = snapTree;
        kernel::ElementPtr<TAddEntityToQTree> filer = kernel::MakeElement<TAddEntityToQTree>();
        filer->SetInput(collection);
        filer->SetOutput(snapTree);
        filer->DoIt();
        filer->SetOutput(nullptr);
        snapTool->SetFrameQT(snapTree);
    }
    FreeElement(collection);
    EndProgress();
}

TElement* TNodeEditor::ModelChangeData() const
{
    TEntity* map = m_thematicMap.Get();
    TEntity* level = m_level.Get();
    if (!map || !level)
        return nullptr;
    // The level itself is tried first, then its owners one by one; the first that has the map as
    // owner wins. The loop does not go on to the owners of those owners.
    if (level->IsMyOwner(map))
        return level;
    for (TEntity* owner : kernel::OwnersOf(*level))
        if (owner->IsMyOwner(map))
            return owner;
    return nullptr;
}

TRectEntity* TNodeEditor::ChangedRegion()
{
    if (!m_changedRegion.Get())
    {
        auto* region = kernel::NewElement<TRectEntity>();
        AddElement(region);
        m_changedRegion = region;
    }
    return m_changedRegion.Get();
}

// --- Selection ---

bool TNodeEditor::LinePermitted(TPolyLineElement* line)
{
    TBooleanTool* tool = m_allowEditTool.Get();
    if (!tool)
        return true;
    tool->SetInput(line);
    tool->DoIt();
    return tool->GetResult();
}

bool TNodeEditor::NodePermitted(TNode* node)
{
    // Branches without a line are passed over, so a node with no branch at all is permitted.
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)))
            if (branch->GetLine() && !LinePermitted(branch->GetLine()))
                return false;
    return true;
}

TOwnerEntity* TNodeEditor::SelectionList(const char* name)
{
    // The fourth letter picks the field: 'N' in SelNodes, 'L' in SelLines, and anything else, such
    // as the 'P' of SelPoints, falls to the points. The list is created at the first request; the
    // const queries read the fields directly and take a missing list as an empty selection.
    kernel::Ref<TOwnerEntity>& field = name[3] == 'N' ? m_selNodes : (name[3] == 'L' ? m_selLines : m_selPoints);
    if (!field.Get())
    {
        auto* list = kernel::NewElement<TOwnerEntity>();
        list->SetName(name);
        AddElement(list);
        field = list;
    }
    return field.Get();
}

TOwnerEntity* TNodeEditor::GetSelNodes()
{
    return SelectionList("SelNodes");
}

TOwnerEntity* TNodeEditor::GetSelLines()
{
    return SelectionList("SelLines");
}

TOwnerEntity* TNodeEditor::GetSelPoints()
{
    return SelectionList("SelPoints");
}

TIntegerListElement* TNodeEditor::VertexList(const TPolyLineElement* line) const
{
    TOwnerEntity* points = m_selPoints.Get();
    if (!points || !line)
        return nullptr;
    // The link from a line to its group is ownership. A line can have many owners, so the group
    // must bear the name and also belong to this editor's SelPoints; a group of the same name
    // elsewhere is passed over.
    for (TEntity* owner : kernel::OwnersOf(*line))
        if (owner->GetName() == "NELPNT" && owner->IsMyOwner(points))
            for (int i = 0; i < owner->ElementsCount(); ++i)
                if (auto* list = dynamic_cast<TIntegerListElement*>(owner->Get(i)))
                    return list;
    return nullptr;
}

void TNodeEditor::SelectVertex(TPolyLineElement* line, int index)
{
    TOwnerEntity* lines = GetSelLines();
    if (lines->IndexOf(line) < 0)
        lines->AddElement(line);
    TIntegerListElement* list = VertexList(line);
    if (!list)
    {
        auto* group = kernel::NewElement<TOwnerEntity>();
        group->SetName("NELPNT");
        // The group must hang in SelPoints and own the line, since VertexList searches by exactly
        // these two links.
        GetSelPoints()->AddElement(group);
        group->AddElement(line);
        list = kernel::NewElement<TIntegerListElement>();
        // Set before the first index goes in; SelectedVertices passes the list's order on as it
        // is.
        list->Sorted = true;
        group->AddElement(list);
    }
    if (!list->ValueExists(index))
        list->AddInteger(index);
    m_selectionNotEmpty = true;
}

void TNodeEditor::SelectNode(TNode* node)
{
    TOwnerEntity* nodes = GetSelNodes();
    if (nodes->IndexOf(node) < 0)
        nodes->AddElement(node);
    // Each branch marks the line end that meets here: index 0 for a beginning, otherwise the last
    // index, which is 4 on a line of 5 points. A line without points is left out, as its last
    // index would be -1.
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)))
            if (TPolyLineElement* line = branch->GetLine(); line && line->GetCoordsCount() > 0)
                SelectVertex(line, branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1);
    m_selectionNotEmpty = true;
}

void TNodeEditor::ClearSelection()
{
    m_selectionNotEmpty = false;
    // Only the contents go. The list objects stay in their fields, and SelectionList hands the
    // same ones out again.
    for (TOwnerEntity* list : {m_selNodes.Get(), m_selLines.Get(), m_selPoints.Get()})
        if (list)
            list->FreeAll();
}

bool TNodeEditor::VertexSelected(const TPolyLineElement* line, int index) const
{
    TOwnerEntity* lines = m_selLines.Get();
    if (!lines || lines->IndexOf(line) < 0)
        return false;
    const TIntegerListElement* list = VertexList(line);
    return list && list->ValueExists(index);
}

bool TNodeEditor::NodeSelected(const TNode* node) const
{
    TOwnerEntity* nodes = m_selNodes.Get();
    return nodes && node && nodes->IndexOf(node) >= 0;
}

std::vector<int> TNodeEditor::SelectedVertices(const TPolyLineElement* line) const
{
    std::vector<int> indices;
    // The indices are copied, so the caller may change the selection while going through them.
    if (const TIntegerListElement* list = VertexList(line))
        for (int i = 0; i < list->ElementsCount(); ++i)
            indices.push_back(list->GetInteger(i));
    return indices;
}

// --- Feedback ---

void TNodeEditor::DrawFeedback()
{
    TDevice* device = FeedbackDevice();
    if (!device)
        return;
    graphics::Brush brush;
    if (const graphics::Brush* current = device->GetBrush())
        brush = *current;
    brush.style = graphics::BrushStyle::bsSolid;
    brush.color = GetColor();
    device->SetBrush(brush);
    if (GetState() == gs_Pointing)
    {
        // Converted from pixels, so the square stays 14 pixels wide on the screen at every map
        // scale; those of inner vertices are 10 wide.
        const double nodeHalf = PixelsToModel(7);
        if (TOwnerEntity* nodes = m_selNodes.Get())
            for (int i = 0; i < nodes->ElementsCount(); ++i)
                if (auto* node = dynamic_cast<TNode*>(nodes->Get(i)))
                    device->Rectangle(node->GetX() - nodeHalf, node->GetY() - nodeHalf, node->GetX() + nodeHalf,
                                      node->GetY() + nodeHalf);
        const double vertexHalf = PixelsToModel(5);
        if (TOwnerEntity* lines = m_selLines.Get())
            for (int i = 0; i < lines->ElementsCount(); ++i)
            {
                auto* line = dynamic_cast<TPolyLineElement*>(lines->Get(i));
                if (!line)
                    continue;
                const int last = line->GetCoordsCount() - 1;
                // Line ends are skipped: SelectNode stores them as the first and last index, and
                // the node's own square already marks that place. On a line of 5 points last is 4,
                // so only 1 to 3 can be drawn.
                for (int index : SelectedVertices(line))
                    if (index > 0 && index < last)
                        device->Rectangle(line->GetX(index) - vertexHalf, line->GetY(index) - vertexHalf,
                                          line->GetX(index) + vertexHalf, line->GetY(index) + vertexHalf);
            }
    }
    else if (GetState() == gs_SecondPhase)
    {
        for (const PreviewChain& chain : m_preview)
            for (std::size_t i = 0; i < chain.size(); ++i)
            {
                // Only moving points take the offset, so a segment from a fixed neighbour
                // stretches. With m_moveDX at 3, a fixed point at x 10 stays at 10 and a moving
                // one at 20 is drawn at 23.
                const double x = chain[i].x + (chain[i].moving ? m_moveDX : 0);
                const double y = chain[i].y + (chain[i].moving ? m_moveDY : 0);
                if (i == 0)
                    device->MoveTo(x, y);
                else
                    device->LineTo(x, y);
            }
    }
    RefreshImage();
}
