/*
 * Two checks that walk a layer of their own in DoIt instead of testing a single Input. The first
 * goes through connector marks in stored order, joins each opening mark to the closing one that
 * follows and compares their directions and what lies beside them. The second compares three
 * numbers of each object with a table of kinds. Both make the object of a finding the Input before
 * ReportError, because the error element is built from the Input. Both also free errors that were
 * not reported again only after a complete walk with `FullCheck` set.
 */
#include "processing/TDunelChecks.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "mapmodels/ModelSelectors.h"
#include "processing/LayerCheckSupport.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

constexpr kernel::PropInfo kPairsProperties[] = {
    kernel::Property<&TCheck_PULSLU_Pairs::GetPoints, &TCheck_PULSLU_Pairs::SetPoints>("Points").NotStored(),
    kernel::Property<&TCheck_PULSLU_Pairs::GetPulsluGroup, &TCheck_PULSLU_Pairs::SetPulsluGroup>("PulsluGroup"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetComment, &TCheck_PULSLU_Pairs::SetComment>("Comment"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetCheckForest, &TCheck_PULSLU_Pairs::SetCheckForest>("CheckForest"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetByProperties, &TCheck_PULSLU_Pairs::SetByProperties>("ByProperties"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetByPropertiesLevel, &TCheck_PULSLU_Pairs::SetByPropertiesLevel>(
        "ByPropertiesLevel")
        .NotStored(),
    kernel::Property<&TCheck_PULSLU_Pairs::GetByPropertiesList, &TCheck_PULSLU_Pairs::SetByPropertiesList>(
        "ByPropertiesList"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetByPropertiesComment, &TCheck_PULSLU_Pairs::SetByPropertiesComment>(
        "ByPropertiesComment"),
    kernel::Property<&TCheck_PULSLU_Pairs::GetByPropertiesMissingComment,
                     &TCheck_PULSLU_Pairs::SetByPropertiesMissingComment>("ByPropertiesMissingComment"),
};

constexpr kernel::PropInfo kDruhyProperties[] = {
    kernel::Property<&TCheck_Druhy::GetLayer, &TCheck_Druhy::SetLayer>("Layer").NotStored(),
    kernel::Property<&TCheck_Druhy::GetDruhy, &TCheck_Druhy::SetDruhy>("Druhy").NotStored(),
    kernel::Property<&TCheck_Druhy::GetComment, &TCheck_Druhy::SetComment>("Comment"),
    kernel::Property<&TCheck_Druhy::GetDruhPropertyName, &TCheck_Druhy::SetDruhPropertyName>("DruhPropertyName"),
    kernel::Property<&TCheck_Druhy::GetBarvaPropertyName, &TCheck_Druhy::SetBarvaPropertyName>("BarvaPropertyName"),
    kernel::Property<&TCheck_Druhy::GetZnackaPropertyName, &TCheck_Druhy::SetZnackaPropertyName>(
        "ZnackaPropertyName"),
};

constexpr double kPi = std::numbers::pi;
// The two values of a mark's Presnost that take part in pairing; a mark of the group with any
// other value is reported as invalid.
constexpr int kOpening = 10;
constexpr int kClosing = 11;
/// How far from a mark its side is probed, in model units.
constexpr double kProbeDistance = 2;

// Brings an angle into the range from 0 up to 2 pi. fmod keeps the sign of its argument, so a
// negative rest gets one turn added: -pi/2 becomes 3 pi/2, and 5 pi/2 becomes pi/2.
double Normalised(double angle)
{
    angle = std::fmod(angle, 2 * kPi);
    return angle < 0 ? angle + 2 * kPi : angle;
}

// True when two directions differ by half a turn, give or take 45 degrees, limits excluded. Both
// angles must be normalised first, so that the difference stays within one turn. Example: 10 and
// 200 degrees differ by 190 and pass, 10 and 100 differ by 90 and fail.
bool Opposite(double difference)
{
    difference = std::abs(difference);
    return difference > 3 * kPi / 4 && difference < 5 * kPi / 4;
}

// Splits at commas and trims spaces at both ends of a name; spaces inside it stay and blank parts
// are dropped. "A, ,B C" gives "A" and "B C".
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream stream(list);
    std::string name;
    while (std::getline(stream, name, ','))
    {
        const size_t begin = name.find_first_not_of(' ');
        const size_t end = name.find_last_not_of(' ');
        if (begin != std::string::npos)
            names.push_back(name.substr(begin, end - begin + 1));
    }
    return names;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheck_PULSLU_Pairs, TCheckSpaceEntity, kPairsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheck_Druhy, TCheckSpaceEntity, kDruhyProperties);

// --- Connector pairs ---

TCheck_PULSLU_Pairs::TCheck_PULSLU_Pairs() = default;

TCheck_PULSLU_Pairs::~TCheck_PULSLU_Pairs() = default;

std::string TCheck_PULSLU_Pairs::GetErrorMsg()
{
    // The text depends on the current `Error` and Input, and for differing properties also on
    // m_thisText and m_otherText, so all of these must be set before an error element is made.
    TElement* input = TestInput();
    const std::string value = input ? input->GetPropertyStringByName("Presnost") : std::string();
    switch (GetError())
    {
    case chk_PairInvalidMark:
        return "Presnost: " + value;
    case chk_PairUnpaired:
        return "Lichá: " + value;
    case chk_PairNotFacing:
        return "Uhel: " + value;
    case chk_PairDifferentUnits:
        if (m_checkForest)
            return "Různá PSK: " + value;
        return m_byComment + " " + value + ":" + m_thisText + ":" + m_otherText;
    default:
        return "?";
    }
}

void TCheck_PULSLU_Pairs::Report(TDunelPointElement& mark, std::int32_t failure)
{
    // Code and Input come first because ReportError takes the geometry from the Input, and a new
    // element takes its name from GetErrorMsg, which reads both.
    SetError(failure);
    SetInput(&mark);
    ReportError();
}

const TElement* TCheck_PULSLU_Pairs::StandGroupAt(double x, double y)
{
    // One selector serves all probes of a run and is moved to the point each time. The answer is
    // null when the selector is gone or finds no group there.
    auto* selector = static_cast<TForestModelSelector*>(m_selector.Get());
    if (!selector)
        return nullptr;
    selector->SetX(x);
    selector->SetY(y);
    selector->DoIt();
    return selector->GetActualFrame();
}

std::string TCheck_PULSLU_Pairs::TextAt(double x, double y, bool& found)
{
    m_finder->SetInput(m_tree.get());
    m_finder->SetX(x);
    m_finder->SetY(y);
    m_finder->SetTolerance(0);
    m_finder->DoIt();
    TElement* element = m_finder->GetOutput();
    // The Output is cleared so that an element found here cannot be taken for the result of the
    // next search.
    m_finder->SetOutput(nullptr);
    found = element != nullptr;
    if (!element)
        return m_missingComment;
    std::string text;
    // Each value is followed by a space, the last one too: the values 12 and 3 give "12 3 ". The
    // same names are read in the same order for both marks, so the texts can be compared directly.
    for (const std::string& name : m_names)
        text += element->GetPropertyStringByName(name) + " ";
    return text;
}

void TCheck_PULSLU_Pairs::TestPair(TDunelPointElement& first, TDunelPointElement& second)
{
    TGeometry* g1 = first.GetGeometry();
    TGeometry* g2 = second.GetGeometry();
    bool facing = g1 && g2;
    if (facing)
    {
        const double a1 = Normalised(g1->GetAngle());
        const double a2 = Normalised(g2->GetAngle());
        // The side of a mark is its angle plus a quarter turn. A pair faces properly when the
        // marks are turned against each other and the side of the first points away from the
        // second. Example: the first at (0,0) with angle 0 has its side at pi/2; a second at
        // (0,-5) with angle pi lies in direction 3 pi/2, so both differences are pi and the pair
        // passes.
        const double toSecond = Normalised(std::atan2(g2->GetRefY() - g1->GetRefY(), g2->GetRefX() - g1->GetRefX()));
        facing = Opposite(a2 - a1) && Opposite(Normalised(a1 + kPi / 2) - toSecond);
    }
    if (!facing)
    {
        // Both marks get an error element, but the pair counts as one finding. With both
        // geometries present the comparison of the surroundings still follows, so one pair can
        // give two findings; without them there is no point to probe.
        Report(first, chk_PairNotFacing);
        Report(second, chk_PairNotFacing);
        ++m_findings;
        if (!g1 || !g2)
            return;
    }
    // Gives the point two units from the mark on its side. For marks at (0,0) with angle 0 and
    // (0,-5) with angle pi these are (0,2) and (0,-7), on the outer sides of the pair.
    auto probe = [](const TGeometry& g, double& x, double& y) {
        const double direction = g.GetAngle() + kPi / 2;
        x = g.GetRefX() + kProbeDistance * std::cos(direction);
        y = g.GetRefY() + kProbeDistance * std::sin(direction);
    };
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    probe(*g1, x1, y1);
    probe(*g2, x2, y2);
    if (m_checkForest)
    {
        const TElement* group1 = StandGroupAt(x1, y1);
        const TElement* group2 = StandGroupAt(x2, y2);
        // The groups are compared by identity, not by content, and a point without a group fails
        // even when both points lack one.
        if (!group1 || !group2 || group1 != group2)
        {
            Report(first, chk_PairDifferentUnits);
            Report(second, chk_PairDifferentUnits);
            ++m_findings;
        }
        return;
    }
    if (!m_byProperties)
        return;
    bool found1 = false, found2 = false;
    const std::string text1 = TextAt(x1, y1, found1);
    const std::string text2 = TextAt(x2, y2, found2);
    // Both elements must have been found: two misses yield the same replacement text and would
    // otherwise pass as equal.
    if (found1 && found2 && kernel::SameText(text1, text2))
        return;
    // The texts are swapped between the two reports, so the message on each mark gives its own
    // side first and the opposite side second.
    m_thisText = text1;
    m_otherText = text2;
    Report(first, chk_PairDifferentUnits);
    m_thisText = text2;
    m_otherText = text1;
    Report(second, chk_PairDifferentUnits);
    ++m_findings;
}

void TCheck_PULSLU_Pairs::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* points = processing::AsEntity(m_points.Get());
    // A missing or empty layer ends the run before BeginTest, with no mark reported and the error
    // elements of earlier runs left standing.
    if (!processing::HasElements(points))
    {
        SetError(processing::kLayerMissing);
        return;
    }
    kernel::Alive self(this);
    BeginTest();
    StartProgress(m_comment, 0, points->GetLastIndex());
    if (!self)
        return;
    if (m_checkForest)
    {
        // The selector is a child of the check and outlives the run, so the one from the previous
        // run is freed before a new one is added.
        processing::FreeWorkingChild(*this, m_selector);
        auto* selector = kernel::NewElement<TForestModelSelector>();
        selector->SetFrameClassName("Tgis_PorostniSkupina");
        selector->SetReferenceFrameClassName("Tgis_PorostniSkupina");
        AddElement(selector);
        m_selector = selector;
    }
    else if (m_byProperties)
    {
        TEntity* level = m_level.Get();
        m_names = SplitNames(m_list);
        // Without elements in the level or a usable name there is nothing to compare, and just the
        // pairing and facing tests remain.
        if (!processing::HasElements(level) || m_names.empty())
            m_byProperties = false;
        else
        {
            // The level is indexed once per run, since every pair searches it twice.
            m_tree = kernel::MakeElement<TRectEntityQTree>();
            m_tree->SetName("BPQT");
            auto builder = kernel::MakeElement<TAddEntityToQTree>();
            builder->SetNoProgress(true);
            builder->SetInput(level);
            builder->SetOutput(m_tree.get());
            builder->DoIt();
            m_finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
        }
    }
    m_findings = 0;
    TDunelPointElement* pending = nullptr;
    // The opening mark is kept across steps of the walk, during which it may be freed; this guard
    // tells whether it still exists.
    kernel::Alive pendingAlive(nullptr);
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int i = 0; i < points->ElementsCount(); ++i)
    {
        SetProgressText("Chyb: " + std::to_string(m_findings));
        if (!pacer.StepEvery(i))
            return;
        // Checked anew after each step, because the layer may have been freed or shortened and the
        // waiting mark may be gone. The walk then counts as unfinished, which holds back the
        // clearing of old errors below.
        if (!m_points.Get() || i >= points->ElementsCount() || (pending && !pendingAlive))
        {
            finished = false;
            break;
        }
        auto* mark = dynamic_cast<TDunelPointElement*>(points->Get(i));
        // Marks of another group are passed over without ending an open pair, so they may lie
        // between an opening and its closing mark.
        if (!mark || mark->GetDruh() != m_group)
            continue;
        const int role = mark->GetPresnost();
        // Example for the values 10, 10, 11, 11, 7: the second opening makes the first one
        // unpaired and takes its place, the first closing is tested with it, the second closing
        // has no partner and is unpaired, and 7 is invalid. An invalid mark leaves a waiting
        // opening as it is.
        if (role == kOpening)
        {
            if (pending)
            {
                Report(*pending, chk_PairUnpaired);
                ++m_findings;
            }
            pending = mark;
            pendingAlive = kernel::Alive(mark);
        }
        else if (role == kClosing && pending)
        {
            TestPair(*pending, *mark);
            pending = nullptr;
        }
        else
        {
            Report(*mark, role == kClosing ? chk_PairUnpaired : chk_PairInvalidMark);
            ++m_findings;
        }
    }
    // An opening still waiting at the end has no partner. After a broken walk it is not judged, as
    // its closing mark may not have been reached or the mark itself may be gone.
    if (finished && pending)
    {
        Report(*pending, chk_PairUnpaired);
        ++m_findings;
    }
    SetInput(nullptr);
    // After an unfinished walk the marks not reached have reported nothing, and clearing would
    // free their errors although the faults may still stand.
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    m_names.clear();
    // The finder has the tree as its Input, so it is released before the tree.
    m_finder.reset();
    m_tree.reset();
    EndProgress();
}

// --- Kinds against colours and symbols ---

void TCheck_Druhy::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* layer = m_layer.Get();
    if (!processing::HasElements(layer))
    {
        processing::StopForMissingLayer(*this, "Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!");
        return;
    }
    auto* druhy = dynamic_cast<TDunelDruhCollection*>(m_druhy.Get());
    if (!druhy)
    {
        processing::StopForMissingLayer(*this, "Check Druhy - Nejsou definovány druhy pro kontrolu !!!!");
        return;
    }
    // An empty name is replaced in the setting itself, so the default can be read back after the
    // run.
    if (m_druhName.empty())
        m_druhName = "Druh";
    if (m_barvaName.empty())
        m_barvaName = "Barva";
    if (m_znackaName.empty())
        m_znackaName = "Znacka";
    kernel::Alive self(this);
    BeginTest();
    StartProgress(m_comment, 0, layer->GetLastIndex());
    if (!self)
        return;
    SetProgressText("hledáme nesrovnalosti...");
    SetProgress(0);
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        // Both the layer and the table of kinds are needed for the next object, so losing either
        // one ends the walk as unfinished.
        if (!m_layer.Get() || !m_druhy.Get() || i >= layer->ElementsCount())
        {
            finished = false;
            break;
        }
        TElement* object = layer->Get(i);
        // Without geometry an error element would have nothing to share, so such objects are not
        // tested at all.
        if (!GeometryOf(object))
            continue;
        SetInput(object);
        const std::int32_t d = object->GetPropertyLongIntByName(m_druhName);
        const std::int32_t b = object->GetPropertyLongIntByName(m_barvaName);
        const std::int32_t z = object->GetPropertyLongIntByName(m_znackaName);
        // The code chosen here decides which kind GetActualDruh answers below; null means the
        // table has no kind for it.
        druhy->SetFindDruhKod(d);
        m_finding.clear();
        const TDunelDruh* kind = druhy->GetActualDruh();
        if (kind && kind->GetZnacka() == z && kind->GetBarva() == b)
            continue;
        // The object's own values stand before the brackets, those the kind asks for inside them:
        // "D:5,B:3(4),Z:7(7)" is an object of kind 5 with colour 3 instead of 4 and the right
        // symbol 7. An unknown kind has no values to put in brackets.
        if (kind)
            m_finding = "D:" + std::to_string(d) + ",B:" + std::to_string(b) + "(" + std::to_string(kind->GetBarva()) +
                        "),Z:" + std::to_string(z) + "(" + std::to_string(kind->GetZnacka()) + ")";
        else
            m_finding = "Druh?-D:" + std::to_string(d) + ",B:" + std::to_string(b) + ",Z:" + std::to_string(z);
        SetError(GetErrorCode());
        ReportError();
    }
    // The Input still points to the last object examined, so it is released once the walk is over.
    SetInput(nullptr);
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}
