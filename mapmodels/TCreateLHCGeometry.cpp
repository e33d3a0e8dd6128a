/*
 * Builds areas from the border lines of a stand-group layer and hangs them on the units of a
 * forest model; two smaller tools pick border lines, or stand groups by number, into an output
 * list. The main run checks its properties and settles the classes, then resets the units, selects
 * the borders, copies them to the optional line list and hands out the built areas. That order
 * matters, because the reset empties what the later steps fill. An area finds its unit by
 * location, through the stand group hit at a probe point, not through the lines it was built from.
 * The main run and the line selector share one loop over the layer.
 */
#include "mapmodels/TCreateLHCGeometry.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ForestLineTests.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/TCopyLinesFromTo.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TMevraConfirmDialog.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using G = TCreateLHCGeometry;
using F = TSelectForestBorderLines;
using N = TSelectPorostniSkupinaNumber;

// Published names are what property access by name relies on. One differs from its accessors:
// `KUBorders` is published as `KURespect`.
constexpr kernel::PropInfo kCreateLHCGeometryProperties[] = {
    kernel::Property<&G::GetLIN_DET, &G::SetLIN_DET>("LIN_DET"),
    kernel::Property<&G::GetARE_Unit, &G::SetARE_Unit>("ARE_Unit"),
    kernel::Property<&G::GetLIN_Unit, &G::SetLIN_Unit>("LIN_Unit"),
    kernel::Property<&G::GetForestModel, &G::SetForestModel>("ForestModel"),
    kernel::Property<&G::GetUnitClassName, &G::SetUnitClassName>("UnitClassName"),
    kernel::Property<&G::GetFrameClassName, &G::SetFrameClassName>("FrameClassName"),
    kernel::Property<&G::GetUnitColor, &G::SetUnitColor>("UnitColor"),
    kernel::Property<&G::GetComment, &G::SetComment>("Comment"),
    kernel::Property<&G::GetDontRemoveOldGeometry, &G::SetDontRemoveOldGeometry>("DontRemoveOldGeometry"),
    kernel::Property<&G::GetWithoutFinishPrompt, &G::SetWithoutFinishPrompt>("WithoutFinishPrompt"),
    kernel::Property<&G::GetKUBorders, &G::SetKUBorders>("KURespect"),
    kernel::Property<&G::GetFreeEmptyUnit, &G::SetFreeEmptyUnit>("FreeEmptyUnit"),
};

constexpr kernel::PropInfo kSelectForestBorderLinesProperties[] = {
    kernel::Property<&F::GetFrameClassName, &F::SetFrameClassName>("FrameClassName"),
    kernel::Property<&F::GetRefFrameClassName, &F::SetRefFrameClassName>("RefFrameClassName"),
};

constexpr kernel::PropInfo kSelectPorostniSkupinaNumberProperties[] = {
    kernel::Property<&N::GetMin, &N::SetMin>("Min"),
    kernel::Property<&N::GetMax, &N::SetMax>("Max"),
};

// Progress moves and messages are pumped at indexes 0, 50, 100 and so on, as doing it for each
// line would slow a large layer.
constexpr int kPumpEvery = 50;
constexpr const char* kResetUnits = "Rušení stávajících Jednotek PRL";

void ResetExtent(TEntity* list)
{
    // A list that is not a `TRectEntity` is passed over, and so is null, for which the cast gives
    // null.
    if (auto* rect = dynamic_cast<TRectEntity*>(list))
        rect->ResetAndUpdate();
}

/// Runs the border test on every Dunel line of the layer and hands those it finds borders to `take`; `visit` is
/// told every index first.
template <class Take, class Visit>
void ForEachBorder(TEntity& layer, TForestBorderTestTool& test, Take take, Visit visit)
{
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        // Called before the cast, so that progress also moves over elements that are not Dunel
        // lines.
        visit(i);
        auto* line = dynamic_cast<TDunelLineElement*>(layer.Get(i));
        if (!line)
            continue;
        test.SetInput(line->GetGeometry());
        test.DoIt();
        // The result reads the other way round: false from the test means the line is a border.
        if (!test.GetResult())
            take(line);
    }
}

/// How far off its label point an area is probed for the stand group under it, as a share of its smaller side.
constexpr double kProbeShare = 1e-3;

/**
 * Points the stand group under an area is looked for at: its label point, then points a little way off it inside
 * the area. An area made of whole stand groups of a regular block has its label point on a border between groups,
 * where no group is hit; a point just off the border lies in one of them, all of which belong to the area's unit.
 */
