/*
 * Cuts a set of source layers into one set of work layers per district frame and runs the export
 * script on each set. DoIt drives the loop: PrepareWorkLayers makes empty twins of the source
 * layers, FillWorkLayers pairs them by name, FillLayer filters the elements and Belongs decides on
 * geometry. The current district in m_district is shared state: the filter by code and
 * GetFullBlockName both read it, so it has to be set before filling and before the script runs.
 */
#include "mapmodels/TLHCDivider.h"

#include "dunel/TDunelElement.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ScriptRunNow.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

namespace {

using D = TLHCDivider;

constexpr kernel::PropInfo kLHCDividerProperties[] = {
    kernel::Property<&D::GetSourceDirectory, &D::SetSourceDirectory>("SourceDirectory"),
    kernel::Property<&D::GetDestinationDirectory, &D::SetDestinationDirectory>("DestinationDirectory"),
    kernel::Property<&D::GetExportScript, &D::SetExportScript>("ExportScript"),
    kernel::Property<&D::GetFrameAreas, &D::SetFrameAreas>("FrameAreas"),
    kernel::Property<&D::GetSourceEntity, &D::SetSourceEntity>("SourceEntity"),
    kernel::Property<&D::GetWorkEntity, &D::SetWorkEntity>("WorkEntity"),
    kernel::Property<&D::GetBlockName, &D::SetBlockName>("BlockName"),
    kernel::ReadOnly<&D::GetFullBlockName>("FullBlockName"),
    kernel::Property<&D::GetBrzda, &D::SetBrzda>("Brzda"),
    kernel::Property<&D::GetARE_DET_By_LS_KOD, &D::SetARE_DET_By_LS_KOD>("ARE_DET_By_LS_KOD"),
};

constexpr int kPumpEvery = 100;

/// The frame's area, when the element is a geometry element whose geometry is one.
TAreaElement* FrameArea(TElement* element)
{
    auto* frame = dynamic_cast<TGeometryElement*>(element);
    return frame ? dynamic_cast<TAreaElement*>(frame->GetGeometry()) : nullptr;
}

bool Inside(TAreaElement& frame, double x, double y)
{
    return frame.IsHitByXY(x, y, 0);
}

// Touching counts as overlapping: extents 0 to 10 and 10 to 20 share the edge 10 and pass, so an
// element on the frame's border reaches the exact test.
bool Overlaps(const TRectEntity& a, const TRectEntity& b)
{
    return a.GetMinX() <= b.GetMaxX() && b.GetMinX() <= a.GetMaxX() && a.GetMinY() <= b.GetMaxY() &&
           b.GetMinY() <= a.GetMaxY();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHCDivider, TTool, kLHCDividerProperties);

// During a run the result changes with every district, so it has to be read afresh for each one;
// outside a run the district part is empty.
std::string TLHCDivider::GetFullBlockName() const
{
    std::string folder = m_destinationDirectory;
    return kernel::CheckBackSlash(folder) + m_district + "/" + m_blockName;
}

bool TLHCDivider::FoldersExist() const
{
    // A folder that was not named stops the run without a message; only a named folder that does
    // not exist is reported.
    if (m_sourceDirectory.empty())
        return false;
    if (!platform::DirectoryExists(m_sourceDirectory))
    {
        platform::Notify().ShowInformation("Zdrojová složka: " + m_sourceDirectory + " nenalezena!!!");
        return false;
    }
    if (m_destinationDirectory.empty())
        return false;
    if (!platform::DirectoryExists(m_destinationDirectory))
    {
        platform::Notify().ShowInformation("Cílová složka: " + m_destinationDirectory + " nenalezena!!!");
        return false;
    }
    return true;
}

void TLHCDivider::DoIt()
{
    if (!FoldersExist())
        return;
    TEntity* frames = m_frameAreas.Get();
    if (!frames || !m_workEntity.Get() || !m_sourceEntity.Get())
        return;
    StartProgress("Dělení LHC po revírech", 0, 0);
    // The local handle owns the tool; m_predicates merely borrows it for Belongs, which uses it
    // without a null check, and is cleared before the handle goes out of scope.
    auto predicates = kernel::MakeElement<TSpatialAnalysisTool>();
    m_predicates = predicates.get();
    // A limit of zero or less means all frames. With m_brzda at 3, frames 0, 1 and 2 are visited,
    // and one skipped for lacking an area still uses up its place.
    for (int i = 0; i < frames->ElementsCount() && (m_brzda <= 0 || i < m_brzda); ++i)
    {
        PrepareWorkLayers();
        TAreaElement* frame = FrameArea(frames->Get(i));
        if (!frame)
            continue;
        m_district = frames->Get(i)->GetName();
        FillWorkLayers(*frame);
        SetProgress(0);
        SetProgressText(" Zápis rev.č. " + m_district + " na disk");
        kernel::PumpMessages();
        // The script writes the district's blocks from the work layers: it has run when the call returns.
        mapmodels::RunScriptNow(*this, m_exportScript);
        EmptyWorkLayers();
    }
    m_predicates = nullptr;
    m_district.clear();
    EndProgress();
}

void TLHCDivider::EmptyWorkLayers()
{
    // Freeing a work layer only lets go of its elements: their source layers hold them too.
    m_workEntity.Get()->FreeAll();
}

void TLHCDivider::PrepareWorkLayers()
{
    EmptyWorkLayers();
    TEntity& sources = *m_sourceEntity.Get();
    for (int i = 0; i < sources.ElementsCount(); ++i)
    {
        TElement* layer = sources.Get(i);
        TElement* work = layer->ClassType().CreateInstance();
        if (!work)
            continue;
        // The name is the only link between a work layer and its source: FillWorkLayers finds the
        // twin by it.
        work->SetName(layer->GetName());
        m_workEntity.Get()->AddElement(work);
    }
}

void TLHCDivider::FillWorkLayers(TAreaElement& frame)
{
    TEntity& sources = *m_sourceEntity.Get();
    TEntity& works = *m_workEntity.Get();
    TEntity* districtAreas = nullptr;
    for (int i = 0; i < sources.ElementsCount(); ++i)
    {
        auto* source = dynamic_cast<TEntity*>(sources.Get(i));
        if (!source || source->ElementsCount() == 0)
            continue;
        const std::string name = source->GetName();
        SetProgressText("Rev.č. " + m_district + " Vrstva " + name);
        SetMaxProgress(source->GetLastIndex());
        SetProgress(0);
        if (name == "LIN_REV" || name == "ARE_REV")
            continue;
        auto* work = dynamic_cast<TEntity*>(works.FindElementName(name));
        if (!work)
            continue;
        bool byCode = false;
        if (name == "ARE_DET")
        {
            // Remembered for "LIN_DET" later in the same loop. If "LIN_DET" came first, the
            // pointer would still be null and its lines would be judged by meeting the frame
            // instead.
            districtAreas = work;
            byCode = m_areDetByLsKod;
        }
        FillLayer(*source, *work, frame, name == "LIN_DET" ? districtAreas : nullptr, byCode);
        // FillLayer adds elements with plain AddElement, so the layer's extent is brought up to
        // date once, after the last of them.
        if (auto* rect = dynamic_cast<TRectEntity*>(work))
            rect->ResetAndUpdate();
    }
}

void TLHCDivider::FillLayer(TEntity& source, TEntity& work, TAreaElement& frame, TEntity* districtAreas, bool byCode)
{
    for (int i = 0; i < source.ElementsCount(); ++i)
    {
        if (i % kPumpEvery == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        auto* element = dynamic_cast<TGeometryElement*>(source.Get(i));
        if (!element)
            continue;
        if (byCode)
        {
            // Here the code alone decides and the frame's shape plays no part. The comparison is
            // between texts, so "07" does not match district "7".
            if (element->GetPropertyStringByName("LS_KOD") == m_district)
                work.AddElement(element);
            continue;
        }
        // A cheap comparison of extents that spares most distant elements the geometric test.
        if (!Overlaps(*element, frame))
            continue;
        if (Belongs(*element, frame, districtAreas))
            work.AddElement(element);
    }
}

// Answers for one frame only, so an element can belong to several districts: a line crossing two
// frames, or an area with parts in both, is added for each. Geometry of a kind not handled here
// belongs to none.
bool TLHCDivider::Belongs(TGeometryElement& element, TAreaElement& frame, TEntity* districtAreas)
{
    TGeometry* geometry = element.GetGeometry();
    if (!geometry)
        return false;
    if (auto* parts = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (TAreaElement* part = parts->GetAreaElement(i); part && Inside(frame, part->GetRefX(), part->GetRefY()))
                return true;
        return false;
    }
    if (dynamic_cast<TAreaElement*>(geometry))
        return Inside(frame, geometry->GetRefX(), geometry->GetRefY());
    if (auto* line = dynamic_cast<TPolyLineElement*>(geometry))
    {
        // Needs the district's "ARE_DET" work layer already filled, since the search looks for an
        // area that this layer owns.
        if (districtAreas)
            return line->FindClassWithOwnerInOwners(TDunelAreaElement::StaticClass(), districtAreas) != nullptr;
        return m_predicates->LineAreaIntersect(line, &frame);
    }
    if (dynamic_cast<TPointElement*>(geometry) || dynamic_cast<TTextElement*>(geometry))
        return Inside(frame, geometry->GetRefX(), geometry->GetRefY());
    return false;
}
