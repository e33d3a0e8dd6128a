/*
 * Prepares map layers and passes them to writers that fill a named block. Each DoIt resets the
 * results, leaves early without a block or elements, works inside a try block and then releases
 * the register and ends the progress, even after a failure. The line export may copy, join and
 * thin its lines before it builds nodes. The area export derives from it and reuses those steps,
 * then rebuilds areas from the lines and matches each to a source area by its reference point.
 * Points go to their writer unprepared. With AllInOriginal the layers are written as they stand.
 */
#include "mapmodels/TExportLHC.h"

#include "dunel/TDunelElement.h"
#include "dunel/TExportToDunel.h"
#include "dunel/TMakeNodes.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/LineCopy.h"
#include "mapmodels/LineGeneralisation.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/TwoLineNodeJoin.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "space/TRegister.h"

namespace {

using B = TExportLHCBasic;
using L = TExportLHCLines;
using A = TExportLHCLinesAndAreas;

// Written is published without a setter because it is the result of a run; the other entries are
// its inputs.
constexpr kernel::PropInfo kBasicProperties[] = {
    kernel::Property<&B::GetBlockName, &B::SetBlockName>("BlockName"),
    kernel::Property<&B::GetControlDIR, &B::SetControlDIR>("ControlDIR"),
    kernel::Property<&B::GetComment, &B::SetComment>("Comment"),
    kernel::Property<&B::GetDBFromSource, &B::SetDBFromSource>("DBFromSource"),
    kernel::Property<&B::GetAllInOriginal, &B::SetAllInOriginal>("AllInOriginal"),
    kernel::Property<&B::GetFreeRegisterIfPossible, &B::SetFreeRegisterIfPossible>("FreeRegisterIfPossible"),
    kernel::ReadOnly<&B::GetWritten>("Written"),
};

constexpr kernel::PropInfo kLinesProperties[] = {
    kernel::Property<&L::GetLinesEntity, &L::SetLinesEntity>("LinesEntity"),
    kernel::Property<&L::GetCreateTopology, &L::SetCreateTopology>("CreateTopology"),
    kernel::Property<&L::GetJoinLines, &L::SetJoinLines>("JoinLines"),
    kernel::Property<&L::GetCreateLinesCopy, &L::SetCreateLinesCopy>("CreateLinesCopy"),
    kernel::Property<&L::GetGeneralizeLines, &L::SetGeneralizeLines>("GeneralizeLines"),
    kernel::Property<&L::GetGenerTolerance, &L::SetGenerTolerance>("GenerTolerance"),
    kernel::Property<&L::GetChangeLinesCopy, &L::SetChangeLinesCopy>("ChangeLinesCopy"),
    kernel::Property<&L::GetLineCopyGroup, &L::SetLineCopyGroup>("LineCopyGroup"),
    kernel::Property<&L::GetLineCopyColor, &L::SetLineCopyColor>("LineCopyColor"),
    kernel::Property<&L::GetLineCopySymbol, &L::SetLineCopySymbol>("LineCopySymbol"),
    kernel::Property<&L::GetJoin_IgnorePresnost, &L::SetJoin_IgnorePresnost>("Join_IgnorePresnost"),
    kernel::Property<&L::GetJoin_SameDirection, &L::SetJoin_SameDirection>("Join_SameDirection"),
};

// WrittenLines and LostAreas can be read but not set: DoIt clears both and fills them while it
// runs.
constexpr kernel::PropInfo kLinesAndAreasProperties[] = {
    kernel::Property<&A::GetAreasEntity, &A::SetAreasEntity>("AreasEntity"),
    kernel::Property<&A::GetFindLinesInAreas, &A::SetFindLinesInAreas>("FindLinesInAreas"),
    kernel::Property<&A::GetMaxLineLevel, &A::SetMaxLineLevel>("MaxLineLevel"),
    kernel::Property<&A::GetLineGroup, &A::SetLineGroup>("LineGroup"),
    kernel::Property<&A::GetLineColor, &A::SetLineColor>("LineColor"),
    kernel::Property<&A::GetLineSymbol, &A::SetLineSymbol>("LineSymbol"),
    kernel::Property<&A::GetAreaGroup, &A::SetAreaGroup>("AreaGroup"),
    kernel::Property<&A::GetChangeAreaColorAndSymbol, &A::SetChangeAreaColorAndSymbol>("ChangeAreaColorAndSymbol"),
    kernel::Property<&A::GetAreaColor, &A::SetAreaColor>("AreaColor"),
    kernel::Property<&A::GetAreaSymbol, &A::SetAreaSymbol>("AreaSymbol"),
    kernel::Property<&A::GetAreaColorPropertyName, &A::SetAreaColorPropertyName>("AreaColorPropertyName"),
    kernel::Property<&A::GetAreaSymbolPropertyName, &A::SetAreaSymbolPropertyName>("AreaSymbolPropertyName"),
    kernel::Property<&A::GetHolesGroup, &A::SetHolesGroup>("HolesGroup"),
    kernel::Property<&A::GetHolesColor, &A::SetHolesColor>("HolesColor"),
    kernel::Property<&A::GetHolesSymbol, &A::SetHolesSymbol>("HolesSymbol"),
    kernel::Property<&A::GetAreaInHa, &A::SetAreaInHa>("AreaInHa"),
    kernel::Property<&A::GetRoundArea, &A::SetRoundArea>("RoundArea"),
    kernel::Property<&A::GetAreaElementClassName, &A::SetAreaElementClassName>("AreaElementClassName"),
    kernel::ReadOnly<&A::GetWrittenLines>("WrittenLines"),
    kernel::ReadOnly<&A::GetLostAreas>("LostAreas"),
};

constexpr kernel::PropInfo kPointsProperties[] = {
    kernel::Property<&TExportLHCPoints::GetPointsEntity, &TExportLHCPoints::SetPointsEntity>("PointsEntity"),
};

/// The area loop reports its position and lets the queue run this often.
constexpr int kAreaPumpEvery = 50;
/// A tolerance that is not positive would keep every vertex of a straight run: the thinning uses this instead.
constexpr double kSmallestTolerance = 0.001;

// Treats a null layer like an empty one, so callers need no separate test.
bool HasElements(const TEntity* entity)
{
    return entity && entity->ElementsCount() > 0;
}

/// Puts `next` in the place of the child kept in `field` (the old one goes through FreeElement); null empties it.
void ReplaceChild(TEntity& owner, TElement*& field, TElement* next)
{
    if (next)
    {
        // Takes the field by reference, so after the call it holds the new child. Fields of a more
        // specific type go through a local TElement pointer, as in SetAreasEntity.
        owner.ExchangeFieldElement(field, next);
        return;
    }
    if (field)
        owner.FreeElement(field);
    field = nullptr;
}

// Returns null for a null element, for one that is not a line element and for one whose geometry
// is no polyline, so callers test just the result.
TPolyLineElement* PolylineOf(TElement* element)
{
    auto* line = dynamic_cast<TDunelLineElement*>(element);
    return line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCBasic, TTool, kBasicProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCLines, TExportLHCBasic, kLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCLinesAndAreas, TExportLHCLines, kLinesAndAreasProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCPoints, TExportLHCBasic, kPointsProperties);

// ---------------------------------------------------------------------------------------------------------------
// TExportLHCBasic

void TExportLHCBasic::SetControlDIR(const std::string& folder)
{
    // The folder is converted when it is set, so the getter returns the converted path rather than
    // the text passed in.
    m_controlDir = kernel::GetAbsolutePath(folder);
}

bool TExportLHCBasic::HasBlock() const
{
    // The name "0" stands for "no block", just as an empty one does; the exports then return
    // without an error.
    return !m_blockName.empty() && m_blockName != "0";
}

// Called before the early returns of each DoIt, so a run that does nothing reports 0 written and
// no error instead of the figures of the run before.
void TExportLHCBasic::BeginRun()
{
    SetError(0);
    m_written = 0;
}

void TExportLHCBasic::TakeWriterError(const TTool& writer)
{
    // Copies just a real error: a writer that ends with 0 must not wipe out a number set earlier
    // in the run.
    if (writer.GetError() != 0)
        SetError(writer.GetError());
}

// Called from the catch blocks. Sets Error to 1 and puts one and the same text in the protocol and
// in a box; the caller then goes on to its closing steps, so the progress display does not stay
// open.
void TExportLHCBasic::ReportFailure(const std::string& what, const std::exception& error)
{
    SetError(1);
    const std::string text = what + " do bloku " + m_blockName + " se nezdařil: " + kernel::SayError(error);
    PostTextMsg(tm_Protocol, text);
    platform::Notify().ShowError(text);
}

void TExportLHCBasic::ReleaseRegister()
{
    // Does nothing unless the property asks for it, and needs a World to look the register up in.
    if (!m_freeRegisterIfPossible || !World)
        return;
    // The whole register would take the attribute slots of elements other layers still show; only what nobody
    // holds any more goes.
    TObjectModel* objectModel = World->GetObjectModel();
    if (auto* attributeRegister = objectModel ? objectModel->FindElementClass<TRegister>() : nullptr)
        attributeRegister->FreeUnheldObjects();
}

// ---------------------------------------------------------------------------------------------------------------
// TExportLHCLines

bool TExportLHCLines::HasLines() const
{
    return HasElements(m_lines.Get());
}

void TExportLHCLines::DoIt()
{
    BeginRun();
    if (!HasBlock() || !HasLines())
        return;
    StartProgress(GetComment(), 0, 0);
    try
    {
        // The preparation may replace or alter the lines, so AllInOriginal leaves it out
        // altogether.
        if (!GetAllInOriginal())
            PrepareLines();
        SetProgressText("Tvorba Topologie");
        // Follows the preparation, because copying changes which layer is meant and joining
        // changes where lines end. Nodes made earlier would belong to the wrong ends.
        CreateNodes();
        SetProgressText("... a vlastní export");
        // The writer lives inside the try block, so it is gone before ReleaseRegister looks for
        // objects that nobody holds.
        auto writer = kernel::MakeElement<TExportLinesToDunel>();
        writer->SetInput(m_lines.Get());
        writer->SetName("Export linií do bloku " + GetBlockName());
        writer->SetBlockName(GetBlockName());
        writer->SetControlDir(GetControlDIR());
        writer->SetRegisterObject(true);
        writer->SetExportDBF(true);
        writer->SetCreateFromSource(GetDBFromSource());
        // The same flag steers CreateNodes and the writer, so the writer expects topology exactly
        // when the nodes have been built.
        writer->SetNoTopology(!m_createTopology);
        writer->DoIt();
        TakeWriterError(*writer);
        SetWritten(writer->GetWritten());
    }
    catch (const std::exception& error)
    {
        ReportFailure("Export linií", error);
    }
    ReleaseRegister();
    EndProgress();
}

// The copy has to come first: joining and thinning work on whatever m_lines refers to, and without
// CreateLinesCopy that is the layer given by the caller. Joining comes before thinning so that the
// thinning sees the joined lines.
void TExportLHCLines::PrepareLines()
{
    if (m_createLinesCopy)
        CopyLines();
    if (m_joinLines)
        JoinLinesAtNodes();
    if (m_generalizeLines)
        GeneraliseLines();
}

void TExportLHCLines::CopyLines()
{
    TEntity* source = m_lines.Get();
    // The collection becomes a child of this tool, so it stays alive after the method for the
    // later steps and for the export.
    auto* copies = kernel::NewElement<TPolyLineCollection>();
    copies->SetName("Lines copy");
    AddElement(copies);
    SetProgressText("Kopírování linií");
    SetMaxProgress(source->GetLastIndex());
    for (int i = 0; i < source->ElementsCount(); ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        auto* element = dynamic_cast<TDunelLineElement*>(source->Get(i));
        // Elements without a polyline are left out of the copy, so it can hold fewer elements than
        // the source and the indices of the two need not match.
        TPolyLineElement* line = PolylineOf(element);
        if (!line)
            continue;
        auto* copy = dynamic_cast<TDunelLineElement*>(CreateElementCopy(element));
        if (!copy)
            continue;
        element->AfterCopy(copy);
        // Gives the copy a line of its own. Joining and thinning change vertices, and with a
        // shared geometry they would change the source as well.
        copy->SetGeometry(mapmodels::NewLineCopy(*line));
        if (m_changeLinesCopy)
        {
            copy->SetDruh(m_lineCopyGroup);
            copy->SetBarva(m_lineCopyColor);
            copy->SetZnacka(m_lineCopySymbol);
        }
        copies->AddAndUpdateRect(copy);
    }
    // From here the property LinesEntity means the copy, and it still does after the run; a caller
    // who wants to start from the source again has to set it anew.
    m_lines = copies;
}

void TExportLHCLines::JoinLinesAtNodes()
{
    SetProgressText("Spojení linií...");
    // The two switches come from the properties, while keeping the reference point is fixed for
    // this export.
    mapmodels::TwoLineJoinRules rules;
    rules.ignorePresnost = m_joinIgnorePresnost;
    rules.sameDirection = m_joinSameDirection;
    rules.keepReferencePoint = true;
    // A negative result means that the joining failed. The user is told, but the export goes on
    // with the lines as they are.
    if (mapmodels::JoinAtTwoLineNodes(*m_lines.Get(), rules, this) < 0)
        platform::Notify().ShowInformation("Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet");
    SetProgress(0);
}

void TExportLHCLines::GeneraliseLines()
{
    // The correction is written back to the property: a GenerTolerance of 0 or -5 reads 0.001
    // after the run.
    if (m_generTolerance <= 0)
        m_generTolerance = kSmallestTolerance;
    SetProgressText("Generalizace...");
    TEntity& lines = *m_lines.Get();
    SetMaxProgress(lines.GetLastIndex());
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        TPolyLineElement* line = PolylineOf(lines.Get(i));
        // The bounding rectangle is worked out again just for lines the thinning reports as
        // changed.
        if (line && mapmodels::GeneraliseFromEnd(*line, m_generTolerance) > 0)
            line->RecalculateRect();
    }
}