std::vector<std::pair<double, double>> ProbePoints(TPolyLineAreaElement& area)
{
    const double x = area.GetRefX(), y = area.GetRefY();
    // The label point goes in without a hit test, so the list is never empty and the label is
    // tried first.
    std::vector<std::pair<double, double>> points{{x, y}};
    // An area 200 wide and 50 high gives a step of 0.05; with its label at (100, 20) the first
    // extra point is (100.05, 20.05). Taking the smaller side keeps the probes close to the label
    // in a narrow area too.
    const double step = kProbeShare * std::min(area.GetWidth(), area.GetHeight());
    // An area without width or height has no room for a step: all eight extra points would fall on
    // the label again.
    if (step <= 0)
        return points;
    // The diagonals first: they leave a border line and a corner of four groups alike.
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        if (area.IsHitByXY(x + dx * step, y + dy * step, 0))
            points.emplace_back(x + dx * step, y + dy * step);
    return points;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateLHCGeometry, TTool, kCreateLHCGeometryProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectForestBorderLines, TTool, kSelectForestBorderLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectPorostniSkupinaNumber, TTool, kSelectPorostniSkupinaNumberProperties);

// --- Unit geometry from the stand-group lines ---

bool TCreateLHCGeometry::RequiredPresent()
{
    // Cleared first, since the check at the end reads the code and one left by an earlier run
    // would fail it. Each later check overwrites the one before: with `LIN_DET` and `ForestModel`
    // both missing the code ends at 4 and the box names only the model.
    SetError(0);
    if (!m_linDet.Get())
        SetError(1);
    if (!m_areUnit.Get())
        SetError(2);
    if (!m_model.Get())
        SetError(4);
    if (GetError() == 0)
        return true;
    const char* missing = GetError() == 1 ? "LIN_DET" : GetError() == 2 ? "ARE_Unit" : "Model LHC";
    platform::Notify().ShowInformation(m_comment + "\r\nPovinný parametr " + missing + " chybí");
    return false;
}

const kernel::ElementClass* TCreateLHCGeometry::UnitClass()
{
    // An empty name and an unregistered one end in the same question. Agreeing gives the stand
    // class for this run only, `m_unitClassName` staying as it was; declining gives null, on which
    // `DoIt` stops.
    const kernel::ElementClass* unitClass = m_unitClassName.empty() ? nullptr : GetMevraClass(m_unitClassName);
    if (unitClass)
        return unitClass;
    if (!ConfirmYes("Chybí (nebo je špatně)třída Jednotky PRL[" + m_unitClassName +
                    "] a bude tudíž nahrazena Porostem (Tgis_Porost). Pokračovat?"))
        return nullptr;
    return &Tgis_Porost::StaticClass();
}

void TCreateLHCGeometry::DoIt()
{
    if (!RequiredPresent())
        return;
    Tgis_ForestModel* model = m_model.Get();
    if (model->NoElements())
    {
        SetError(kEmptyModel);
        platform::Notify().ShowInformation(m_comment + "\r\nModel LHC není modelem LHC nebo neobsahuje žádné objekty!");
        return;
    }
    // Asked only when `ARE_Unit` holds something and the run would drop it. This question and the
    // one in `UnitClass` both come before the first change to the model or the lists, so declining
    // either leaves them as they were.
    if (!m_areUnit->NoElements() && !m_dontRemoveOldGeometry &&
        !ConfirmYes("Jednotky PRL už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?"))
        return;
    const kernel::ElementClass* unitClass = UnitClass();
    if (!unitClass)
        return;
    // Null stands for a name that is not registered, while an empty name means stand groups. The
    // run goes on with null, but then no line is selected and no area is handed out.
    const kernel::ElementClass* frameClass =
        m_frameClassName.empty() ? &Tgis_PorostniSkupina::StaticClass() : GetMevraClass(m_frameClassName);

    StartProgress(m_comment, 0, 0);
    // Must precede the copy and `GiveAreas`: it empties `LIN_Unit` and clears the unit geometries,
    // which those two fill.
    ResetUnits(*model, *unitClass);
    // Owned here until the run ends, as both the copier and the area builder read it.
    kernel::ElementPtr<TRectEntity> borders(SelectBorders(*unitClass, frameClass));
    SetProgressText("kopie linií...");
    if (TEntity* lines = m_linUnit.Get())
    {
        auto copier = kernel::MakeElement<TCopyLinesFromTo>();
        copier->SetDontSaveNewLines(true);
        copier->SetInput(borders.get());
        copier->SetOutput(lines);
        copier->DoIt();
    }
    SetProgressText("Tvorba ploch Jednotek PRL ...");
    GiveAreas(*model, *borders, *unitClass, frameClass);
    EndProgress();
    if (!m_withoutFinishPrompt)
        platform::Notify().ShowInformation("Operace se podařila (patrně)...");
    PostMsg(tm_ModelChanged);
}

