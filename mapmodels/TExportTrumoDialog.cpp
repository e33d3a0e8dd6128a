/*
 * Builds the window of the district export and turns each button press into a sequence of script
 * runs. A button's click goes from the form to the tool's Press, which picks the scripts by the
 * button's key and by the state of the check box. The form's fields are the shared state: the tool
 * keeps no copy of folders or numbers, its getters read the fields live, and the scripts see them
 * as published properties. A field therefore has to be set before the script that depends on it is
 * run. Changes of the source, the target and the district number also update each other through
 * signals.
 */
#include "mapmodels/TExportTrumoDialog.h"

#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TDirectoryElement.h"
#include "kernel/TWorld.h"
#include "mapmodels/FolderPicking.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ScriptRunNow.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include <cctype>

namespace {

using T = TExportTrumoDialog;

// Getters published as ReadOnly have no setter here, so a script can read the operator's folders
// and numbers but not change them through these names. BlockName, Text and ActiveButton are
// writable.
constexpr kernel::PropInfo kExportTrumoDialogProperties[] = {
    kernel::ReadOnly<&T::GetSourceDataDirectory>("SourceDataDirectory"),
    kernel::Property<&T::GetBlockName, &T::SetBlockName>("BlockName"),
    kernel::ReadOnly<&T::GetLHCBlockName>("LHCBlockName"),
    kernel::ReadOnly<&T::GetFullBlockName>("FullBlockName"),
    kernel::ReadOnly<&T::GetCisloReviru>("CisloReviru"),
    kernel::ReadOnly<&T::GetCisloLHCTrumo>("CisloLHCTrumo"),
    kernel::ReadOnly<&T::GetCondition>("Condition"),
    kernel::ReadOnly<&T::GetAllInOne>("AllInOne"),
    kernel::Property<&T::GetText, &T::SetText>("Text"),
    kernel::Property<&T::GetActiveButton, &T::SetActiveButton>("ActiveButton"),
};

// Ends in a separator because RunScript appends the bare file name.
const std::string kScripts = "Ryx\\Trumo\\";

/// The district blocks: button key, caption and script stem.
struct DistrictButton
{
    const char* key;
    const char* stem;
};
// The order is both the order of the buttons in the group and the order in which "VSE" exports the
// blocks in whole-unit mode. Key and stem differ for "REV", whose scripts begin with "REG".
constexpr DistrictButton kDistrictButtons[] = {{"REV", "REG"}, {"ODD", "ODD"}, {"DIL", "DIL"}, {"PSK", "PSK"},
                                               {"BZL", "BZL"}, {"JP", "JP"},   {"OP", "OP"},   {"HOP", "HOP"}};

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

/// The forest model among the models of the object model's "DATA"; null without one.
Tgis_ForestModel* ForestModelOfData()
{
    // Each step may be missing (no world, no object model, no "DATA", or a "DATA" that is no
    // TEntity); the result is then null, and callers have to check it.
    TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr;
    auto* data = objectModel ? dynamic_cast<TEntity*>(objectModel->FindElementName("DATA")) : nullptr;
    return data ? data->FindElementClass<Tgis_ForestModel>() : nullptr;
}

/// Whether the folder holds an entry named "DET.BLK", in any letter case.
bool HoldsDetailBlock(const std::string& folder)
{
    return !platform::FindFiles(folder, "DET.BLK", platform::faAnyFile).empty();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportTrumoDialog, TFormTool, kExportTrumoDialogProperties);

// Pads to two digits and never shortens: 0 gives "00", 12 stays "12", 123 stays "123".
std::string DistrictNumberText(std::int32_t number)
{
    std::string text = std::to_string(number);
    return text.size() == 1 ? "0" + text : text;
}

// ---------------------------------------------------------------------------------------------------------------
// The form

TExportTrumoDialog_Form::TExportTrumoDialog_Form()
{
    setObjectName("ExportTrumoDialog_Form");
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* layout = new QGridLayout(body);

    m_sourceLabel = new QLabel(QString::fromUtf8("Zdroj - Adresář revíru:"), body);
    layout->addWidget(m_sourceLabel, 0, 0);
    m_source = new QLineEdit(body);
    m_source->setObjectName("ed_Revir");
    layout->addWidget(m_source, 0, 1, 1, 2);
    auto* sourceButton = new QPushButton("...", body);
    sourceButton->setObjectName("b_Revir");
    layout->addWidget(sourceButton, 0, 3);

    layout->addWidget(new QLabel(QString::fromUtf8("Cíl - adresář GIS LHC:"), body), 1, 0);
    m_target = new QLineEdit(body);
    m_target->setObjectName("ed_Trumo");
    layout->addWidget(m_target, 1, 1, 1, 2);
    auto* targetButton = new QPushButton("...", body);
    targetButton->setObjectName("b_Trumo");
    layout->addWidget(targetButton, 1, 3);

    layout->addWidget(new QLabel(QString::fromUtf8("Číslo revíru:"), body), 2, 0);
    m_district = new QSpinBox(body);
    m_district->setObjectName("ed_Cislo");
    // The range also limits numbers set from code: QSpinBox clamps a larger value to 9999.
    m_district->setRange(0, 9999);
    layout->addWidget(m_district, 2, 1);
    m_districtPath = new QLabel(body);
    m_districtPath->setObjectName("l_TrumoRevirPath");
    layout->addWidget(m_districtPath, 2, 2, 1, 2);

    layout->addWidget(new QLabel(QString::fromUtf8("Číslo LHC pro Trumo:"), body), 3, 0);
    m_unitNumber = new QSpinBox(body);
    m_unitNumber->setObjectName("ed_LHC");
    m_unitNumber->setRange(0, 999999);
    layout->addWidget(m_unitNumber, 3, 1);

    auto* districtGroup = new QGroupBox(QString::fromUtf8("EXPORT Revír"), body);
    districtGroup->setLayout(new QHBoxLayout(districtGroup));
    for (const DistrictButton& button : kDistrictButtons)
        AddButton(districtGroup, (std::string("b_") + button.key).c_str(), button.key, button.key);
    // Gets no key, so AddButton neither connects it nor enters it in m_blockButtons. Its click is
    // connected separately below, and SetActiveButton never colours it.
    m_everything = AddButton(districtGroup, "b_Vse", "Vše v revíru", nullptr);
    connect(m_everything, &QPushButton::clicked, this, [this] { Press("VSE"); });
    layout->addWidget(districtGroup, 4, 0, 1, 4);

    auto* unitGroup = new QGroupBox(QString::fromUtf8("EXPORT LHC"), body);
    unitGroup->setLayout(new QHBoxLayout(unitGroup));
    AddButton(unitGroup, "b_Nacti", "Načti Revír", "CTIREVIR");
    AddButton(unitGroup, "b_ZRO", "ZRO", "ZRO")->setToolTip(QString::fromUtf8("Export ZRO, bez bloků revíru"));
    AddButton(unitGroup, "b_VODKOM", "VOD+KOM", "VODKOM")->setToolTip(QString::fromUtf8("Vody a komunikace"));
    layout->addWidget(unitGroup, 5, 0, 1, 4);

    m_allInOne = new QCheckBox(QString::fromUtf8("LHC v jednom bloku"), body);
    m_allInOne->setObjectName("cb_AllInOne");
    layout->addWidget(m_allInOne, 6, 0, 1, 4);
    statusBar()->setObjectName("StatusBar");

    mapmodels::PickFolderOnClick(sourceButton, m_source);
    mapmodels::PickFolderOnClick(targetButton, m_target);
    // The path label depends on two fields, so both signals lead here. It stays empty until the
    // target or the number first changes, as nothing calls this during construction.
    const auto showDistrictFolder = [this] { m_districtPath->setText(FromUtf8(DistrictFolder())); };
    connect(m_target, &QLineEdit::textChanged, this, showDistrictFolder);
    connect(m_district, &QSpinBox::valueChanged, this, showDistrictFolder);
    connect(m_source, &QLineEdit::textChanged, this, [this] { SourceChanged(); });
    connect(m_allInOne, &QCheckBox::toggled, this, [this] { Relabel(); });
}

// A button with a key is registered under it and its click passes that key to Press; with a null
// key the caller has to connect the button itself.
QPushButton* TExportTrumoDialog_Form::AddButton(QGroupBox* group, const char* name, const char* caption,
                                                const char* key)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), group);
    button->setObjectName(name);
    group->layout()->addWidget(button);
    if (key)
    {
        m_blockButtons[key] = button;
        // The lambda outlives this call, so it holds its own string instead of the caller's
        // pointer.
        const std::string pressed = key;
        connect(button, &QPushButton::clicked, this, [this, pressed] { Press(pressed); });
    }
    return button;
}

