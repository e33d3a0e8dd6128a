#include "editing/TRasterManipulator.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "outside/raster/ShiftedCopy.h"
#include "outside/raster/TRaster.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TOldMainTool.h"

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

constexpr kernel::PropInfo kRasterDialogProperties[] = {
    kernel::ReadOnly<&TRasterDialog::GetRasterLayer>("RasterLayer"),
    kernel::ReadOnly<&TRasterDialog::GetColor>("Color"),
    kernel::Property<&TRasterDialog::GetAllColor, &TRasterDialog::SetAllColor>("AllColor"),
    kernel::Property<&TRasterDialog::GetAllRasters, &TRasterDialog::SetAllRasters>("AllRasters"),
    kernel::Property<&TRasterDialog::GetDirectory, &TRasterDialog::SetDirectory>("Directory"),
    kernel::WriteOnly<&TRasterDialog::SetNext>("Next"),
};

constexpr kernel::PropInfo kRasterManipulatorProperties[] = {
    kernel::Property<&TRasterManipulator::GetAuxDevice, &TRasterManipulator::SetAuxDevice>("AuxDevice"),
    kernel::Property<&TRasterManipulator::GetRasterLayerName, &TRasterManipulator::SetRasterLayerName>(
        "RasterLayerName"),
    kernel::Property<&TRasterManipulator::GetDirectory, &TRasterManipulator::SetDirectory>("Directory"),
    kernel::WriteOnly<&TRasterManipulator::SetRastersForDevice>("RastersForDevice"),
    kernel::WriteOnly<&TRasterManipulator::SetRastersForDeviceDirectory>("RastersForDeviceDirectory"),
};

constexpr kernel::PropInfo kRasterTransformerProperties[] = {
    kernel::Property<&TRasterTransformer::GetFileName, &TRasterTransformer::SetFileName>("FileName"),
    kernel::WriteOnly<&TRasterTransformer::SetDoOpen>("DoOpen"),
};

constexpr int kProtocol = 8;
constexpr int kReView = 34;
constexpr int kReViewByElement = 35;
constexpr int kReViewRequest = 36;
constexpr int kDroppedFile = 77;
constexpr std::int32_t kOkResult = 1;
constexpr std::uint8_t kLeftButton = 0;
constexpr std::uint8_t kRightButton = 1;
constexpr graphics::Color kSelectionColor = 0xAAAAAA;

const char* const kTypeTexts[] = {"Binární rastr",         "8 bitový šedotónový rastr", "8 bitový barevný rastr",
                                  "4 bitový šedotónový rastr", "4 bitový barevný rastr",   "24 bitový barevný rastr"};
const char* const kCompressionTexts[] = {"Nekomprimovaný", "Packbits", "CCITT Group 3",
                                         "CCITT Group 4",  "LZW",      "CCITT Group 3 modifikovaná"};
const char* const kValueCaptions[] = {"Soubor:",           "Velikost:",         "Typ:",
                                      "Komprimace:",       "Dlaždice:",         "Šířka v pixlech:",
                                      "Výška v pixlech:", "Šířka pixelu v m:", "Výška pixelu v m:"};

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string UpperExtension(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension;
}

bool IsRasterExtension(const std::string& extension)
{
    for (const char* known : {"RAS", "RAK", "CIT", "TIF", "BMP", "JPG"})
        if (extension == known)
            return true;
    return false;
}

std::vector<TRaster*> RastersOf(TEntity& layer)
{
    std::vector<TRaster*> rasters;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer.Get(i)))
            rasters.push_back(raster);
    return rasters;
}


/// Grows the extents of the entities that hold `element`, and of those that hold them, by its extent: a map
/// layer that shows the raster layer was sized when the layer was still empty, and would otherwise keep the
/// rasters out of every view.
void GrowHolders(TElement& element, std::set<TElement*>& seen)
{
    for (TEntity* owner : kernel::OwnersOf(element))
        if (auto* rect = dynamic_cast<TRectEntity*>(owner); rect && seen.insert(rect).second)
        {
            rect->UpdateRect(&element);
            GrowHolders(*rect, seen);
        }
}

void GrowHolders(TElement& element)
{
    std::set<TElement*> seen{&element};
    GrowHolders(element, seen);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRasterDialog, TMevraDialog, kRasterDialogProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRasterManipulator, TGraphicEditor, kRasterManipulatorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRasterTransformer, TInterfaceTool, kRasterTransformerProperties);

