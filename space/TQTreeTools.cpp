#include "space/TQTreeTools.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr kernel::PropInfo kFindProperties[] = {
    kernel::Property<&TFindRectEntityInQTreeByXY::GetX, &TFindRectEntityInQTreeByXY::SetX>("X"),
    kernel::Property<&TFindRectEntityInQTreeByXY::GetY, &TFindRectEntityInQTreeByXY::SetY>("Y"),
    kernel::Property<&TFindRectEntityInQTreeByXY::GetTolerance, &TFindRectEntityInQTreeByXY::SetTolerance>("Tolerance"),
};

void DumpCell(std::ostream& out, TQTree* cell)
{
    const int first = cell->FirstElementIndex();
    char line[96];
    std::snprintf(line, sizeof line, "%5d %c%10.3E %10.3E %10d\n", cell->ElementsCount(), first == 0 ? '=' : '>',
                  cell->GetQXMin(), cell->GetQYMin(), cell->GetQWidth());
    out << line;
    for (int i = 0; i < first; ++i)
        DumpCell(out, cell->SubCell(i));
    // The cell's own elements: a leaf's children, an inner cell's after its sub-cells.
    const int n = cell->ElementsCount();
    for (int i = first; i < n; ++i)
    {
        TElement* child = cell->Get(i);
        if (!child || !child->Is<TGeometryElement>())
            continue;
        auto* object = static_cast<TGeometryElement*>(child);
        std::snprintf(line, sizeof line, "%10d > ", object->GetSpaceID());
        out << line << object->GetPropertyStringByName("BlockDir") << '\n';
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAddEntityToQTree, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TFindRectEntityInQTreeByXY, TTool, kFindProperties);

void TAddEntityToQTree::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TEntity>())
        return;
    auto* entity = static_cast<TEntity*>(input);
    if (!GetOutput())
    {
        auto* tree = kernel::NewElement<TRectEntityQTree>();
        tree->SetName("REQT");
        SetOutput(tree);
    }
    if (!GetOutput()->Is<TRectEntityQTree>() || entity->ElementsCount() == 0)
        return;
    auto* tree = static_cast<TRectEntityQTree*>(GetOutput());
    const int last = entity->GetLastIndex();
    StartProgress("Tvorba QTree", 0, last);
    const std::string count =
        entity->HasPropertyByName("Count") ? entity->GetPropertyStringByName("Count") : std::string();
    SetProgressText("Bude se ukládat " + count + " elementů");
    const int step = std::max(10, last / 30);
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        TElement* child = entity->Get(i);
        if (!child || !child->Is<TRectEntity>() || !static_cast<TRectEntity*>(child)->GetIsValid())
            continue;
        tree->SetNextRectEntity(child);
        if (i % step == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
    }
    SetProgressText("OK.");
    kernel::PumpMessages();
}

void TFindRectEntityInQTreeByXY::DoIt()
{
    if (GetBusy())
        return;
    SetBusy(true);
    try
    {
        TElement* input = GetInput();
        if (input && input->Is<TRectEntityQTree>())
        {
            SetOutput(nullptr);
            // The leaf holding the point first, then the cells above it up to the root, which keep the elements too
            // large to go down: the order a walk meets a point's elements in. A hit test accepts only points within
            // its element's extent grown by the tolerance, so each cell's copy of the filed extents tells, without
            // touching the elements, which children to test at all: a cell may hold many long or large elements.
            // The hit is kept here as well: reading the Output back goes through its checked handle.
            const double reach = std::fabs(m_tolerance);
            TElement* hit = nullptr;
            auto hitIn = [&](TQTree* cell) {
                cell->ForEachOwnOverRectangle(m_x - reach, m_y - reach, m_x + reach, m_y + reach, [&](TElement* child) {
                    if (!child->Is<TRectEntity>() ||
                        !static_cast<TRectEntity*>(child)->IsHitByXY(m_x, m_y, m_tolerance))
                        return true;
                    hit = child;
                    SetOutput(child);
                    return false;
                });
                return hit != nullptr;
            };
            auto* tree = static_cast<TQTree*>(input);
            constexpr int kPathCapacity = 40;
            TQTree* path[kPathCapacity];
            const int depth = tree->PathToLeafByXY(m_x, m_y, path, kPathCapacity);
            if (depth <= kPathCapacity)
            {
                for (int k = depth; k-- > 0;)
                    if (hitIn(path[k]))
                        break;
            }
            else
            {
                // Deeper than any tree of halving cells: climbed from the leaf through the cells' owners.
                for (TQTree* cell = tree->FindLeafByXY(m_x, m_y); cell && !hitIn(cell) && cell != input;)
                {
                    TQTree* parent = nullptr;
                    int index = 0;
                    cell->GetPaterAndSelfIndex(parent, index);
                    cell = parent;
                }
            }
        }
    }
    catch (...)
    {
        SetBusy(false);
        throw;
    }
    SetBusy(false);
}

void VypisQTree(const std::string& fileName, TQTree* tree)
{
    std::ofstream out(fileName, std::ios::app);
    if (out)
    {
        out << std::string(51, '*') << '\n';
        if (tree)
            DumpCell(out, tree);
        out.flush();
    }
    if (!out)
        platform::Notify().ShowError("Chyba při zápisu do souboru " + fileName);
}
