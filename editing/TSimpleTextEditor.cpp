/*
 * Lets the operator point at a map text and edit, drag, turn, copy or delete it, or place a new
 * one. Activation measures the texts of the level and files them in a search tree; mouse moves
 * look up the text under the cursor and make it the Input, which the press, drag and release
 * handlers then work on. Turning is a second phase, entered by StartRotation and left by the next
 * click. During an edit the text is drawn in XOR, so drawing and erasing must alternate strictly,
 * and m_feedbackShown keeps count.
 */
#include "editing/TSimpleTextEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "dunel/TDunelTextElement.h"
#include "editing/ActivityGuard.h"
#include "editing/LevelTree.h"
#include "editing/MapTextEditing.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "outside/symbol/TTextStyles.h"
#include "outside/symbol/TextTypes.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <charconv>
#include <exception>
#include <vector>

namespace {

constexpr kernel::PropInfo kSimpleTextEditorProperties[] = {
    kernel::Property<&TSimpleTextEditor::GetPixelTolerance, &TSimpleTextEditor::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TSimpleTextEditor::GetLevelName, &TSimpleTextEditor::SetLevelName>("LevelName"),
    kernel::Property<&TSimpleTextEditor::GetAuxProjectsName, &TSimpleTextEditor::SetAuxProjectsName>("AuxProjectsName"),
    kernel::Property<&TSimpleTextEditor::GetAuxLevelName, &TSimpleTextEditor::SetAuxLevelName>("AuxLevelName"),
};

using editing::kAltKey;
using editing::kCtrlKey;
using editing::kRightMouseButton;
using editing::kShiftKey;
using editing::ShiftOf;

/// The dialog's answers.
enum TextDialogResult : std::int32_t
{
    // These numbers must match the results set by the buttons of the dialog's form.
    td_Accept = 1,
    td_Turn = 3,
    td_Copy = 5,
    td_Delete = 6,
};

constexpr const char* kNewText = "Nový text";
/// The attribute byte of a text placed on the map.
constexpr std::uint8_t kNewTextAtrib = 10;
/// How far a copy lands from its source, in metres along both axes.
constexpr double kCopyShift = 10.0;
/// The letter height of a new text that no style or earlier text gives one: 2.5 mm on a stand map of 1:10 000.
constexpr double kNewTextHeight = 25.0;
/// How much larger than the text the area redrawn after a change is.
constexpr double kRedrawFactor = 1.5;

std::int32_t IntegerOf(const std::string& text)
{
    // Stays 0 when the text does not start with a number, since from_chars then leaves it alone;
    // "12a" gives 12.
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSimpleTextEditor, TGraphicEditor, kSimpleTextEditorProperties);

void TSimpleTextEditor::Create()
{
    TGraphicEditor::Create();
    m_pixelTolerance = kDefaultPixelTolerance;
}

void TSimpleTextEditor::RegisterCursors()
{
    SetNextCursorName("NEWTEXT");
    SetNextCursorName("EDITTEXT");
    SetNextCursorName("MOVE_POINT");
    SetNextCursorName("SELECTAREANEW");
}

void TSimpleTextEditor::SetLevelName(const std::string& expression)
{
    // The expression is kept beside the level because PrepareLevel evaluates it again.
    m_levelName = expression;
    m_level = FindLevel(expression);
}

TDunelTextElement* TSimpleTextEditor::GetText() const
{
    return dynamic_cast<TDunelTextElement*>(GetInput());
}

// --- Levels ---

void TSimpleTextEditor::PrepareLevel()
{
    m_level = FindLevel(m_levelName);
    TEntity* level = m_level.Get();
    if (!level)
        return;
    std::vector<TElement*> texts;
    m_auxProjects = m_auxProjectsName.empty() ? nullptr : FindLevel(m_auxProjectsName);
    editing::ForEachLevelElement(*this, *level, m_auxProjects.Get(), m_auxLevelName, [&](TElement& element) {
        if (auto* text = dynamic_cast<TDunelTextElement*>(&element))
        {
            // The tree below is built from these texts, so their extents must be measured first.
            RecomputeExtent(*text);
            texts.push_back(text);
        }
    });
    StartProgress("Příprava vrstev...", 0, 1);
    editing::DropLevelTree(*this, m_levelTree);
    m_levelTree = editing::NewLevelTree(*this, "LEVEL QT", texts);
    EndProgress();
}

void TSimpleTextEditor::Activate()
{
    // In this state mouse moves select nothing and releases are ignored, until the tree stands.
    SetState(gs_NotReady);
    editing::ActivityGuard busy(*this);
    // An editor that is already active keeps its tree; only the state of pointing and dragging is
    // reset.
    if (!GetActive())
        PrepareLevel();
    SetState(gs_Pointing);
    GetFinder()->SetBusy(false);
    m_busy = false;
    m_dragging = false;
    m_feedbackShown = false;
    TGraphicEditor::Activate();
}

TSimpleTextEditor::Place TSimpleTextEditor::PlaceOf(TDunelTextElement& text)
{
    // Starts from the editor's own level with no project, which is the answer for a text lying
    // directly in it.
    Place place{m_level.Get(), nullptr};
    if (!place.level || place.level->IndexOf(&text) >= 0)
        return place;
    const std::string name = place.level->GetName();
    // A text of an auxiliary project lies in a level of the same name there, found among its
    // owners. The search tree can own the text too and is passed over. This works only while the
    // text is still in its level, so PlaceOf must be called before TakeOut.
    for (TEntity* owner : kernel::OwnersOf(text))
        if (owner && owner->GetName() == name && !owner->Is<TQTree>())
        {
            place.level = owner;
            break;
        }
    // The project is that owner of the level which the list of auxiliary projects contains; it
    // stays null if there is none.
    if (TEntity* projects = m_auxProjects.Get())
        for (TEntity* owner : kernel::OwnersOf(*place.level))
            if (owner && projects->IndexOf(owner) >= 0)
            {
                place.project = owner;
                break;
            }
    return place;
}

void TSimpleTextEditor::TakeOut(TDunelTextElement& text, TEntity* level)
{
    // Level and tree change together here and in PutInto; a text in one but not the other could be
    // drawn but not found, or the reverse.
    editing::TakeOutOfLevelAndTree(text, level, m_levelTree.Get());
}

void TSimpleTextEditor::PutInto(TDunelTextElement& text, TEntity* level)
{
    editing::PutIntoLevelAndTree(text, level, m_levelTree.Get());
}

void TSimpleTextEditor::ReportChange(TEntity* project, bool redraw)
{
    // The project is null for a text of the editor's own level.
    PostMsg(tm_ModelChanged, nullptr, project);
    if (redraw)
        PostMsgToOwners(tm_ReViewByElement, &RedrawRectangle());
}

// --- Measuring and drawing ---

void TSimpleTextEditor::Describe(TDunelTextElement& text)
{
    // The description is shared and keeps its values after the call: a new text whose style is
    // unknown takes its look from the text described last.
    TBGIText& description = Description();
    description.druh = text.GetDruh();
    description.barva = text.GetBarva();
    description.znacka = text.GetZnacka();
    description.dunelFont = text.GetDunelFont();
    description.height = text.GetHeight();
    description.widthCoef = text.GetWidthCoef();
    description.direction = text.GetDirection();
    description.slope = text.GetSlope();
    description.distance = text.GetDistance();
    description.textAtrib = text.GetTextAtrib();
    description.textMode = text.GetTextMode();
    description.codePage = text.GetCodePage();
    description.text = text.GetText();
    TCoordinate* start = text.GetStartPoint();
    description.startX = start->GetX();
    description.startY = start->GetY();
}

void TSimpleTextEditor::RecomputeExtent(TDunelTextElement& text)
{
    Describe(text);
    // The extent follows from the font and the text's attributes, so it must be computed anew
    // after a change of wording, style, direction or position.
    const TDoubleRect rect = Font().CalculateOpsanyObdelnik(Description());
    TGeometry* geometry = text.GetGeometry();
    if (!geometry)
        return;
    geometry->SetByDoubleRect(rect);
    TCoordinate* start = text.GetStartPoint();
    // The reference point is the text's start, which need not be a corner of the rectangle.
    geometry->SetAbsRefX(start->GetX());
    geometry->SetAbsRefY(start->GetY());
}

void TSimpleTextEditor::DrawText(TDunelTextElement& text, graphics::Color color, bool feedback)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    TBGIFont& font = Font();
    if (font.GetFontError())
    {
        PostTextMsg(tm_Protocol, "Annotation Text interpret - FontError !");
        return;
    }
    try
    {
        Describe(text);
        font.SetDruh(Description().druh);
        font.CalculateOpsanyObdelnik(Description());
        // XOR drawn a second time at the same place restores the picture, which is how feedback is
        // erased; copy mode simply paints over it.
        font.ZobrazText(color, feedback ? graphics::PenMode::pmXor : graphics::PenMode::pmCopy);
        RefreshImage();
    }
    catch (const std::exception&)
    {
        // A text the font cannot draw leaves the picture as it was; the edit goes on.
    }
}