void TExportLHCLines::CreateNodes()
{
    // Callers need not test the flag: without CreateTopology, or without lines, the method does
    // nothing.
    if (!m_lines.Get() || !m_createTopology)
        return;
    // The node builder keeps its end-point tree, and with it the nodes, as its children: it stays with this tool
    // so that the nodes outlive the writer.
    auto* nodes = kernel::NewElement<TMakeNodes>();
    AddElement(nodes);
    nodes->SetName("Vytváření uzlů v QTREE");
    nodes->SetInput(m_lines.Get());
    nodes->DoIt();
}

// ---------------------------------------------------------------------------------------------------------------
// TExportLHCLinesAndAreas

void TExportLHCLinesAndAreas::SetAreasEntity(TEntity* areas)
{
    // Setting the layer makes it a child of this tool and releases the one held before; null just
    // empties the place. The local pointer is needed because ReplaceChild works on a TElement
    // reference, while the field has a narrower type.
    TElement* held = m_areas;
    ReplaceChild(*this, held, areas);
    m_areas = dynamic_cast<TEntity*>(held);
}

std::string TExportLHCLinesAndAreas::GetAreaElementClassName() const
{
    // Gives an empty text while no class is set; otherwise the name comes from the class found,
    // not from the text that was passed in.
    return m_areaElementClass ? m_areaElementClass->name : std::string();
}

