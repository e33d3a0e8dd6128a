/*
 * Edits the hatch code and attributes of an area, given either as a bare area geometry or as an
 * element that carries one. DoIt fills the form from the input, runs the base dialog and, on
 * result 1, writes the fields back as properties and sets the output element. SRFOnly narrows the
 * form and the writing back to the hatch. With SRFPictures the code is picked from a combo of
 * small pictures, which TPrepareARESymbols draws through the map's own hatch interpret on the
 * first run that needs them. Widgets are found by object name, so the names given in the form's
 * constructor tie the two classes together.
 */
#include "editing/TTezPDialog.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "editing/StandDialogRules.h"
#include "kernel/MessagePump.h"
#include "kernel/PictureFormat.h"
#include "kernel/PropInfo.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/MapAreaInterprets.h"
#include "mapmodels/ThematicForestElements.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TPlosneZnacky.h"
#include "space/TAreaElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;
using D = TTezPDialog;

constexpr kernel::PropInfo kTezPDialogProperties[] = {
    kernel::Property<&D::GetBigFrame, &D::SetBigFrame>("BigFrame"),
    kernel::Property<&D::GetFrame, &D::SetFrame>("Frame"),
    kernel::Property<&D::GetSRFOnly, &D::SetSRFOnly>("SRFOnly"),
    kernel::Property<&D::GetCarryAreaFromFrame, &D::SetCarryAreaFromFrame>("CarryAreaFromFrame"),
    kernel::Property<&D::GetFrameAreaPropertyName, &D::SetFrameAreaPropertyName>("FrameAreaPropertyName"),
    kernel::WriteOnly<&D::SetCarryArea>("CarryArea"),
    kernel::Property<&D::GetReturnLines, &D::SetReturnLines>("ReturnLines"),
    kernel::Property<&D::GetSRFPictures, &D::SetSRFPictures>("SRFPictures"),
    kernel::Property<&D::GetBordToSluAllow, &D::SetBordToSluAllow>("BordToSluAllow"),
};

constexpr int kOkResult = 1;
constexpr int kPictureWidth = 30;
constexpr int kPictureHeight = 20;
/// The light grey the hatch pictures are drawn on.
constexpr std::int32_t kPicturePage = 15790320;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPrepareARESymbols, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TTezPDialog, TMevraDialog, kTezPDialogProperties);

// --- Hatch pictures ---

std::vector<std::string> TPrepareARESymbols::ListCodes()
{
    // The library is released with kernel::Free instead of delete. The pointer skips its deleter
    // when it is null, and a missing library then gives an empty list.
    std::unique_ptr<TPlosneZnacky, void (*)(TPlosneZnacky*)> library(
        NewHatchLibrary(symbol::PathOfLibraries() + "/Srafy.txt"),
        [](TPlosneZnacky* hatches) { kernel::Free(hatches); });
    return library ? library->VratListKodu() : std::vector<std::string>();
}

// Draws the codes one after another with a single bitmap, area and element: only the element's
// symbol changes between pictures. Without codes the combo is left empty, without even the black
// entry.
void TPrepareARESymbols::FillPictureCombo(QComboBox& combo, const std::vector<std::string>& codes, int height,
                                          int width)
{
    combo.clear();
    if (codes.empty())
        return;
    combo.setIconSize(QSize(width, height));
    device::Bitmap bitmap(width, height);
    QPixmap black(width, height);
    black.fill(Qt::black);
    // The first entry, code 1, is a plain black picture made here and not drawn by the interpret.
    combo.addItem(QIcon(black), "1");

    auto* device = kernel::NewElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    device->GetPage()->SetColor(kPicturePage);
    TPageProjection* projection = device->GetProjection();
    // The projection has to be set up before GetModelView is read, because the area below is built
    // from that rectangle so that the hatch fills the whole picture.
    projection->ChangeProjection({0.0, 0.0}, 15000, device->GetPage());
    projection->SetVirtualScale(5000);
    const TDoubleRect view = projection->GetModelView();
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(view.MinX, view.MinY);
    area->AddXY(view.MinX, view.MaxY);
    area->AddXY(view.MaxX, view.MaxY);
    area->AddXY(view.MaxX, view.MinY);
    area->RecalculateRect();
    area->SetAbsRefX((view.MinX + view.MaxX) / 2);
    area->SetAbsRefY((view.MinY + view.MaxY) / 2);
    auto* element = kernel::NewElement<Tgis_UserAreaElement>();
    element->SetGeometry(area);
    auto* interpret = kernel::NewElement<Tgis_UserAreaElementInterpret>();
    interpret->SetInput(element);
    interpret->Reset(device);
    interpret->LoadAllHatchSymbols();

    // The range ends at the last index, not at the count: five codes run from 0 to 4, the values
    // SetProgress gets in the loop.
    StartProgress("Prepare Symbols", 0, static_cast<std::int32_t>(codes.size()) - 1);
    // Keeps the combo from repainting for each added item; it must be switched on again after the
    // loop.
    combo.setUpdatesEnabled(false);
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        SetProgress(static_cast<std::int32_t>(i));
        SetProgressText(codes[i]);
        // A code that does not parse as a whole number is drawn as symbol 1, while its entry still
        // shows the code's own text.
        element->SetZnacka(editing::stand::WholeNumber(codes[i]).value_or(1));
        // Without clearing, the hatch of the previous code would remain under the new one.
        device->Clear();
        interpret->DoIt();
        // The copy gives each icon its own pixels, since the same bitmap is redrawn for the next
        // code.
        combo.addItem(QIcon(QPixmap::fromImage(bitmap.GetImage().copy())), FromUtf8(codes[i]));
    }
    combo.setUpdatesEnabled(true);
    combo.setCurrentIndex(0);
    // The interpret is closed while its input and device still exist. The device then lets go of
    // the bitmap, a local of this function, before the helpers are freed.
    interpret->Close();
    device->SetBitmap(nullptr);
    kernel::Free(interpret);
    kernel::Free(element);
    kernel::Free(device);
}