void TCreateLHCGeometry::ResetUnits(Tgis_ForestModel& model, const kernel::ElementClass& unitClass)
{
    TEntity& list = *m_areUnit.Get();
    SetProgressText(std::string(kResetUnits) + " Plochy ...");
    if (!m_dontRemoveOldGeometry)
        list.FreeAll();
    SetProgressText(std::string(kResetUnits) + " Linie ...");
    if (!m_dontRemoveOldGeometry && m_linUnit.Get())
        m_linUnit->FreeAll();
    SetProgressText("Inicializace jednotek PRL: ");
    SetProgress(0);
    // Only the `Tgis_LHC` elements at the top of the model are entered; units of the class are
    // looked for beneath them.
    for (int i = 0; i < model.ElementsCount(); ++i)
        if (auto* lhc = dynamic_cast<Tgis_LHC*>(model.Get(i)))
            ResetUnitsBelow(*lhc, unitClass, list);
    ResetExtent(&list);
}

void TCreateLHCGeometry::ResetUnitsBelow(Tgis_ForestUnit& unit, const kernel::ElementClass& unitClass, TEntity& list)
{
    // A unit that cannot hold items, or holds none, ends the descent: `items` is then null and the
    // loop does not start.
    auto* holder = dynamic_cast<Tgis_ItemsForestUnit*>(&unit);
    Tgis_ForestModelCollection* items = holder ? holder->GetItems() : nullptr;
    for (int i = 0; items && i < items->ElementsCount(); ++i)
    {
        auto* child = dynamic_cast<Tgis_ForestUnit*>(items->Get(i));
        if (!child)
            continue;
        // Exactly the class: a unit of a derived class is some other kind of unit.
        if (&child->ClassType() != &unitClass)
        {
            // The descent goes on only through units of other classes. Once a unit of the class is
            // found, nothing below it is visited.
            ResetUnitsBelow(*child, unitClass, list);
            continue;
        }
        // Old geometry has to go here because `GiveAreas` adds to what a unit has and does not
        // replace it.
        if (!m_dontRemoveOldGeometry)
            child->SetGeometry(nullptr);
        child->SetBarva(m_unitColor);
        child->SetZnacka(1);
        // The search through the list is needed only when old contents were kept; it stops a
        // second run from listing the same unit twice.
        if (!m_dontRemoveOldGeometry || list.IndexOf(child) < 0)
            list.AddElement(child);
    }
}

TRectEntity* TCreateLHCGeometry::SelectBorders(const kernel::ElementClass& unitClass,
                                               const kernel::ElementClass* frameClass)
{
    TEntity& layer = *m_linDet.Get();
    SetProgressText("Přenos linií z DET...");
    SetMaxProgress(layer.GetLastIndex());
    SetProgress(0);
    auto test = kernel::MakeElement<TForestBorderTestTool>();
    // The names cross over: the test's frame class is this tool's unit class, and its reference
    // frame class is this tool's frame class.
    test->SetFrameClass(&unitClass);
    // Without a frame class no unit carries the source areas: no line is a border then.
    test->SetRefFrameClass(frameClass ? frameClass : &unitClass);
    test->SetKUBorders(m_kuBorders);
    auto* borders = kernel::NewElement<TRectEntity>();
    // Without a frame class the loop is skipped and the caller still gets an entity, an empty one,
    // which `DoIt` dereferences without a check.
    if (frameClass)
        ForEachBorder(
            layer, *test, [&](TDunelLineElement* line) { borders->AddElement(line); },
            [this](int i) {
                if (i % kPumpEvery != 0)
                    return;
                SetProgress(i);
                kernel::PumpMessages();
            });
    borders->ResetAndUpdate();
    SetProgress(0);
    SetMaxProgress(0);
    return borders;
}

