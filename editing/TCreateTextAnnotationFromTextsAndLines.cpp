/*
 * Turns loose texts and lines into labels of the annotation layer, then has the base class finish
 * that layer. DoIt sorts its material into m_txt and m_lin and builds search trees; MatchTexts
 * tries each text against a linked main label, the object beneath it and the object a nearby line
 * points at, then widens the search for leftover lines and texts. NewLabel takes a matched text
 * out of m_txt, and m_usedLines remembers the lines that became leaders. What stays in m_txt and
 * m_nsl is therefore what the run did not use, kept until the next run.
 */
#include "editing/TCreateTextAnnotationFromTextsAndLines.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/ActivityGuard.h"
#include "editing/DunelTextTools.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TQuickEntity.h"
#include "linenet/TPointLineSnapTool.h"
#include "outside/symbol/TBGIFont.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kFromTextsProperties[] = {
    kernel::Property<&TCreateTextAnnotationFromTextsAndLines::GetTexts,
                     &TCreateTextAnnotationFromTextsAndLines::SetTexts>("Texts"),
    kernel::Property<&TCreateTextAnnotationFromTextsAndLines::GetLinSnapDistance,
                     &TCreateTextAnnotationFromTextsAndLines::SetLinSnapDistance>("LinSnapDistance"),
    kernel::Property<&TCreateTextAnnotationFromTextsAndLines::GetLinkTolerance,
                     &TCreateTextAnnotationFromTextsAndLines::SetLinkTolerance>("LinkTolerance"),
    kernel::Property<&TCreateTextAnnotationFromTextsAndLines::GetNoFous,
                     &TCreateTextAnnotationFromTextsAndLines::SetNoFous>("NoFous"),
    kernel::Property<&TCreateTextAnnotationFromTextsAndLines::GetFreeFous,
                     &TCreateTextAnnotationFromTextsAndLines::SetFreeFous>("FreeFous"),
};

constexpr const char* kNoTexts = "Create Annotation: No Texts!";
constexpr const char* kNoDevice = "Create Annotation: No Device!";
/// Below these the search distances mean nothing on a map in metres: the usual values stand in.
constexpr double kDefaultLinSnapDistance = 30.0;
constexpr double kDefaultLinkTolerance = 2.0;

struct Point
{
    double x = 0;
    double y = 0;
};

// Needs at least one vertex, as does LastVertex; LinesNear passes on only lines that have one.
Point FirstVertex(const TPolyElement& line)
{
    return {line.GetX(0), line.GetY(0)};
}

Point LastVertex(const TPolyElement& line)
{
    const int last = line.GetCoordsCount() - 1;
    return {line.GetX(last), line.GetY(last)};
}

double DistanceOf(Point a, Point b)
{
    return Distance(a.x, a.y, b.x, b.y);
}

/// The distance from c to the line through f and n.
double DistanceToLine(Point c, Point f, Point n)
{
    bool between = false;
    double fx = 0;
    double fy = 0;
    double distance = 0;
    DejVztahyBod_Usecka(c.x, c.y, f.x, f.y, n.x, n.y, between, fx, fy, distance);
    return distance;
}

// The new leader has no owner yet: the caller adds it to a label, ahead of the geometry it leads
// to.
TAnnotationAbscissa* NewLeader(Point from, Point to)
{
    auto* leader = kernel::NewElement<TAnnotationAbscissa>();
    leader->SetX1(from.x);
    leader->SetY1(from.y);
    leader->SetX2(to.x);
    leader->SetY2(to.y);
    leader->ResetAndUpdate();
    return leader;
}

/// The geometries of an object a label can stand on: each part of a multi-part area, else its geometry.
template <class Visit> void ForEachSimpleGeometry(TGeometryElement& object, Visit&& visit)
{
    // An object without geometry is not visited at all.
    TGeometry* geometry = object.GetGeometry();
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (TAreaElement* part = multi->GetAreaElement(i))
                visit(*part);
    }
    else if (geometry)
        visit(*geometry);
}

