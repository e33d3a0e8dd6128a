/*
 * Runs the dialog that gives a drawn area its place in the forest model, its attributes and its
 * colour: a Tgis_PorostniSkupina while m_det is set, otherwise a Tgis_Porost. CreateForm builds
 * the form and a small map frame that previews the colour and hatch on one test area, m_are. DoIt
 * then fills the form in a fixed order (Prepare, ShowCadastre, ShowElement), runs it, and on OK
 * lets Write carry the fields into the model and set the Output. Between filling and writing,
 * m_foundParcelGroup, m_shownVs with m_shownColor, and m_shownFixedArea keep what was found or
 * shown, so that writing can tell it from what the user changed.
 */
#include "editing/TLHCPDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/StandDialogRules.h"
#include "graphics/ColorNumbers.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PictureFormat.h"
#include "kernel/TWorld.h"
#include "outside/interpret/TInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraMessage.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelDialogWrites.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/Tgis_Taxator.h"
#include "platform/IniFile.h"
#include "outside/zarvo/ScriptHost.h"
#include "platform/Paths.h"
#include "shell/TMevraGraphicFrame.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

using D = TLHCPDialog;
using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

// The names under which the dialog's values are read and set from outside. The write-only entries
// act as commands: assigning IferChange or UserChange runs its setter whatever the value, while
// ShowColor acts on true alone.
constexpr kernel::PropInfo kLHCPDialogProperties[] = {
    kernel::Property<&D::GetFrame, &D::SetFrame>("Frame"),
    kernel::Property<&D::GetComment, &D::SetComment>("Comment"),
    kernel::Property<&D::GetNewObjectText, &D::SetNewObjectText>("NewObjectText"),
    kernel::Property<&D::GetOldObjectText, &D::SetOldObjectText>("OldObjectText"),
    kernel::Property<&D::GetDET, &D::SetDET>("DET"),
    kernel::Property<&D::GetMezBezlesi, &D::SetMezBezlesi>("MezBezlesi"),
    kernel::Property<&D::GetColorList, &D::SetColorList>("ColorList"),
    kernel::Property<&D::GetIfer_ColorList, &D::SetIfer_ColorList>("Ifer_ColorList"),
    kernel::Property<&D::GetIfer_SrafaList, &D::SetIfer_SrafaList>("Ifer_SrafaList"),
    kernel::Property<&D::GetIfer_PorostList, &D::SetIfer_PorostList>("Ifer_PorostList"),
    kernel::ReadOnly<&D::GetColor>("Color"),
    kernel::Property<&D::GetZAKColor, &D::SetZAKColor>("ZAKColor"),
    kernel::WriteOnly<&D::SetShowColor>("ShowColor"),
    kernel::Property<&D::GetDynamicProps, &D::SetDynamicProps>("DynamicProps"),
    kernel::Property<&D::GettxLHC, &D::SettxLHC>("txLHC"),
    kernel::Property<&D::GettxLS, &D::SettxLS>("txLS"),
    kernel::Property<&D::GettxOddeleni, &D::SettxOddeleni>("txOddeleni"),
    kernel::Property<&D::GettxDilec, &D::SettxDilec>("txDilec"),
    kernel::Property<&D::GettxPorost, &D::SettxPorost>("txPorost"),
    kernel::Property<&D::GettxTaxator, &D::SettxTaxator>("txTaxator"),
    kernel::Property<&D::GettxRurPro, &D::SettxRurPro>("txRurPro"),
    kernel::Property<&D::GetIfer, &D::SetIfer>("Ifer"),
    kernel::Property<&D::GetUser, &D::SetUser>("User"),
    kernel::WriteOnly<&D::SetIferChange>("IferChange"),
    kernel::WriteOnly<&D::SetUserChange>("UserChange"),
    kernel::Property<&D::GetKATSList, &D::SetKATSList>("KATSList"),
    kernel::Property<&D::GetCursorMoving, &D::SetCursorMoving>("CursorMoving"),
    kernel::Property<&D::GetCursorMovingName, &D::SetCursorMovingName>("CursorMovingName"),
    kernel::Property<&D::GetUserScript, &D::SetUserScript>("UserScript"),
    kernel::WriteOnly<&D::SetUserText>("UserText"),
    kernel::Property<&D::GetARE, &D::SetARE>("ARE"),
    kernel::Property<&D::GetEdBarva, &D::SetEdBarva>("EdBarva"),
    kernel::Property<&D::GetEdSrafa, &D::SetEdSrafa>("EdSrafa"),
    kernel::Property<&D::GetEdVs, &D::SetEdVs>("EdVs"),
    kernel::ReadOnly<&D::GetPorost>("Porost"),
    kernel::ReadOnly<&D::GetSkupina>("Skupina"),
    kernel::Property<&D::GetPopisVymera, &D::SetPopisVymera>("PopisVymera"),
    kernel::Property<&D::GetPopisSKP, &D::SetPopisSKP>("PopisSKP"),
};

constexpr int kOkResult = 1;
// Holds the named Enter orders: in the section below, each key is a scheme name and its value the
// list of control names to visit. CreateForm offers the keys, SetCursorMovingName reads the value
// of one.
constexpr const char* kCursorFile = "START\\PKDET.ini";
constexpr const char* kCursorSection = "PK";
// Started by Prepare when the dialog opens in user mode; the setup script below is started on
// request, or by SetUserChange when the user's own script is not found.
constexpr const char* kGetUserScript = "Ryx\\Etc\\DET\\Dialog\\Get_user_script.zarvo";
constexpr const char* kSetupUserScript = "Ryx\\Etc\\DET\\Dialog\\Setup_user_script.zarvo";
/// The preview's page: red, so an area that gets no colour stands out.
constexpr std::int32_t kPreviewPageColor = 0x0000FF;