void TExportLHCLinesAndAreas::SetAreaElementClassName(const std::string& name)
{
    m_areaElementClass = GetMevraClass(name);
}

TPolyLineCollection* TExportLHCLinesAndAreas::ExtractedLines() const
{
    // The field is a plain TElement so that ReplaceChild can fill it, hence the cast; before the
    // first extraction the result is null.
    return dynamic_cast<TPolyLineCollection*>(m_extracted);
}

TAreaCollection* TExportLHCLinesAndAreas::PreparedAreas() const
{
    return dynamic_cast<TAreaCollection*>(m_prepared);
}

void TExportLHCLinesAndAreas::DoIt()
{
    BeginRun();
    m_writtenLines = 0;
    m_lostAreas = 0;
    if (!HasBlock() || !HasElements(m_areas))
        return;
    // Areas need lines from somewhere: either a given layer or FindLinesInAreas, which makes one
    // from the areas themselves.
    if (!GetLinesEntity() && !m_findLinesInAreas)
        return;
    StartProgress("Export do bloku: " + GetBlockName(), 0, 0);
    try
    {
        // Comes first because it replaces LinesEntity, which both branches below read.
        if (m_findLinesInAreas)
        {
            SetProgressText("Extrakce linií");
            ExtractLines();
        }
        if (GetAllInOriginal())
        {
            // The original areas are written with the nodes of their lines, so topology is
            // switched on whatever the caller chose, and the property keeps that value. The other
            // branch needs no CreateNodes, because the area builder supplies the nodes.
            SetCreateTopology(true);
            CreateNodes();
        }
        else
        {
            PrepareLines();
            SetProgressText("Tvorba neploch");
            BuildAreas();
            SetProgressText("Příprava ploch na export");
            PrepareAreas();
        }
        SetProgressText("Vlastní export...");
        ExportAreas();
    }
    catch (const std::exception& error)
    {
        ReportFailure("Export ploch", error);
    }
    ReleaseRegister();
    EndProgress();
}