bool HasLabelIn(const TElement& element, const TGeometryAnnotationCollection& layer)
{
    // A label of another layer, such as the link layer, does not count.
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TEntity* owner = element.GetOwnerEntity(i);
            owner && owner->Is<TGeometryTextAnnotation>() && owner->IsMyOwner(&layer))
            return true;
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateTextAnnotationFromTextsAndLines, TCreateTextAnnotation, kFromTextsProperties);

/** The search tools of one matching run. */
struct TCreateTextAnnotationFromTextsAndLines::Search
{
    TGeometryAnnotationCollection* layer = nullptr;
    TEntity* input = nullptr;
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    kernel::ElementPtr<TPointLineSnapTool> snap = kernel::MakeElement<TPointLineSnapTool>();

    TElement* At(TRectEntityQTree* tree, Point p) const
    {
        // A tree that was not built finds nothing, so callers need not ask whether it exists.
        if (!tree)
            return nullptr;
        finder->SetInput(tree);
        finder->SetX(p.x);
        finder->SetY(p.y);
        // Cleared so that the hit of an earlier search cannot be returned for this point.
        finder->SetOutput(nullptr);
        finder->DoIt();
        return finder->GetOutput();
    }
    /// The line geometries near the point (none without a leader search).
    std::vector<TPolyLineElement*> LinesNear(Point p) const
    {
        std::vector<TPolyLineElement*> lines;
        // MatchTexts sets no tree when NoFous is on.
        if (!snap->GetFrameQT())
            return lines;
        snap->SetX(p.x);
        snap->SetY(p.y);
        snap->DoIt();
        TQuickEntity* found = snap->GetSnapLines();
        // These are the line geometries, not the map elements that hold them. m_usedLines stores
        // the same pointers, and CollectUnusedLines compares by them.
        for (int i = 0; i < found->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TPolyLineElement*>(found->Get(i)); line && line->GetCoordsCount() > 0)
                lines.push_back(line);
        return lines;
    }
};

void TCreateTextAnnotationFromTextsAndLines::Destroy()
{
    FreeWorkTrees();
    m_lin.Reset();
    m_txt.Reset();
    m_nsl.Reset();
    TCreateTextAnnotation::Destroy();
}

bool TCreateTextAnnotationFromTextsAndLines::FitText(TElement* element)
{
    auto* text = dynamic_cast<TDunelTextElement*>(element);
    auto* geometry = text ? dynamic_cast<TTextElement*>(text->GetGeometry()) : nullptr;
    // False means the element cannot be measured, and SelectTextsAndLines then leaves it out of
    // the matching.
    if (!geometry || !GetDevice())
        return false;
    LoadDunelTextRecord(*this, *text);
    TBGIText& record = *GetTextRecord();
    const TDoubleRect rect = GetFont()->CalculateOpsanyObdelnik(record);
    // The matching goes by this box: its centre, edges and size decide which object or line fits,
    // so it must be brought up to date before MatchTexts.
    geometry->SetByDoubleRect(rect);
    geometry->SetAbsRefX(record.startX);
    geometry->SetAbsRefY(record.startY);
    return true;
}