// --- The dialog's form ---

TRasterDialog_Form::TRasterDialog_Form()
{
    setObjectName("RasterDialog_Form");
    setWindowTitle(QString::fromUtf8("Rastry"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    m_pages = new QTabWidget(Body());
    m_pages->setObjectName("PageControl1");
    layout->addWidget(m_pages);

    m_rasterPage = new QWidget();
    m_rasterPage->setObjectName("ts_Raster");
    auto* rasterLayout = new QFormLayout(m_rasterPage);
    for (const char* caption : kValueCaptions)
    {
        auto* value = new QLabel(m_rasterPage);
        value->setObjectName(QString::fromUtf8(caption));
        rasterLayout->addRow(QString::fromUtf8(caption), value);
    }
    m_color = new QPushButton(m_rasterPage);
    m_color->setObjectName("p_Color");
    m_color->setFlat(true);
    m_color->setAutoFillBackground(true);
    rasterLayout->addRow(QString::fromUtf8("Barva:"), m_color);
    auto* rasterButtons = new QHBoxLayout();
    auto* shift = new QPushButton(QString::fromUtf8("Posun"), m_rasterPage);
    shift->setObjectName("b_Shift");
    m_next = new QPushButton(QString::fromUtf8("Další rastr ->"), m_rasterPage);
    m_next->setObjectName("b_Next");
    rasterButtons->addWidget(shift);
    rasterButtons->addWidget(m_next);
    rasterLayout->addRow(rasterButtons);
    m_pages->addTab(m_rasterPage, QString::fromUtf8("Rastr"));

    m_allPage = new QWidget();
    m_allPage->setObjectName("ts_AllRasters");
    auto* allLayout = new QFormLayout(m_allPage);
    m_allColor = new QPushButton(m_allPage);
    m_allColor->setObjectName("p_AllColor");
    m_allColor->setFlat(true);
    m_allColor->setAutoFillBackground(true);
    allLayout->addRow(QString::fromUtf8("Barva všech rastrů:"), m_allColor);
    auto* folderRow = new QHBoxLayout();
    m_folder = new QLineEdit(m_allPage);
    m_folder->setObjectName("ed_Directory");
    auto* browse = new QPushButton(QString::fromUtf8("..."), m_allPage);
    browse->setObjectName("b_Directory");
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);
    allLayout->addRow(QString::fromUtf8("Cesta k rastrům:"), folderRow);
    auto* load = new QPushButton(QString::fromUtf8("Z adresáře načíst rastry"), m_allPage);
    load->setObjectName("b_Load");
    allLayout->addRow(load);
    m_pages->addTab(m_allPage, QString::fromUtf8("Všechny &rastry"));

    m_delete = AddPanelButton("b_Delete", "Odstranit rastr z modelu", rdr_Delete);
    QObject::connect(shift, &QPushButton::clicked, this, [this] { SetModalResult(rdr_Shift); });
    QObject::connect(m_next, &QPushButton::clicked, this, [this] { SetModalResult(rdr_NextRaster); });
    QObject::connect(load, &QPushButton::clicked, this, [this] { SetModalResult(rdr_LoadFolder); });
    QObject::connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    QObject::connect(m_color, &QPushButton::clicked, this, [this] { ChooseColor(m_color); });
    QObject::connect(m_allColor, &QPushButton::clicked, this, [this] { ChooseColor(m_allColor); });
    QObject::connect(m_pages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    SetPanelColor(m_color, 0);
    SetPanelColor(m_allColor, 0);
    resize(360, 380);
}

QLabel* TRasterDialog_Form::Value(const char* caption) const
{
    return m_rasterPage->findChild<QLabel*>(QString::fromUtf8(caption));
}

void TRasterDialog_Form::ShowRasterPage(bool show)
{
    const int index = m_pages->indexOf(m_rasterPage);
    if (show && index < 0)
        m_pages->insertTab(0, m_rasterPage, QString::fromUtf8("Rastr"));
    else if (!show && index >= 0)
        m_pages->removeTab(index);
    PageChanged();
}

bool TRasterDialog_Form::AllRastersActive() const
{
    return m_pages->currentWidget() == m_allPage;
}

void TRasterDialog_Form::SetAllRastersActive(bool all)
{
    if (!all && m_pages->indexOf(m_rasterPage) < 0)
        return;
    m_pages->setCurrentWidget(all ? m_allPage : m_rasterPage);
    PageChanged();
}

void TRasterDialog_Form::PageChanged()
{
    m_delete->setText(QString::fromUtf8(AllRastersActive() ? "Odstranit všechny rastry z modelu"
                                                           : "Odstranit rastr z modelu"));
}

std::int32_t TRasterDialog_Form::PanelColor(const QPushButton* panel)
{
    return panel->property("mapColor").toInt();
}

void TRasterDialog_Form::SetPanelColor(QPushButton* panel, std::int32_t color)
{
    panel->setProperty("mapColor", color);
    const QColor shown(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    panel->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(shown.name()));
}

void TRasterDialog_Form::ChooseColor(QPushButton* panel)
{
    if (const std::optional<std::int32_t> chosen = platform::Dialogs().PickColor(PanelColor(panel)))
        SetPanelColor(panel, *chosen);
}

void TRasterDialog_Form::ChooseFolder()
{
    const std::string caption = "Výběr složky rastrů...";
    std::string folder = m_folder->text().toStdString();
    // A host that embeds the program picks folders itself.
    if (const TOldMainTool* mainTool = TOldMainTool::Current(); mainTool && mainTool->GetOnSelectDirectoryEvent())
    {
        if (mainTool->GetOnSelectDirectoryEvent()(caption, std::string(), folder))
            m_folder->setText(Utf8(folder));
        return;
    }
    if (const std::optional<std::string> chosen = platform::Dialogs().PickFolder(caption, folder))
        m_folder->setText(Utf8(*chosen));
}

// --- The dialog ---

void TRasterDialog::CreateForm()
{
    auto* form = new TRasterDialog_Form();
    AdoptDialogForm(form);
    // What a script set before the form existed shows in it.
    TRasterDialog_Form::SetPanelColor(form->AllColorPanel(), m_allColor);
    form->FolderField()->setText(Utf8(m_directory));
}

TRasterDialog_Form* TRasterDialog::RasterForm() const
{
    return dynamic_cast<TRasterDialog_Form*>(GetForm());
}

std::int32_t TRasterDialog::GetColor() const
{
    TRasterDialog_Form* form = RasterForm();
    return form ? TRasterDialog_Form::PanelColor(form->ColorPanel()) : 0;
}

std::int32_t TRasterDialog::GetAllColor() const
{
    TRasterDialog_Form* form = RasterForm();
    return form ? TRasterDialog_Form::PanelColor(form->AllColorPanel()) : m_allColor;
}

void TRasterDialog::SetAllColor(std::int32_t color)
{
    m_allColor = color;
    if (TRasterDialog_Form* form = RasterForm())
        TRasterDialog_Form::SetPanelColor(form->AllColorPanel(), color);
}

bool TRasterDialog::GetAllRasters() const
{
    TRasterDialog_Form* form = RasterForm();
    return form && form->AllRastersActive();
}

void TRasterDialog::SetAllRasters(bool all)
{
    if (TRasterDialog_Form* form = RasterForm())
        form->SetAllRastersActive(all);
}

std::string TRasterDialog::GetDirectory() const
{
    TRasterDialog_Form* form = RasterForm();
    return form ? form->FolderField()->text().toStdString() : m_directory;
}

void TRasterDialog::SetDirectory(const std::string& directory)
{
    m_directory = directory;
    if (TRasterDialog_Form* form = RasterForm())
        form->FolderField()->setText(Utf8(directory));
}

void TRasterDialog::DoIt()
{
    TRasterDialog_Form* form = RasterForm();
    if (!form)
        return;
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    form->ShowRasterPage(raster != nullptr);
    if (raster)
    {
        form->SetAllRastersActive(false);
        form->NextButton()->setEnabled(m_next);
        const bool bilevel = raster->GetRasterType() == ::raster::rtBilevel;
        TRasterDialog_Form::SetPanelColor(form->ColorPanel(), bilevel ? raster->GetColor() : 0xC0C0C0);
        form->ColorPanel()->setEnabled(bilevel);
        QLabel* file = form->Value("Soubor:");
        file->setText(Utf8(raster->GetFileName()));
        file->setToolTip(Utf8(raster->GetFileName()));
        const auto type = raster->GetRasterType();
        const auto compression = raster->GetCompression();
        form->Value("Velikost:")->setText(QString::number(static_cast<qulonglong>(raster->GetFileSize())));
        form->Value("Typ:")->setText(QString::fromUtf8(type >= 0 && type <= 5 ? kTypeTexts[type] : "Neznámý"));
        form->Value("Komprimace:")
            ->setText(QString::fromUtf8(compression >= 0 && compression <= 5 ? kCompressionTexts[compression]
                                                                             : "Neznámá"));
        form->Value("Dlaždice:")->setText(QString::fromUtf8(raster->GetTiled() ? "Ano" : "Ne"));
        form->Value("Šířka v pixlech:")->setText(QString::number(raster->GetPixelWidth()));
        form->Value("Výška v pixlech:")->setText(QString::number(raster->GetPixelHeight()));
        form->Value("Šířka pixelu v m:")->setText(QString::number(raster->GetPixelSizeX(), 'g', 15));
        form->Value("Výška pixelu v m:")->setText(QString::number(raster->GetPixelSizeY(), 'g', 15));
    }
    else
        form->SetAllRastersActive(true);
    TMevraDialog::DoIt();
    const bool all = form->AllRastersActive();
    if (GetResult() == kOkResult && all)
    {
        SetInput(nullptr);
        m_allColor = TRasterDialog_Form::PanelColor(form->AllColorPanel());
        if (auto* layer = dynamic_cast<TEntity*>(GetOutput()))
            for (TRaster* each : RastersOf(*layer))
                each->SetColor(m_allColor);
    }
    else if (GetResult() == kOkResult && raster)
        raster->SetColor(TRasterDialog_Form::PanelColor(form->ColorPanel()));
    else if (GetResult() == rdr_Delete && all)
        SetInput(nullptr);
}

// --- The manipulator ---

void TRasterManipulator::Create()
{
    TGraphicEditor::Create();
    SetState(gs_Pointing);
}

void TRasterManipulator::RegisterCursors()
{
    // In this order, so that the shift step is the cursor's index.
    SetNextCursorName("RAS");
    SetNextCursorName("POINTOLD1");
    SetNextCursorName("POINTOLD2");
    SetNextCursorName("OK");
}

void TRasterManipulator::Activate()
{
    TGraphicEditor::Activate();
    SetState(gs_Pointing);
}

void TRasterManipulator::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    if (msg && msg->GetMessage() == kDroppedFile)
    {
        if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
        {
            handled = true;
            AddRasterFile(text->GetMessageText());
            return;
        }
    }
    TGraphicEditor::HandleMessage(msg, handled);
}

void TRasterManipulator::on_tm_MouseDown(TMevraMessage*&, bool& handled)
{
    handled = true;
}

TEntity* TRasterManipulator::RasterLayer()
{
    return m_rasterLayerName.empty() ? nullptr : FindLevel(m_rasterLayerName);
}

void TRasterManipulator::AddRasterFile(const std::string& fileName)
{
    SetError(0);
    if (fileName.empty())
    {
        m_added = 0;
        PostMsgToOwners(kReViewRequest, nullptr, false);
        return;
    }
    TEntity* layer = RasterLayer();
    if (!layer)
    {
        PostTextMsg(kProtocol, "Raster Manipulator: Entity " + m_rasterLayerName + " not found!", nullptr);
        return;
    }
    if (layer->FindElementName(fileName))
    {
        PostTextMsg(kProtocol, "Raster: " + fileName + " just exists in model!", nullptr);
        return;
    }
    auto* raster = kernel::NewElement<TRaster>();
    try
    {
        raster->SetFileName(fileName);
        raster->SetName(fileName);
        raster->Activate();
    }
    catch (const std::exception&)
    {
        SetError(1);
    }
    if (GetError() == 0 && raster->GetStatus() <= 1 && raster->GetGeoreferenced())
    {
        if (auto* rect = dynamic_cast<TRectEntity*>(layer))
        {
            rect->AddAndUpdateRect(raster);
            GrowHolders(*rect);
        }
        else
            layer->AddElement(raster);
        ++m_added;
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
        return;
    }
    PostTextMsg(kProtocol,
                "Raster Manipulator: " + fileName + " is not valid raster! " +
                    (raster->GetErrorText().empty() ? std::string("rastr nemá souřadnice") : raster->GetErrorText()),
                nullptr);
    kernel::Free(raster);
}

void TRasterManipulator::SetRastersForDevice(bool load)
{
    if (load)
        LoadRastersFromDirectory();
}

void TRasterManipulator::SetRastersForDeviceDirectory(const std::string& directory)
{
    m_directory = directory;
    LoadRastersFromDirectory();
}

void TRasterManipulator::LoadRastersFromDirectory()
{
    TEntity* layer = RasterLayer();
    if (!layer)
        return;
    auto* dialog = dynamic_cast<TRasterDialog*>(GetDialog());
    const std::int32_t colour = dialog ? dialog->GetAllColor() : 0;
    // A relative folder (as the shipped root names its rasters) lies under the root.
    const std::string folder = m_directory.empty() ? std::string() : kernel::GetAbsolutePath(m_directory);
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
    {
        platform::Notify().ShowWarning("Adresář rastrů nelze najít");
        return;
    }
    layer->FreeAll();
    TDoubleRect shown{};
    const bool hasView = GetDevice() && GetDevice()->GetProjection();
    if (hasView)
        shown = GetDevice()->GetProjection()->GetModelView();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    // Directory order differs between file systems; the layer's order decides which raster lies on top.
    std::sort(files.begin(), files.end());
    StartProgress("Rastry z " + folder, 0, static_cast<std::int32_t>(files.size()));
    std::int32_t position = 0;
    for (const std::filesystem::path& path : files)
    {
        SetProgress(++position);
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        SetProgressText(path.filename().string());
        kernel::PumpMessages();
        if (!IsRasterExtension(UpperExtension(path.string())))
            continue;
        auto* raster = kernel::NewElement<TRaster>();
        bool keep = true;
        try
        {
            raster->SetColor(colour);
            raster->SetFileName(path.string());
            raster->SetName(path.string());
            raster->Activate();
            keep = raster->GetStatus() == 0 && raster->GetGeoreferenced();
        }
        catch (const std::exception&)
        {
            keep = false;
        }
        if (!keep)
        {
            kernel::Free(raster);
            continue;
        }
        layer->AddElement(raster);
        if (hasView && !raster->IsOverRegionEx(shown.MinX, shown.MinY, shown.MaxX, shown.MaxY))
            raster->Deactivate();
    }
    EndProgress();
    if (auto* rect = dynamic_cast<TRectEntity*>(layer))
    {
        rect->Update();
        GrowHolders(*rect);
    }
    PostMsgToOwners(kReViewRequest, nullptr, false);
}

void TRasterManipulator::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    if (GetState() == gs_Editing)
    {
        DrawFeedback();
        if (mouse->GetButton() == kRightButton)
        {
            SetStep(0);
            SetState(gs_Pointing);
        }
        else if (m_step == 1)
        {
            m_x1 = point.X;
            m_y1 = point.Y;
            SetStep(2);
        }
        else if (m_step == 2)
        {
            m_x2 = point.X;
            m_y2 = point.Y;
            SetStep(3);
        }
        else if (m_step == 3)
        {
            ShiftRaster();
            SetStep(0);
            SetState(gs_Pointing);
        }
        DrawFeedback();
        RefreshImage();
        return;
    }
    SelectAt(point, mouse->GetButton() == kLeftButton);
    RunDialog();
}