// --- The form ---

TTezPDialog_Form::TTezPDialog_Form()
{
    setObjectName("TezPDialog_Form");
    // The results 3 and 4 are left to the caller; DoIt itself writes data back only for 1.
    AddPanelButton("b_Delete", "Zrušit plochu", 3);
    AddPanelButton("b_SLU", "Hranici do SLU", 4);
    auto* grid = new QGridLayout(Body());
    // A null name suits a caption that is never looked up; Label() finds the others by the name
    // given here.
    auto label = [&](const char* name, const char* text, int row, int column) {
        auto* shown = new QLabel(QString::fromUtf8(text), Body());
        if (name)
            shown->setObjectName(name);
        grid->addWidget(shown, row, column);
        return shown;
    };
    auto edit = [&](const char* name, int row, int column) {
        auto* value = new QLineEdit(Body());
        value->setObjectName(name);
        value->installEventFilter(this);
        grid->addWidget(value, row, column);
        return value;
    };
    label(nullptr, "Skupina:", 0, 0);
    label("l_Skupina", "", 0, 1)->setAlignment(Qt::AlignCenter);
    label("l_Zpusob", "Způsob", 1, 0);
    edit("ed_Zpusob", 1, 1);
    label("l_Nalehavost", "Naléhavost", 2, 0);
    edit("ed_Nalehavost", 2, 1);
    label("l_Srafa", "Šrafa", 3, 0);
    edit("ed_Srafa", 3, 1);
    m_combo = new QComboBox(Body());
    m_combo->setObjectName("ComboSRF");
    // Editable so that DoIt can show a code that has no picture in the list. It starts hidden, and
    // DoIt shows either this combo or ed_Srafa.
    m_combo->setEditable(true);
    m_combo->hide();
    grid->addWidget(m_combo, 3, 2);
    label("l_Vymera", "Výměra", 4, 0);
    edit("ed_Area", 4, 1);
    auto* setArea = new QPushButton("...", Body());
    setArea->setObjectName("b_SetArea");
    setArea->setToolTip(QString::fromUtf8("Znovu nastaví výměru dle porostní skupiny nebo plochy"));
    grid->addWidget(setArea, 4, 2);
    label(nullptr, "Plocha:", 5, 0);
    label("l_Area", "", 5, 1);
    label(nullptr, "m²", 5, 2);
    auto* returnLines = new QCheckBox(QString::fromUtf8("Po zrušení vrátit linie"), Body());
    returnLines->setObjectName("cb_ReturnLines");
    grid->addWidget(returnLines, 6, 0, 1, 2);
    auto* pictures = new QCheckBox(QString::fromUtf8("Šrafy graficky"), Body());
    pictures->setObjectName("cb_SRFPictures");
    grid->addWidget(pictures, 7, 0, 1, 2);
    // The request goes out as a property set by name, so the form need not know the type of its
    // tool. Without a tool the click does nothing.
    QObject::connect(setArea, &QPushButton::clicked, Body(), [this] {
        if (TElement* tool = GetTool())
            tool->SetPropertyStringByName("CARRYAREA", "TRUE");
    });
}

// An unknown name gives null, and the callers use the result without a check. A widget renamed in
// the constructor must be renamed in its lookups too.
QLineEdit* TTezPDialog_Form::Edit(const char* name) const
{
    return findChild<QLineEdit*>(name, Qt::FindChildrenRecursively);
}