void TCreateTextAnnotationFromTextsAndLines::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    SetError(0);
    // Unlike in the base run, Texts must be there too. Both checks come before an output is made
    // or earlier results are freed.
    TEntity* texts = m_texts.Get();
    if (!texts || texts->ElementsCount() == 0)
    {
        SetError(1);
        platform::Notify().ShowError(kNoTexts);
        return;
    }
    if (!GetDevice())
    {
        SetError(1);
        platform::Notify().ShowError(kNoDevice);
        return;
    }
    // Set as Output here, so that the base run at the end finds this layer with its matched labels
    // and refreshes it instead of making a new one.
    if (!GetOutput())
        SetOutput(kernel::NewElement<TGeometryAnnotationCollection>());
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(GetOutput());
    if (!layer)
        return;
    // Must come before m_txt and m_nsl are filled anew, or the old lists would remain children
    // with no reference left to free them by.
    FreePreviousResults();
    {
        // The block ends this guard before the base run, which sets up its own.
        editing::ActivityGuard busy(*this);
        if (IndexOf(layer) < 0)
            AddElement(layer);
        // The labels read their texts through the layer while they are matched.
        layer->SetElementClassName(GetElementClassName());
        layer->SetPropertyName(GetPropertyName());
        layer->SetAltPropertyName(GetAltPropertyName());
        layer->SetStyle(GetStyle());
        layer->SetNoGeometry(GetNoGeometry());
        layer->SetByText(GetByText());
        StartProgress(GetComment(), 0, texts->GetLastIndex());

        m_txt = kernel::NewElement<TGeometryElementCollection>();
        m_txt->SetName("TXT");
        AddElement(m_txt.Get());
        m_lin = kernel::NewElement<TGeometryElementCollection>();
        m_lin->SetName("LIN");
        AddElement(m_lin.Get());
        SetProgressText("Selekce a kontrola textů...");
        // Fills the two lists that BuildTrees and MatchTexts work on, so the three calls have to
        // keep this order.
        SelectTextsAndLines();
        SetProgressText("Příprava hyperprostoru...");
        BuildTrees();
        SetProgressText("Anna a Lýza textů ...");
        MatchTexts();
        EndProgress();
        // The line tree was filled from m_lin, so it goes before that list. The unused lines are
        // in m_nsl by now.
        FreeWorkTrees();
        FreeElement(m_lin.Get());
        m_lin.Reset();
    }
    // Objects that no text matched get a hidden label from the base run, while the labels made by
    // NewLabel are visible.
    SetCreateHidden(true);
    TCreateTextAnnotation::DoIt();
}

void TCreateTextAnnotationFromTextsAndLines::FreePreviousResults()
{
    // The texts and lines belong to Texts as well: freeing the lists only lets them go.
    if (TGeometryElementCollection* txt = m_txt.Get())
        FreeElement(txt);
    m_txt.Reset();
    if (TOwnerEntity* nsl = m_nsl.Get())
        FreeElement(nsl);
    m_nsl.Reset();
}

bool TCreateTextAnnotationFromTextsAndLines::IsSelectedKind(std::int32_t druh) const
{
    // A style left at 0 takes part as well, so texts with Druh 0 are then selected.
    return druh == GetStyle() || druh == GetAltStyle() || druh == GetStyle1() || druh == GetAltStyle1();
}

void TCreateTextAnnotationFromTextsAndLines::SelectTextsAndLines()
{
    TEntity* texts = m_texts.Get();
    if (!texts || !m_txt || !m_lin)
        return;
    for (int i = 0; i < texts->ElementsCount(); ++i)
    {
        StepProgress(i, true);
        TElement* element = texts->Get(i);
        if (auto* text = dynamic_cast<TDunelTextElement*>(element))
        {
            // A text that fails here is not in m_txt at all, so it does not show up among the
            // unmatched texts afterwards either.
            if (IsSelectedKind(text->GetDruh()) && FitText(text))
                m_txt->AddAndUpdateRect(text);
        }
        else if (auto* line = dynamic_cast<TDunelLineElement*>(element))
            m_lin->AddAndUpdateRect(line);
    }
}

TRectEntityQTree* TCreateTextAnnotationFromTextsAndLines::NewTree(const char* name, TElement* contents)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    // The tree is a child of the tool. The caller has to keep the result in one of the three tree
    // members, as FreeWorkTrees frees only those.
    AddElement(tree);
    auto filer = kernel::MakeElement<TAddEntityToQTree>();
    filer->SetInput(contents);
    filer->SetOutput(tree);
    filer->DoIt();
    return tree;
}