// Does nothing while the form has no tool of this class, which is why CreateForm sets the tool.
void TExportTrumoDialog_Form::Press(const std::string& key)
{
    if (auto* tool = dynamic_cast<TExportTrumoDialog*>(GetTool()))
        tool->Press(key);
}

std::string TExportTrumoDialog_Form::DistrictFolder() const
{
    std::string folder = ToUtf8(m_target->text());
    return kernel::CheckBackSlash(folder) + DistrictNumberText(m_district->value()) + "/";
}

// Takes the district number from the digits that begin the last folder name: "D:\LHC\12_Les\"
// loses its trailing separator, the last name is "12_Les", and the number becomes 12. A name that
// does not begin with a digit leaves the number as it was.
void TExportTrumoDialog_Form::SourceChanged()
{
    std::string folder = ToUtf8(m_source->text());
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.pop_back();
    std::size_t start = folder.size();
    while (start > 0 && !IsSeparator(folder[start - 1]))
        --start;
    std::string digits;
    for (std::size_t i = start; i < folder.size() && std::isdigit(static_cast<unsigned char>(folder[i])); ++i)
        digits += folder[i];
    // Nine digits at most make 999999999, which fits an int, so std::stoi cannot throw out of
    // range here. Setting the value also refreshes the district path through valueChanged.
    if (!digits.empty() && digits.size() < 10)
        m_district->setValue(std::stoi(digits));
}