void TCreateLHCGeometry::GiveAreas(Tgis_ForestModel& model, TRectEntity& borders, const kernel::ElementClass& unitClass,
                                   const kernel::ElementClass* frameClass)
{
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetInput(&borders);
    builder->DoIt();
    // Holds the builder's output to the end of the method, so the areas stay alive while they are
    // handed out.
    kernel::ElementPtr<TElement> built(builder->GetOutput());
    model.SetUpdateAll(true);
    auto* areas = dynamic_cast<TEntity*>(built.get());
    if (areas && frameClass)
    {
        auto selector = kernel::MakeElement<TForestModelSelector>();
        // The selector takes the classes the opposite way from the border test: the frame is the
        // stand group hit at the point, the reference frame is the unit above it.
        selector->SetFrameClassName(frameClass->name);
        selector->SetReferenceFrameClassName(unitClass.name);
        // The model the run was given, not whichever model the project holds first.
        selector->SetForestModel(&model);
        // The stand groups keep their places while their units are given areas: filed once, each probe costs the
        // groups near it rather than a pass over the units.
        selector->FileUnits();
        for (int i = 0; i < areas->ElementsCount(); ++i)
        {
            auto* area = dynamic_cast<TPolyLineAreaElement*>(areas->Get(i));
            if (!area)
                continue;
            for (const auto& [x, y] : ProbePoints(*area))
            {
                selector->SetX(x);
                selector->SetY(y);
                selector->DoIt();
                // No stand group here, as when the label lies on a border between groups: the next
                // probe point is tried. An area whose points all miss goes to no unit.
                if (!selector->GetActualFrame())
                    continue;
                Tgis_ForestUnit* unit = selector->GetActualReferenceFrame();
                if (unit && unit->InheritsFrom(unitClass))
                    unit->AddGeometry(area);
                // The first stand group hit settles the area, even when no unit of the class was
                // found above it. Going on could add the same area to a unit several times, once
                // per probe point.
                break;
            }
        }
    }
    model.SetUpdateAll(true);
}

// --- Border lines of forest units ---

void TSelectForestBorderLines::DoIt()
{
    if (!m_frameClass)
        m_frameClass = mapmodels::ResolveUnitClass(m_frameClassName, Tgis_Porost::StaticClass());
    if (!m_refFrameClass)
        m_refFrameClass = mapmodels::ResolveUnitClass(m_refFrameClassName, Tgis_PorostniSkupina::StaticClass());
    // Made before the input is checked, so an output exists even after a run without input. An
    // output already set is added to, not emptied.
    if (!GetOutput())
    {
        auto* collection = kernel::NewElement<TPolyLineCollection>();
        AddElement(collection);
        SetOutput(collection);
    }
    auto* input = dynamic_cast<TEntity*>(GetInput());
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!input || !output)
        return;
    auto test = kernel::MakeElement<TForestBorderTestTool>();
    test->SetFrameClass(m_frameClass);
    test->SetRefFrameClass(m_refFrameClass);
    // No progress is shown here, hence the empty visitor. `SetKUBorders` is not called either, so
    // the test keeps its own default.
    ForEachBorder(
        *input, *test, [&](TDunelLineElement* line) { output->AddElement(line); }, [](int) {});
    ResetExtent(output);
}

// --- Stand groups by number ---

namespace mapmodels {

std::int32_t LeadingNumber(const std::string& designation)
{
    // Only spaces are skipped; a string that is empty or all spaces gives `npos` and so 0.
    std::size_t at = designation.find_first_not_of(' ');
    std::int64_t number = 0;
    // "  12a3" gives 12, as the first other character ends the number, and "a5" gives 0. The cap
    // is applied after each digit, so the 64-bit product cannot overflow however many digits
    // follow: "99999999999" gives `INT32_MAX`.
    for (; at != std::string::npos && at < designation.size() && designation[at] >= '0' && designation[at] <= '9'; ++at)
        number = std::min<std::int64_t>(number * 10 + (designation[at] - '0'), INT32_MAX);
    return static_cast<std::int32_t>(number);
}

} // namespace mapmodels

std::string TSelectPorostniSkupinaNumber::NumberToPropertyName(int number)
{
    // The numbers follow the order of the property table above; any other number gives an empty
    // name.
    switch (number)
    {
    case 0:
        return "Min";
    case 1:
        return "Max";
    default:
        return {};
    }
}

void TSelectPorostniSkupinaNumber::DoIt()
{
    // Checked before the output is made, unlike in the border line selector: without an input no
    // collection is created.
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    if (!GetOutput())
    {
        auto* collection = kernel::NewElement<TAreaCollection>();
        AddElement(collection);
        SetOutput(collection);
    }
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
        return;
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(input->Get(i));
        if (!group || !group->GetGeometry())
            continue;
        // An unnamed group reads its class name as its name: its designation is empty all the same.
        const std::string designation = group->StoreName() ? group->GetSkupina() : std::string();
        // Has to be sorted out before the number is read: `LeadingNumber` would give 0, and the
        // group would pass whenever 0 lies in the range.
        if (designation.empty())
            continue;
        const std::int32_t number = mapmodels::LeadingNumber(designation);
        // Both ends count: with `Min` 5 and `Max` 9 "7b" is taken and "12" is not. The default 0
        // to 0 takes designations such as "a" that have no leading number, and `Min` above `Max`
        // takes nothing.
        if (number >= m_min && number <= m_max)
            output->AddElement(group);
    }
    ResetExtent(output);
}