QLabel* TTezPDialog_Form::Label(const char* name) const
{
    return findChild<QLabel*>(name);
}

QCheckBox* TTezPDialog_Form::Check(const char* name) const
{
    return findChild<QCheckBox*>(name);
}

QPushButton* TTezPDialog_Form::Button(const char* name) const
{
    return findChild<QPushButton*>(name);
}

bool TTezPDialog_Form::eventFilter(QObject* watched, QEvent* event)
{
    // The form filters the whole application's events (key preview): only Enter in its own fields moves its focus,
    // an Enter of another window (a cell of the data-entry grid) is that window's.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            // Enter steps from ed_Zpusob to ed_Nalehavost to ed_Srafa; from anywhere else in the
            // window, ed_Area included, it goes to the OK button.
            const QString name = watched->objectName();
            QWidget* next = name == "ed_Zpusob"       ? static_cast<QWidget*>(Edit("ed_Nalehavost"))
                            : name == "ed_Nalehavost" ? static_cast<QWidget*>(Edit("ed_Srafa"))
                                                      : static_cast<QWidget*>(OkButton());
            next->setFocus();
            // Swallows the key, so the same Enter does not also press a button.
            return true;
        }
    }
    return TMevraDialog_Form::eventFilter(watched, event);
}

void TTezPDialog_Form::showEvent(QShowEvent* event)
{
    // Focus goes to the first field that DoIt left visible. isVisibleTo asks about the field's own
    // hidden state relative to the form, whether or not the form is on screen yet. With SRFOnly
    // and SRFPictures both set, ed_Area and ed_Srafa are hidden and the combo gets the focus.
    TMevraDialog_Form::showEvent(event);
    if (Edit("ed_Area")->isVisibleTo(this))
        Edit("ed_Area")->setFocus();
    else if (Edit("ed_Srafa")->isVisibleTo(this))
        Edit("ed_Srafa")->setFocus();
    else
        m_combo->setFocus();
}

// --- The dialog ---

void TTezPDialog::CreateForm()
{
    AdoptDialogForm(new TTezPDialog_Form());
}

TTezPDialog_Form* TTezPDialog::TezForm() const
{
    return dynamic_cast<TTezPDialog_Form*>(GetForm());
}

// Takes a bare area as it is and otherwise the area geometry of an element. Null means there is no
// input or its geometry is not an area.
TAreaElement* TTezPDialog::AreaOfInput() const
{
    TElement* input = GetInput();
    if (auto* area = dynamic_cast<TAreaElement*>(input))
        return area;
    if (auto* element = dynamic_cast<TGeometryElement*>(input))
        return dynamic_cast<TAreaElement*>(element->GetGeometry());
    return nullptr;
}

// With CarryAreaFromFrame the text is the frame's own FixedArea, empty when the frame is not an
// area. Otherwise it is the drawn area turned from square metres into hectares: 12345 becomes
// 1.2345, and the four decimals go down to one square metre.
QString TTezPDialog::FixedAreaText(TAreaElement* area) const
{
    if (m_carryAreaFromFrame)
    {
        auto* frame = dynamic_cast<TAreaElement*>(m_frame.Get());
        return frame ? FromUtf8(frame->GetPropertyStringByName("FixedArea")) : QString();
    }
    return FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()) / 10000));
}

// The value is ignored: setting the property is itself the command to refill ed_Area, replacing
// what the user typed there.
void TTezPDialog::SetCarryArea(bool)
{
    TTezPDialog_Form* form = TezForm();
    if (!form)
        return;
    TAreaElement* area = AreaOfInput();
    if (!area)
    {
        form->Edit("ed_Area")->setText("000");
        return;
    }
    if (!m_srfOnly)
        form->Edit("ed_Area")->setText(FixedAreaText(area));
    kernel::PumpMessages();
}