void TExportLHCLinesAndAreas::ExtractLines()
{
    auto* extracted = kernel::NewElement<TPolyLineCollection>();
    // The new collection takes its place, and thereby releases the old one, before the extraction
    // starts; LinesEntity is pointed at the new one at the end of the method.
    ReplaceChild(*this, m_extracted, extracted);
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetInput(m_areas);
    extractor->SetNoDuplicates(true);
    extractor->SetMaxLevel(m_maxLineLevel);
    extractor->DoIt();
    // Each polyline found is wrapped in a line element that carries the group, colour and symbol
    // from the properties, because the later steps and the writer work on such elements. Output
    // that is no polyline is passed over.
    if (auto* found = dynamic_cast<TEntity*>(extractor->GetOutput()))
        for (int i = 0; i < found->ElementsCount(); ++i)
        {
            auto* line = dynamic_cast<TPolyLineElement*>(found->Get(i));
            if (!line)
                continue;
            auto* element = kernel::NewElement<TDunelLineElement>();
            element->SetGeometry(line);
            element->SetDruh(m_lineGroup);
            element->SetBarva(m_lineColor);
            element->SetZnacka(m_lineSymbol);
            extracted->AddAndUpdateRect(element);
        }
    SetLinesEntity(extracted);
}

void TExportLHCLinesAndAreas::BuildAreas()
{
    // A run that builds nothing must not write the areas prepared by the run before.
    ReplaceChild(*this, m_prepared, nullptr);
    // Released after the prepared areas, whose elements use the built areas as their geometry.
    ReplaceChild(*this, m_built, nullptr);
    // With no lines both results stay null; PrepareAreas and ExportAreas then return at once and
    // nothing is written.
    if (!HasLines())
        return;
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetInput(GetLinesEntity());
    builder->DoIt();
    if (TElement* built = builder->GetOutput())
        ReplaceChild(*this, m_built, built);
    // The built areas' lines carry the nodes of the builder's tree: it moves to this tool before the builder goes.
    if (TElement* tree = builder->GetLinesTree())
    {
        builder->RemoveElement(tree);
        AddElement(tree);
    }
}