void TCreateTextAnnotationFromTextsAndLines::BuildTrees()
{
    FreeWorkTrees();
    m_levelQT = NewTree("LEVEL QT", GetInput());
    TGeometryElementCollection* linkLayer = GetLinkToCollection();
    // m_linkQT stays empty without labels to link to, and LinkTest takes that as its sign to do
    // nothing.
    if (dynamic_cast<TGeometryAnnotationCollection*>(linkLayer) && linkLayer->ElementsCount() > 0)
        m_linkQT = NewTree("LINK QT", linkLayer);
    // Without this tree LinesNear returns no lines, so no leaders are looked for.
    if (!m_noFous && m_lin)
        m_linQT = NewTree("Lin QT", m_lin.Get());
}

void TCreateTextAnnotationFromTextsAndLines::FreeWorkTrees()
{
    for (kernel::Ref<TRectEntityQTree>* tree : {&m_levelQT, &m_linkQT, &m_linQT})
    {
        if (TRectEntityQTree* held = tree->Get())
            FreeElement(held);
        tree->Reset();
    }
}

bool TCreateTextAnnotationFromTextsAndLines::HasText(TElement* object, const std::string& text) const
{
    // False for null, so a search result can be passed in as it is. True also proves that the
    // object is a TGeometryElement, which the callers rely on when they cast it.
    return object && object->Is<TGeometryElement>() && kernel::SameText(object->GetPropertyStringByName(GetPropertyName()), text);
}

TGeometryTextAnnotation* TCreateTextAnnotationFromTextsAndLines::NewLabel(TDunelTextElement& text)
{
    // Call this only once the match is certain: the text leaves m_txt and no later test sees it.
    // The label takes over place, size, style and direction from the text but holds no geometry
    // yet; the caller adds that.
    auto* layer = static_cast<TGeometryAnnotationCollection*>(GetOutput());
    auto* label = kernel::NewElement<TGeometryTextAnnotation>();
    TCoordinate* start = text.GetStartPoint();
    label->SetRefX(start->GetX());
    label->SetRefY(start->GetY());
    label->SetWidth(text.GetWidth());
    label->SetHeight(text.GetHeight());
    label->SetStyle(text.GetDruh());
    label->SetVisible(true);
    label->SetAngle(text.GetDirection());
    layer->AddElement(label);
    // This shortens m_txt, which is why the loops that call NewLabel run backwards. The text
    // itself lives on in Texts.
    m_txt->RemoveElement(&text);
    return label;
}

void TCreateTextAnnotationFromTextsAndLines::MatchTexts()
{
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(GetOutput());
    if (!layer || !m_txt || !m_lin)
        return;
    m_usedLines.clear();
    // The replacement is written to the property itself: a distance of 0.5 becomes 30 here, and
    // the getter returns 30 from then on. The tolerance below works likewise with 2.
    if (m_linSnapDistance < 1)
        m_linSnapDistance = kDefaultLinSnapDistance;
    if (m_linkTolerance < 1)
        m_linkTolerance = kDefaultLinkTolerance;
    Search search;
    search.layer = layer;
    search.input = dynamic_cast<TEntity*>(GetInput());
    search.finder->SetTolerance(0);
    if (!m_noFous)
    {
        search.snap->SetFrameQT(m_linQT.Get());
        search.snap->SetSnapToLine(true);
        search.snap->SetSnapToLinePoint(true);
        search.snap->SetSnapDistance(m_linSnapDistance);
    }

    SetMaxProgress(m_txt->GetLastIndex());
    for (int i = m_txt->GetLastIndex(); i >= 0; --i)
    {
        StepProgress(i, true);
        auto* text = dynamic_cast<TDunelTextElement*>(m_txt->Get(i));
        if (!text)
            continue;
        // The first test that succeeds uses up the text. With NoFous on, the search for a leader
        // is left out, and an unmatched text waits for NearestVertexPass.
        if (LinkTest(search, *text) || PositionTest(search, *text) || m_noFous)
            continue;
        LeaderTest(search, *text);
    }
    // Runs after all texts have had their turn, so a leftover line cannot be given to a label
    // while a text may still need it.
    if (!m_noFous && m_usedLines.size() < static_cast<std::size_t>(m_lin->ElementsCount()))
        ClaimLeftoverLines(search);
    if (m_txt->ElementsCount() > 0)
        NearestVertexPass();
    // Needs m_usedLines, so the set is cleared only afterwards.
    CollectUnusedLines();
    m_usedLines.clear();
}