// Without an input only the visibility of b_SLU is updated, and with an input that has no area the
// method returns before the dialog is run.
void TTezPDialog::DoIt()
{
    TTezPDialog_Form* form = TezForm();
    if (!form)
        return;
    form->Button("b_SLU")->setVisible(m_bordToSluAllow);
    if (!GetInput())
        return;
    QLineEdit* srafa = form->Edit("ed_Srafa");
    QComboBox* pictures = form->ComboSRF();
    srafa->setVisible(!m_srfPictures);
    pictures->setVisible(m_srfPictures);
    form->Check("cb_SRFPictures")->setChecked(m_srfPictures);
    if (m_srfPictures && !m_picturesFilled)
    {
        // Set whether or not any codes turn up, so a later run does not try to fill the combo
        // again.
        m_picturesFilled = true;
        auto* prepare = kernel::NewElement<TPrepareARESymbols>();
        AddTool(prepare);
        prepare->FillPictureCombo(*pictures, prepare->ListCodes(), kPictureHeight, kPictureWidth);
        FreeElement(prepare);
    }
    for (const char* name :
         {"b_SetArea", "ed_Nalehavost", "ed_Zpusob", "ed_Area", "l_Zpusob", "l_Nalehavost", "l_Vymera"})
        form->findChild<QWidget*>(name)->setVisible(!m_srfOnly);

    TAreaElement* area = AreaOfInput();
    if (!area)
        return;
    // Null here means that the input is the bare area itself; an element is then created, but only
    // after an OK.
    auto* element = dynamic_cast<TGeometryElement*>(GetInput());
    if (TElement* big = m_bigFrame.Get())
    {
        // Joins the four properties and the frame's name with spaces: values 1, 12, B and 3 with
        // the name 5 give "1 12 B 3 5".
        std::string where;
        for (const char* property : {"LHC", "Oddeleni", "Dilec", "Porost"})
            where += big->GetPropertyStringByName(property) + " ";
        form->Label("l_Skupina")->setText(FromUtf8(where + big->GetName()));
    }
    else
        form->Label("l_Skupina")->setText("***");
    // Shown in square metres, unlike the text FixedAreaText computes for ed_Area: 12345 here is
    // 1.2345 there.
    form->Label("l_Area")->setText(FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()))));
    form->Check("cb_ReturnLines")->setChecked(m_returnLines);
    // Only an element has stored attributes to show. For a bare area ed_Area alone is filled, and
    // not even that with SRFOnly; the other fields keep what the form already holds.
    if (element)
    {
        if (!m_srfOnly)
        {
            // The stored figure is shown, not one computed from the geometry, so a value typed
            // earlier survives reopening the dialog.
            form->Edit("ed_Area")->setText(FromUtf8(area->GetPropertyStringByName("FixedArea")));
            form->Edit("ed_Nalehavost")->setText(FromUtf8(element->GetPropertyStringByName("NALEHAVOST")));
            form->Edit("ed_Zpusob")->setText(FromUtf8(element->GetPropertyStringByName("ZPUSOB")));
        }
        const QString symbol = FromUtf8(element->GetPropertyStringByName("ZNACKA"));
        if (m_srfPictures)
        {
            // A code without a picture gives -1 and is put into the edit line as text, so it is
            // not lost on OK.
            const int index = pictures->findText(symbol);
            if (index >= 0)
                pictures->setCurrentIndex(index);
            else
                pictures->setEditText(symbol);
        }
        else
            srafa->setText(symbol);
    }
    else if (!m_srfOnly)
        form->Edit("ed_Area")->setText(FixedAreaText(area));
    form->Button("b_Delete")->setEnabled(element != nullptr);
    form->Check("cb_ReturnLines")->setEnabled(element != nullptr);

    // The widgets are read after this call, so the form has to outlive the dialog's run.
    TMevraDialog::DoIt();
    // Read for every result, not just OK, because the choice concerns what happens after b_Delete.
    m_returnLines = form->Check("cb_ReturnLines")->isChecked();
    if (GetResult() == kOkResult)
    {
        // Creating the element this late means that a cancelled dialog leaves a bare area without
        // one. SRFOnly decides which class it gets.
        if (!element)
        {
            element = m_srfOnly ? static_cast<TGeometryElement*>(kernel::NewElement<TSRFPlocha>())
                                : static_cast<TGeometryElement*>(kernel::NewElement<TTEZPlocha>());
            element->SetGeometry(area);
        }
        SetOutput(element);
        if (!m_srfOnly)
        {
            // The fixed area is stored on the geometry, while the other attributes go on the
            // element.
            area->SetPropertyStringByName("FixedArea", ToUtf8(form->Edit("ed_Area")->text()));
            element->SetPropertyStringByName("NALEHAVOST", ToUtf8(form->Edit("ed_Nalehavost")->text()));
            element->SetPropertyStringByName("ZPUSOB", ToUtf8(form->Edit("ed_Zpusob")->text()));
        }
        // Written on every OK, so an existing element's Barva is overwritten as well.
        element->SetPropertyStringByName("Barva", "15");
        // Reads the field that was shown in this run, so m_srfPictures must not take over the
        // check box before this line.
        element->SetPropertyStringByName("ZNACKA", ToUtf8(m_srfPictures ? pictures->currentText() : srafa->text()));
    }
    // The picture choice takes effect at the next run.
    m_srfPictures = form->Check("cb_SRFPictures")->isChecked();
}