// Only the captions change; the keys stay, and Press and its helpers check the mode again when a
// button is used. The captions follow what whole-unit mode runs: "DIL" also runs a ZRO script, and
// "ZRO" runs LHC2.zarvo. The three keys must have been registered by the constructor, since at()
// throws for a missing one.
void TExportTrumoDialog_Form::Relabel()
{
    const bool whole = m_allInOne->isChecked();
    m_sourceLabel->setText(QString::fromUtf8(whole ? "Zdroj - adresář LHC" : "Zdroj - adresář Revíru"));
    m_blockButtons.at("CTIREVIR")->setText(QString::fromUtf8(whole ? "Načti LHC" : "Načti revír"));
    m_blockButtons.at("DIL")->setText(QString::fromUtf8(whole ? "DIL + ZRO" : "DIL"));
    m_blockButtons.at("ZRO")->setText(QString::fromUtf8(whole ? "LHC" : "ZRO"));
}

// ---------------------------------------------------------------------------------------------------------------
// The tool

void TExportTrumoDialog::CreateForm()
{
    auto* form = new TExportTrumoDialog_Form();
    form->SetTool(this);
    AdoptForm(form);
}

// Null while there is no form of this class. The getters below then return an empty text, 0 or
// false instead of failing.
TExportTrumoDialog_Form* TExportTrumoDialog::TrumoForm() const
{
    return dynamic_cast<TExportTrumoDialog_Form*>(GetForm());
}

std::string TExportTrumoDialog::GetSourceDataDirectory() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    return form ? ToUtf8(form->Source()->text()) : std::string();
}

std::string TExportTrumoDialog::GetLHCBlockName() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    std::string folder = form ? ToUtf8(form->Target()->text()) : std::string();
    return kernel::CheckBackSlash(folder) + m_blockName;
}

// The district number appears twice, as the folder and as the start of the block's name: for
// district 7 and block name "DIL" the target folder is followed by "07/07DIL".
std::string TExportTrumoDialog::GetFullBlockName() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    const std::string folder = form ? form->DistrictFolder() : std::string();
    return folder + DistrictNumberText(GetCisloReviru()) + m_blockName;
}