void TSimpleTextEditor::DrawFeedback()
{
    if (TDunelTextElement* text = GetText())
    {
        DrawText(*text, kFeedbackColor, true);
        // Each call flips between shown and erased, so nothing that affects the drawing may change
        // between the two calls of a pair.
        m_feedbackShown = !m_feedbackShown;
    }
}

void TSimpleTextEditor::HideFeedback()
{
    // Draws only if feedback is on the screen; an unconditional call would make it appear instead.
    if (m_feedbackShown)
        DrawFeedback();
    m_feedbackShown = false;
}

void TSimpleTextEditor::DrawInBlack(TDunelTextElement& text)
{
    // The XOR image has to go before the black text is painted, as erasing it afterwards would
    // damage that text.
    HideFeedback();
    DrawText(text, graphics::clBlack, false);
}

// --- Pointing ---

void TSimpleTextEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    // The point is kept as the start of the next drag step and as the position of a new text.
    m_cursorX = point.X;
    m_cursorY = point.Y;
    if (GetState() == gs_SecondPhase)
    {
        TDunelTextElement* text = GetText();
        if (!text)
            return;
        // Erases the text at its old angle; the second call below draws it at the new one. The
        // direction may change only between the two.
        DrawFeedback();
        TCoordinate* start = text->GetStartPoint();
        double distance = 0.0;
        double angle = 0.0;
        // The text turns about its start point towards the cursor; the distance is not used.
        XYToPolar({start->GetX(), start->GetY()}, point, distance, angle);
        text->SetDirection(angle);
        DrawFeedback();
        return;
    }
    // While a text is dragged it stays the edited one, whatever the cursor passes over.
    if (GetState() != gs_Pointing || !GetActive() || m_dragging)
        return;
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    if (finder->GetBusy())
        return;
    // The tolerance is converted from pixels, so the reach on the screen stays the same at any
    // scale.
    TElement* found =
        editing::FindInTree(*finder, m_levelTree.Get(), point.X, point.Y, PixelsToModel(m_pixelTolerance));
    // Nothing found clears the Input, and a click then means a new text.
    SetInput(dynamic_cast<TDunelTextElement*>(found));
    SetCursorIndex(GetInput() ? pc_EditText : pc_NewText);
}

void TSimpleTextEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_cursorX = point.X;
    m_cursorY = point.Y;
    TDunelTextElement* text = GetText();
    if (!text || GetState() != gs_Pointing)
        return;
    TRectEntity& redraw = RedrawRectangle();
    // Remembers where the text is before the edit, so that a later redraw can clean up its old
    // place.
    redraw.SetByDoubleRect({text->GetMinX(), text->GetMinY(), text->GetMaxX(), text->GetMaxY()});
    // The factor 1.5 gives 0.25 per side: a text 40 wide and 8 high gains 10 left and right and 2
    // above and below, making 60 by 12.
    const double grow = (kRedrawFactor - 1.0) / 2.0;
    const double dx = redraw.GetWidth() * grow;
    const double dy = redraw.GetHeight() * grow;
    redraw.SetByDoubleRect(
        {redraw.GetMinX() - dx, redraw.GetMinY() - dy, redraw.GetMaxX() + dx, redraw.GetMaxY() + dy});
    // The text has no XOR image yet, so the call below must count as the first one and show it.
    m_feedbackShown = false;
    DrawFeedback();
}

// --- Dragging ---

void TSimpleTextEditor::on_tm_StartDrag(TMevraMessage*& msg, bool& handled)
{
    TGraphicEditor::on_tm_StartDrag(msg, handled);
    // Keeps on_tm_MouseMove from replacing the Input when the cursor passes another text.
    m_dragging = true;
}

