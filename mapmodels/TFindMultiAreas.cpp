/*
 * Two filter tools that share one pattern: walk a list of map objects, test the geometry of each,
 * and put the hits into a named output list through ListFound. The accuracy filter extracts an
 * object's lines into a scratch entity and looks through their owners for a Dunel line with the
 * wanted code. The multi-area filter needs only the type and element count of the geometry.
 */
#include "mapmodels/TFindMultiAreas.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/ToolOutputList.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

namespace {

using L = TFindAreasWithLinePresnost;
using M = TFindMultiAreas;

constexpr kernel::PropInfo kFindAreasWithLinePresnostProperties[] = {
    kernel::Property<&L::GetAreas, &L::SetAreas>("Areas"),
    kernel::Property<&L::GetLines, &L::SetLines>("Lines"),
    kernel::Property<&L::GetPresnost, &L::SetPresnost>("Presnost"),
    kernel::Property<&L::GetComment, &L::SetComment>("Comment"),
};

constexpr kernel::PropInfo kFindMultiAreasProperties[] = {
    kernel::Property<&M::GetComment, &M::SetComment>("Comment"),
};

constexpr int kProgressStep = 50;

/// Whether one of the extracted lines belongs to a Dunel line of `lines` with that accuracy code.
bool BoundedByAccuracy(const TEntity& extracted, const TEntity& lines, std::int32_t presnost)
{
    // The extracted lines are geometry without a code of their own, so each is followed up to the
    // TDunelLineElement that holds it within lines. A line with no such owner there is passed
    // over, and the first match settles the answer.
    for (int i = 0; i < extracted.ElementsCount(); ++i)
    {
        TElement* line = extracted.Get(i);
        auto* dunel = line ? dynamic_cast<TDunelLineElement*>(
                                 line->FindClassWithOwnerInOwners(TDunelLineElement::StaticClass(), &lines))
                           : nullptr;
        if (dunel && dunel->GetPresnost() == presnost)
            return true;
    }
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindAreasWithLinePresnost, TTool, kFindAreasWithLinePresnostProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFindMultiAreas, TTool, kFindMultiAreasProperties);

void TFindAreasWithLinePresnost::DoIt()
{
    auto* areas = dynamic_cast<TEntity*>(GetAreas());
    auto* lines = dynamic_cast<TEntity*>(GetLines());
    if (!areas || !lines)
        return;
    auto extracted = kernel::MakeElement<TEntity>();
    auto extractor = kernel::MakeElement<TLineExtractor>();
    // The extractor runs once per object, and its own progress display would disturb the one this
    // loop keeps.
    extractor->SetNoProgress(true);
    extractor->SetOutput(extracted.get());
    StartProgress(m_comment, 0, areas->GetLastIndex());
    int listed = 0;
    for (int i = 0; i < areas->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        auto* object = dynamic_cast<TGeometryElement*>(areas->Get(i));
        if (!object || !object->GetGeometry())
            continue;
        // The scratch entity is reused for the whole walk. It is emptied first so that a line of
        // the previous object cannot make this one a hit.
        extracted->FreeAll();
        extractor->SetInput(object->GetGeometry());
        extractor->DoIt();
        if (!BoundedByAccuracy(*extracted, *lines, m_presnost))
            continue;
        // The output list is asked for only here, after a hit, so a run that finds nothing creates
        // no list.
        mapmodels::ListFound(*mapmodels::ToolOutputList(*this, "ATR_PUV " + std::to_string(m_presnost)), object);
        // Shows hits against all objects, not the position in the walk: the third hit among 120
        // objects reads "3/120".
        SetProgressText(std::to_string(++listed) + "/" + std::to_string(areas->ElementsCount()));
        kernel::PumpMessages();
    }
    extracted->FreeAll();
    // The extractor lets go of the scratch entity before both locals are destroyed at the end of
    // the method.
    extractor->SetOutput(nullptr);
    EndProgress();
}

void TFindMultiAreas::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input || input->NoElements())
        return;
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        auto* object = dynamic_cast<TGeometryElement*>(input->Get(i));
        auto* multi = object ? dynamic_cast<TMultiAreaElement*>(object->GetGeometry()) : nullptr;
        // A multi-area holding a single area counts as an ordinary one and is not listed.
        if (multi && multi->ElementsCount() > 1)
            mapmodels::ListFound(*mapmodels::ToolOutputList(*this, "Multi-Areas "), object);
    }
}