std::int32_t TExportTrumoDialog::GetCisloReviru() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    return form ? form->District()->value() : 0;
}

std::int32_t TExportTrumoDialog::GetCisloLHCTrumo() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    return form ? form->UnitNumber()->value() : 0;
}

// Uses the plain number, without the padding of the folder names: district 7 gives "LS_KOD=7".
std::string TExportTrumoDialog::GetCondition() const
{
    return "LS_KOD=" + std::to_string(GetCisloReviru());
}

bool TExportTrumoDialog::GetAllInOne() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    return form && form->AllInOne()->isChecked();
}

std::string TExportTrumoDialog::GetText() const
{
    TExportTrumoDialog_Form* form = TrumoForm();
    return form ? ToUtf8(form->statusBar()->currentMessage()) : std::string();
}

void TExportTrumoDialog::SetText(const std::string& text)
{
    if (TExportTrumoDialog_Form* form = TrumoForm())
        form->statusBar()->showMessage(FromUtf8(text));
}

void TExportTrumoDialog::SetActiveButton(const std::string& name)
{
    TExportTrumoDialog_Form* form = TrumoForm();
    if (!form)
        return;
    // A name that matches no key, such as an empty one, leaves every button black, which clears
    // the mark.
    for (const auto& [key, button] : form->BlockButtons())
        button->setStyleSheet(key == name ? "color: red" : "color: black");
}

// The callers rely on the script having finished on return: they change the form's fields right
// afterwards for the next script.
void TExportTrumoDialog::RunScript(const std::string& name)
{
    mapmodels::RunScriptNow(*this, kScripts + name);
}

Tgis_LHC* TExportTrumoDialog::PrepareUnit()
{
    Tgis_ForestModel* model = ForestModelOfData();
    if (!model)
        return nullptr;
    // A unit that is already current is kept; only without one is the model's first unit chosen.
    if (!model->GetActualLHC())
        model->SetActualLHC(model->FindElementClass<Tgis_LHC>());
    Tgis_LHC* unit = model->GetActualLHC();
    // 0 counts as "not given" and leaves the number stored in the unit untouched.
    if (unit && GetCisloLHCTrumo() != 0)
        unit->SetLHC_Trumo(GetCisloLHCTrumo());
    return unit;
}

bool TExportTrumoDialog::FindDistricts()
{
    if (!m_districtsTaken)
    {
        // Chooses the current unit itself, because ReadDistrict gets here without a call of
        // PrepareUnit.
        Tgis_ForestModel* model = ForestModelOfData();
        if (model && !model->GetActualLHC())
            model->SetActualLHC(model->FindElementClass<Tgis_LHC>());
        Tgis_LHC* unit = model ? model->GetActualLHC() : nullptr;
        TEntity* items = unit ? unit->GetItems() : nullptr;
        for (int i = 0; items && i < items->ElementsCount(); ++i)
            if (auto* district = dynamic_cast<Tgis_LS*>(items->Get(i)))
                m_districts.emplace_back(district->GetCislo(), district->GetName());
        // Only a non-empty list counts as taken, so a press made before the data is loaded can be
        // repeated later. Once set, the flag also keeps further calls from appending the same
        // districts again.
        m_districtsTaken = !m_districts.empty();
    }
    if (m_districtsTaken)
        return true;
    platform::Notify().ShowInformation("Nemohu najít revíry");
    return false;
}

void TExportTrumoDialog::Press(const std::string& key)
{
    TExportTrumoDialog_Form* form = TrumoForm();
    if (!form)
        return;
    // Handled before PrepareUnit, so reading does not touch the current unit or its number
    // beforehand.
    if (key == "CTIREVIR")
    {
        ReadDistrict();
        return;
    }
    PrepareUnit();
    if (key == "ZRO" || key == "VODKOM")
    {
        WholeUnitBlock(key);
        return;
    }
    if (key == "VSE")
    {
        if (!GetAllInOne())
        {
            RunScript("CelejRevir.zarvo");
            return;
        }
        for (const auto& button : kDistrictButtons)
            DistrictBlock(button.stem);
        return;
    }
    // A key that is not in the table runs no script.
    for (const auto& button : kDistrictButtons)
        if (key == button.key)
            DistrictBlock(button.stem);
}

