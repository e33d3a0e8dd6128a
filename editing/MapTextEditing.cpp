/*
 * Supplies what an editor needs to draw, find and refile text elements on a map level. An edit
 * calls TakeOutOfLevelAndTree, changes the element, then calls PutIntoLevelAndTree, which files it
 * by its new extent; in between neither the level nor the tree holds it. RootOf tells the cells of
 * the given tree from those of other trees. TextDrawingAids keeps its objects between calls, and
 * FindInTree leaves its settings in the caller's finder.
 */
#include "editing/MapTextEditing.h"

#include "device/TMevraShiftEvent.h"
#include "editing/TGraphicEditor.h"
#include "graphics/TRectEntity.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

namespace editing {

namespace {

/// The root of the quad tree a cell belongs to.
TQTree* RootOf(TQTree* cell)
{
    while (cell)
    {
        TQTree* parent = nullptr;
        int index = 0;
        cell->GetPaterAndSelfIndex(parent, index);
        // The cell without a parent is the root; null comes back only for a null cell.
        if (!parent)
            return cell;
        cell = parent;
    }
    return nullptr;
}

} // namespace

std::uint8_t ShiftOf(const TMevraMessage* msg)
{
    auto* shift = dynamic_cast<const TMevraShiftEvent*>(msg);
    return shift ? shift->GetShift() : 0;
}

TBGIFont& TextDrawingAids::Font(TDevice* device)
{
    if (!m_font)
        m_font = kernel::MakeElement<TBGIFont>();
    // Set on every call, since the font outlives any one device.
    m_font->SetDevice(device);
    return *m_font;
}

TBGIText& TextDrawingAids::Text()
{
    if (!m_text)
        m_text = kernel::MakeElement<TBGIText>();
    return *m_text;
}

TRectEntity& TextDrawingAids::RedrawRect()
{
    if (!m_redrawRect)
        m_redrawRect = kernel::MakeElement<TRectEntity>();
    return *m_redrawRect;
}

void ForEachLevelElement(TGraphicEditor& editor, TEntity& level, TEntity* projects, const std::string& auxLevelName,
                         const std::function<void(TElement&)>& visit)
{
    const auto visitAll = [&](TEntity& from) {
        for (int i = 0; i < from.ElementsCount(); ++i)
            if (TElement* element = from.Get(i))
                visit(*element);
    };
    visitAll(level);
    if (!projects)
        return;
    for (int i = 0; i < projects->ElementsCount(); ++i)
        if (auto* project = dynamic_cast<TEntity*>(projects->Get(i)))
            if (TEntity* auxLevel = editor.FindLevelIn(project, auxLevelName))
                visitAll(*auxLevel);
}

TElement* FindInTree(TFindRectEntityInQTreeByXY& finder, TRectEntityQTree* tree, double x, double y, double tolerance)
{
    if (!tree)
        return nullptr;
    finder.SetInput(tree);
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(tolerance);
    finder.DoIt();
    return finder.GetOutput();
}

void TakeOutOfLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree)
{
    for (TEntity* owner : kernel::OwnersOf(element))
    {
        // Skipping null owners also keeps a null `level` from matching below.
        if (!owner)
            continue;
        auto* cell = dynamic_cast<TQTree*>(owner);
        // A cell counts only if its topmost parent is `tree`, so cells of other quad trees keep
        // the element.
        const bool ours = owner == level || (cell && tree && RootOf(cell) == tree);
        if (ours && owner->IndexOf(&element) >= 0)
            owner->RemoveElement(&element);
    }
}

void PutIntoLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree)
{
    if (level && level->IndexOf(&element) < 0)
    {
        // A level with a rectangle of its own has to take in the new element's extent as well.
        if (auto* rectLevel = dynamic_cast<TRectEntity*>(level))
            rectLevel->AddAndUpdateRect(&element);
        else
            level->AddElement(&element);
    }
    if (tree)
        tree->Extend(&element);
}

} // namespace editing