void TExportLHCLinesAndAreas::PrepareAreas()
{
    auto* built = dynamic_cast<TEntity*>(m_built);
    if (!built)
        return;
    auto* prepared = kernel::NewElement<TAreaCollection>();
    ReplaceChild(*this, m_prepared, prepared);
    // Filled by ExportAreaFor with the source areas that found a built one; the loop at the end
    // reads it to tell which were lost.
    m_takenSources.clear();
    // Indexes the source areas, so that each built area can find the one under its reference point
    // without going through the whole layer.
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(*m_areas, 0, "Areas QTree");
    AddElement(tree);
    auto search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    search->SetInput(tree);
    search->SetTolerance(0);
    // Small sets get no maximum: with 30 areas the display would be updated just once, at index 0.
    if (built->GetLastIndex() > kAreaPumpEvery)
        SetMaxProgress(built->GetLastIndex());
    for (int i = 0; i < built->ElementsCount(); ++i)
    {
        if (i % kAreaPumpEvery == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        auto* area = dynamic_cast<TGeometry*>(built->Get(i));
        if (!area)
            continue;
        search->SetX(area->GetRefX());
        search->SetY(area->GetRefY());
        search->DoIt();
        // A built area joins the result even if the search found nothing; ExportAreaFor then gives
        // it the values for holes.
        prepared->AddAndUpdateRect(ExportAreaFor(*area, search->GetOutput()));
    }
    SetMaxProgress(0);
    for (int i = 0; i < m_areas->ElementsCount(); ++i)
    {
        auto* source = dynamic_cast<TGeometryElement*>(m_areas->Get(i));
        TGeometry* geometry = source ? source->GetGeometry() : nullptr;
        auto* ring = dynamic_cast<TAreaElement*>(geometry);
        // A source area is lost when it has geometry, is not a hole and was hit by no built area,
        // which happens when its border does not close. Holes are left out of the count because
        // ExportAreaFor never marks them as taken.
        if (geometry && !(ring && ring->GetIsHole()) && !m_takenSources.count(source))
        {
            ++m_lostAreas;
            // Areas without a name are reported by position counted from 1, so the element at
            // index 0 appears as number 1.
            const std::string name = source->GetName().empty() ? "č. " + std::to_string(i + 1) : source->GetName();
            PostTextMsg(tm_Protocol, "Export ploch do bloku " + GetBlockName() + ": plochu " + name +
                                         " hranice neuzavírají, v bloku nemá svou plochu ani atributy");
        }
    }
    // The set holds bare pointers into the source layer, so it is emptied before that layer can
    // change.
    m_takenSources.clear();
}

TDunelExportAreaElement* TExportLHCLinesAndAreas::ExportAreaFor(TElement& built, TElement* source)
{
    // The cast is unchecked: the caller has to pass a TGeometry, which PrepareAreas makes sure of
    // with its dynamic_cast.
    auto* area = static_cast<TGeometry*>(&built);
    auto* element = kernel::NewElement<TDunelExportAreaElement>();
    element->SetGeometry(area);
    auto* found = dynamic_cast<TGeometryElement*>(source);
    // A layer may list the holes of its areas as areas of their own: a point in a hole lies in no area of the
    // layer, and must not take the hole's values for an area's.
    if (auto* ring = found ? dynamic_cast<TAreaElement*>(found->GetGeometry()) : nullptr; ring && ring->GetIsHole())
        found = nullptr;
    // No source under the point means that the lines enclose a gap, so the element gets the hole
    // values and no attributes.
    if (!found)
    {
        element->SetDruh(m_holesGroup);
        element->SetBarva(m_holesColor);
        element->SetZnacka(m_holesSymbol);
        return element;
    }
    // Several built areas may hit the same source, for instance the islands of one area; the set
    // records it once.
    m_takenSources.insert(found);
    // Fetches the simple part of the source under the same point, so that an area of several
    // pieces passes on the fixed area of the matching piece and not that of another.
    auto* piece = dynamic_cast<TAreaElement*>(found->GetSimpleGeometryByXY(area->GetRefX(), area->GetRefY(), 0));
    auto* builtArea = dynamic_cast<TAreaElement*>(area);
    if (piece && builtArea)
    {
        builtArea->SetFixedArea(piece->GetFixedArea());
        builtArea->SetFixedAreaIndex(piece->GetFixedAreaIndex());
    }
    element->SetExportProperties(found);
    // A nonzero AreaGroup wins over the source: with AreaGroup 7 the result is 7, with 0 and a
    // source whose Group is 5 it is 5. The value is narrowed to 16 bits, so it has to fit that
    // range.
    const std::int32_t kind = m_areaGroup != 0 ? m_areaGroup : found->GetPropertyLongIntByName("Group");
    element->SetDruh(static_cast<std::int16_t>(kind));
    if (m_changeAreaColorAndSymbol)
    {
        element->SetBarva(m_areaColor);
        element->SetZnacka(m_areaSymbol);
    }
    else
    {
        // Without the fixed values, colour and symbol are read from the source by the configured
        // property names, again as 16-bit numbers.
        element->SetBarva(static_cast<std::int16_t>(found->GetPropertyLongIntByName(m_areaColorPropertyName)));
        element->SetZnacka(static_cast<std::int16_t>(found->GetPropertyLongIntByName(m_areaSymbolPropertyName)));
    }
    return element;
}

void TExportLHCLinesAndAreas::ExportAreas()
{
    // Chooses between the untouched layer and the prepared areas. The latter are null when nothing
    // could be built, and then Written and WrittenLines stay at the 0 set at the start.
    TElement* areas = GetAllInOriginal() ? static_cast<TElement*>(m_areas) : m_prepared;
    if (!areas)
        return;
    auto writer = kernel::MakeElement<TExportAreasToDunel>();
    writer->SetInput(areas);
    // The lines go along with the areas and are written in the same pass, which is why this writer
    // reports two counts.
    writer->SetLines(GetLinesEntity());
    writer->SetName("Export ploch a tak do bloku " + GetBlockName());
    writer->SetBlockName(GetBlockName());
    writer->SetControlDir(GetControlDIR());
    writer->SetRegisterObject(true);
    writer->SetExportDBF(true);
    writer->SetDBFLinii(true);
    writer->SetCreateFromSource(GetDBFromSource());
    writer->SetPlochyVHa(m_areaInHa);
    writer->SetRoundArea(m_roundArea);
    writer->DoIt();
    TakeWriterError(*writer);
    SetWritten(writer->GetWritten());
    m_writtenLines = writer->GetWrittenLines();
}

// ---------------------------------------------------------------------------------------------------------------
// TExportLHCPoints

void TExportLHCPoints::DoIt()
{
    // Follows the same frame as the other exports, but without a preparation step: the point layer
    // goes to the writer as it is, and AllInOriginal is not consulted.
    BeginRun();
    if (!HasBlock() || !HasElements(m_points.Get()))
        return;
    StartProgress(GetComment(), 0, 0);
    try
    {
        auto writer = kernel::MakeElement<TExportPointsToDunel>();
        writer->SetInput(m_points.Get());
        writer->SetName("Export bodů do bloku " + GetBlockName());
        writer->SetBlockName(GetBlockName());
        writer->SetControlDir(GetControlDIR());
        writer->SetExportDBF(true);
        writer->SetCreateFromSource(GetDBFromSource());
        writer->DoIt();
        // Reached just when the writer returns normally; after an exception ReportFailure sets the
        // error and Written stays 0.
        TakeWriterError(*writer);
        SetWritten(writer->GetWritten());
    }
    catch (const std::exception& error)
    {
        ReportFailure("Export bodů", error);
    }
    ReleaseRegister();
    EndProgress();
}
