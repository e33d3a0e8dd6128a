/*
 * Lays two line layers over each other and finds the faces their lines bound near a rectangle.
 * JoinLayers works on copies and collects the joined lines, TreeOf indexes a collection for
 * searching by place, and FacesAround asks such a tree for nearby lines and has areas built from
 * them. ExtentOf answers an element's bounding rectangle in the same corner form that FacesAround
 * takes.
 */
#include "exchange/cadastral/ReportOverlay.h"

#include "graphics/TRectEntity.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TLineExtractor.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <unordered_set>

namespace cadastral_reports {

namespace {

kernel::ElementPtr<TPolyLineCollection> CopyLines(TEntity* layer)
{
    // Without a layer the answer is an empty collection, never null, so JoinLayers can use both
    // results unchecked.
    kernel::ElementPtr<TPolyLineCollection> copy = kernel::MakeElement<TPolyLineCollection>();
    if (!layer)
        return copy;
    kernel::ElementPtr<TLineExtractor> extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetCopyLines(true);
    extractor->SetInput(layer);
    extractor->SetOutput(copy.get());
    extractor->DoIt();
    extractor->SetOutput(nullptr);
    return copy;
}

} // namespace

void JoinLayers(TEntity* fixedLayer, TEntity* otherLayer, TPolyLineCollection& merged)
{
    // Joining works on these copies, so the callers' layers keep their geometry.
    kernel::ElementPtr<TPolyLineCollection> fixed = CopyLines(fixedLayer);
    kernel::ElementPtr<TPolyLineCollection> other = CopyLines(otherLayer);
    fixed->ResetAndUpdate();
    other->ResetAndUpdate();
    kernel::ElementPtr<TClearLines> joiner = kernel::MakeElement<TClearLines>();
    joiner->SetNoProgress(true);
    joiner->SetFixedLines(fixed.get());
    joiner->SetSelfTest(true);
    joiner->SetInput(other.get());
    joiner->DoIt();
    kernel::ElementPtr<TLineExtractor> collector = kernel::MakeElement<TLineExtractor>();
    collector->SetNoDuplicates(true);
    // The lines are already private copies, so the merged collection takes them as they are
    // instead of copying them again.
    collector->SetCopyLines(false);
    collector->SetOutput(&merged);
    for (TPolyLineCollection* copy : {fixed.get(), other.get()})
    {
        collector->SetInput(copy);
        collector->DoIt();
    }
    collector->SetOutput(nullptr);
    merged.ResetAndUpdate();
}

kernel::ElementPtr<TRectEntityQTree> TreeOf(TEntity* elements, const char* name)
{
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetName(name);
    // A null or empty source still gives a named, empty tree that can be searched.
    if (elements && elements->ElementsCount() > 0)
    {
        kernel::ElementPtr<TAddEntityToQTree> filler = kernel::MakeElement<TAddEntityToQTree>();
        filler->SetNoProgress(true);
        filler->SetInput(elements);
        filler->SetOutput(tree.get());
        filler->DoIt();
    }
    return tree;
}

Faces FacesAround(TQTree& tree, double x1, double y1, double x2, double y2)
{
    Faces result;
    result.lines = kernel::MakeElement<TPolyLineCollection>();
    result.lines->SetName("L");
    std::unordered_set<TElement*> taken;
    TQTreeWalker walker;
    for (TElement* line = walker.GetFirstElementForRectangle(&tree, x1, y1, x2, y2, 1.0); line;
         line = walker.GetNextElement())
        if (taken.insert(line).second)
            result.lines->AddAndUpdateRect(line);
    // With no lines near the rectangle the builder is not run: areas stays null and faces empty.
    if (result.lines->ElementsCount() == 0)
        return result;
    kernel::ElementPtr<TAreasFromClearLines> builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetNoProgress(true);
    builder->SetInput(result.lines.get());
    builder->DoIt();
    result.areas.reset(builder->GetOutput());
    // The faces are plain pointers taken out of areas, so the caller should keep the whole Faces
    // value while using them.
    if (auto* areas = dynamic_cast<TEntity*>(result.areas.get()))
        for (int i = 0; i < areas->ElementsCount(); ++i)
            if (auto* face = dynamic_cast<TAreaElement*>(areas->Get(i)))
                result.faces.push_back(face);
    return result;
}

bool ExtentOf(TElement* element, double& x1, double& y1, double& x2, double& y2)
{
    // A map element's geometry is preferred; the element itself serves as the rectangle only when
    // it has none.
    TRectEntity* rect = nullptr;
    if (auto* mapElement = dynamic_cast<TGeometryElement*>(element); mapElement && mapElement->GetGeometry())
        rect = mapElement->GetGeometry();
    else
        rect = dynamic_cast<TRectEntity*>(element);
    if (!rect)
        return false;
    x1 = rect->GetMinX();
    y1 = rect->GetMinY();
    x2 = rect->GetMaxX();
    y2 = rect->GetMaxY();
    // Minimums above maximums answer false although the four outputs are already set, so callers
    // must test the result first. A single point or a straight horizontal line passes.
    return x1 <= x2 && y1 <= y2;
}

} // namespace cadastral_reports
