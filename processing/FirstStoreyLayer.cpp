/*
 * Hatches in yellow the ground of stands whose name lists storey 1, with the symbol translated
 * once more where storey 2 is listed too. DoIt picks the stands by their parsed names, adds the
 * existing hatchings that qualify, and cuts the outlines of both into elementary areas. The
 * reference point of each area is then looked up, among hatchings before stands, and the Tab1
 * symbol of the object found decides whether the target layer gets a new hatching. Collections,
 * trees, lines and areas of a run become children of the tool.
 */
#include "processing/FirstStoreyLayer.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/ThematicForestElements.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <charconv>
#include <unordered_set>

namespace {

// The references to other objects are marked NotStored; the comment, the switch and the base value
// are not.
constexpr kernel::PropInfo kCreate1VSProperties[] = {
    kernel::Property<&TCreate1VSLayer::GetLayer, &TCreate1VSLayer::SetLayer>("Layer").NotStored(),
    kernel::Property<&TCreate1VSLayer::GetDETLayer, &TCreate1VSLayer::SetDETLayer>("DETLayer").NotStored(),
    kernel::Property<&TCreate1VSLayer::GetSRFLayer, &TCreate1VSLayer::SetSRFLayer>("SRFLayer").NotStored(),
    kernel::Property<&TCreate1VSLayer::GetComment, &TCreate1VSLayer::SetComment>("Comment"),
    kernel::Property<&TCreate1VSLayer::GetTab1, &TCreate1VSLayer::SetTab1>("Tab1").NotStored(),
    kernel::Property<&TCreate1VSLayer::GetTab2, &TCreate1VSLayer::SetTab2>("Tab2").NotStored(),
    kernel::Property<&TCreate1VSLayer::GetOtherSRFYellow, &TCreate1VSLayer::SetOtherSRFYellow>("OtherSRFYellow"),
    kernel::Property<&TCreate1VSLayer::GetBaseValue, &TCreate1VSLayer::SetBaseValue>("BaseValue"),
};

// A layer that is not set counts as empty, so callers need no null test of their own.
bool Empty(const TEntity* entity)
{
    return !entity || entity->ElementsCount() == 0;
}

// Reads one part between slashes. Digits count until the first lowercase letter, and other
// characters are passed over: "12b" gives number 12 with letters "b", "1a2" gives 1 with "a".
TEtazRec ParsePart(std::string_view part)
{
    TEtazRec storey;
    std::string digits;
    bool lettersBegun = false;
    for (const char c : part)
    {
        if (c >= 'a' && c <= 'z')
        {
            lettersBegun = true;
            storey.letters += c;
        }
        else if (c >= '0' && c <= '9' && !lettersBegun)
            digits += c;
    }
    // No digits at all, or a number too large for the field, makes the conversion fail, and the
    // storey then has number 0, which matches neither storey asked for later.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), storey.number);
    if (error != std::errc() || end != digits.data() + digits.size())
        storey.number = 0;
    return storey;
}

std::int32_t IntegerProperty(TElement& element, const std::string& name)
{
    return kernel::StrToLongInt(element.GetPropertyStringByName(name));
}

bool Lists(const std::vector<TEtazRec>& storeys, std::int32_t number)
{
    for (const TEtazRec& storey : storeys)
        if (storey.number == number)
            return true;
    return false;
}

TAreaCollection* Collection(TEntity& owner, const std::string& name)
{
    auto* collection = kernel::NewElement<TAreaCollection>();
    collection->SetName(name);
    owner.AddElement(collection);
    return collection;
}

// The tree is made from the layer's content, so the layer has to be filled before this call.
TRectEntityQTree* TreeAsChild(TEntity& owner, TEntity& layer, const std::string& name)
{
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(layer, 0, name);
    owner.AddElement(tree);
    return tree;
}

// One finder serves both trees, so every input is set anew for each question. A null tree finds
// nothing, which lets the caller ask without knowing whether any hatching was collected.
TElement* FindAt(TFindRectEntityInQTreeByXY& finder, TRectEntityQTree* tree, double x, double y)
{
    if (!tree)
        return nullptr;
    finder.SetInput(tree);
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    return finder.GetOutput();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreate1VSLayer, TTool, kCreate1VSProperties);

// An empty name still gives one entry, with number 0, and so does an empty part between or after
// slashes.
std::vector<TEtazRec> processing::ParseStoreys(const std::string& name, std::int32_t baseValue)
{
    std::vector<TEtazRec> storeys;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t slash = name.find('/', start);
        // For the last part `slash` is npos; the length is then far too large and substr cuts it
        // to the end of the name.
        TEtazRec storey = ParsePart(std::string_view(name).substr(start, slash - start));
        // Numbers below the base stay as they are. With base 10, "11/12" becomes storeys 1 and 2,
        // 10 becomes 0, and 1 remains 1.
        if (baseValue > 0 && storey.number > 0 && storey.number - baseValue >= 0)
            storey.number -= baseValue;
        storeys.push_back(storey);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return storeys;
}

void TCreate1VSLayer::Hold(kernel::Ref<TResultTool>& field, TResultTool* tool)
{
    TResultTool* old = field.Get();
    // Setting the same tool again must stop here, or the code below would free the tool still in
    // use.
    if (old == tool)
        return;
    field = tool;
    if (tool)
        AddElement(tool);
    // The old tool is freed only while it is still a child of this one; one that has been taken
    // out is left alone.
    if (old && IndexOf(old) >= 0)
        FreeElement(old);
}

std::int32_t TCreate1VSLayer::LookUp(TResultTool& table, TElement* element)
{
    table.SetInput(element);
    table.DoIt();
    return kernel::StrToLongInt(table.GetResult());
}

// Names just the first missing lookup in the protocol. Tab2 matters only when some stand has both
// storeys.
bool TCreate1VSLayer::LookupsPresent(bool needsTab2)
{
    const char* missing = !m_tab1.Get() ? ": Tab1 chybí!" : (needsTab2 && !m_tab2.Get() ? ": Tab2 chybí!" : nullptr);
    if (missing)
        PostTextMsg(tm_Protocol, m_comment + missing);
    return !missing;
}

void TCreate1VSLayer::AddHatching(TElement* source, bool secondStorey, TGeometry* area)
{
    const std::int32_t symbol = LookUp(*m_tab1.Get(), source);
    if (symbol == 0)
        return;
    auto* hatching = kernel::NewElement<TSRFPlocha>();
    hatching->SetBarva(kYellow);
    hatching->SetZnacka(symbol);
    // Tab2 is asked about the new hatching, not the source, so colour and the Tab1 symbol must
    // already be set on it.
    if (secondStorey)
        hatching->SetZnacka(LookUp(*m_tab2.Get(), hatching));
    // The geometry comes before the insertion, since a layer with a rectangle updates it from the
    // object added.
    hatching->SetGeometry(area);
    if (auto* layer = dynamic_cast<TRectEntity*>(m_layer.Get()))
        layer->AddAndUpdateRect(hatching);
    else if (m_layer.Get())
        m_layer.Get()->AddElement(hatching);
}

void TCreate1VSLayer::DoIt()
{
    TTool::DoIt();
    TEntity* det = m_detLayer.Get();
    if (Empty(det) || !m_layer.Get())
        return;
    // The stands are sorted out first: a lookup the data need and that is missing stops the run before anything.
    std::vector<TElement*> firstStorey;
    std::unordered_set<const TElement*> bothStoreys;
    for (int i = 0; i < det->ElementsCount(); ++i)
    {
        TElement* stand = det->Get(i);
        const std::vector<TEtazRec> storeys = processing::ParseStoreys(stand->GetName(), m_baseValue);
        if (!Lists(storeys, 1))
            continue;
        firstStorey.push_back(stand);
        if (Lists(storeys, 2))
            bothStoreys.insert(stand);
    }
    const bool anyHatching = !Empty(m_srfLayer.Get());
    // This check is what allows the later code to use Tab1 and Tab2 without null tests: hatchings
    // marked for both storeys lie on stands from `bothStoreys`, so Tab2 is covered too.
    if ((!firstStorey.empty() || anyHatching) && !LookupsPresent(!bothStoreys.empty()))
        return;

    StartProgress(m_comment, 0, 0);
    SetProgressText("hledání 1 VS...");
    if (!processing::PumpKeepsAlive(*this, det))
        return;
    TAreaCollection* vs1 = Collection(*this, "VS 1");
    TAreaCollection* vs12 = Collection(*this, "VS 1/2");
    TAreaCollection* vs1Srf = Collection(*this, "VS 1 SRF");
    TAreaCollection* vs12Srf = Collection(*this, "VS 1/2 SRF");
    SetMaxProgress(det->GetLastIndex());
    for (TElement* stand : firstStorey)
    {
        vs1->AddAndUpdateRect(stand);
        if (bothStoreys.contains(stand))
            vs12->AddAndUpdateRect(stand);
    }
    SetProgress(0);
    SetProgressText("Příprava QTree...");
    TRectEntityQTree* standTree = TreeAsChild(*this, *vs1, "L1 QT");
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetNoProgress(true);

    std::unordered_set<const TElement*> onBoth;
    if (TEntity* srf = m_srfLayer.Get(); !Empty(srf))
        for (int i = 0; i < srf->ElementsCount(); ++i)
        {
            auto* hatching = dynamic_cast<TGeometryElement*>(srf->Get(i));
            if (!hatching || LookUp(*m_tab1.Get(), hatching) == 0)
                continue;
            TElement* stand = FindAt(*finder, standTree, hatching->GetRefX(), hatching->GetRefY());
            // A hatching outside the first-storey stands joins in only with `OtherSRFYellow`, and
            // never as one of both storeys.
            if (stand || m_otherSRFYellow)
                vs1Srf->AddAndUpdateRect(hatching);
            if (stand && bothStoreys.contains(stand))
            {
                vs12Srf->AddAndUpdateRect(hatching);
                onBoth.insert(hatching);
            }
        }
    TRectEntityQTree* hatchingTree = nullptr;
    if (!Empty(vs1Srf))
    {
        SetProgress(0);
        SetProgressText("Příprava QTree pro SRF...");
        hatchingTree = TreeAsChild(*this, *vs1Srf, "L1_SRF QT");
    }

    SetProgressText("Hledání linií..");
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Lines");
    AddElement(lines);
    {
        auto extractor = kernel::MakeElement<TLineExtractor>();
        extractor->SetNoProgress(true);
        // Copies are taken so that building areas works on lines of its own, not those of the
        // stands and hatchings.
        extractor->SetCopyLines(true);
        extractor->SetOutput(lines);
        // Both outlines go into one collection, so a hatching covering half a stand splits it into
        // two areas that are judged separately.
        for (TEntity* source : {static_cast<TEntity*>(vs1), static_cast<TEntity*>(vs1Srf)})
        {
            extractor->SetInput(source);
            extractor->DoIt();
        }
    }
    lines->ResetAndUpdate();
    if (lines->ElementsCount() > 0)
    {
        SetProgressText("Sofistikovaná tvorba ploch...");
        auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
        builder->SetNoProgress(true);
        builder->SetInput(lines);
        builder->DoIt();
        auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
        if (built)
        {
            // The builder ends with this block; as a child of the tool its result outlives it.
            AddElement(built);
            SetProgressText("Sofistikovaná tvorba ploch ... FINÁLE");
            SetMaxProgress(built->GetLastIndex());
            for (int i = 0; i < built->ElementsCount(); ++i)
            {
                SetProgress(i);
                // When the pump answers false the run leaves at once, without touching the tool
                // again; hatchings added so far stay in the layer.
                if (i % processing::kPumpEvery == 0 && !processing::PumpKeepsAlive(*this, built))
                    return;
                auto* area = dynamic_cast<TAreaElement*>(built->Get(i));
                if (!area)
                    continue;
                const double x = area->GetRefX(), y = area->GetRefY();
                // A hatching at the point wins over the stand beneath it. A stand alone is passed
                // over when its Znacka is 1 and its Barva is not yellow; with Znacka 2 any colour
                // will do.
                if (TElement* hatching = FindAt(*finder, hatchingTree, x, y))
                    AddHatching(hatching, onBoth.contains(hatching), area);
                else if (TElement* stand = FindAt(*finder, standTree, x, y);
                         stand && (IntegerProperty(*stand, "Znacka") != 1 || IntegerProperty(*stand, "Barva") == kYellow))
                    AddHatching(stand, bothStoreys.contains(stand), area);
            }
        }
    }
    EndProgress();
}