bool TCreateTextAnnotationFromTextsAndLines::LinkTest(Search& search, TDunelTextElement& text)
{
    if (!m_linkQT)
        return false;
    // A linked text stands just left of its main label, so the probe goes a little beyond its
    // right edge. With an edge at 100 and a tolerance of 2 it looks at 104, and the main label's
    // left edge must then match 100 within 2.
    const Point probe{text.GetMaxX() + 2 * m_linkTolerance, text.GetCenterY()};
    auto* main = dynamic_cast<TGeometryTextAnnotation*>(search.At(m_linkQT.Get(), probe));
    if (!main || !InTolerance(text.GetMaxX(), text.GetMinY(), main->GetMinX(), main->GetMinY(), m_linkTolerance))
        return false;
    TGeometry* geometry = main->MainGeometry();
    // The main label's geometry leads back to the map object, which must belong to the input.
    TElement* object =
        geometry ? geometry->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), search.input) : nullptr;
    if (!object || !HasText(object, text.GetText()))
        return false;
    TGeometryTextAnnotation* label = NewLabel(text);
    label->SetNoFous(true);
    main->AddElement(label);
    // Sharing the main label's geometries makes this layer's label an owner of them, so
    // AnnotateGeometry in the base run finds the object labelled and adds no second label.
    for (int i = 0; i < main->ElementsCount(); ++i)
        if (auto* shared = dynamic_cast<TGeometry*>(main->Get(i)))
            label->AddElement(shared);
    return true;
}

bool TCreateTextAnnotationFromTextsAndLines::PositionTest(Search& search, TDunelTextElement& text)
{
    const Point c{text.GetCenterX(), text.GetCenterY()};
    TElement* found = search.At(m_levelQT.Get(), c);
    if (!HasText(found, text.GetText()))
        return false;
    // For a multi-part area the label is to hold the part under the text. If no part is found
    // there, the text goes on to the next test.
    TGeometry* geometry = static_cast<TGeometryElement*>(found)->GetSimpleGeometryByXY(c.x, c.y, 0);
    if (!geometry)
        return false;
    NewLabel(text)->AddElement(geometry);
    return true;
}

bool TCreateTextAnnotationFromTextsAndLines::LeaderTest(Search& search, TDunelTextElement& text)
{
    const Point c{text.GetCenterX(), text.GetCenterY()};
    const std::string s = text.GetText();
    TElement* bestObject = nullptr;
    TPolyLineElement* bestLine = nullptr;
    Point bestFar;
    Point bestNear;
    // The bound a line has to beat: 300 with the usual snap distance of 30.
    double bestScore = 10 * m_linSnapDistance;
    for (TPolyLineElement* line : search.LinesNear(c))
    {
        // A line serves one label only.
        if (m_usedLines.contains(line))
            continue;
        Point far = FirstVertex(*line);
        Point near = LastVertex(*line);
        // Afterwards `near` is the end closer to the text and `far` the end expected to lie in the
        // object.
        if (DistanceOf(far, c) < DistanceOf(near, c))
            std::swap(far, near);
        TElement* object = search.At(m_levelQT.Get(), far);
        // A leader drawn a little short of its area still names it: try the line a quarter, then half, longer.
        for (const double extension : {0.25, 0.5})
        {
            if (object)
                break;
            // With far at 0, 0 and near at 40, 0 the points tried are -10, 0 and then -20, 0. Both
            // are reckoned from the drawn end, as `far` changes only on a hit.
            const Point longer{far.x + (far.x - near.x) * extension, far.y + (far.y - near.y) * extension};
            if ((object = search.At(m_levelQT.Get(), longer)))
                far = longer;
        }
        if (!object)
        {
            // Nothing at the far end, so the line may point the other way: the end closer to the
            // text is tried as the one in the object.
            std::swap(far, near);
            object = search.At(m_levelQT.Get(), far);
        }
        if (!HasText(object, s))
            continue;
        // Favours a line that both aims at the text and ends close to it. For a text centre at 0,
        // 0, near at 4, 3 and far at 24, 3 the score is 3 + 5 = 8. On a tie the line met first
        // stays.
        const double score = DistanceToLine(c, far, near) + DistanceOf(near, c);
        if (score < bestScore)
        {
            bestScore = score;
            bestObject = object;
            bestLine = line;
            bestFar = far;
            bestNear = near;
        }
    }
    if (!bestObject)
        return false;
    // Asked at the point that hit the object, which may be the lengthened one. The leader below
    // ends there too.
    TGeometry* geometry = static_cast<TGeometryElement*>(bestObject)->GetSimpleGeometryByXY(bestFar.x, bestFar.y, 0);
    if (!geometry)
        return false;
    TGeometryTextAnnotation* label = NewLabel(text);
    // The leader stands directly before its geometry. ClaimLeftoverLines looks at that place to
    // see whether a geometry already has one.
    label->AddElement(NewLeader(bestFar, bestNear));
    label->AddElement(geometry);
    m_usedLines.insert(bestLine);
    return true;
}

