/*
 * Builds a modal Qt form with two tab pages, one for a single raster and one for the whole layer,
 * and runs it for a caller. CreateForm makes the form and seeds it with values set earlier. DoIt
 * fills it from the Input, runs the base dialog, then writes colours back according to the result
 * and the page left open. Deleting, shifting, loading and stepping to the next raster are only
 * reported as result codes, which the caller acts on. While a form exists, its widgets hold the
 * current colour and folder, and the getters read them from there.
 */
#include "editing/TRasterDialog.h"

#include "kernel/PropInfo.h"
#include "outside/raster/TRaster.h"
#include "platform/Dialogs.h"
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

namespace {

constexpr kernel::PropInfo kRasterDialogProperties[] = {
    kernel::ReadOnly<&TRasterDialog::GetRasterLayer>("RasterLayer"),
    kernel::ReadOnly<&TRasterDialog::GetColor>("Color"),
    kernel::Property<&TRasterDialog::GetAllColor, &TRasterDialog::SetAllColor>("AllColor"),
    kernel::Property<&TRasterDialog::GetAllRasters, &TRasterDialog::SetAllRasters>("AllRasters"),
    kernel::Property<&TRasterDialog::GetDirectory, &TRasterDialog::SetDirectory>("Directory"),
    kernel::WriteOnly<&TRasterDialog::SetNext>("Next"),
};

constexpr std::int32_t kOkResult = 1;

// Indexed directly by the raster type, so the order must follow its values 0 to 5. DoIt checks
// that range before indexing and shows a fallback text otherwise.
const char* const kTypeTexts[] = {"Binární rastr",         "8 bitový šedotónový rastr", "8 bitový barevný rastr",
                                  "4 bitový šedotónový rastr", "4 bitový barevný rastr",   "24 bitový barevný rastr"};
// Indexed by the compression value 0 to 5, under the same range check in DoIt.
const char* const kCompressionTexts[] = {"Nekomprimovaný", "Packbits", "CCITT Group 3",
                                         "CCITT Group 4",  "LZW",      "CCITT Group 3 modifikovaná"};
// Each text is both the visible row caption and the object name of its value label. DoIt looks the
// labels up by the same strings, so a caption changed here must be changed there too, or Value
// returns null and DoIt dereferences it.
const char* const kValueCaptions[] = {"Soubor:",           "Velikost:",         "Typ:",
                                      "Komprimace:",       "Dlaždice:",         "Šířka v pixlech:",
                                      "Výška v pixlech:", "Šířka pixelu v m:", "Výška pixelu v m:"};

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRasterDialog, TMevraDialog, kRasterDialogProperties);

TRasterDialog_Form::TRasterDialog_Form()
{
    setObjectName("RasterDialog_Form");
    setWindowTitle(QString::fromUtf8("Rastry"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    m_pages = new QTabWidget(Body());
    m_pages->setObjectName("PageControl1");
    layout->addWidget(m_pages);

    // The page has no parent until addTab takes it in. removeTab later takes the tab away without
    // deleting the page, so m_rasterPage and its labels stay valid while the page is hidden.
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
    // Browsing and picking a colour set no modal result, so the form stays open and the choice
    // just lands in its widget.
    QObject::connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    QObject::connect(m_color, &QPushButton::clicked, this, [this] { ChooseColor(m_color); });
    QObject::connect(m_allColor, &QPushButton::clicked, this, [this] { ChooseColor(m_allColor); });
    // Connected after m_delete exists, because PageChanged writes to that button and adding the
    // first tab already emits currentChanged.
    QObject::connect(m_pages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    SetPanelColor(m_color, 0);
    SetPanelColor(m_allColor, 0);
    resize(360, 380);
}

// Finds the label by object name below the raster page, which works even while that page is not in
// the tabs. An unknown caption gives null.
QLabel* TRasterDialog_Form::Value(const char* caption) const
{
    return m_rasterPage->findChild<QLabel*>(QString::fromUtf8(caption));
}

// Repeated calls with the same argument change nothing, since indexOf is negative exactly when the
// page is out of the tabs. Inserting at 0 puts the page first again but leaves the other page
// current, so DoIt selects the raster page separately.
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
    // A hidden raster page cannot become current, so the request is dropped.
    if (!all && m_pages->indexOf(m_rasterPage) < 0)
        return;
    m_pages->setCurrentWidget(all ? m_allPage : m_rasterPage);
    // Called directly because setCurrentWidget emits no signal when the page is already current.
    PageChanged();
}

// Keeps the delete button's text in step with the page that decides, in DoIt, whether one raster
// or the whole layer is meant.
void TRasterDialog_Form::PageChanged()
{
    m_delete->setText(QString::fromUtf8(AllRastersActive() ? "Odstranit všechny rastry z modelu"
                                                           : "Odstranit rastr z modelu"));
}

// A panel without the property reads as 0, which is black.
std::int32_t TRasterDialog_Form::PanelColor(const QPushButton* panel)
{
    return panel->property("mapColor").toInt();
}

// The exact number is kept in a property for PanelColor, and the style sheet only displays it. For
// example, 0xFF8000 splits into red 0x00, green 0x80 and blue 0xFF and is shown as #0080ff.
void TRasterDialog_Form::SetPanelColor(QPushButton* panel, std::int32_t color)
{
    panel->setProperty("mapColor", color);
    const QColor shown(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    panel->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(shown.name()));
}

// A dialog closed without a choice leaves the panel as it was. The raster itself is not touched
// until DoIt sees OK.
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
        // The folder goes in with the field's current text and is written back to the field only
        // if the callback returns true.
        if (mainTool->GetOnSelectDirectoryEvent()(caption, std::string(), folder))
            m_folder->setText(Utf8(folder));
        // Returns even when the host's choice was cancelled, so the platform's own picker does not
        // open after it.
        return;
    }
    if (const std::optional<std::string> chosen = platform::Dialogs().PickFolder(caption, folder))
        m_folder->setText(Utf8(*chosen));
}