void TRasterManipulator::SelectAt(const TDoubleCoord& point, bool gather)
{
    SetInput(nullptr);
    m_gathered.clear();
    m_current = 0;
    TEntity* layer = RasterLayer();
    if (!layer || !gather)
        return;
    for (TRaster* raster : RastersOf(*layer))
        if (raster->GetIsValid() && point.X >= raster->GetMinX() && point.X <= raster->GetMaxX() &&
            point.Y >= raster->GetMinY() && point.Y <= raster->GetMaxY())
            m_gathered.emplace_back(raster);
    if (m_gathered.empty())
        return;
    // The later raster is drawn over the earlier ones: the upper one is the last.
    m_current = m_gathered.size() - 1;
    SetInput(m_gathered[m_current].Get());
    DrawFeedback();
    RefreshImage();
}

void TRasterManipulator::RunDialog()
{
    auto* dialog = dynamic_cast<TRasterDialog*>(GetDialog());
    if (!dialog)
        return;
    TEntity* layer = RasterLayer();
    for (;;)
    {
        dialog->SetDirectory(m_directory);
        dialog->SetNext(GetInput() && m_current > 0);
        dialog->SetInput(GetInput());
        dialog->SetOutput(layer);
        dialog->DoIt();
        if (dialog->GetResult() != rdr_NextRaster || m_current == 0)
            break;
        DrawFeedback();
        --m_current;
        SetInput(m_gathered[m_current].Get());
        DrawFeedback();
        RefreshImage();
    }
    m_directory = dialog->GetDirectory();
    TElement* shown = dialog->GetInput();
    switch (dialog->GetResult())
    {
    case kOkResult:
        if (shown)
            PostMsgToOwners(kReViewByElement, shown, false);
        else
            PostMsgToOwners(kReView, nullptr, false);
        PostMsg(tm_ModelChanged, nullptr, nullptr, false);
        break;
    case rdr_Delete:
        DeleteRasters(layer, shown);
        break;
    case rdr_LoadFolder:
        SetInput(nullptr);
        LoadRastersFromDirectory();
        break;
    case rdr_Shift:
        if (GetInput())
        {
            SetStep(1);
            SetState(gs_Editing);
        }
        break;
    default:
        break;
    }
}

