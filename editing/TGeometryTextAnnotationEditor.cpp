/*
 * Lets the user edit text labels that belong to geometries on a map level: drag them or the start
 * points of their leader lines, rotate them, pick geometries to attach or detach, and change flags
 * by dialog or modifier keys. Activate prepares quad trees of the levels; mouse moves then make
 * the label under the cursor the input, and presses, drags and clicks act on it according to the
 * current state. Feedback is drawn in XOR mode, so it has to be erased before the label or state
 * changes. A press starts a redraw rectangle, later steps enlarge it, and ReportRedraw sends it to
 * the owners.
 */
#include "editing/TGeometryTextAnnotationEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/ActivityGuard.h"
#include "editing/GeometryAnnotation.h"
#include "editing/LevelTree.h"
#include "editing/MapTextEditing.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TWorld.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <charconv>
#include <exception>

namespace {

// Binds the published names to getter and setter pairs, so a value written by name runs the setter
// with its side effects: "LevelName" looks the level up at once, "Styles" parses the list, and
// "LinkDistance" marks the distance as written.
constexpr kernel::PropInfo kAnnotationEditorProperties[] = {
    kernel::Property<&TGeometryTextAnnotationEditor::GetLevelName, &TGeometryTextAnnotationEditor::SetLevelName>(
        "LevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetByText, &TGeometryTextAnnotationEditor::SetByText>("ByText"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetByTextLevelName,
                     &TGeometryTextAnnotationEditor::SetByTextLevelName>("ByTextLevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetAuxProjectsName,
                     &TGeometryTextAnnotationEditor::SetAuxProjectsName>("AuxProjectsName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetAuxLevelName, &TGeometryTextAnnotationEditor::SetAuxLevelName>(
        "AuxLevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetAuxByTextLevelName,
                     &TGeometryTextAnnotationEditor::SetAuxByTextLevelName>("AuxByTextLevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetPixelTolerance,
                     &TGeometryTextAnnotationEditor::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetNoGeometry, &TGeometryTextAnnotationEditor::SetNoGeometry>(
        "NoGeometry"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetStyles, &TGeometryTextAnnotationEditor::SetStyles>("Styles"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetAltStyles, &TGeometryTextAnnotationEditor::SetAltStyles>(
        "AltStyles"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetLink, &TGeometryTextAnnotationEditor::SetLink>("Link"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetLinkLevelName,
                     &TGeometryTextAnnotationEditor::SetLinkLevelName>("LinkLevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetAuxLinkLevelName,
                     &TGeometryTextAnnotationEditor::SetAuxLinkLevelName>("AuxLinkLevelName"),
    kernel::Property<&TGeometryTextAnnotationEditor::GetLinkDistance, &TGeometryTextAnnotationEditor::SetLinkDistance>(
        "LinkDistance"),
};

/// The pixels around a leader's anchor end that pick it, and half the side of the square that marks it.
constexpr double kAnchorPixels = 5.0;

/// A leader line itself, not a class derived from it.
bool IsLeader(const TElement* element)
{
    // The class descriptors are compared by address, so a derived class fails the test, which a
    // dynamic_cast would let through. Callers rely on the exact match when they static_cast the
    // element afterwards.
    return element && &element->ClassType() == &TAnnotationAbscissa::StaticClass();
}

/// The integers of a comma-separated list; items that are no integer are left out.
std::vector<std::int32_t> IntegersOf(const std::string& list)
{
    // For "3, 5x,,7" the result is 3 and 7: "5x" leaves a character unread and the empty item has
    // no digits. A number too large for 32 bits is left out as well, and so is one with a leading
    // plus sign, which from_chars does not accept.
    std::vector<std::int32_t> values;
    std::size_t start = 0;
    // The comparison includes the end position, so an empty list or a trailing comma gives one
    // last empty item, which adds nothing; start then moves past the end and the loop stops.
    while (start <= list.size())
    {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::size_t from = start;
        std::size_t to = end;
        while (from < to && list[from] == ' ')
            ++from;
        while (to > from && list[to - 1] == ' ')
            --to;
        std::int32_t value = 0;
        const auto [rest, error] = std::from_chars(list.data() + from, list.data() + to, value);
        // The whole trimmed item has to be consumed; without the check of rest, "5x" would count
        // as 5.
        if (from < to && error == std::errc() && rest == list.data() + to)
            values.push_back(value);
        start = end + 1;
    }
    return values;
}

/// The value of Setup/Annotation/LinkDistance in the object model, when it is there and a number.
bool LinkDistanceSetting(double& distance)
{
    // Each step down the path tolerates a missing or differently typed element by passing null on,
    // so one test of the last pointer covers the world, the model and both folders.
    TEntity* model = World ? World->GetObjectModel() : nullptr;
    auto* setup = model ? dynamic_cast<TEntity*>(model->FindElementName("Setup")) : nullptr;
    auto* annotation = setup ? dynamic_cast<TEntity*>(setup->FindElementName("Annotation")) : nullptr;
    auto* value = annotation ? dynamic_cast<TStringElement*>(annotation->FindElementName("LinkDistance")) : nullptr;
    if (!value)
        return false;
    const std::string& text = value->GetValue();
    // The start of the text is enough: "3.5 m" gives 3.5, while a leading space makes the parse
    // fail. On failure from_chars leaves distance as the caller set it.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), distance);
    return error == std::errc();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryTextAnnotationEditor, TGraphicEditor, kAnnotationEditorProperties);

void TGeometryTextAnnotationEditor::Create()
{
    TGraphicEditor::Create();
    m_pixelTolerance = kDefaultPixelTolerance;
    // The field is set directly, not through SetLinkDistance, so the default does not count as
    // written and Activate may still replace it with the program's setting.
    m_linkDistance = kDefaultLinkDistance;
    SetColor(kFeedbackColor);
}

// Cursors are named one after another and later chosen by index through SetCursorIndex, so the
// order here has to stay in step with the pc_ constants.
void TGeometryTextAnnotationEditor::RegisterCursors()
{
    SetNextCursorName("NOSELECT");
    SetNextCursorName("EDITTEXT");
    SetNextCursorName("MOVE_POINT");
    SetNextCursorName("SELECTAREANEW");
}

// --- Published values ---

void TGeometryTextAnnotationEditor::SetLevelName(const std::string& expression)
{
    // The expression is kept beside the level it finds, because PrepareLevels resolves it again
    // when the editor is activated.
    m_levelName = expression;
    m_level = FindLevel(expression);
}

void TGeometryTextAnnotationEditor::SetByTextLevelName(const std::string& expression)
{
    m_byTextLevelName = expression;
    m_byTextLevel = FindLevel(expression);
}

// Activate tests the level found here without searching again, and it turns linking off when there
// is none.
void TGeometryTextAnnotationEditor::SetLinkLevelName(const std::string& expression)
{
    m_linkLevelName = expression;
    m_linkLevel = FindLevel(expression);
}

void TGeometryTextAnnotationEditor::SetStyles(const std::string& list)
{
    m_stylesText = list;
    m_styles = IntegersOf(list);
}

void TGeometryTextAnnotationEditor::SetAltStyles(const std::string& list)
{
    m_altStylesText = list;
    m_altStyles = IntegersOf(list);
}

// Also records that the distance came from outside, which stops Activate from overwriting it with
// the program's setting or the default.
void TGeometryTextAnnotationEditor::SetLinkDistance(double distance)
{
    m_linkDistance = distance;
    m_linkDistanceWritten = true;
}

TGeometryTextAnnotation* TGeometryTextAnnotationEditor::GetLabel() const
{
    return dynamic_cast<TGeometryTextAnnotation*>(GetInput());
}

// --- Levels ---

kernel::Ref<TRectEntityQTree> TGeometryTextAnnotationEditor::BuildTree(TEntity& level, const std::string& auxLevelName,
                                                                       const std::string& name, const char* progress)
{
    std::vector<TElement*> elements;
    // Gathers the level's elements together with those reached through the auxiliary projects into
    // one list, so a single tree answers for both. Elements without a rectangle are skipped, as
    // the tree searches by extent.
    editing::ForEachLevelElement(*this, level, m_auxProjects.Get(), auxLevelName, [&](TElement& element) {
        if (auto* rect = dynamic_cast<TRectEntity*>(&element))
            elements.push_back(rect);
    });
    StartProgress(progress, 0, 1);
    kernel::Ref<TRectEntityQTree> tree(editing::NewLevelTree(*this, name, elements));
    EndProgress();
    return tree;
}

void TGeometryTextAnnotationEditor::PrepareLevels()
{
    // Both old trees go first, so a level that can no longer be found does not leave the editor
    // searching the trees of an earlier activation.
    editing::DropLevelTree(*this, m_levelTree);
    editing::DropLevelTree(*this, m_byTextTree);
    m_level = FindLevel(m_levelName);
    TEntity* level = m_level.Get();
    if (!level)
        return;
    m_auxProjects = m_auxProjectsName.empty() ? nullptr : FindLevel(m_auxProjectsName);
    m_levelTree = BuildTree(*level, m_auxLevelName, "LEVEL QT", "Příprava vrstev...");
    if (!m_byText)
        return;
    m_byTextLevel = FindLevel(m_byTextLevelName);
    if (!m_byTextLevel)
    {
        // The flag itself is cleared, not just ignored for this run, so HoverGeometry falls back
        // to the collected candidates and later activations skip this tree until the flag is set
        // again.
        m_byText = false;
        return;
    }
    m_byTextTree = BuildTree(*m_byTextLevel.Get(), m_auxByTextLevelName, "ByTextLEVEL QT", "Příprava ByText...");
}

void TGeometryTextAnnotationEditor::Activate()
{
    // While this state holds, on_tm_MouseUp ignores clicks and on_tm_MouseMove has no case for it,
    // so input arriving while the trees are being built does not reach a half-prepared editor.
    SetState(as_Preparing);
    editing::ActivityGuard busy(*this);
    // An editor that is already active keeps its trees, and a repeated activation merely resets
    // the state below.
    if (!GetActive())
        PrepareLevels();
    m_link = m_link && m_linkLevel;
    SetState(as_Pointing);
    // Clears what an interrupted session may have left behind: a busy finder would stop HoverLabel
    // from searching, and a set m_dragBusy would make on_tm_DragOver ignore each drag step.
    GetFinder()->SetBusy(false);
    m_dragBusy = false;
    m_dragging = false;
    m_feedbackShown = false;
    m_linkedLabel = nullptr;
    TGraphicEditor::Activate();
    // A distance a script wrote stands; otherwise the program's setting, or 2.
    if (!m_linkDistanceWritten)
    {
        double setting = kDefaultLinkDistance;
        m_linkDistance = LinkDistanceSetting(setting) ? setting : kDefaultLinkDistance;
    }
}

// Finds the auxiliary project that holds the label, for the tm_ModelChanged message. A label lying
// directly in the main level gives null, as does a missing label, level or project collection.
// Otherwise it climbs from the label to the owner named like the level, and from there to the
// entity whose own owner is the project collection.
TEntity* TGeometryTextAnnotationEditor::FindProject(TGeometryTextAnnotation* label) const
{
    TEntity* level = m_level.Get();
    TEntity* projects = m_auxProjects.Get();
    if (!label || !level || level->IndexOf(label) >= 0 || !projects)
        return nullptr;
    TEntity* layer = label->FindOwnerName(level->GetName());
    if (!layer)
        return nullptr;
    return dynamic_cast<TEntity*>(layer->FindClassWithOwnerInOwners(TEntity::StaticClass(), projects));
}

TEntity* TGeometryTextAnnotationEditor::LayerOf(TGeometryTextAnnotation& label) const
{
    if (TEntity* layer = label.GetCollection())
        return layer;
    return m_level.Get();
}

// --- Reporting ---

void TGeometryTextAnnotationEditor::ResetRedrawRect()
{
    // The flag tells an empty rectangle from a real one at the origin. Without it the first
    // AddToRedraw would stretch the area to include the point (0, 0).
    m_redrawEmpty = true;
    RedrawRect().SetByDoubleRect({0, 0, 0, 0});
}

// Enlarges the redraw area by the element's extent and by those of its leader lines, which are
// added separately. With (0, 0)-(10, 10) already there, a part at (5, 5)-(20, 8) gives (0, 0)-(20,
// 10). Call it before and after a change, so that both the old and the new place are redrawn.
void TGeometryTextAnnotationEditor::AddToRedraw(TRectEntity& element)
{
    TRectEntity& redraw = RedrawRect();
    const auto grow = [&](const TRectEntity& part) {
        TDoubleRect rect{part.GetMinX(), part.GetMinY(), part.GetMaxX(), part.GetMaxY()};
        if (!m_redrawEmpty)
            rect = {std::min(rect.MinX, redraw.GetMinX()), std::min(rect.MinY, redraw.GetMinY()),
                    std::max(rect.MaxX, redraw.GetMaxX()), std::max(rect.MaxY, redraw.GetMaxY())};
        redraw.SetByDoubleRect(rect);
        m_redrawEmpty = false;
    };
    grow(element);
    for (int i = 0; i < element.ElementsCount(); ++i)
        if (IsLeader(element.Get(i)))
            grow(*static_cast<TAnnotationAbscissa*>(element.Get(i)));
}

void TGeometryTextAnnotationEditor::ReportModelChanged(TGeometryTextAnnotation* label)
{
    PostMsg(tm_ModelChanged, nullptr, FindProject(label));
}

void TGeometryTextAnnotationEditor::ReportRedraw()
{
    PostMsgToOwners(tm_ReViewByElement, &RedrawRect());
    // The window redraws the area from the model, which wipes the grey feedback there.
    m_feedbackShown = false;
}

void TGeometryTextAnnotationEditor::Fit(TGeometryTextAnnotation& label)
{
    // Without a collection the label is left unfitted, so its extent stays as it was.
    if (label.GetCollection())
        annotation::FitLabel(label, Font(), TextRecord());
}

// Takes the label out of its layer and the quad tree and puts it back, so that the tree files it
// under its present extent. Call it after the position, angle or fitted size has changed;
// otherwise HoverLabel would search for the label at its old place.
void TGeometryTextAnnotationEditor::Reinsert(TGeometryTextAnnotation& label)
{
    kernel::Ref<TGeometryTextAnnotation> keep(&label);
    // Looked up before the removal, because LayerOf asks the label for its collection and would
    // fall back to the main level once the label is no longer in one.
    TEntity* layer = LayerOf(label);
    editing::TakeOutOfLevelAndTree(label, layer, m_levelTree.Get());
    editing::PutIntoLevelAndTree(label, layer, m_levelTree.Get());
}

void TGeometryTextAnnotationEditor::MoveLabelBy(TGeometryTextAnnotation& label, double dx, double dy)
{
    label.SetRefX(label.GetRefX() + dx);
    label.SetRefY(label.GetRefY() + dy);
}

// --- Drawing ---

void TGeometryTextAnnotationEditor::DrawLabel(TGeometryTextAnnotation& label, bool feedback, graphics::Color color)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    TGeometryAnnotationCollection* layer = label.GetCollection();
    if (!layer)
    {
        PostTextMsg(tm_Protocol, "Annotation Text interpret - Lost collection !");
        return;
    }
    // Feedback uses XOR with one fixed colour, whatever colour was passed in, because drawing the
    // same shape twice with the same pen restores the picture beneath it. Normal drawing copies
    // the given colour.
    const graphics::PenMode mode = feedback ? graphics::PenMode::pmXor : graphics::PenMode::pmCopy;
    const graphics::Color penColor = feedback ? kFeedbackColor : color;
    try
    {
        TBGIFont& font = Font();
        TBGIText& text = TextRecord();
        annotation::PrepareText(label, font, text);
        text.textAtrib.Exclude(TTextAtribFlag::taAtr3);
        font.SetText(text);
        font.ZobrazText(penColor, mode);
    }
    catch (const std::exception&)
    {
        // A label the font cannot draw still shows its leader lines.
    }
    if (layer->GetNoGeometry())
        return;
    graphics::Pen pen;
    pen.color = penColor;
    pen.mode = mode;
    device->SetPen(pen);
    // Half the side of the marker in model units, so the square keeps its size in pixels at any
    // zoom. If 5 pixels make 2 units, an anchor at (100, 100) gets a square from 98 to 102 in both
    // directions.
    const double q = PixelsToModel(kAnchorPixels);
    for (int i = 0; i < label.ElementsCount(); ++i)
    {
        if (!IsLeader(label.Get(i)))
            continue;
        const auto* leader = static_cast<const TAnnotationAbscissa*>(label.Get(i));
        device->MoveTo(leader->GetX1(), leader->GetY1());
        device->LineTo(leader->GetX2(), leader->GetY2());
        // The squares depend on the state, so feedback drawn in as_MovingAnchors also has to be
        // erased in that state.
        if (GetState() != as_MovingAnchors)
            continue;
        const double x = leader->GetX1();
        const double y = leader->GetY1();
        device->MoveTo(x + q, y + q);
        device->LineTo(x - q, y + q);
        device->LineTo(x - q, y - q);
        device->LineTo(x + q, y - q);
        device->LineTo(x + q, y + q);
    }
}

void TGeometryTextAnnotationEditor::DrawLabels(bool feedback, graphics::Color color)
{
    if (Font().GetFontError())
    {
        PostTextMsg(tm_Protocol, "Annotation Text interpret - FontError !");
        return;
    }
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    DrawLabel(*label, feedback, color);
    if (TGeometryTextAnnotation* linked = m_linkedLabel.Get())
        DrawLabel(*linked, feedback, color);
    RefreshImage();
}

// Works as a toggle: the first call draws, the second erases, and m_feedbackShown records which of
// the two was last. HideFeedback and ShowFeedback test that flag, so calling either of them twice
// in a row does no harm.
void TGeometryTextAnnotationEditor::DrawFeedback()
{
    if (!GetLabel())
        return;
    DrawLabels(true, kFeedbackColor);
    m_feedbackShown = !m_feedbackShown;
}

void TGeometryTextAnnotationEditor::HideFeedback()
{
    if (m_feedbackShown)
        DrawFeedback();
    // Needed when there is no label any more, since DrawFeedback then returns without touching the
    // flag.
    m_feedbackShown = false;
}

void TGeometryTextAnnotationEditor::ShowFeedback()
{
    if (!m_feedbackShown)
        DrawFeedback();
}

// --- Pointing ---

void TGeometryTextAnnotationEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_cursorX = point.X;
    m_cursorY = point.Y;
    // The window also posts moves during a drag: the dragged label stays the edited one.
    if (!GetActive() || m_dragging)
        return;
    switch (GetState())
    {
    case as_Pointing:
        HoverLabel();
        break;
    case as_Rotating:
        HoverRotate();
        break;
    case as_ChoosingGeometry:
        HoverGeometry();
        break;
    case as_MovingAnchors:
        HoverLeaderStart();
        break;
    default:
        break;
    }
}

void TGeometryTextAnnotationEditor::HoverLabel()
{
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    if (finder->GetBusy())
        return;
    TElement* found =
        editing::FindInTree(*finder, m_levelTree.Get(), m_cursorX, m_cursorY, PixelsToModel(m_pixelTolerance));
    auto* label = dynamic_cast<TGeometryTextAnnotation*>(found);
    // The flag described the previous label. Left set, it would make the next ShowFeedback believe
    // that the new label is already drawn.
    if (label != GetLabel())
        m_feedbackShown = false;
    SetInput(label);
    m_linkedLabel = label ? label->LinkedLabel() : nullptr;
    SetCursorIndex(label ? pc_EditText : pc_NoSelect);
}

void TGeometryTextAnnotationEditor::HoverRotate()
{
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    // The old angle has to be erased before it changes, as the XOR drawing disappears only when
    // exactly the same shape is drawn again. The distance from the reference point is computed but
    // not needed. The tree is not touched until the click that accepts the angle.
    HideFeedback();
    double distance = 0.0;
    double angle = 0.0;
    XYToPolar({label->GetRefX(), label->GetRefY()}, {m_cursorX, m_cursorY}, distance, angle);
    label->SetAngle(angle);
    ShowFeedback();
}

void TGeometryTextAnnotationEditor::HoverGeometry()
{
    TGeometryTextAnnotation* label = GetLabel();
    // As long as the cursor stays inside the current candidate there is no new search, so where
    // geometries overlap the one chosen first remains chosen.
    if (auto* current = dynamic_cast<TGeometry*>(m_candidate.Get());
        current && current->IsHitByXY(m_cursorX, m_cursorY, 0.0))
    {
        SetCursorIndex(pc_SelectArea);
        return;
    }
    m_candidate = nullptr;
    // Detaching, and attaching without ByText, choose from the list that CollectCandidates
    // prepared when the dialog closed. Attaching with ByText searches the tree instead.
    if (m_removeMode || !m_byText)
    {
        for (const kernel::Ref<TElement>& candidate : m_candidates)
            if (auto* geometry = dynamic_cast<TGeometry*>(candidate.Get());
                geometry && geometry->IsHitByXY(m_cursorX, m_cursorY, 0.0))
            {
                m_candidate = geometry;
                break;
            }
    }
    else if (label)
    {
        // An object qualifies when a simple geometry of it lies under the cursor, that geometry is
        // not yet in the label, and the object's text property equals the label's text: a label
        // "12" takes geometry from objects whose property reads "12".
        TElement* found = editing::FindInTree(*GetFinder(), m_byTextTree.Get(), m_cursorX, m_cursorY, 0.0);
        if (auto* object = dynamic_cast<TGeometryElement*>(found))
            if (TGeometry* geometry = object->GetSimpleGeometryByXY(m_cursorX, m_cursorY, 0.0);
                geometry && label->IndexOf(geometry) < 0 &&
                GetPropStringByName(object, m_textProperty) == label->GetText())
                m_candidate = geometry;
    }
    SetCursorIndex(m_candidate ? pc_SelectArea : pc_EditText);
}

void TGeometryTextAnnotationEditor::HoverLeaderStart()
{
    // Chosen anew at each move in this state, the first leader in the label's order winning.
    // on_tm_MouseMove stops before this during a drag, so the leader picked last stays the dragged
    // one.
    m_draggedLeader = nullptr;
    TGeometryTextAnnotation* label = GetLabel();
    const double tolerance = PixelsToModel(kAnchorPixels);
    if (label)
        for (int i = 0; i < label->ElementsCount(); ++i)
            if (IsLeader(label->Get(i)))
            {
                auto* leader = static_cast<TAnnotationAbscissa*>(label->Get(i));
                if (InTolerance(leader->GetX1(), leader->GetY1(), m_cursorX, m_cursorY, tolerance))
                {
                    m_draggedLeader = leader;
                    break;
                }
            }
    SetCursorIndex(m_draggedLeader ? pc_MovePoint : pc_EditText);
}

// --- Pressing and dragging ---

void TGeometryTextAnnotationEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    TGeometryTextAnnotation* label = GetLabel();
    // A press while rotating returns before the rectangle is reset, so the area gathered by the
    // press that led to the rotation, with the label's old place in it, is still there when the
    // final click reports the redraw.
    if (!label || GetState() == as_Rotating)
        return;
    ResetRedrawRect();
    AddToRedraw(*label);
    if (!m_noGeometry)
    {
        // Labels nested in this one are redrawn too, and the last of them becomes the linked label
        // that moves along with it in a drag.
        for (int i = 0; i < label->ElementsCount(); ++i)
            if (auto* child = dynamic_cast<TGeometryTextAnnotation*>(label->Get(i)))
            {
                AddToRedraw(*child);
                m_linkedLabel = child;
            }
        if (TGeometryTextAnnotation* main = label->MainLabel())
            AddToRedraw(*main);
    }
    ShowFeedback();
}

void TGeometryTextAnnotationEditor::on_tm_StartDrag(TMevraMessage*& msg, bool& handled)
{
    TGraphicEditor::on_tm_StartDrag(msg, handled);
    m_dragging = true;
}

void TGeometryTextAnnotationEditor::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // A drag step that arrives while another is still being worked on is dropped, so the hide,
    // move and show sequence is not entered twice.
    if (!mouse || m_dragBusy)
        return;
    handled = true;
    m_dragBusy = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    TGeometryTextAnnotation* label = GetLabel();
    if (label && GetState() == as_Pointing)
    {
        HideFeedback();
        // Measured from the position stored last, by this handler or by on_tm_MouseMove. From
        // (100, 50) to (103, 48) the label and its linked label both move by 3 and -2.
        const double dx = point.X - m_cursorX;
        const double dy = point.Y - m_cursorY;
        MoveLabelBy(*label, dx, dy);
        if (TGeometryTextAnnotation* linked = m_linkedLabel.Get())
            MoveLabelBy(*linked, dx, dy);
        if (!m_noGeometry)
            annotation::UpdateLeaders(*label);
        ShowFeedback();
    }
    else if (label && GetState() == as_MovingAnchors && m_draggedLeader)
    {
        HideFeedback();
        TAnnotationAbscissa* leader = m_draggedLeader.Get();
        // A label's elements keep each leader directly before its geometry, so the geometry is
        // found at the next index. Inserting anything between the two would break anchor dragging.
        const int index = label->IndexOf(leader);
        // The anchor stays on its geometry: a position off it is ignored.
        auto* geometry = index >= 0 ? dynamic_cast<TGeometry*>(label->Get(index + 1)) : nullptr;
        if (geometry && geometry->IsHitByXY(point.X, point.Y, 0.0))
        {
            // The leader's start and the geometry's reference point are set to the same position,
            // before UpdateLeaders recomputes the leaders.
            leader->SetX1(point.X);
            leader->SetY1(point.Y);
            geometry->SetAbsRefX(point.X);
            geometry->SetAbsRefY(point.Y);
            annotation::UpdateLeaders(*label);
        }
        ShowFeedback();
    }
    m_cursorX = point.X;
    m_cursorY = point.Y;
    m_dragBusy = false;
}

void TGeometryTextAnnotationEditor::on_tm_EndDrag(TMevraMessage*& msg, bool& handled)
{
    handled = true;
    m_dragging = false;
    m_dragBusy = false;
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    kernel::Alive self(this);
    kernel::Ref<TGeometryTextAnnotation> keep(label);
    SetCursorIndex(pc_NoSelect);
    if (GetState() == as_MovingAnchors)
    {
        // Erased while the state is still as_MovingAnchors; after the switch the anchor squares
        // would not be drawn again and would stay on the screen.
        HideFeedback();
        SetState(as_Pointing);
        AddToRedraw(*label);
    }
    else
    {
        // A label dragged away from its main label is marked as unlinked, and the main label's
        // leaders are updated and added to the redraw area.
        if (TGeometryTextAnnotation* main = label->MainLabel())
        {
            label->SetUnLink(true);
            annotation::UpdateLeaders(*main);
            AddToRedraw(*main);
        }
        HideFeedback();
        Reinsert(*label);
        AddToRedraw(*label);
    }
    ReportModelChanged(label);
    // Handling the posted message may end the editor, so its members are used again only if it
    // still exists.
    if (!self)
        return;
    ReportRedraw();
}

// --- Clicks ---

void TGeometryTextAnnotationEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == as_Preparing)
        return;
    handled = true;
    m_dragging = false;
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    kernel::Alive self(this);
    kernel::Ref<TGeometryTextAnnotation> keep(label);
    // Comes before any change of state or angle below, since the erasing pass has to repeat
    // exactly what was drawn.
    HideFeedback();
    const bool left = mouse->GetButton() == 0;
    if (GetState() == as_ChoosingGeometry)
    {
        // The left button applies the choice; another button drops the candidates and leaves the
        // label's geometries alone. Either way the editor goes back to pointing.
        if (left)
        {
            ApplyGeometryClick();
            ReportModelChanged(GetLabel());
        }
        else
        {
            m_candidate = nullptr;
            m_candidates.clear();
        }
        if (!self)
            return;
        // Asked for again instead of using the earlier pointer, because applying the click may
        // have changed the input.
        if (TGeometryTextAnnotation* edited = GetLabel())
            AddToRedraw(*edited);
        ReportRedraw();
        SetState(as_Pointing);
        return;
    }
    if (GetState() == as_Rotating)
    {
        // The right button restores the angle saved when the rotation began; the tree needs no
        // update, as it was never given the turned label. The left button accepts: the label is
        // fitted first, so that the leaders and then the tree work with the new extent.
        if (mouse->GetButton() == editing::kRightMouseButton)
            label->SetAngle(m_savedAngle);
        else if (left)
        {
            Fit(*label);
            annotation::UpdateLeaders(*label);
            Reinsert(*label);
            ReportModelChanged(label);
        }
        if (!self || !keep)
            return;
        SetState(as_Pointing);
        AddToRedraw(*label);
        ReportRedraw();
        return;
    }
    SetState(as_Pointing);
    ShowFeedback();
    if (mouse->GetButton() == editing::kRightMouseButton && GetDialog())
    {
        // True lets the modifier keys act on the same click afterwards. The label is touched again
        // only if the editor and the label outlived the dialog and the label is still the input.
        const bool modifiersApply = RunDialog(*label);
        if (!modifiersApply || !self || !keep || GetLabel() != label)
            return;
    }
    ApplyModifiers(*label, editing::ShiftOf(msg));
}

// Ctrl is tested first, then Shift, then Alt, so Ctrl+Shift acts like Ctrl alone. Ctrl with Alt
// switches the alternative text, and Ctrl without it the visibility. When m_noGeometry is set the
// keys have no effect and the label is simply redrawn.
void TGeometryTextAnnotationEditor::ApplyModifiers(TGeometryTextAnnotation& label, std::uint8_t shift)
{
    const bool ctrl = (shift & editing::kCtrlKey) != 0;
    const bool alt = (shift & editing::kAltKey) != 0;
    if (!m_noGeometry && ctrl)
    {
        if (alt)
        {
            label.SetAltText(!label.GetAltText());
            Fit(label);
            annotation::UpdateLeaders(label);
            AddToRedraw(label);
        }
        else
            label.SetVisible(!label.GetVisible());
        ReportModelChanged(&label);
        ReportRedraw();
        return;
    }
    if (!m_noGeometry && (shift & editing::kShiftKey) != 0)
    {
        // Hidden under the old state and shown under the new one, so that the anchor squares
        // appear with the second drawing.
        HideFeedback();
        SetState(as_MovingAnchors);
        ShowFeedback();
    }
    else if (!m_noGeometry && alt)
    {
        HideFeedback();
        ToggleStyle();
        ReportModelChanged(&label);
    }
    else
        ReportRedraw();
}

// Fills the dialog from the label, runs it and carries out its result. Returns false when the
// command has set a new state, replaced or deleted the label, or when the editor, dialog or label
// is gone; the caller then stops. True means that the label is still being pointed at.
bool TGeometryTextAnnotationEditor::RunDialog(TGeometryTextAnnotation& label)
{
    TMevraDialog* dialog = GetDialog();
    kernel::Alive self(this);
    kernel::Ref<TMevraDialog> keepDialog(dialog);
    kernel::Ref<TGeometryTextAnnotation> keep(&label);
    const auto flag = [](bool value) { return std::string(value ? "True" : "False"); };
    SetPropStringByName(dialog, "IsVisible", flag(label.GetVisible()));
    // The dialog shows the positive form while the label stores the negative one, so the value is
    // inverted here and again when it is read back.
    SetPropStringByName(dialog, "Fous", flag(!label.GetNoFous()));
    SetPropStringByName(dialog, "NoGeometry", flag(m_noGeometry));
    SetPropStringByName(dialog, "CanBeDeleted", flag(HasSecondLabel()));
    SetPropStringByName(dialog, "CanBeLinked", flag(m_link));
    SetPropStringByName(dialog, "Link", flag(!label.GetLinked()));
    SetPropStringByName(dialog, "ZeroAngle", flag(label.GetAngle() == 0.0));
    dialog->DoIt();
    if (!self || !keepDialog || !keep)
        return false;
    switch (dialog->GetResult())
    {
    case dr_Ok: {
        const bool visible = GetPropStringByName(dialog, "IsVisible") == "True";
        label.SetVisible(visible);
        if (TGeometryTextAnnotation* linked = m_linkedLabel.Get())
            linked->SetVisible(visible);
        const bool noFous = GetPropStringByName(dialog, "Fous") != "True";
        if (noFous != label.GetNoFous())
        {
            label.SetNoFous(noFous);
            annotation::UpdateLeaders(label);
            AddToRedraw(label);
            ReportRedraw();
        }
        // Works in one direction: "True" turns a slanted label to 0, while any other value leaves
        // the angle as it is.
        if (GetPropStringByName(dialog, "ZeroAngle") == "True" && label.GetAngle() != 0.0)
        {
            label.SetAngle(0.0);
            Fit(label);
            annotation::UpdateLeaders(label);
            AddToRedraw(label);
            ReportRedraw();
            Reinsert(label);
        }
        ReportModelChanged(&label);
        return true;
    }
    case dr_MoveAnchors:
        HideFeedback();
        SetState(as_MovingAnchors);
        ShowFeedback();
        return false;
    case dr_Attach:
        m_removeMode = false;
        CollectCandidates();
        // An empty list is no obstacle with ByText, since HoverGeometry then searches the tree and
        // does not use the list.
        if (!m_byText && m_candidates.empty())
        {
            platform::Notify().ShowInformation("Není co přidávat!!!");
            return true;
        }
        SetState(as_ChoosingGeometry);
        return false;
    case dr_Copy:
        CopyLabel();
        ReportModelChanged(GetLabel());
        return false;
    case dr_Detach:
        m_removeMode = true;
        CollectCandidates();
        if (m_candidates.empty())
        {
            platform::Notify().ShowInformation("Není co odpojit, zbyla jen jedna plocha!!!");
            return true;
        }
        SetState(as_ChoosingGeometry);
        return false;
    case dr_Delete:
        DeleteLabel(label);
        return false;
    case dr_Link:
        ToggleLink();
        return true;
    case dr_Rotate:
        // Kept for the right click that cancels the rotation, because HoverRotate writes each
        // trial angle straight into the label.
        m_savedAngle = label.GetAngle();
        SetState(as_Rotating);
        return false;
    default:
        return true;
    }
}

void TGeometryTextAnnotationEditor::DeleteLabel(TGeometryTextAnnotation& label)
{
    HideFeedback();
    // The project and the redraw area are taken from the label while it still exists. The input
    // and the linked label are cleared before it is freed, so the messages that follow find no
    // pointer to it in the editor.
    TEntity* project = FindProject(&label);
    AddToRedraw(label);
    SetInput(nullptr);
    m_linkedLabel = nullptr;
    kernel::Free(&label);
    ReportRedraw();
    PostMsg(tm_ModelChanged, nullptr, project);
}