void TSimpleTextEditor::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // A message arriving while another is being handled is skipped, as it would break the pairing
    // of the XOR drawings. m_cursorX and m_cursorY stay too, so no movement is lost: from 100,
    // with 103 skipped, a move to 105 still shifts by 5.
    if (!mouse || m_busy)
        return;
    handled = true;
    m_busy = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    TDunelTextElement* text = GetText();
    if (text && GetState() == gs_Pointing)
    {
        DrawFeedback();
        // Shifting by the cursor's step keeps the text at its distance from the cursor, wherever
        // it was grabbed.
        const double dx = point.X - m_cursorX;
        const double dy = point.Y - m_cursorY;
        TCoordinate* start = text->GetStartPoint();
        start->SetX(start->GetX() + dx);
        start->SetY(start->GetY() + dy);
        // Start point and geometry must move together, or the text would be found away from where
        // it is drawn.
        if (TGeometry* geometry = text->GetGeometry())
            geometry->Move(dx, dy);
        DrawFeedback();
    }
    m_cursorX = point.X;
    m_cursorY = point.Y;
    m_busy = false;
}

void TSimpleTextEditor::on_tm_EndDrag(TMevraMessage*& msg, bool& handled)
{
    handled = true;
    m_dragging = false;
    m_busy = false;
    TDunelTextElement* text = GetText();
    if (!text || !msg)
        return;
    SetCursorIndex(pc_NewText);
    if (GetState() == gs_SecondPhase)
    {
        HideFeedback();
        SetState(gs_Pointing);
        return;
    }
    // The messages sent by ReportChange may lead to the editor or the text being freed, so both
    // are checked before the last drawing.
    kernel::Alive self(this);
    kernel::Ref<TDunelTextElement> keep(text);
    const Place place = PlaceOf(*text);
    // Taken out and put back around the new measurement, so that the tree files the text by its
    // new extent.
    TakeOut(*text, place.level);
    RecomputeExtent(*text);
    PutInto(*text, place.level);
    ReportChange(place.project, true);
    if (self && keep)
        DrawInBlack(*text);
}

// --- Clicks ---

void TSimpleTextEditor::EndRotation(TDunelTextElement& text)
{
    kernel::Alive self(this);
    kernel::Ref<TDunelTextElement> keep(&text);
    const Place place = PlaceOf(text);
    TakeOut(text, place.level);
    // Reported while the text is out of its level, so that a redraw set off by this does not paint
    // it; it is put back and drawn afterwards.
    ReportChange(place.project, true);
    if (!self || !keep)
        return;
    RecomputeExtent(text);
    PutInto(text, place.level);
    SetState(gs_Pointing);
    DrawInBlack(text);
}

void TSimpleTextEditor::StartRotation(TDunelTextElement& text, bool eraseFeedback)
{
    kernel::Alive self(this);
    if (eraseFeedback)
        HideFeedback();
    // White covers the black text already in the picture; otherwise it would stay visible beneath
    // the turning one.
    DrawText(text, graphics::clWhite, false);
    // Lets waiting redraws finish before the XOR image appears, as one coming later would wipe it
    // and the next erasing would draw it instead. The editor may be gone after the pumping.
    kernel::PumpMessages();
    if (!self)
        return;
    SetState(gs_SecondPhase);
    // The next drawing is the first of a new series, whatever was shown before.
    m_feedbackShown = false;
    DrawFeedback();
}

void TSimpleTextEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    m_dragging = false;
    TDunelTextElement* text = GetText();
    if (GetState() == gs_SecondPhase)
    {
        // Any button ends the turning; if the text has vanished meanwhile, only the phase is left.
        if (text)
            EndRotation(*text);
        else
            SetState(gs_Pointing);
        return;
    }
    SetState(gs_Pointing);
    const std::uint8_t shift = ShiftOf(msg);
    // A right click opens the dialog for the text under the cursor, and a click with any button on
    // an empty spot opens it for a new one.
    if (GetDialog() && (mouse->GetButton() == kRightMouseButton || !text))
    {
        RunDialog(text, shift);
        return;
    }
    // Without the dialog, Shift starts turning, a plain click redraws the text in black, and Ctrl
    // or Alt alone does neither.
    if ((shift & kCtrlKey) != 0 || !text)
        return;
    if ((shift & kShiftKey) != 0)
        StartRotation(*text, true);
    else if ((shift & kAltKey) == 0)
        DrawInBlack(*text);
}

void TSimpleTextEditor::RunDialog(TDunelTextElement* text, std::uint8_t shift)
{
    TMevraDialog* dialog = GetDialog();
    // While the dialog runs, other code can free the editor, the dialog or the text, so all three
    // are watched.
    kernel::Alive self(this);
    kernel::Ref<TMevraDialog> keepDialog(dialog);
    kernel::Ref<TDunelTextElement> keep(text);
    // The list goes first, because setting it refills the style box in which Styl then selects.
    SetObjectPropByName(dialog, "Styly", Font().GetStyles());
    SetPropStringByName(dialog, "Text", text ? text->GetText() : std::string(kNewText));
    // A new text sets no style, so the dialog offers the code it held last.
    if (text)
        SetPropStringByName(dialog, "Styl", std::to_string(text->GetDruh()));
    SetPropStringByName(dialog, "New", text ? "False" : "True");
    dialog->DoIt();
    if (!self || !keepDialog || (text && !keep))
        return;
    const std::int32_t result = dialog->GetResult();
    switch (result)
    {
    case td_Accept:
        CommitDialogText(text, GetPropStringByName(dialog, "Text"), IntegerOf(GetPropStringByName(dialog, "Styl")));
        return;
    case td_Turn:
        if (text)
            StartRotation(*text, true);
        return;
    case td_Copy:
        if (text)
            CopyText(*text);
        return;
    case td_Delete:
        if (text)
            DeleteText(*text);
        return;
    // Cancelling lands here and goes on as a click without a dialog would: a plain one erases the
    // feedback and redraws the text in black.
    default:
        break;
    }
    if ((shift & kCtrlKey) != 0 || !text)
        return;
    if ((shift & kShiftKey) != 0)
        StartRotation(*text, true);
    else if ((shift & kAltKey) == 0)
        DrawInBlack(*text);
}

void TSimpleTextEditor::CommitDialogText(TDunelTextElement* text, const std::string& typed, std::int32_t style)
{
    kernel::Alive self(this);
    Place place{m_level.Get(), nullptr};
    if (!text)
    {
        // Fields not set here, such as slope and distance, keep the values of the text described
        // last, unless ApplyStyle sets them.
        TBGIText& description = Description();
        description.druh = style;
        description.text = typed;
        description.startX = m_cursorX;
        description.startY = m_cursorY;
        description.direction = 0.0;
        description.textAtrib = symbol::TextAtribFromByte(kNewTextAtrib);
        // Texts are Unicode inside; the code page only says how the block writers encode the text.
        description.codePage =
            symbol::DefaultCodePage() == TCodePage::cpWin1250 ? TCodePage::cpWin1250 : TCodePage::cp852;
        TBGIFont& font = Font();
        // Without a style of that code the text takes the values of the last text measured; in an empty level
        // there is none, and a text of no height could be neither seen nor picked again.
        if (!font.ApplyStyle(description, style) && !(description.height > 0.0))
            description.height = kNewTextHeight;
        const TDoubleRect rect = font.CalculateOpsanyObdelnik(description);
        auto* geometry = kernel::NewElement<TTextElement>();
        geometry->SetByDoubleRect(rect);
        geometry->SetText(typed);
        geometry->SetAbsRefX(description.startX);
        geometry->SetAbsRefY(description.startY);
        auto* created = kernel::NewElement<TDunelTextElement>();
        created->SetGeometry(geometry);
        created->SetDruh(style);
        created->SetBarva(description.barva);
        created->SetZnacka(description.znacka);
        created->SetTextMode(description.textMode);
        created->SetDirection(description.direction);
        created->SetDunelFont(description.dunelFont);
        created->SetHeight(description.height);
        created->SetWidthCoef(description.widthCoef);
        created->SetSlope(description.slope);
        created->SetDistance(description.distance);
        created->SetTextAtrib(description.textAtrib);
        created->SetCodePage(description.codePage);
        // The text gets its own coordinate object at the point of the last mouse event.
        created->SetStartPoint(kernel::NewElement<T2DCoordinate>(description.startX, description.startY));
        text = created;
        SetInput(text);
        if (!place.level)
        {
            // Without a level the text would belong to nobody: it is not made at all.
            SetInput(nullptr);
            kernel::Free(created);
            return;
        }
    }
    else
    {
        place = PlaceOf(*text);
        // Posted with the place remembered at the press, before the text changes; that is why
        // ReportChange below is called without a redraw.
        PostMsgToOwners(tm_ReViewByElement, &RedrawRectangle());
        text->SetText(typed);
        text->SetDruh(style);
        TakeOut(*text, place.level);
        RecomputeExtent(*text);
    }
    // For a new text this is the first reference; a reported change may free the text, so it is
    // checked before drawing.
    kernel::Ref<TDunelTextElement> keep(text);
    PutInto(*text, place.level);
    ReportChange(place.project, false);
    if (self && keep)
        DrawInBlack(*text);
}