void TRasterManipulator::DeleteRasters(TEntity* layer, TElement* shown)
{
    if (!layer)
        return;
    DrawFeedback();
    SetInput(nullptr);
    m_gathered.clear();
    if (!shown)
    {
        for (TRaster* raster : RastersOf(*layer))
            layer->FreeElement(raster);
        PostMsgToOwners(kReView, nullptr, false);
    }
    else
    {
        auto* former = kernel::NewElement<TRectEntity>();
        if (auto* rect = dynamic_cast<TRectEntity*>(shown))
            former->SetByDoubleRect(TDoubleRect{rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY()});
        layer->FreeElement(shown);
        PostMsgToOwners(kReViewByElement, former, true);
    }
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

void TRasterManipulator::SetStep(std::int32_t step)
{
    m_step = step;
    SetCursor(step);
}

std::string TRasterManipulator::ShiftedFileName(const std::string& fileName, bool bilevel)
{
    std::filesystem::path path(fileName);
    if (bilevel)
        path.replace_extension(".cit");
    std::string name = path.filename().string();
    if (name.rfind("shcit1_", 0) == 0)
        name = "shcit_" + name.substr(7);
    else if (name.rfind("shcit_", 0) == 0)
        name = "shcit1_" + name.substr(6);
    else
        name = "shcit_" + name;
    return (path.parent_path() / name).string();
}

void TRasterManipulator::ShiftRaster()
{
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    if (!raster)
        return;
    const std::string target = ShiftedFileName(raster->GetFileName(), raster->GetRasterType() == ::raster::rtBilevel);
    if (TEntity* layer = RasterLayer())
        for (TRaster* other : RastersOf(*layer))
            if (other != raster && SameFile(other->GetFileName(), target))
            {
                // Overwriting it would move a background someone else still shows.
                platform::Notify().ShowError("Chyba posunu rastru!");
                return;
            }
    auto* rect = kernel::NewElement<TRectEntity>();
    rect->SetByDoubleRect(TDoubleRect{raster->GetMinX(), raster->GetMinY(), raster->GetMaxX(), raster->GetMaxY()});
    raster->Deactivate();
    kernel::PumpMessages();
    std::string error;
    if (!raster::WriteShiftedCopy(raster->GetFileName(), target, m_x2 - m_x1, m_y2 - m_y1, error))
    {
        kernel::Free(rect);
        platform::Notify().ShowError("Chyba posunu rastru!");
        return;
    }
    raster->SetFileName(target);
    raster->Activate();
    rect->UpdateRect(raster);
    if (auto* layer = dynamic_cast<TRectEntity*>(RasterLayer()))
    {
        layer->UpdateRect(raster);
        GrowHolders(*layer);
    }
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    PostMsgToOwners(kReViewByElement, rect, true);
}

void TRasterManipulator::DrawFeedback()
{
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    if (!raster || !GetDevice())
        return;
    if (GetState() == gs_Editing)
    {
        DrawShiftMarks();
        return;
    }
    if (GetColor() == 0)
        SetColor(kSelectionColor);
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 3);
    if (!device)
        return;
    device->SetBrush(graphics::Brush{GetColor(), graphics::BrushStyle::bsBDiagonal});
    device->Rectangle(raster->GetMinX(), raster->GetMinY(), raster->GetMaxX(), raster->GetMaxY());
}