void TCreateTextAnnotationFromTextsAndLines::ClaimLeftoverLines(Search& search)
{
    struct Claim
    {
        kernel::Ref<TGeometryTextAnnotation> label;
        TElement* object = nullptr;
        TPolyLineElement* line = nullptr;
        Point far;
        Point near;
        bool alive = true;
    };
    // A line near two labels is claimed by the one nearer its near end; later claims replace earlier ones.
    std::vector<Claim> claims;
    // Holds the index of the latest claim on each line. A claim that loses is only marked dead and
    // stays in the vector, so the indexes remain valid.
    std::unordered_map<const TPolyLineElement*, std::size_t> claimOf;
    TGeometryAnnotationCollection& layer = *search.layer;
    // All claims are gathered before any label is changed, so each line can still pass to a better
    // label.
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer.Get(i));
        if (!label)
            continue;
        const std::string s = label->GetText();
        TElement* annotated = label->GetAnnotatedElement();
        const Point centre{label->GetCenterX(), label->GetCenterY()};
        for (TPolyLineElement* line : search.LinesNear(centre))
        {
            if (m_usedLines.contains(line))
                continue;
            Point far = FirstVertex(*line);
            Point near = LastVertex(*line);
            // The distance from the label's centre to the nearer end, which is the one called
            // `near` after the swap.
            const double d = std::min(DistanceOf(far, centre), DistanceOf(near, centre));
            if (DistanceOf(far, centre) < DistanceOf(near, centre))
                std::swap(far, near);
            TElement* object = search.At(m_levelQT.Get(), far);
            // Without FreeFous the line must point at the very element the label annotates; with
            // it, any object with the same text will do.
            if (!object || (!m_freeFous && object != annotated) || !HasText(object, s))
                continue;
            if (auto held = claimOf.find(line); held != claimOf.end())
            {
                Claim& earlier = claims[held->second];
                TGeometryTextAnnotation* rival = earlier.label.Get();
                // The earlier label keeps the line only if it is strictly nearer: at 5 against 7
                // it stays, while at 5 against 5 the later label takes over.
                if (rival && DistanceOf({rival->GetCenterX(), rival->GetCenterY()}, earlier.near) < d)
                    continue;
                earlier.alive = false;
            }
            claimOf[line] = claims.size();
            claims.push_back({label, object, line, far, near, true});
        }
    }
    for (Claim& claim : claims)
    {
        TGeometryTextAnnotation* label = claim.label.Get();
        // Claims that lost their line and labels that are gone are passed over.
        if (!claim.alive || !label)
            continue;
        TGeometry* geometry =
            static_cast<TGeometryElement*>(claim.object)->GetSimpleGeometryByXY(claim.far.x, claim.far.y, 0);
        if (!geometry)
            continue;
        if (const int at = label->IndexOf(geometry); at >= 0)
        {
            // This geometry already has its leader, so the label takes no second one and the line
            // stays unused.
            if (at > 0 && label->Get(at - 1)->Is<TAnnotationAbscissa>())
                continue;
            // The geometry moves behind its new leader; an anchor left where it stood would add it a second time.
            const bool noAnchor = label->GetNoAnchor();
            label->SetNoAnchor(true);
            label->RemoveElement(geometry);
            label->SetNoAnchor(noAnchor);
        }
        // Leader first, then the geometry, as in LeaderTest. If FreeFous led to another object,
        // its geometry is added beside the one the label already holds.
        label->AddElement(NewLeader(claim.far, claim.near));
        label->AddElement(geometry);
        m_usedLines.insert(claim.line);
    }
}