void TSimpleTextEditor::CopyText(TDunelTextElement& source)
{
    auto* copy = kernel::NewElement<TDunelTextElement>();
    copy->SetTextAtrib(source.GetTextAtrib());
    copy->SetCodePage(source.GetCodePage());
    copy->SetDunelFont(source.GetDunelFont());
    copy->SetHeight(source.GetHeight());
    copy->SetWidthCoef(source.GetWidthCoef());
    copy->SetDirection(source.GetDirection());
    copy->SetSlope(source.GetSlope());
    copy->SetDistance(source.GetDistance());
    copy->SetTextMode(source.GetTextMode());
    copy->SetCislo(source.GetCislo());
    copy->SetDruh(source.GetDruh());
    copy->SetBarva(source.GetBarva());
    copy->SetZnacka(source.GetZnacka());
    if (auto* geometry = dynamic_cast<TGeometry*>(CreateElementCopy(source.GetGeometry())))
    {
        geometry->SetByDoubleRect({source.GetMinX(), source.GetMinY(), source.GetMaxX(), source.GetMaxY()});
        // The copied rectangle and the start point below take the same shift: a start at (100,
        // 200) becomes (110, 210).
        geometry->Move(kCopyShift, kCopyShift);
        copy->SetGeometry(geometry);
    }
    TCoordinate* start = source.GetStartPoint();
    // A coordinate of its own is needed, since dragging changes the start point in place and would
    // otherwise move the source as well.
    copy->SetStartPoint(kernel::NewElement<T2DCoordinate>(start->GetX() + kCopyShift, start->GetY() + kCopyShift));
    // Must come before the copy becomes the Input: HideFeedback erases the Input's image, and the
    // source's would be left on the screen.
    DrawInBlack(source);
    TEntity* level = m_level.Get();
    // The copy goes where its source lies, which may be a level of an auxiliary project.
    if (level && level->IndexOf(&source) < 0)
        level = PlaceOf(source).level;
    if (!level)
    {
        // Without a level nothing would own the copy, so it is freed.
        kernel::Free(copy);
        return;
    }
    PutInto(*copy, level);
    SetInput(copy);
    // Asked only after PutInto, as the place is found through the owners of the copy.
    const Place place = PlaceOf(*copy);
    DrawText(*copy, kCopyColor, false);
    ReportChange(place.project, false);
}

void TSimpleTextEditor::DeleteText(TDunelTextElement& text)
{
    // Erasing needs the text as Input, and its place needs its owners, so both steps precede the
    // release.
    HideFeedback();
    const Place place = PlaceOf(text);
    // Cleared first, so that the Input does not refer to a freed text.
    SetInput(nullptr);
    kernel::Free(&text);
    ReportChange(place.project, true);
}