void TRasterManipulator::DrawShiftMarks()
{
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    device->SetBrush(graphics::Brush{GetColor(), graphics::BrushStyle::bsSolid});
    const double r = PixelsToModel(10);
    const double pixel = PixelsToModel(1);
    auto cross = [&](double x, double y) {
        device->MoveTo(x, y - r);
        device->LineTo(x, y + r);
        device->MoveTo(x - r, y);
        device->LineTo(x + r, y);
        device->Rectangle(x - r, y - r, x + r, y + r);
    };
    // A Roman numeral of one or two strokes 20 pixels high with serifs, centred on (x, y).
    auto numeral = [&](double x, double y, int strokes) {
        const double serif = (strokes == 1 ? 5 : 8) * pixel;
        for (int i = 0; i < strokes; ++i)
        {
            const double sx = strokes == 1 ? x : x + (i == 0 ? -3 : 3) * pixel;
            for (int w = -1; w <= 1; ++w)
            {
                device->MoveTo(sx + w * pixel, y - 10 * pixel);
                device->LineTo(sx + w * pixel, y + 10 * pixel);
            }
        }
        device->MoveTo(x - serif, y + 12 * pixel);
        device->LineTo(x + serif, y + 12 * pixel);
        device->MoveTo(x - serif, y - 12 * pixel);
        device->LineTo(x + serif, y - 12 * pixel);
    };
    if (m_step >= 2)
        cross(m_x1, m_y1);
    if (m_step >= 3)
        cross(m_x2, m_y2);
    const double big = PixelsToModel(25);
    device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
    if (m_step == 2)
        numeral(m_x1 + big, m_y1 + big, 1);
    if (m_step == 3)
    {
        device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psDot, graphics::PenMode::pmXor});
        device->MoveTo(m_x1, m_y1);
        device->LineTo(m_x2, m_y2);
        device->SetPen(graphics::Pen{GetColor(), 0, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
        const double length = std::hypot(m_x2 - m_x1, m_y2 - m_y1);
        const double ux = length > 0 ? (m_x2 - m_x1) / length : 1.0;
        const double uy = length > 0 ? (m_y2 - m_y1) / length : 0.0;
        numeral(m_x1 - ux * big, m_y1 - uy * big, 1);
        numeral(m_x2 + ux * big, m_y2 + uy * big, 2);
    }
}