// The colour of the single raster and the state of the next button are not seeded here, because
// DoIt sets them on every run that has a raster.
void TRasterDialog::CreateForm()
{
    auto* form = new TRasterDialog_Form();
    AdoptDialogForm(form);
    // What a script set before the form existed shows in it.
    TRasterDialog_Form::SetPanelColor(form->AllColorPanel(), m_allColor);
    form->FolderField()->setText(Utf8(m_directory));
}

// Gives null before the form is created, so the accessors below test it and fall back to the
// stored members or a default.
TRasterDialog_Form* TRasterDialog::RasterForm() const
{
    return dynamic_cast<TRasterDialog_Form*>(GetForm());
}

std::int32_t TRasterDialog::GetColor() const
{
    TRasterDialog_Form* form = RasterForm();
    return form ? TRasterDialog_Form::PanelColor(form->ColorPanel()) : 0;
}

// The panel takes precedence over m_allColor, so a colour picked by the user is seen here even if
// the dialog was not closed with OK. Loading a folder relies on this.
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

// Without a form the request is lost. DoIt also chooses the page itself at the start of each run.
void TRasterDialog::SetAllRasters(bool all)
{
    if (TRasterDialog_Form* form = RasterForm())
        form->SetAllRastersActive(all);
}

// Reads the field first, so text typed by the user is returned whatever button closed the dialog;
// m_directory is not updated from it.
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
    // A missing Input, or one that is not a raster, gives null and leaves just the page of all
    // rasters.
    auto* raster = dynamic_cast<TRaster*>(GetInput());
    form->ShowRasterPage(raster != nullptr);
    if (raster)
    {
        form->SetAllRastersActive(false);
        form->NextButton()->setEnabled(m_next);
        // The colour can be edited only for a bilevel raster. Other types show a grey, disabled
        // panel.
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
        // Fifteen significant digits keep small pixel sizes readable: 0.123456789 stays whole,
        // where the default of six would show 0.123457.
        form->Value("Šířka pixelu v m:")->setText(QString::number(raster->GetPixelSizeX(), 'g', 15));
        form->Value("Výška pixelu v m:")->setText(QString::number(raster->GetPixelSizeY(), 'g', 15));
    }
    else
        form->SetAllRastersActive(true);
    TMevraDialog::DoIt();
    // Read after the run, since the user can switch pages while the form is open.
    const bool all = form->AllRastersActive();
    if (GetResult() == kOkResult && all)
    {
        // A cleared Input tells the caller that the whole layer is meant, both here and in the
        // delete branch below. The colour goes to the rasters directly in the Output layer; other
        // elements are passed over.
        SetInput(nullptr);
        m_allColor = TRasterDialog_Form::PanelColor(form->AllColorPanel());
        if (auto* layer = dynamic_cast<TEntity*>(GetOutput()))
            for (int i = 0; i < layer->ElementsCount(); ++i)
                if (auto* each = dynamic_cast<TRaster*>(layer->Get(i)))
                    each->SetColor(m_allColor);
    }
    else if (GetResult() == kOkResult && raster)
        raster->SetColor(TRasterDialog_Form::PanelColor(form->ColorPanel()));
    else if (GetResult() == rdr_Delete && all)
        SetInput(nullptr);
}
