/*
 * Runs the map-sheet tool behind the window: it reads the sheet list and the two layouts on first
 * need, names the sheet under the cursor, zooms to a sheet found by name and draws the overlays.
 * Settings arrive through published properties, and m_form is null while there is no window, so
 * methods that may run without one test it first. Drawing takes two messages: a review sets
 * m_redrawPending, and the interpret's done report then draws over the finished map. While a file
 * is being read, m_loading keeps mouse moves from starting the same read again.
 */
#include "shell/mapsheets/TMapSpacesFrame.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectangle.h"
#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapdoc/sheets/TSMO.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "persistence/TStreamLoader.h"
#include "platform/BusyCursor.h"
#include "shell/TGraphicForm.h"
#include "shell/mapsheets/SMOGrid.h"
#include "shell/mapsheets/TMapSpacesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The names are the contract with the window, which writes its settings by these strings; a name
// changed here alone makes its control do nothing, without an error. "Active" is not stored
// because it tells whether a window exists now. The three Find entries are commands in the form of
// properties: writing one runs a search, and there is nothing to read back.
constexpr kernel::PropInfo kMapSpacesFrameProperties[] = {
    kernel::Property<&TMapSpacesFrame::GetFormLeft, &TMapSpacesFrame::SetFormLeft>("FormLeft"),
    kernel::Property<&TMapSpacesFrame::GetFormTop, &TMapSpacesFrame::SetFormTop>("FormTop"),
    kernel::Property<&TMapSpacesFrame::GetShowSMO, &TMapSpacesFrame::SetShowSMO>("ShowSMO"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOOverlay, &TMapSpacesFrame::SetShowSMOOverlay>("ShowSMOOverlay"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOOverlayH, &TMapSpacesFrame::SetShowSMOOverlayH>("ShowSMOOverlayH"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOOverlayV, &TMapSpacesFrame::SetShowSMOOverlayV>("ShowSMOOverlayV"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOOverlayColor, &TMapSpacesFrame::SetShowSMOOverlayColor>(
        "ShowSMOOverlayColor"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOColor, &TMapSpacesFrame::SetShowSMOColor>("ShowSMOColor"),
    kernel::Property<&TMapSpacesFrame::GetShowSMOScale, &TMapSpacesFrame::SetShowSMOScale>("ShowSMOScale"),
    kernel::Property<&TMapSpacesFrame::GetShowGusterberg, &TMapSpacesFrame::SetShowGusterberg>("ShowGusterberg"),
    kernel::Property<&TMapSpacesFrame::GetShowStepan, &TMapSpacesFrame::SetShowStepan>("ShowStepan"),
    kernel::Property<&TMapSpacesFrame::GetShowStepanColor, &TMapSpacesFrame::SetShowStepanColor>("ShowStepanColor"),
    kernel::Property<&TMapSpacesFrame::GetShowGusterbergColor, &TMapSpacesFrame::SetShowGusterbergColor>(
        "ShowGusterbergColor"),
    kernel::Property<&TMapSpacesFrame::GetShowStepanSections, &TMapSpacesFrame::SetShowStepanSections>(
        "ShowStepanSections"),
    kernel::Property<&TMapSpacesFrame::GetShowGusterbergSections, &TMapSpacesFrame::SetShowGusterbergSections>(
        "ShowGusterbergSections"),
    kernel::Property<&TMapSpacesFrame::GetShowGusterbergSectionsColor,
                     &TMapSpacesFrame::SetShowGusterbergSectionsColor>("ShowGusterbergSectionsColor"),
    kernel::Property<&TMapSpacesFrame::GetShowStepanSectionsColor, &TMapSpacesFrame::SetShowStepanSectionsColor>(
        "ShowStepanSectionsColor"),
    kernel::Property<&TMapSpacesFrame::GetActive, &TMapSpacesFrame::SetActive>("Active").NotStored(),
    kernel::WriteOnly<&TMapSpacesFrame::SetFindGusterbergName>("FindGusterbergName"),
    kernel::WriteOnly<&TMapSpacesFrame::SetFindStepanName>("FindStepanName"),
    kernel::WriteOnly<&TMapSpacesFrame::SetFindSMOName>("FindSMOName"),
};

/// The pages of the window, in their order.
enum Page
{
    // The values are tab indexes compared with the current page of the window, so they must follow
    // the order in which its constructor adds the tabs.
    kPageSMO = 0,
    kPageGusterberg = 1,
    kPageStepan = 2,
};

// Relative paths, turned into absolute ones when the layout is read.
constexpr const char* kGusterbergFile = "Ryx/Klady/Gusterberg.mev";
constexpr const char* kStepanFile = "Ryx/Klady/Stepan.mev";

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The integer of a box's text; 0 when it is none.
int IntegerOf(const QComboBox* box)
{
    // A null box, an empty one and a text that is no whole number all give 0, so callers need no
    // test of their own.
    bool ok = false;
    const int value = box ? box->currentText().trimmed().toInt(&ok) : 0;
    return ok ? value : 0;
}

/// The name of the layout sheet at a point, as the layout page shows it.
QString LayoutNameAt(TMaps_SK* layout, double x, double y, bool sections)
{
    // A layout that could not be read shows as "Error", which keeps it apart from a point that
    // merely lies outside all its sheets.
    if (!layout)
        return QStringLiteral("Error");
    TMap_SK* sheet = layout->FindAtPoint(x, y);
    if (!sheet)
        return QStringLiteral("Mimo klad");
    return FromUtf8(sections ? sheet->GetFullName() : sheet->GetName());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapSpacesFrame, TMevraFrame, kMapSpacesFrameProperties);

void TMapSpacesFrame::CreateFrame()
{
    auto* frame = new TMapSpaces_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

void TMapSpacesFrame::Destroy()
{
    // The window has no parent that would delete it, so it goes here, before the base class takes
    // the tool apart. Deleting a null pointer is harmless when no window is open.
    delete m_form.data();
    TMevraFrame::Destroy();
}

// --- What is read on first need ---

TSMO* TMapSpacesFrame::GetSMO()
{
    // Once read, the list is kept for the life of the tool, so a list file changed later is not
    // noticed.
    if (m_smo)
        return m_smo.Get();
    kernel::ElementPtr<TSMO> index = kernel::MakeElement<TSMO>();
    {
        platform::BusyCursor busy;
        // Raised for the time of reading only and lowered on both ways out; left raised, it would
        // silence the names under the cursor for good.
        m_loading = true;
        try
        {
            index->LoadSMO50List(kernel::GetAbsolutePath("MAPLSMO.TXT"));
        }
        catch (...)
        {
            m_loading = false;
            // Unlike a layout, a missing list is passed on to the caller. Neither m_smo nor the
            // children have been touched yet, so the next call starts afresh.
            throw;
        }
        m_loading = false;
    }
    // The reference is set while the pointer still holds the list; AddElement then takes it over
    // as a child of the tool.
    m_smo = index.get();
    AddElement(index.release());
    return m_smo.Get();
}

// Common to both layouts: `layout` is the member that remembers the result. Answers null when the
// file cannot be read or holds something other than a layout, so every caller has to test for it.
TMaps_SK* TMapSpacesFrame::LoadedLayout(kernel::Ref<TMaps_SK>& layout, const char* file)
{
    if (layout)
        return layout.Get();
    platform::BusyCursor busy;
    m_loading = true;
    try
    {
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(kernel::GetAbsolutePath(file));
        loader->DoIt();
        kernel::ElementPtr<TElement> loaded(loader->GetOutput());
        // Only an element of the right class is let go from the pointer and made a child of the
        // tool; otherwise the member stays empty.
        if (auto* read = dynamic_cast<TMaps_SK*>(loaded.get()))
        {
            loaded.release();
            layout = read;
            AddElement(read);
        }
    }
    catch (...)
    {
        // An unreadable layout stays absent and is tried again when next needed; the protocol names it.
        kernel::ProtocolCaughtError("Rozvržení mapových listů " + std::string(file) + " nelze načíst", this);
    }
    // Reached after success and failure alike, since the catch above does not throw on.
    m_loading = false;
    return layout.Get();
}

TMaps_SK* TMapSpacesFrame::GetGusterberg()
{
    return LoadedLayout(m_gusterberg, kGusterbergFile);
}

TMaps_SK* TMapSpacesFrame::GetStepan()
{
    return LoadedLayout(m_stepan, kStepanFile);
}

TInterpretMap_SK* TMapSpacesFrame::GetLayoutInterpret()
{
    // One interpret serves both layouts. It is made at the first drawing and kept as a child of
    // the tool, so whoever uses it must set every input again and not count on what the last
    // drawing left.
    if (!m_layoutInterpret)
    {
        auto* interpret = kernel::NewElement<TInterpretMap_SK>();
        interpret->SetNoSelect(true);
        interpret->SetDevice(GetDevice());
        m_layoutInterpret = interpret;
        AddElement(interpret);
    }
    return m_layoutInterpret.Get();
}

// --- Published ---

void TMapSpacesFrame::SetShowGusterbergSections(bool show)
{
    // The flag is kept even when the layout cannot be read. Otherwise the layout is told as well,
    // which makes this setter read the file on its first use, with or without a window.
    m_showGusterbergSections = show;
    if (TMaps_SK* layout = GetGusterberg())
        layout->SetSections(show);
}

void TMapSpacesFrame::SetShowStepanSections(bool show)
{
    m_showStepanSections = show;
    if (TMaps_SK* layout = GetStepan())
        layout->SetSections(show);
}

bool TMapSpacesFrame::GetActive() const
{
    // There is no separate flag: the tool is active exactly as long as the window exists, so
    // deleting the window is what makes it inactive.
    return !m_form.isNull();
}

void TMapSpacesFrame::SetActive(bool active)
{
    if (active)
        ShowWindow();
    else
        HideWindow();
}

// Shows the sheet in the graphic window above this tool, if there is one. With `temporary` the
// sheet belongs to this call and is gone on return, even when no window was found; a sheet of a
// layout must be passed with false, or the layout would lose it.
void TMapSpacesFrame::ZoomTo(TElement* sheet, bool temporary)
{
    auto* window = FindClassInOwners<TGraphicForm>();
    if (window)
        window->SetElementForProjection(sheet);
    if (!temporary)
        return;
    // The waiting messages are run while the sheet still exists, because it is the element the
    // window was just told to show. Freeing it first could leave them with a dead pointer.
    kernel::PumpMessages();
    kernel::Free(sheet);
}

void TMapSpacesFrame::FindInLayout(TMaps_SK* layout, const std::string& name, bool sections, bool stepan)
{
    if (name.empty() || !layout)
        return;
    TMap_SK* sheet = layout->FindByName(name);
    // The graphic window is looked for before a section sheet is made, so nothing is created that
    // could not be shown.
    if (!sheet || !FindClassInOwners<TGraphicForm>())
        return;
    if (!sections)
    {
        ZoomTo(sheet, false);
        return;
    }
    // The section comes from the box of the layout searched, not from the page that happens to be
    // open.
    const QComboBox* sectionBox = m_form ? (stepan ? m_form->Combo_S_S : m_form->Combo_G_S) : nullptr;
    // Without the window the section box reads as its initial text.
    const int section = sectionBox ? IntegerOf(sectionBox) : 1;
    // The section sheet is made for this search alone, hence the temporary zoom; when none can be
    // made the view stays as it is.
    if (TMap_SK* part = TMap_SK::CreateSectionSheet(*sheet, section))
        ZoomTo(part, true);
}

void TMapSpacesFrame::SetFindGusterbergName(const std::string& name)
{
    // Tested here and not only in FindInLayout, because the argument GetGusterberg() would
    // otherwise read the layout file for an empty name.
    if (!name.empty())
        FindInLayout(GetGusterberg(), name, m_showGusterbergSections, false);
}

void TMapSpacesFrame::SetFindStepanName(const std::string& name)
{
    if (!name.empty())
        FindInLayout(GetStepan(), name, m_showStepanSections, true);
}

void TMapSpacesFrame::SetFindSMOName(const std::string& name)
{
    // An unknown abbreviation changes nothing. The list itself may be read here for the first
    // time, and its error then passes to the writer of the property.
    TSMO_50* sheet = GetSMO()->FindSMO50ByZkratka(name);
    if (!sheet)
        return;
    // Without the window both count as 0, which is the sheet in the corner of the largest x and y.
    const int c = m_form ? IntegerOf(m_form->Combo_SMO_Col) : 0;
    const int r = m_form ? IntegerOf(m_form->Combo_SMO_Row) : 0;
    // The 1:5 000 sheet c-r of the 1:50 000 sheet, counted from its north-east corner.
    auto* rectangle = kernel::NewElement<TRectEntity>();
    // The maxima are set first, as each minimum is derived from its maximum. Column 3 and row 2
    // give x from MaxX - 10000 to MaxX - 7500 and y from MaxY - 6000 to MaxY - 4000 of the large
    // sheet.
    TRectangle* extent = rectangle->GetRect();
    extent->SetMaxX(sheet->GetMaxX() - 2500.0 * c);
    extent->SetMinX(extent->GetMaxX() - 2500.0);
    extent->SetMaxY(sheet->GetMaxY() - 2000.0 * r);
    extent->SetMinY(extent->GetMaxY() - 2000.0);
    ZoomTo(rectangle, true);
}

// --- The window ---

void TMapSpacesFrame::SetButtonDown(bool down)
{
    // Does nothing while there is no strip. Setting the state in code emits no click, so the
    // button does not write "Active" again.
    if (auto* strip = dynamic_cast<TMapSpaces_Frame*>(GetFrame()))
        strip->GetButton()->setChecked(down);
}

void TMapSpacesFrame::ShowWindow()
{
    // The index is read first: a missing list raises before any window is made.
    TSMO* index = GetSMO();
    // A window that is already open is kept and only refilled, so activating the tool twice does
    // not make a second one.
    if (!m_form)
    {
        m_form = new TMapSpaces_Form();
        m_form->move(m_formLeft, m_formTop);
        m_form->SetTool(this);
    }
    TMapSpaces_Form& form = *m_form;
    // From here to SetUpdating(false) the window's handlers write nothing back. Setting the texts
    // and the scale below does signal a change, and each would otherwise set the property it was
    // just read from.
    form.SetUpdating(true);

    QStringList abbreviations;
    // Absent columns and spaces of another class are passed over. The search goes by the text of
    // the item, so sorting the names loses no link to the sheets.
    for (int c = 0; c < index->ColumnCount(); ++c)
        if (TSpaces* column = index->GetColumn(c))
            for (int s = 0; s < column->ElementsCount(); ++s)
                if (auto* sheet = dynamic_cast<TSMO_50*>(column->GetSpace(s)))
                    abbreviations << FromUtf8(sheet->GetZkratka());
    abbreviations.sort();
    form.Combo_SMO_50->clear();
    form.Combo_SMO_50->addItems(abbreviations);
    form.Combo_SMO_50->setCurrentIndex(abbreviations.isEmpty() ? -1 : 0);

    form.cb_ShowSMO->setChecked(m_showSMO);
    form.cb_ShowSMOOverlay->setChecked(m_showSMOOverlay);
    form.SMOColorPanel->SetColor(m_showSMOColor);
    form.SMOOverlayColorPanel->SetColor(m_showSMOOverlayColor);
    // Read as the property's text, so the field shows the number in the form in which the property
    // itself gives it.
    form.ed_SMOOverlayH->setText(FromUtf8(GetPropertyStringByName("ShowSMOOverlayH")));
    form.ed_SMOOverlayV->setText(FromUtf8(GetPropertyStringByName("ShowSMOOverlayV")));
    // A scale that is not among the items gives -1 and leaves the box without a choice; the stored
    // scale stays as it was.
    form.c_SMOScale->setCurrentIndex(form.c_SMOScale->findText(QString::number(m_showSMOScale)));
    form.UpdatePanels();

    form.cb_ShowGusterberg->setChecked(m_showGusterberg);
    form.GusterbergColorPanel->SetColor(m_showGusterbergColor);
    form.cb_ShowGusterbergSections->setChecked(m_showGusterbergSections);
    form.GusterbergSectionColorPanel->SetColor(m_showGusterbergSectionsColor);
    // Called by hand because setChecked sends no click: it shows or hides the section number to
    // match the tick, and while updating it writes nothing.
    form.cb_ShowGusterbergSectionsClick();
    form.cb_ShowStepan->setChecked(m_showStepan);
    form.StepanColorPanel->SetColor(m_showStepanColor);
    form.cb_ShowStepanSections->setChecked(m_showStepanSections);
    form.StepanSectionColorPanel->SetColor(m_showStepanSectionsColor);
    form.cb_ShowStepanSectionsClick();

    // Opening the window reads both layouts. One that fails leaves its search boxes empty, and the
    // rest of the window still works.
    form.FillQuadrants(GetGusterberg(), false);
    form.FillQuadrants(GetStepan(), true);

    form.SetUpdating(false);
    form.show();
    SetButtonDown(true);
}

void TMapSpacesFrame::HideWindow()
{
    if (m_form)
    {
        // The position is taken before the deletion, and ShowWindow gives it to the next window.
        m_formLeft = m_form->x();
        m_formTop = m_form->y();
        delete m_form.data();
    }
    SetButtonDown(false);
}

// --- Messages ---

void TMapSpacesFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The sender is compared too, so another tool's window of the same kind cannot close this one.
    // The message ends here and does not reach the base class.
    if (msg && msg->GetMessage() == kWindowClosed && msg->GetSender() == this)
    {
        handled = true;
        HideWindow();
        return;
    }
    TMevraFrame::HandleMessage(msg, handled);
}

void TMapSpacesFrame::ShowNamesAt(double x, double y)
{
    if (!m_form)
        return;
    TMapSpaces_Form& form = *m_form;
    // Only the open page is brought up to date; after a change of page the names there stay as
    // they were until the next mouse move.
    switch (form.MSPages->currentIndex())
    {
    case kPageSMO: {
        std::string name50, quarter, name5, name10, suffix2;
        // All five results are plain strings, so a wrong order would still compile: the 1:5 000
        // name comes before the 1:10 000 one.
        GetSMO()->GetNamesAt(x, y, name50, quarter, name5, name10, suffix2);
        form.l_50->setText(FromUtf8(name50));
        form.l_25->setText(FromUtf8(quarter));
        form.l_10->setText(FromUtf8(name10));
        form.l_5->setText(FromUtf8(name5));
        form.l_2->setText(FromUtf8(suffix2));
        break;
    }
    case kPageGusterberg:
        form.l_Gusterberg->setText(LayoutNameAt(GetGusterberg(), x, y, m_showGusterbergSections));
        break;
    case kPageStepan:
        form.l_Stepan->setText(LayoutNameAt(GetStepan(), x, y, m_showStepanSections));
        break;
    default:
        break;
    }
}

void TMapSpacesFrame::on_tm_MouseMove(TMevraMessage*& msg, bool&)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    // A move that arrives during a read is dropped, because the member is not set until the read
    // ends and asking for the names would begin a second one.
    if (!mouse || !m_form || m_loading || !projection)
        return;
    const TDoubleCoord point = projection->GetModelPoint(mouse->GetX(), mouse->GetY());
    ShowNamesAt(point.X, point.Y);
}

void TMapSpacesFrame::on_tm_ReView(TMevraMessage*&, bool&)
{
    // The map is drawn by the window's interpret; the overlays follow once it reports done.
    m_redrawPending = true;
}

void TMapSpacesFrame::on_tm_Done(TMevraMessage*& msg, bool& handled)
{
    // Reports from anything but an interpret of this class go the usual way through the base
    // class.
    if (!msg || !dynamic_cast<TUniversalInterpret*>(msg->GetSender()))
    {
        TMevraFrame::on_tm_Done(msg, handled);
        return;
    }
    if (!m_redrawPending)
        return;
    // Cleared before drawing, so a further report during or after it draws nothing until the next
    // review asks again.
    m_redrawPending = false;
    if (GetDevice())
        DrawOverlays();
}

// --- Overlays ---

void TMapSpacesFrame::DrawLayout(TMaps_SK* layout, bool sections, graphics::Color color, graphics::Color sectionsColor)
{
    if (!layout)
        return;
    // Everything is set anew for each run, since the interpret may still hold the other layout and
    // its colours. Reset hands it the present device before DoIt draws.
    TInterpretMap_SK* interpret = GetLayoutInterpret();
    interpret->SetInput(layout);
    interpret->SetShowSections(sections);
    interpret->SetColor(color);
    interpret->SetSectionsColor(sectionsColor);
    interpret->Reset(GetDevice());
    interpret->DoIt();
    interpret->Close();
}

void TMapSpacesFrame::DrawSMOGrid()
{
    // The device is not tested here; DrawOverlays has already done so, and another caller would
    // have to do the same.
    TDevice* device = GetDevice();
    TPageProjection* projection = device->GetProjection();
    if (!projection)
        return;
    const TDoubleRect view = projection->GetCLipModelView();
    const mapsheets::GridStep step = mapsheets::StepOfScale(m_showSMOScale);
    // Each line runs across the whole visible rectangle, so only its one coordinate has to be
    // worked out.
    auto vertical = [&](double x) {
        device->MoveTo(x, view.MinY);
        device->LineTo(x, view.MaxY);
    };
    auto horizontal = [&](double y) {
        device->MoveTo(view.MinX, y);
        device->LineTo(view.MaxX, y);
    };
    // The band is drawn first and the grid over it, so where the two coincide, as with an overlap
    // of 0, the grid's colour is seen.
    if (m_showSMOOverlay)
    {
        device->SetPen({m_showSMOOverlayColor, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        device->SetPenWidth(1);
        for (double x : mapsheets::BandLines(view.MinX, view.MaxX, step.dx, m_showSMOOverlayH))
            vertical(x);
        for (double y : mapsheets::BandLines(view.MinY, view.MaxY, step.dy, m_showSMOOverlayV))
            horizontal(y);
    }
    device->SetPen({m_showSMOColor, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->SetPenWidth(1);
    // For a view from -752000 to -748000 at 1:5 000 the step is 2500 and the only line is -750000,
    // as the next, -747500, is past the edge.
    for (double x : mapsheets::GridLines(view.MinX, view.MaxX, step.dx))
        vertical(x);
    for (double y : mapsheets::GridLines(view.MinY, view.MaxY, step.dy))
        horizontal(y);
}

void TMapSpacesFrame::DrawOverlays()
{
    if (!GetDevice())
        return;
    // A layout is asked for only when it is to be shown, so an overlay that is off reads no file
    // here. The sheet grid comes last and lies on top.
    if (m_showGusterberg)
        DrawLayout(GetGusterberg(), m_showGusterbergSections, m_showGusterbergColor, m_showGusterbergSectionsColor);
    if (m_showStepan)
        DrawLayout(GetStepan(), m_showStepanSections, m_showStepanColor, m_showStepanSectionsColor);
    if (m_showSMO)
        DrawSMOGrid();
}