void TCreateTextAnnotationFromTextsAndLines::NearestVertexPass()
{
    auto& layer = *static_cast<TGeometryAnnotationCollection*>(GetOutput());
    // How far the search goes beyond the text's box on each side: 60 with the usual snap distance
    // of 30.
    const double reach = 2 * m_linSnapDistance;
    SetMaxProgress(m_txt->GetLastIndex());
    for (int i = m_txt->GetLastIndex(); i >= 0; --i)
    {
        StepProgress(i, true);
        auto* text = dynamic_cast<TDunelTextElement*>(m_txt->Get(i));
        if (!text)
            continue;
        const std::string s = text->GetText();
        const Point c{text->GetCenterX(), text->GetCenterY()};
        // One limit for both kinds of geometry: a candidate is noted only if it is nearer than
        // everything met before it, labelled or not.
        double best = 1000;
        TGeometry* unlabelled = nullptr;
        TGeometry* labelled = nullptr;
        TQTreeWalker walker;
        for (TElement* met = walker.GetFirstElementForRectangle(m_levelQT.Get(), text->GetMinX() - reach,
                                                                text->GetMinY() - reach, text->GetMaxX() + reach,
                                                                text->GetMaxY() + reach, 0.0);
             met; met = walker.GetNextElement())
        {
            if (!HasText(met, s))
                continue;
            ForEachSimpleGeometry(*static_cast<TGeometryElement*>(met), [&](TGeometry& geometry) {
                // Asked for each part by itself, so one part of an area can be labelled while
                // another is still free.
                const bool annotated = HasLabelIn(geometry, layer);
                auto take = [&](Point v) {
                    const double distance = DistanceOf(c, v);
                    if (distance >= best)
                        return;
                    (annotated ? labelled : unlabelled) = &geometry;
                    best = distance;
                };
                if (auto* chain = dynamic_cast<TPolyElement*>(&geometry))
                {
                    // The distance goes to the vertices, not to the edges between them. Other
                    // geometries are measured to their reference point.
                    for (int v = 0; v < chain->GetCoordsCount(); ++v)
                        take({chain->GetX(v), chain->GetY(v)});
                }
                else
                    take({geometry.GetRefX(), geometry.GetRefY()});
            });
        }
        // A noted geometry without a label goes first, even if a labelled one came closer, so that
        // texts with the same wording can spread over several objects.
        TGeometry* geometry = unlabelled ? unlabelled : labelled;
        // With no match in reach the text stays in m_txt as an unmatched one.
        if (!geometry)
            continue;
        TGeometryTextAnnotation* label = NewLabel(*text);
        label->AddElement(geometry);
        // The label may stand well away from its geometry, but no drawn line led there, so it is
        // marked to have no leader.
        label->SetNoFous(true);
    }
}

void TCreateTextAnnotationFromTextsAndLines::CollectUnusedLines()
{
    // Kept as a child after the run and freed by FreePreviousResults at the start of the next.
    m_nsl = kernel::NewElement<TOwnerEntity>();
    m_nsl->SetName("NSL");
    AddElement(m_nsl.Get());
    for (int i = 0; i < m_lin->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(m_lin->Get(i));
            line && line->GetGeometry() && !m_usedLines.contains(line->GetGeometry()))
            m_nsl->AddElement(line);
}