// --- The transformer ---

TRasterTransformer_Form::TRasterTransformer_Form()
{
    setObjectName("RasterTransformer_Form");
    setWindowTitle("Transformer");
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    auto* fresh = new QWidget();
    auto* layout = new QVBoxLayout(fresh);
    auto* open = new QPushButton(QString::fromUtf8("Otevřít rastr"), fresh);
    open->setObjectName("b_Open");
    layout->addWidget(open);
    layout->addStretch();
    m_pages->addTab(fresh, QString::fromUtf8("Nový"));
    m_pages->addTab(new QWidget(), QString::fromUtf8("Umístění"));
    m_pages->addTab(new QWidget(), QString::fromUtf8("Transformace"));
    m_pages->setTabEnabled(1, false);
    m_pages->setTabEnabled(2, false);
    setCentralWidget(m_pages);
    QObject::connect(open, &QPushButton::clicked, this, [this] {
        if (TElement* tool = GetTool())
            tool->SetPropertyStringByName("DoOpen", "true");
    });
    resize(300, 200);
}

void TRasterTransformer::RegisterCursors()
{
    SetNextCursorName("EDITMS");
}

void TRasterTransformer::Activate()
{
    TInterfaceTool::Activate();
    if (!m_form)
    {
        m_form = new TRasterTransformer_Form();
        m_form->SetTool(this);
    }
    m_form->show();
}

void TRasterTransformer::Deactivate()
{
    delete m_form.data();
    TInterfaceTool::Deactivate();
}

void TRasterTransformer::Destroy()
{
    delete m_form.data();
    TInterfaceTool::Destroy();
}

void TRasterTransformer::SetDoOpen(bool open)
{
    if (!open)
        return;
    platform::FileDialogRequest request;
    request.filter = "jpg|*.jpg";
    const std::optional<std::string> chosen = platform::Dialogs().OpenFile(request);
    if (!chosen)
        return;
    m_fileName = *chosen;
    if (m_form)
    {
        m_form->Pages()->setTabEnabled(1, true);
        m_form->Pages()->setCurrentIndex(1);
    }
}