/// A Windows colour (0x00BBGGRR) as Qt's.
QColor WinColor(std::int32_t color)
{
    // The lowest byte is red and the third is blue, so 0x0000FF gives QColor(255, 0, 0), pure red;
    // reading the number as RRGGBB would swap red and blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Copies the list into a plain vector for the rule functions; a missing list becomes an empty
// vector, so callers can pass the result of List() without a test.
std::vector<std::int32_t> Values(const TIntegerListElement* list)
{
    std::vector<std::int32_t> values;
    if (list)
        for (int i = 0; i < list->ElementsCount(); ++i)
            values.push_back(list->GetInteger(i));
    return values;
}

std::string Trimmed(const std::string& text)
{
    // Strips spaces and tabs only, at both ends. For " 12 " the first kept index is 1 and the last
    // 2, so 2 - 1 + 1 = 2 characters remain; a text of blanks alone returns empty, which Write
    // counts as a missing level.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The preview area: a 1000 × 1000 square around the origin.
TDunelAreaElement* NewPreviewArea()
{
    // Hatch 1 and colour 15 are just starting values: SetShowColor and SetIferChange overwrite
    // them on this same element whenever the preview is refreshed.
    auto* are = kernel::NewElement<TDunelAreaElement>();
    are->SetName("ARE");
    are->SetZnacka(1);
    are->SetBarva(15);
    auto* ring = kernel::NewElement<TPolyLineElement>();
    // The first corner is repeated as the fifth point to close the ring. The ring's rectangle is
    // computed before the ring goes into the area, and the area's rectangle after that.
    for (auto [x, y] : {std::pair{-500.0, -500.0}, std::pair{-500.0, 500.0}, std::pair{500.0, 500.0},
                        std::pair{500.0, -500.0}, std::pair{-500.0, -500.0}})
        ring->AddXY(x, y);
    ring->RecalculateRect();
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(ring, true);
    area->RecalculateRect();
    are->SetGeometry(area);
    return are;
}

/// The number of parts of a multi-area geometry; 1 otherwise.
int PartCount(TGeometryElement& element)
{
    // The cast also yields null for an element without geometry, so such an element counts as one
    // part and the choice between part and whole is not offered for it.
    auto* multi = dynamic_cast<TMultiAreaElement*>(element.GetGeometry());
    return multi ? multi->ElementsCount() : 1;
}

/// Takes the part out of the element's geometry: out of its multi-area, or the whole geometry when it is the part.
void TakePartOut(TGeometryElement& element, TGeometry* part)
{
    // Parts are compared by address, so `part` must be the very object held by the element, not an
    // equal copy. A part that is neither the geometry nor in its multi-area changes nothing.
    TGeometry* geometry = element.GetGeometry();
    if (!geometry || !part)
        return;
    if (geometry == part)
        element.SetGeometry(nullptr);
    else if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry); multi && multi->IndexOf(part) >= 0)
    {
        // The multi-area is brought up to date after the removal, since its contents have changed
        // while the element keeps the same geometry object.
        multi->RemoveElement(part);
        multi->ResetAndUpdate();
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHCPDialog, TMevraDialog, kLHCPDialogProperties);

// --- Form and preview ---

void TLHCPDialog::CreateForm()
{
    // The form comes first because everything below looks up its controls; p_Color in particular
    // must exist and have a layout, as the preview's view is placed into it.
    auto* form = new TLHCPDIalog_Form(*this);
    AdoptDialogForm(form);
    if (const std::string file = IniFile(); !file.empty())
    {
        platform::IniFile ini(file);
        for (const std::string& scheme : ini.ReadSection(kCursorSection))
            if (scheme != "Default") // the first item, shown in words, stands for it
                form->Combo("combo_PK")->addItem(FromUtf8(scheme));
    }
    auto* frame = kernel::NewElement<TMevraGraphicFrame>();
    AddTool(frame);
    m_gFrame = frame;
    auto* place = form->findChild<QFrame*>("p_Color");
    frame->SetFrameOwner(place);
    frame->SetFrameParent(place);
    if (QWidget* view = frame->GetFrame())
    {
        // The object name lets findChild reach the view, the same way the other controls are found
        // by name.
        view->setObjectName("GFrame");
        place->layout()->addWidget(view);
        view->setMinimumSize(place->minimumSize());
        view->show();
    }
    frame->SetPageColor(kPreviewPageColor);
    frame->SetDeviceScale(5000);
    frame->SetInterpretScript(CreateDefaultInterpretScript(false));
    // The test area is added to the dialog as an element and is also the frame's input. m_are
    // keeps hold of it, so that later changes of colour or hatch need just a Redraw to show.
    TDunelAreaElement* are = NewPreviewArea();
    AddElement(are);
    m_are = are;
    frame->SetInput(are);
    frame->SetDeviceScale(2000);
}

// Gives null before the form exists or when the form is of another class, which is why the
// property getters fall back to a default and the setters skip the controls.
TLHCPDIalog_Form* TLHCPDialog::StandForm() const
{
    return dynamic_cast<TLHCPDIalog_Form*>(GetForm());
}

// The full path of the cursor file, or an empty string when there is none; callers test for empty.
// m_iniBase, when set, replaces the usual base folder. The lookup ignores letter case, and the
// error_code overload keeps a failing file test from throwing.
std::string TLHCPDialog::IniFile() const
{
    const std::string path = m_iniBase.empty() ? kernel::GetAbsolutePath(kCursorFile)
                                               : kernel::GetAbsolutePath(m_iniBase, kCursorFile);
    const std::optional<std::string> found = platform::FindCaseInsensitive(path);
    std::error_code error;
    return found && std::filesystem::is_regular_file(*found, error) ? *found : std::string();
}

void TLHCPDialog::Redraw()
{
    if (TMevraGraphicFrame* frame = m_gFrame.Get())
        frame->DoIt();
}

// --- Selectors and lists ---

TForestModelSelector* TLHCPDialog::ForestSelector()
{
    // Created at first use and added to the dialog's tools; later calls return the same selector,
    // so a search started by one method can be read by another.
    if (!m_forestSelector.Get())
    {
        auto* selector = kernel::NewElement<TForestModelSelector>();
        AddTool(selector);
        m_forestSelector = selector;
    }
    return m_forestSelector.Get();
}

// Created on demand like the forest selector. ShowCadastre depends on Prepare having called
// InitSelector on it first.
TParcelModelSelector* TLHCPDialog::ParcelSelector()
{
    if (!m_parcelSelector.Get())
    {
        auto* selector = kernel::NewElement<TParcelModelSelector>();
        AddTool(selector);
        m_parcelSelector = selector;
    }
    return m_parcelSelector.Get();
}

// Null both when no element has the name and when the element found is not an integer list. The
// const_cast is there because FindElementName is called on a non-const object, while the getters
// that use this are const.
TIntegerListElement* TLHCPDialog::List(const char* name) const
{
    return dynamic_cast<TIntegerListElement*>(const_cast<TLHCPDialog*>(this)->FindElementName(name));
}

// The list lives among the dialog's own elements under its name, so a second call finds the one
// made here instead of adding another. If the name belongs to an element of another class, a new
// list is still added.
TIntegerListElement* TLHCPDialog::EnsureList(const char* name)
{
    if (TIntegerListElement* list = List(name))
        return list;
    auto* list = kernel::NewElement<TIntegerListElement>();
    list->SetName(name);
    AddElement(list);
    return list;
}

std::string TLHCPDialog::GetColorList() const
{
    const TIntegerListElement* list = List("COLORS");
    return list ? list->ValuesText() : std::string();
}

// Emptied before the text is read in, so the new values replace the old ones. The position in this
// list is the age class: GetColor takes the entry at the index shown in ed_VS.
void TLHCPDialog::SetColorList(const std::string& text)
{
    TIntegerListElement* list = EnsureList("COLORS");
    list->FreeAll();
    list->SetValuesString(text);
}

std::string TLHCPDialog::GetIfer_ColorList() const
{
    const TIntegerListElement* list = List("IFER_COLORS");
    return list ? list->ValuesText() : std::string();
}

// One of the two lists SetIferChange hands to the rules; the other, of hatches, is IFER_SRAFY.
// Changing a list does not refresh the preview by itself.
void TLHCPDialog::SetIfer_ColorList(const std::string& text)
{
    TIntegerListElement* list = EnsureList("IFER_COLORS");
    list->FreeAll();
    list->SetValuesString(text);
}

std::string TLHCPDialog::GetIfer_SrafaList() const
{
    const TIntegerListElement* list = List("IFER_SRAFY");
    return list ? list->ValuesText() : std::string();
}

void TLHCPDialog::SetIfer_SrafaList(const std::string& text)
{
    TIntegerListElement* list = EnsureList("IFER_SRAFY");
    list->FreeAll();
    list->SetValuesString(text);
}

// --- Colour ---

std::int32_t TLHCPDialog::GetColor() const
{
    // The sources are tried in order of precedence. In user mode the colour is whatever the
    // preview area carries, which is where SetEdBarva puts it, so the area serves as storage and
    // not just as a picture.
    TLHCPDIalog_Form* form = StandForm();
    if (m_user && m_are.Get())
        return m_are->GetBarva();
    if (m_ifer)
        return form ? form->GetIferColor() : 0;
    // The group's own colour is the one the map shows (a thematic map may colour age classes its own way).
    if (m_shownVs >= 0 && form && form->Spin("ed_VS")->value() == m_shownVs)
        return m_shownColor;
    // Example: a group shown with age class 7 and colour 12 keeps 12 while ed_VS stands at 7;
    // turned to 8, the colour becomes entry 8 of COLORS, and back at 7 it is 12 again.
    const TIntegerListElement* list = List("COLORS");
    return list ? list->GetInteger(GetEdVs()) : 0;
}

// Refreshes the swatch and the preview from the current fields; false does nothing. The colour is
// read once at the start, because in user mode it comes from the same area that is written below.
void TLHCPDialog::SetShowColor(bool show)
{
    TLHCPDIalog_Form* form = StandForm();
    if (!show || !form)
        return;
    const std::int32_t color = GetColor();
    QColor shown;
    try
    {
        shown = WinColor(DejBarvicku(color));
    }
    catch (...)
    {
        // A number the palette has no colour for shows a black swatch. Not reported: the swatch only previews the
        // number beside it, which the user sees and edits, and it is redrawn at every step of that field.
        shown = Qt::black;
    }
    form->Named("p_Color")->setStyleSheet(QString("QFrame#p_Color { background: %1; }").arg(shown.name()));
    // The area must have its new colour and hatch before the Redraw, which draws it as it then
    // stands.
    if (TDunelAreaElement* are = m_are.Get())
    {
        are->SetBarva(color);
        are->SetZnacka(GetEdSrafa());
    }
    Redraw();
}

// Sets the mode and, when switched on, the caption; switching off leaves the caption to whoever
// sets it next. It does not recompute the look, which is the task of SetIferChange.
void TLHCPDialog::SetIfer(bool ifer)
{
    m_ifer = ifer;
    if (ifer)
        SetUserText("IFER");
}

// Derives the whole look (age class, hatch, colour, brush) from the names of the group and the
// stand, the threshold and the two Ifer lists, then puts it into the fields and the preview. The
// argument is ignored: the assignment itself is the request.
void TLHCPDialog::SetIferChange(bool)
{
    TLHCPDIalog_Form* form = StandForm();
    if (!form)
        return;
    const editing::stand::IferLook look = editing::stand::IferLookOf(
        ToUtf8(form->Combo("ed_Skupina")->currentText()),
        editing::stand::ThresholdOf(ToUtf8(form->Edit("ed_MezBezlesi")->text())),
        ToUtf8(form->Combo("ed_Porost")->currentText()), m_iferPorostList, Values(List("IFER_COLORS")),
        Values(List("IFER_SRAFY")));
    auto* shape = form->findChild<QFrame*>("Sh_Ifer");
    // Indexed by the numeric value of IferBrush, so the entries must stay in the order of that
    // enum; a brush added there needs its entry here. The empty first one belongs to none, for
    // which the shape is hidden anyway.
    static constexpr const char* kPatterns[] = {"", "Qt::DiagCrossPattern", "Qt::FDiagPattern", "Qt::BDiagPattern",
                                                "Qt::CrossPattern"};
    shape->setVisible(look.brush != editing::stand::IferBrush::none);
    shape->setProperty("brush", kPatterns[static_cast<int>(look.brush)]);
    {
        // Signals are held back so that setting the age class does not start whatever the form
        // ties to a change of ed_VS; the colour and the preview are set explicitly below.
        const QSignalBlocker blocker(form->Spin("ed_VS"));
        form->Spin("ed_VS")->setValue(look.ageClass);
    }
    form->Edit("ed_Srafa")->setText(QString::number(look.hatch));
    // Kept in the form because GetColor reads it from there in Ifer mode, and so does WriteGroup
    // through GetColor.
    form->SetIferColor(look.color);
    QColor shown;
    try
    {
        shown = WinColor(DejBarvicku(look.color));
    }
    catch (...)
    {
        // A number the palette has no colour for shows a black swatch. Not reported: the swatch only previews the
        // number beside it, which the user sees and edits, and it is redrawn at every step of that field.
        shown = Qt::black;
    }
    form->Named("p_Color")->setStyleSheet(QString("QFrame#p_Color { background: %1; }").arg(shown.name()));
    if (TDunelAreaElement* are = m_are.Get())
    {
        are->SetBarva(look.color);
        are->SetZnacka(look.hatch);
    }
    Redraw();
}

void TLHCPDialog::RunScript(const std::string& path)
{
    PostScript(path, true);
}

// Starts the user's script if its file exists, and the setup script if none is named or the file
// is not found. The path is expanded for the test alone; the script is started under the name as
// it was set.
void TLHCPDialog::SetUserChange(bool)
{
    std::error_code error;
    std::optional<std::string> found;
    if (!m_userScript.empty())
        found = platform::FindCaseInsensitive(zarvo::ExpandScriptPath(m_userScript));
    const bool exists = found && std::filesystem::is_regular_file(*found, error);
    RunScript(exists ? m_userScript : kSetupUserScript);
}

void TLHCPDialog::SetUserText(const std::string& text)
{
    if (TLHCPDIalog_Form* form = StandForm())
        form->Label("l_User")->setText(FromUtf8(text));
}

void TLHCPDialog::RunSetupScript()
{
    RunScript(kSetupUserScript);
}

// Changes the preview area only, without a redraw. The number counts as the dialog's colour just
// in user mode, where GetColor reads it back from the area.
void TLHCPDialog::SetEdBarva(std::int32_t color)
{
    if (TDunelAreaElement* are = m_are.Get())
        are->SetBarva(color);
}

// A text that is no whole number counts as 1, the plain fill, and so does a missing form.
std::int32_t TLHCPDialog::GetEdSrafa() const
{
    TLHCPDIalog_Form* form = StandForm();
    return form ? editing::stand::WholeNumber(ToUtf8(form->Edit("ed_Srafa")->text())).value_or(1) : 1;
}

// Field and preview area are set together, because the field is what OK stores and the area is
// what the preview draws.
void TLHCPDialog::SetEdSrafa(std::int32_t hatch)
{
    if (TLHCPDIalog_Form* form = StandForm())
        form->Edit("ed_Srafa")->setText(QString::number(hatch));
    if (TDunelAreaElement* are = m_are.Get())
        are->SetZnacka(hatch);
}

std::int32_t TLHCPDialog::GetEdVs() const
{
    TLHCPDIalog_Form* form = StandForm();
    return form ? form->Spin("ed_VS")->value() : 0;
}

// The spin box limits the value to its own range, so GetEdVs may return another number than the
// one set here.
void TLHCPDialog::SetEdVs(std::int32_t ageClass)
{
    if (TLHCPDIalog_Form* form = StandForm())
        form->Spin("ed_VS")->setValue(ageClass);
}

std::string TLHCPDialog::GetPorost() const
{
    TLHCPDIalog_Form* form = StandForm();
    return form ? ToUtf8(form->Combo("ed_Porost")->currentText()) : std::string();
}

std::string TLHCPDialog::GetSkupina() const
{
    TLHCPDIalog_Form* form = StandForm();
    return form ? ToUtf8(form->Combo("ed_Skupina")->currentText()) : std::string();
}

// --- Cursor movement ---

void TLHCPDialog::SetCursorMovingName(const std::string& name)
{
    // Works only with a form and in group mode, and a name already in force is not read again. The
    // name is stored before the file is looked up, so repeating a name that failed returns here
    // without a second message.
    TLHCPDIalog_Form* form = StandForm();
    if (!form || !m_det || name == m_cursorMovingName)
        return;
    m_cursorMovingName = name;
    const std::string file = IniFile();
    if (file.empty())
    {
        PostTextMsg(tm_Protocol, std::string(kCursorFile) + ": soubor pohybu kurzoru nenalezen");
        return;
    }
    const std::string value = platform::IniFile(file).ReadString(kCursorSection, name, "");
    const std::vector<std::string> list = mapmodels::dialogs::SplitNames(value);
    // combo_PKD is emptied before the names are checked: if one of them is refused, it stays empty
    // and the tab order is left as it was.
    QComboBox* active = form->Combo("combo_PKD");
    active->clear();
    // The whole list is checked before the tab order is touched, so a bad name cannot leave it
    // half changed. Names that begin with SG_ stand for the grid and are not looked up as
    // controls.
    for (const std::string& control : list)
        if (control.rfind("SG_", 0) != 0 && !form->findChild<QWidget*>(FromUtf8(control)))
        {
            // A list naming a control the dialog lacks would send Enter nowhere: the usual order stays.
            PostTextMsg(tm_Protocol, file + ": ovládací prvek " + control + " v dialogu není");
            return;
        }
    for (const std::string& control : list)
        active->addItem(FromUtf8(control));
    form->Combo("combo_PK")->setToolTip(FromUtf8("Pohyb " + value));
    // Chains each control to the one before it. For A, SG_1, SG_2, B the pairs are A to grid and
    // grid to B: SG_2 is the same grid widget as SG_1, and the test for `previous != widget` keeps
    // the grid from being chained to itself.
    QWidget* previous = nullptr;
    for (const std::string& control : list)
    {
        QWidget* widget =
            control.rfind("SG_", 0) == 0 ? form->Grid() : form->findChild<QWidget*>(FromUtf8(control));
        if (!widget)
            continue;
        if (previous && previous != widget)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    if (!list.empty())
        if (QWidget* first = form->findChild<QWidget*>(FromUtf8(list.front())))
            first->setFocus();
}

// --- Run ---

void TLHCPDialog::Prepare(TLHCPDIalog_Form& form, const std::vector<std::string>& names)
{
    // Both selectors are initialised before their models are asked for; ShowCadastre and
    // ShowElement search with them afterwards, so this has to run first in DoIt.
    TForestModelSelector* forest = ForestSelector();
    TParcelModelSelector* parcels = ParcelSelector();
    forest->InitSelector();
    parcels->InitSelector();
    if (Tgis_ParcelModel* model = parcels->GetParcelModel())
        model->SetUpdateAll(true);
    // In group mode the search is for the Tgis_Porost around the drawn area, since that gives a
    // new group its place; ShowElement casts the frame found to this class.
    if (m_det)
        forest->SetFrameClassName("Tgis_Porost");

    QComboBox* newKat = form.Combo("ed_NewKAT");
    // The dialog can run many times on one form, so the list is emptied before it is filled again.
    newKat->clear();
    for (const std::string& code : editing::stand::CategoryCodes(m_katsList))
        newKat->addItem(FromUtf8(code));
    QTableWidget* grid = form.Grid();
    // One row for each dynamic property, in the order of `names`: the name in column 0 and an
    // empty value in column 1. ShowElement and Write rely on row and name having the same index.
    // The table owns the items and deletes those replaced from the last run.
    grid->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
    {
        grid->setItem(row, 0, new QTableWidgetItem(FromUtf8(names[row])));
        grid->setItem(row, 1, new QTableWidgetItem());
    }
    form.Named("PanelDynamic")->setVisible(!names.empty());

    // The last argument tells the form whether a new element is being made, that is, whether there
    // is no Output yet.
    form.SetModel(forest->GetForestModel(), mapmodels::ProjectData<Tgis_Taxator_Collection>(), GetOutput() == nullptr);
    form.Named("Panel_Skupina")->setVisible(m_det);
    form.Edit("ed_MezBezlesi")->setText(QString::number(m_mezBezlesi));
    form.Check("cb_user")->setChecked(m_user);
    if (m_user)
        RunScript(kGetUserScript);
    form.Check("cb_Ifer")->setChecked(m_ifer);
}

// Looks up the parcel group under the reference point of the input and shows its data. It must run
// before ShowElement, which compares the element's own parcel group with the one found here.
void TLHCPDialog::ShowCadastre(TLHCPDIalog_Form& form)
{
    // Cleared first, so that an input without a rectangle or a project without a parcel model does
    // not keep the group of the previous run, which OK would otherwise store into the element.
    m_foundParcelGroup = nullptr;
    TParcelModelSelector* parcels = ParcelSelector();
    if (auto* input = dynamic_cast<TRectEntity*>(GetInput()); input && parcels->GetParcelModel())
    {
        parcels->SetX(input->GetRefX());
        parcels->SetY(input->GetRefY());
        parcels->SetSelectByParcely(true);
        parcels->DoIt();
        m_foundParcelGroup = parcels->GetActualSkupinaParcel();
    }
    // Placeholders for an element that records nothing; ShowElement replaces them with the
    // element's own values and turns them red where the element's parcel group is not the one
    // found.
    for (const char* name : {"l_ku", "l_SKP", "l_katparkod", "l_vlastnik"})
    {
        form.Label(name)->setText("---");
        form.Label(name)->setStyleSheet("color: blue;");
    }
    form.Label("l_Kval")->setText("-");
    form.Label("l_Svym")->setText("---");
    Tgis_SkupinaParcel* group = m_foundParcelGroup.Get();
    // A parcel group the descriptive data record is found too, though the project has no parcel model under it.
    const bool recorded = !group && !m_popisSkp.empty();
    // The warning appears only when neither the model nor the descriptive data give a parcel
    // group.
    form.Named("p_Achtung")->setVisible(group == nullptr && !recorded);
    auto text = [group](const char* property) {
        return group ? FromUtf8(group->GetPropertyStringByName(property)) : QString();
    };
    form.Combo("ed_KU")->setEditText(text("KU_KOD"));
    form.Combo("ed_SkParc")->setEditText(group ? FromUtf8(group->GetName()) : recorded ? FromUtf8(m_popisSkp) : QString());
    form.Combo("ed_Kategorie")->setEditText(text("KATPAR_KOD"));
    form.Combo("ed_Vlastnik")->setEditText(text("VLASTNIK"));
}

// Fills the fields from the Output, or for a new element from the place where it was drawn. It
// uses the model and the grid set up by Prepare and the parcel group found by ShowCadastre.
void TLHCPDialog::ShowElement(TLHCPDIalog_Form& form, const std::vector<std::string>& names)
{
    Tgis_ForestModel* model = form.Model();
    TElement* output = GetOutput();
    auto* input = dynamic_cast<TElement*>(GetInput());
    if (!output)
    {
        form.setWindowTitle(FromUtf8(m_newObjectText + m_comment));
        // A blank rather than nothing, and it is remembered below as the shown text, so a field
        // left alone is not taken for an area typed by the user.
        form.Edit("ed_Vymera")->setText(" ");
        form.Label("l_PopisVymera")->clear();
        if (m_det && model)
        {
            TForestModelSelector* forest = ForestSelector();
            auto* drawn = dynamic_cast<TRectEntity*>(input);
            if (drawn)
            {
                forest->SetX(drawn->GetRefX());
                forest->SetY(drawn->GetRefY());
                forest->DoIt();
            }
            // The frame is looked at only when a search was made here, so a result left in the
            // selector by an earlier run is not used for an input without a position.
            if (auto* stand = drawn ? dynamic_cast<Tgis_Porost*>(forest->GetActualFrame()) : nullptr)
            {
                // Offers the new group the whole path of the stand it lies in, from the top level
                // down. Without a stand the path is cleared from the top, and the user has to
                // choose it.
                model->SetActualLHC(stand->Get_LHC());
                model->SetActualLS(stand->Get_LS());
                model->SetActualOddeleni(stand->Get_Oddeleni());
                model->SetActualDilec(stand->Get_Dilec());
                model->SetActualPorost(stand);
            }
            else
                model->SetActualLHC(nullptr);
        }
    }
    else
    {
        form.setWindowTitle(FromUtf8(m_oldObjectText + m_comment));
        const std::string stored = input ? input->GetPropertyStringByName("FixedArea") : std::string();
        // An area without a fixed one shows what the descriptive data record beside the field: it is the record's,
        // and stored into the element (where the balancing and the exports read it) only when the user types it.
        // The empty field says "none fixed"; a 0 there would read as an area of nothing beside the recorded one.
        const bool noFixed = kernel::StrToExtended(stored) == 0;
        form.Edit("ed_Vymera")->setText(noFixed ? QString() : FromUtf8(stored));
        form.Label("l_PopisVymera")->setText(
            noFixed && m_popisVymera > 0
                ? FromUtf8("evidováno " + kernel::FormatFloat("0.####", m_popisVymera) + " ha")
                : QString());
    }
    // Read back from the field, not taken from the stored value, so that Write compares two texts
    // that passed through the same control.
    m_shownFixedArea = ToUtf8(form.Edit("ed_Vymera")->text());
    form.Label("l_Area")->setText(FromUtf8(kernel::FormatFloat("0.####", mapmodels::dialogs::AreaOf(input))));
    form.Label("l_AreaCount")->setText("1");
    // Checked and hidden to start with; it is shown for an element of several parts. The end of
    // this method unchecks it again if it stayed hidden.
    QCheckBox* areaOnly = form.Check("cb_AreaOnly");
    areaOnly->setChecked(true);
    areaOnly->setVisible(false);

    auto* unit = dynamic_cast<Tgis_ForestUnit*>(output);
    if (unit)
    {
        const int parts = PartCount(*unit);
        areaOnly->setVisible(parts > 1);
        if (parts > 1)
            form.Label("l_AreaCount")->setText(QString::number(parts));
        // `differs` turns the four labels red: the element records another parcel group than the
        // one found at its position, and OK will replace it with the one found if there is one.
        auto labels = [&form](Tgis_ForestUnit& source, bool differs) {
            const std::pair<const char*, const char*> shown[] = {
                {"l_ku", "KU_KOD"}, {"l_SKP", "SK_PARC"}, {"l_katparkod", "KATPAR_KOD"}, {"l_vlastnik", "VLASTNIK"}};
            for (auto [label, property] : shown)
            {
                form.Label(label)->setText(FromUtf8(source.GetPropertyStringByName(property)));
                form.Label(label)->setStyleSheet(differs ? "color: red;" : "color: blue;");
            }
        };
        form.Combo("combo_Taxator")->setEditText(FromUtf8(unit->GetTaxatorName()));
        const std::string rurPro = unit->GetRurPro();
        // An unset value is shown as ODD, the same default Write puts in place of "?".
        form.Combo("Combo_RurPro")->setEditText(rurPro == "?" || rurPro.empty() ? QString("ODD") : FromUtf8(rurPro));
        // The kind of element must match the mode: a group is shown only with m_det, a stand only
        // without it. An element that does not match keeps the general fields, and Write leaves it
        // alone.
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(unit); group && m_det)
        {
            if (model)
            {
                model->SetActualLHC(group->Get_LHC());
                model->SetActualLS(group->Get_LS());
                model->SetActualOddeleni(group->Get_Oddeleni());
                model->SetActualDilec(group->Get_Dilec());
                model->SetActualPorost(group->Get_Porost());
                model->SetActualSkupina(group);
            }
            {
                // Setting the group's name by program must not count as the user picking a group,
                // so the combo's signals are held back.
                const QSignalBlocker blocker(form.Combo("ed_Skupina"));
                form.Combo("ed_Skupina")->setEditText(FromUtf8(group->GetName()));
            }
            form.Edit("ed_Srafa")->setText(QString::number(group->GetZnacka()));
            labels(*group, group->GetSkupinaParcel() != m_foundParcelGroup.Get());
            form.Label("l_Kval")->setText(QString::number(group->GetKVAL_P()));
            form.Label("l_Kval")->setStyleSheet(group->GetKVAL_P() == 1 ? "color: blue;" : "color: red;");
            form.Label("l_Svym")->setText(FromUtf8("(" + group->GetPropertyStringByName("Vymera") + ")"));
            // The blocker lasts to the end of this branch but silences ed_VS alone. Otherwise the
            // form could react to the age class before m_shownVs and m_shownColor describe this
            // group, and GetColor would give the colour of the wrong source.
            const QSignalBlocker vs(form.Spin("ed_VS"));
            form.Spin("ed_VS")->setValue(group->GetVEK_ST());
            m_shownVs = group->GetVEK_ST();
            m_shownColor = group->GetBarva();
            form.Spin("ed_LVS")->setValue(group->GetLVS());
            form.Edit("ed_KATS")->setText(FromUtf8(group->GetKATS()));
            form.Edit("ed_ZVL_STATUT")->setText(FromUtf8(group->GetZVL_STATUT()));
            form.Edit("ed_KAT_Poznamka")->setText(FromUtf8(group->GetKAT_Poznamka()));
        }
        else if (auto* stand = dynamic_cast<Tgis_Porost*>(unit); stand && !m_det)
        {
            if (model)
            {
                model->SetActualLHC(stand->Get_LHC());
                model->SetActualLS(stand->Get_LS());
                model->SetActualOddeleni(stand->Get_Oddeleni());
                model->SetActualDilec(stand->Get_Dilec());
                model->SetActualPorost(stand);
            }
            labels(*stand, stand->GetSkupinaParcel() != m_foundParcelGroup.Get());
            form.Edit("ed_KATS")->setText(FromUtf8(stand->GetKATS()));
            form.Edit("ed_ZVL_STATUT")->setText(FromUtf8(stand->GetZVL_STATUT()));
            form.Edit("ed_KAT_Poznamka")->setText(FromUtf8(stand->GetKAT_Poznamka()));
        }
    }
    if (output)
        for (int row = 0; row < form.Grid()->rowCount() && row < static_cast<int>(names.size()); ++row)
            form.Grid()->item(row, 1)->setText(FromUtf8(output->GetPropertyStringByName(names[row])));
    // isHidden tells what was set on the box itself, while isVisible would be false for every
    // control as long as the form is not on screen. Example: with 3 parts the box is shown and
    // stays checked, so OK moves just the chosen part; with 1 part it is unchecked and OK treats
    // the whole element.
    if (areaOnly->isHidden())
        areaOnly->setChecked(false);
}

// One run of the dialog: fill, show, write on OK. A cancelled run writes nothing into the model,
// yet the threshold and the two modes are taken from the form in either case.
void TLHCPDialog::DoIt()
{
    TLHCPDIalog_Form* form = StandForm();
    if (!form)
        return;
    const std::vector<std::string> names = mapmodels::dialogs::SplitNames(m_dynamicProps);
    // -1 matches no age class, so GetColor cannot use the colour of the group shown in an earlier
    // run; ShowElement sets it again when it shows a group.
    m_shownVs = -1;
    Prepare(*form, names);
    ShowCadastre(*form);
    ShowElement(*form, names);
    form->PrepareShow();
    // Comes after the fields are filled, because the colour and the hatch are read from them.
    SetShowColor(true);
    // OK with a level number that is no whole number keeps the dialog open on that field.
    for (;;)
    {
        // Write returns false only for a level number it refuses, and the form is then shown
        // again. With GetDontShowForm nobody could correct the field, so the loop ends instead of
        // repeating for ever.
        TMevraDialog::DoIt();
        if (GetResult() != kOkResult || Write(*form, names) || GetDontShowForm())
            break;
    }
    m_mezBezlesi = editing::stand::ThresholdOf(ToUtf8(form->Edit("ed_MezBezlesi")->text()));
    m_user = form->Check("cb_user")->isChecked();
    SetIfer(form->Check("cb_Ifer")->isChecked());
}

// --- OK ---

bool TLHCPDialog::Write(TLHCPDIalog_Form& form, const std::vector<std::string>& names)
{
    // The path from the top level down. The first three levels must be whole numbers, the last two
    // may be any text. The path is complete when all five are filled; an incomplete one is not
    // checked but accepted, and a new element is then made outside the model.
    const char* levels[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};
    std::string texts[5];
    bool complete = true;
    for (int level = 0; level < 5; ++level)
    {
        texts[level] = Trimmed(ToUtf8(form.Combo(levels[level])->currentText()));
        complete = complete && !texts[level].empty();
    }
    if (complete)
        for (int level = 0; level < 3; ++level)
            if (!editing::stand::WholeNumber(texts[level]))
            {
                // Stops at the first level that is refused and marks that field alone. Nothing has
                // been stored up to here, so returning false leaves the model and the Output as
                // they were.
                QComboBox* field = form.Combo(levels[level]);
                field->setStyleSheet("QComboBox { background: red; }");
                field->setFocus();
                if (QLineEdit* editor = field->lineEdit())
                    editor->selectAll();
                return false;
            }
    // Takes away the mark left by an earlier refused attempt.
    for (int level = 0; level < 3; ++level)
        form.Combo(levels[level])->setStyleSheet(QString());
    // An element of another kind than the mode edits (a plain map object) is left as it is.
    if (TElement* output = GetOutput();
        output && !(m_det ? dynamic_cast<Tgis_PorostniSkupina*>(output) != nullptr : dynamic_cast<Tgis_Porost*>(output) != nullptr))
        return true;

    // The texts are kept as typed, for the tx properties and AssignTaxator; the trimmed copies in
    // `texts` are used for the model's path.
    for (int level = 0; level < 5; ++level)
        m_tx[level] = ToUtf8(form.Combo(levels[level])->currentText());
    m_tx[5] = ToUtf8(form.Combo("combo_Taxator")->currentText());
    m_tx[6] = ToUtf8(form.Combo("Combo_RurPro")->currentText());
    if (m_tx[6] == "?")
        m_tx[6] = "ODD";
    // Only a value the user typed is stored: an untouched field leaves the element's area as it was.
    if (auto* input = dynamic_cast<TElement*>(GetInput()); input && ToUtf8(form.Edit("ed_Vymera")->text()) != m_shownFixedArea)
        input->SetPropertyStringByName("FixedArea", ToUtf8(form.Edit("ed_Vymera")->text()));

    Tgis_ForestModel* model = form.Model();
    if (complete && model)
    {
        // A complete path has passed the check above, so each of these numbers has a value. The
        // calls name no parent, so they must go from the top level down, each one under the level
        // chosen before it.
        model->FindOrCreateLHC(*editing::stand::WholeNumber(texts[0]));
        model->FindOrCreateLS(*editing::stand::WholeNumber(texts[1]));
        model->FindOrCreateOddeleni(*editing::stand::WholeNumber(texts[2]));
        model->FindOrCreateDilec(texts[3]);
        // In stand mode the last level is the element being edited, so finding or creating it is
        // left to WriteStand.
        if (m_det)
            model->FindOrCreatePorost(texts[4]);
    }
    Tgis_ForestUnit* result = m_det ? WriteGroup(form, complete && model) : WriteStand(form, complete && model);
    SetOutput(result);
    if (!result)
        return true;
    // Uses the surveyor and the level code stored in m_tx above, and the place in the model the
    // unit has just been given.
    AssignTaxator(*result);
    if (!names.empty())
    {
        // One value for each grid row, with an empty text for a missing cell, so that values and
        // names stay paired by index.
        std::vector<std::string> values;
        for (int row = 0; row < form.Grid()->rowCount(); ++row)
            values.push_back(form.Grid()->item(row, 1) ? ToUtf8(form.Grid()->item(row, 1)->text()) : std::string());
        mapmodels::dialogs::WriteNamedProperties(*result, names, values);
    }
    return true;
}

// Decides which group gets the geometry, then writes the fields into that group. An edited group
// with an incomplete path stays where it is and only takes the new attributes.
Tgis_ForestUnit* TLHCPDialog::WriteGroup(TLHCPDIalog_Form& form, bool pathComplete)
{
    Tgis_ForestModel* model = form.Model();
    auto* geometry = dynamic_cast<TGeometry*>(GetInput());
    auto* edited = dynamic_cast<Tgis_PorostniSkupina*>(GetOutput());
    const std::string name = ToUtf8(form.Combo("ed_Skupina")->currentText());
    Tgis_PorostniSkupina* group = edited;
    if (pathComplete)
    {
        if (!edited)
        {
            // A group that already has this name is extended by the new area instead of getting a
            // namesake beside it.
            group = model->FindOrCreateSkupina(name);
            group->AddGeometry(geometry);
        }
        else if (form.Check("cb_AreaOnly")->isChecked())
        {
            // Moves one part of the edited group. Example: group 7 has parts p1 and p2, p1 is the
            // input and the name is changed to 8: p1 goes to group 8, which becomes the Output,
            // and 7 keeps p2. With the name unchanged the same group is found and nothing moves.
            group = model->FindOrCreateSkupina(name);
            if (group != edited)
            {
                group->AddGeometry(geometry);
                TakePartOut(*edited, geometry);
            }
        }
        else
        {
            // The whole element takes the name. If another group has it already, the two are
            // merged: its geometry gets the edited one's, the edited group is left without any,
            // and the other becomes the Output. Otherwise the edited group is renamed below and
            // moved to the chosen stand if that is a different one.
            Tgis_PorostniSkupina* other = model->FindSkupina(name);
            if (other && other != edited)
            {
                if (TGeometry* whole = edited->GetGeometry())
                    other->AddGeometry(whole);
                edited->SetGeometry(nullptr);
                group = other;
            }
            else if (Tgis_Porost* stand = model->GetActualPorost(); stand && edited->Get_Porost() != stand)
                edited->Set_Porost(stand);
        }
    }
    else if (!edited)
    {
        // Without a full path there is no stand to put the group under, so it stands alone as the
        // Output and just carries the geometry and the attributes.
        group = kernel::NewElement<Tgis_PorostniSkupina>();
        group->SetGeometry(geometry);
    }
    if (!group)
        return nullptr;
    group->SetName(name);
    // Both numbers are stored in one byte, so the spin boxes have to keep them within 0 to 255; a
    // larger one would wrap around.
    group->SetVEK_ST(static_cast<std::uint8_t>(form.Spin("ed_VS")->value()));
    group->SetLVS(static_cast<std::uint8_t>(form.Spin("ed_LVS")->value()));
    // Set as text through the property, then read back as a number for the limit below: 1005 is
    // kept, while 12 is below 999 and becomes 1.
    group->SetPropertyStringByName("Znacka", ToUtf8(form.Edit("ed_Srafa")->text()));
    group->SetKATS(ToUtf8(form.Edit("ed_KATS")->text()));
    group->SetZVL_STATUT(ToUtf8(form.Edit("ed_ZVL_STATUT")->text()));
    group->SetKAT_Poznamka(ToUtf8(form.Edit("ed_KAT_Poznamka")->text()));
    // Hatches are numbers from 999 up; anything below is a plain fill.
    if (group->GetZnacka() < 999)
        group->SetZnacka(1);
    // Read from the form and the preview, not from the group, so it follows the mode and the age
    // class as they stand at OK.
    group->SetBarva(GetColor());
    // Only a group actually found replaces the recorded one; where nothing was found, the old
    // record stays.
    if (Tgis_SkupinaParcel* parcels = m_foundParcelGroup.Get())
        group->SetSkupinaParcel(parcels);
    return group;
}

// Follows the same cases as WriteGroup, one level higher: new, one part moved, merged into a stand
// of the same name, or moved to another Dilec.
Tgis_ForestUnit* TLHCPDialog::WriteStand(TLHCPDIalog_Form& form, bool pathComplete)
{
    Tgis_ForestModel* model = form.Model();
    auto* geometry = dynamic_cast<TGeometry*>(GetInput());
    auto* edited = dynamic_cast<Tgis_Porost*>(GetOutput());
    const std::string name = ToUtf8(form.Combo("ed_Porost")->currentText());
    Tgis_Porost* stand = edited;
    if (pathComplete)
    {
        if (!edited)
        {
            stand = model->FindOrCreatePorost(name);
            stand->AddGeometry(geometry);
        }
        else if (form.Check("cb_AreaOnly")->isChecked())
        {
            stand = model->FindOrCreatePorost(name);
            if (stand != edited)
            {
                stand->AddGeometry(geometry);
                TakePartOut(*edited, geometry);
            }
        }
        else
        {
            Tgis_Porost* other = model->FindPorost(name);
            if (other && other != edited)
            {
                if (TGeometry* whole = edited->GetGeometry())
                    other->AddGeometry(whole);
                edited->SetGeometry(nullptr);
                stand = other;
            }
            else if (Tgis_Dilec* dilec = model->GetActualDilec(); dilec && edited->Get_Dilec() != dilec)
            {
                // The stand is taken out of the items of its old Dilec before it is added to the
                // new one, so that it is not listed under both. EnsureItems is used on the new one
                // because it may have no items yet.
                if (Tgis_Dilec* old = edited->Get_Dilec(); old && old->GetItems())
                    old->GetItems()->RemoveElement(edited);
                dilec->EnsureItems()->AddElement(edited);
            }
        }
    }
    else if (!edited)
    {
        stand = kernel::NewElement<Tgis_Porost>();
        stand->SetGeometry(geometry);
    }
    if (!stand)
        return nullptr;
    // Only the first byte of the name is stored, so "B12" gives B. An empty name leaves the letter
    // as it was, since front() needs at least one character.
    if (!name.empty())
        stand->SetPorost(static_cast<unsigned char>(name.front()));
    // A stand always gets the plain fill and the ZAKColor; the colour and hatch fields of the form
    // apply to groups.
    stand->SetZnacka(1);
    stand->SetBarva(m_zakColor);
    stand->SetKATS(ToUtf8(form.Edit("ed_KATS")->text()));
    stand->SetZVL_STATUT(ToUtf8(form.Edit("ed_ZVL_STATUT")->text()));
    stand->SetKAT_Poznamka(ToUtf8(form.Edit("ed_KAT_Poznamka")->text()));
    if (Tgis_SkupinaParcel* parcels = m_foundParcelGroup.Get())
        stand->SetSkupinaParcel(parcels);
    return stand;
}

// Gives the chosen surveyor to the level named by the code in m_tx[6]. An empty name or "-" means
// no choice and leaves the present surveyor in place; it does not remove one.
void TLHCPDialog::AssignTaxator(Tgis_ForestUnit& unit)
{
    std::string name = Trimmed(m_tx[5]);
    if (name == "-")
        name.clear();
    if (name.empty())
        return;
    // For POR a stand is its own target, while a group passes the surveyor to its stand. Any other
    // code, or a unit that has no such level because it stands outside the model, leaves the
    // target null and nothing is assigned.
    Tgis_ForestUnit* target = nullptr;
    if (m_tx[6] == "ODD")
        target = unit.Get_Oddeleni();
    else if (m_tx[6] == "DIL")
        target = unit.Get_Dilec();
    else if (m_tx[6] == "POR")
        target = dynamic_cast<Tgis_Porost*>(&unit) ? &unit : unit.Get_Porost();
    if (!target)
        return;
    auto* taxators = mapmodels::ProjectData<Tgis_Taxator_Collection>();
    if (!taxators)
    {
        // A project without a surveyor list gets one, so the surveyor typed is kept.
        auto* data = dynamic_cast<TEntity*>(World ? World->GetObjectModel()->FindElementName("DATA") : nullptr);
        if (!data)
            return;
        taxators = kernel::NewElement<Tgis_Taxator_Collection>();
        data->AddElement(taxators);
    }
    // Searched by name first, so that units given the same surveyor share one element of the
    // collection; a name not yet known is added to it before it is assigned.
    auto* taxator = dynamic_cast<Tgis_Taxator*>(taxators->FindElementName(name));
    if (!taxator)
    {
        taxator = kernel::NewElement<Tgis_Taxator>();
        taxator->SetName(name);
        taxators->AddElement(taxator);
    }
    target->Set_Taxator(taxator);
}