// Outside whole-unit mode one script does the block. In whole-unit mode "DIL" with districts 3 and
// 12 runs DIL1, ZRO2 with number 1, then DIL2 with number 3 and DIL2 with number 12. The number
// field is left at the last district.
void TExportTrumoDialog::DistrictBlock(const std::string& stem)
{
    if (!GetAllInOne())
    {
        RunScript(stem + ".zarvo");
        return;
    }
    RunScript(stem + "1.zarvo");
    TExportTrumoDialog_Form* form = TrumoForm();
    if (stem == "DIL" && form)
    {
        form->District()->setValue(1);
        RunScript("ZRO2.zarvo");
    }
    if (!FindDistricts())
        return;
    for (const auto& [number, name] : m_districts)
    {
        // The number must be set before the script, which gets its district through CisloReviru,
        // Condition and FullBlockName. The form is looked up anew in each turn, so no pointer to
        // it is carried across a script run.
        if (TExportTrumoDialog_Form* current = TrumoForm())
            current->District()->setValue(number);
        RunScript(stem + "2.zarvo");
    }
}

void TExportTrumoDialog::WholeUnitBlock(const std::string& stem)
{
    if (GetAllInOne())
    {
        RunScript(stem == "ZRO" ? "LHC2.zarvo" : "VODKOM2.zarvo");
        return;
    }
    // The unit's folder is the parent of the source folder: "D:\LHC\12" gives "D:\LHC\". The
    // separator is kept, so entry names can be appended directly below. A source without any
    // separator gives an empty folder and ends in the message.
    const std::string source = GetSourceDataDirectory();
    std::size_t last = source.size();
    while (last > 0 && !IsSeparator(source[last - 1]))
        --last;
    const std::string folder = source.substr(0, last);
    if (folder.empty() || !platform::DirectoryExists(folder))
    {
        platform::Notify().ShowInformation("Adresář LHC " + folder + " neexistuje");
        return;
    }
    if (TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr)
    {
        // The previous directory element is freed first, so that a repeated export replaces it
        // instead of adding another one.
        if (TElement* previous = objectModel->FindElementClass<TDirectoryElement>())
            objectModel->FreeElement(previous);
        auto* directory = kernel::NewElement<TDirectoryElement>();
        directory->SetFileName(folder);
        objectModel->AddElement(directory);
    }
    // The scripts form a bracket: START once, WORK for each subfolder with a detail block, Finish
    // once, even when no subfolder qualified.
    RunScript(stem + "_START.zarvo");
    for (const platform::FileEntry& entry : platform::FindFiles(folder, "*", platform::faDirectory))
    {
        if (!(entry.attributes & platform::faDirectory) || entry.isLink)
            continue;
        const std::string subfolder = folder + entry.name;
        if (!HoldsDetailBlock(subfolder))
            continue;
        // Changing the source text also runs SourceChanged, so a subfolder named "12" sets the
        // district number to 12 before the WORK script reads it. The last subfolder stays in the
        // field afterwards.
        if (TExportTrumoDialog_Form* form = TrumoForm())
            form->Source()->setText(FromUtf8(subfolder));
        RunScript(stem + "_WORK.zarvo");
    }
    RunScript(stem + "_Finish.zarvo");
}

void TExportTrumoDialog::ReadDistrict()
{
    if (!GetAllInOne())
    {
        RunScript("CtiRevir.zarvo");
        return;
    }
    // The script runs before the districts are looked up, so that the lookup can find what it has
    // loaded.
    RunScript("CtiLHC.zarvo");
    if (!FindDistricts())
        return;
    std::string names;
    // The comma goes before every name but the first: two districts give "A,B".
    for (const auto& [number, name] : m_districts)
        names += (names.empty() ? "" : ",") + name;
    platform::Notify().ShowInformation("Reviry: " + names);
}
