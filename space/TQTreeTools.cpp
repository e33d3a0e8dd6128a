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
    const bool leaf = cell->SubCell(0) == nullptr;
    char line[96];
    std::snprintf(line, sizeof line, "%5d %c%10.3E %10.3E %10d\n", cell->ElementsCount(), leaf ? '=' : '>',
                  cell->GetQXMin(), cell->GetQYMin(), cell->GetQWidth());
    out << line;
    const int n = cell->ElementsCount();
    for (int i = 0; i < n; ++i)
    {
        TElement* child = cell->Get(i);
        if (!child)
            continue;
        if (leaf)
        {
            if (!child->Is<TGeometryElement>())
                continue;
            auto* object = static_cast<TGeometryElement*>(child);
            std::snprintf(line, sizeof line, "%10d > ", object->GetSpaceID());
            out << line << object->GetPropertyStringByName("BlockDir") << '\n';
        }
        else if (child->Is<TQTree>())
            DumpCell(out, static_cast<TQTree*>(child));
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
            if (TQTree* leaf = static_cast<TQTree*>(input)->FindLeafByXY(m_x, m_y))
            {
                // A hit test accepts only points within its element's extent grown by the tolerance, so the leaf's
                // copy of the filed extents tells, without touching the element, which children to test at all.
                const double reach = std::fabs(m_tolerance);
                leaf->ForEachOverRectangle(m_x - reach, m_y - reach, m_x + reach, m_y + reach, [&](TElement* child) {
                    if (!child->Is<TRectEntity>() ||
                        !static_cast<TRectEntity*>(child)->IsHitByXY(m_x, m_y, m_tolerance))
                        return true;
                    SetOutput(child);
                    return false;
                });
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
