/*
 * Finds forest units and parcels by their designations and names the unit under the mouse.
 * TLHCFinder_Frame is the tool bar button, TLHCFinder_Form the window with its two pages, and
 * TLHCFinderFrame the tool that opens and closes the window and holds the two model selectors.
 * Each choice in a box refills the narrower boxes below it, and the find buttons turn the box
 * texts into an element that the owning graphic window shows. Mouse moves take another path,
 * through ShowUnitAt and a selector to the labels.
 */
#include "mapmodels/TLHCFinderFrame.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/UnitFinder.h"
#include "shell/TGraphicForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

using mapmodels::dialogs::FromUtf8;

using F = TLHCFinderFrame;
namespace finder = mapmodels::finder;

constexpr kernel::PropInfo kFinderProperties[] = {
    kernel::Property<&F::GetActive, &F::SetActive>("Active"),
    kernel::Property<&F::GetFormLeft, &F::SetFormLeft>("FormLeft"),
    kernel::Property<&F::GetFormTop, &F::SetFormTop>("FormTop"),
    kernel::Property<&F::GetFindByZAK, &F::SetFindByZAK>("FindByZAK"),
    kernel::Property<&F::GetPAR, &F::SetPAR>("PAR"),
};

// These three arrays run in parallel, from the widest unit to the narrowest, and ShowUnitAt writes
// the results of finder::ForestLabels in the same order. The strings are also the object names by
// which Box and Label find the widgets, so a rename must reach every use.
const char* const kForestBoxes[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost", "ed_Skupina"};
const char* const kForestCaptions[] = {"LHC", "LS", "Oddělení", "Dílec", "Porost", "Skupina"};
const char* const kForestLabels[] = {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"};
const char* const kParcelLabels[] = {"l_KU", "l_SKP", "l_PAR"};

// Takes what stands in the edit field, so a typed text counts even when it is not in the list.
std::string TextOf(const QComboBox* box)
{
    return box->currentText().toUtf8().toStdString();
}

// Appends only, so callers empty the list first. Qt makes the first item added to an empty box the
// current one, which also puts it into the edit field; handlers that want a blank field therefore
// clear the text after filling.
void Fill(QComboBox* box, const finder::Names& names)
{
    for (const std::string& name : names)
        box->addItem(FromUtf8(name));
}

/// Empties the list of the box but keeps its text.
void ClearList(QComboBox* box)
{
    // Clearing an editable box wipes its edit field too, so the text is saved and put back. It
    // then stays until something is filled in.
    const QString text = box->currentText();
    box->clear();
    box->setEditText(text);
}

void ClearAll(QComboBox* box)
{
    box->clear();
    box->setEditText(QString());
}

// The question mark stands until the first mouse move over the view replaces it.
QLabel* BoldLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel("?", parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QComboBox* EditableBox(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    return box;
}

/// The graphic window that owns the tool, shown the unit through its published element properties.
class GraphicWindowView : public finder::UnitView
{
public:
    explicit GraphicWindowView(TGraphicForm& window) : m_window(window) {}
    void Project(TElement* element) override
    {
        // Pumping messages can run code that closes the graphic window. The Ref is asked
        // afterwards whether the window still exists, because the plain reference m_window cannot
        // tell.
        kernel::Ref<TGraphicForm> window(&m_window);
        m_window.SetElementForProjection(element);
        kernel::PumpMessages();
        m_alive = window.Get() != nullptr;
    }
    void Highlight(TElement* element) override
    {
        if (m_alive)
            m_window.SetElementForPattern(element);
    }

private:
    TGraphicForm& m_window;
    // Starts as true so that Highlight also works when Project was not called before it.
    bool m_alive = true;
};

/// The forest models of the project data ("DATA" of the object model) in their order: the demo unit's own and
/// the stand map built from its lines live side by side.
std::vector<Tgis_ForestModel*> ProjectForestModels()
{
    std::vector<Tgis_ForestModel*> models;
    TEntity* data = mapmodels::ProjectDataEntity();
    // Without project data the loop does not start and the list comes back empty.
    for (int i = 0; data && i < data->ElementsCount(); ++i)
        if (auto* model = dynamic_cast<Tgis_ForestModel*>(data->Get(i)))
            models.push_back(model);
    return models;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHCFinderFrame, TMevraFrame, kFinderProperties);

// --- TLHCFinder_Frame ---

TLHCFinder_Frame::TLHCFinder_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName("LHCFinder_Frame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName("But");
    m_button->setAutoRaise(true);
    m_button->setCheckable(true);
    m_button->setToolTip(QString::fromUtf8("Hledání LHC a parcel"));
    layout->addWidget(m_button);
}

void TLHCFinder_Frame::SetTool(TDeviceTool* tool)
{
    TMevra_Frame::SetTool(tool);
    // Dropping the earlier connection keeps a second SetTool call from leaving two handlers, which
    // would call SetActive twice per click.
    QObject::disconnect(m_button, &QToolButton::clicked, nullptr, nullptr);
    // Qt sends clicked for user clicks but not for setChecked, so SetButtonDown can move the
    // button without opening or closing the window again.
    QObject::connect(m_button, &QToolButton::clicked, m_button, [this](bool down) {
        if (auto* finder = dynamic_cast<TLHCFinderFrame*>(GetTool()))
            finder->SetActive(down);
    });
}

// --- TLHCFinder_Form ---

TLHCFinder_Form::TLHCFinder_Form()
{
    setObjectName("LHCFinder_Form");
    setWindowTitle(QString::fromUtf8("Hledání"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    m_pages->setTabPosition(QTabWidget::South);
    m_pages->addTab(BuildForestPage(), "LHC");
    m_pages->addTab(BuildParcelPage(), "Parcely");
    setCentralWidget(m_pages);
    // Connected after the pages are added, because adding the first tab already changes the
    // current page and would trigger the handler during construction.
    QObject::connect(m_pages, &QTabWidget::currentChanged, m_pages, [this] { PageControl1Change(); });
    // The window never refuses to close: it asks its tool to free it.
    SetOnCloseQuery([this](bool& canClose) {
        canClose = true;
        // The message is posted, not handled on the spot: Close deletes this window, which must
        // not happen while it is still working on its own close event.
        if (TElement* tool = GetTool())
            tool->PostMsg(TLHCFinderFrame::kCloseFinder, tool);
    });
}

QWidget* TLHCFinder_Form::BuildForestPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("ts_LHC");
    auto* layout = new QGridLayout(page);
    for (int i = 0; i < 6; ++i)
    {
        layout->addWidget(new QLabel(QString::fromUtf8(kForestCaptions[i]), page), 0, i);
        layout->addWidget(EditableBox(kForestBoxes[i], page), 1, i);
        layout->addWidget(BoldLabel(kForestLabels[i], page), 3, i);
    }
    auto* find = new QPushButton("Najdi", page);
    find->setObjectName("BitBtn1");
    auto* highlight = new QPushButton(QString::fromUtf8("Zvýrazni"), page);
    highlight->setObjectName("BitBtn3");
    m_zak = new QCheckBox(QString::fromUtf8("podle ZAKu"), page);
    m_zak->setObjectName("cb_ZAK");
    layout->addWidget(find, 2, 0, 1, 2);
    layout->addWidget(highlight, 2, 2, 1, 2);
    layout->addWidget(m_zak, 2, 4, 1, 2);

    // The activated signal comes from a user's choice, not from setCurrentIndex in code, so the
    // handlers do not set each other off. Box can already find the widgets here, since the page
    // hangs below the form through m_pages. "ed_Skupina" gets no handler, as nothing narrower
    // depends on it.
    QObject::connect(Box("ed_LHC"), &QComboBox::activated, page, [this] { ed_LHCClick(true); });
    QObject::connect(Box("ed_LS"), &QComboBox::activated, page, [this] { ed_LSClick(true); });
    QObject::connect(Box("ed_Oddeleni"), &QComboBox::activated, page, [this] { ed_OddeleniClick(true); });
    QObject::connect(Box("ed_Dilec"), &QComboBox::activated, page, [this] { ed_DilecClick(true); });
    QObject::connect(Box("ed_Porost"), &QComboBox::activated, page, [this] { ed_PorostClick(); });
    QObject::connect(find, &QPushButton::clicked, page, [this] { FindForest(false); });
    QObject::connect(highlight, &QPushButton::clicked, page, [this] { FindForest(true); });
    // The tool keeps this setting, not the window, so it outlives the window and is shown again by
    // the next Open.
    QObject::connect(m_zak, &QCheckBox::clicked, page, [this](bool byStand) {
        if (auto* tool = dynamic_cast<TLHCFinderFrame*>(GetTool()))
            tool->SetFindByZAK(byStand);
    });
    return page;
}

QWidget* TLHCFinder_Form::BuildParcelPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName("ts_Parcely");
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel("Katastr:", page), 0, 0);
    layout->addWidget(EditableBox("ed_KU", page), 0, 1);
    layout->addWidget(EditableBox("ed_KUNazev", page), 0, 2);
    layout->addWidget(new QLabel("Skupina parcel:", page), 1, 0);
    layout->addWidget(EditableBox("ed_SkParc", page), 1, 1);
    layout->addWidget(new QLabel("Parcela:", page), 2, 0);
    layout->addWidget(EditableBox("ed_Parcela", page), 2, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("Parcela v rámci skupiny:"), page), 3, 0);
    layout->addWidget(EditableBox("ed_ParcelaSK", page), 3, 1);
    auto* find = new QPushButton("Najdi", page);
    find->setObjectName("BitBtn2");
    auto* highlight = new QPushButton(QString::fromUtf8("Zvýrazni"), page);
    highlight->setObjectName("BitBtn4");
    layout->addWidget(find, 4, 1);
    layout->addWidget(highlight, 4, 2);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(BoldLabel(kParcelLabels[i], page), 5, i);

    QObject::connect(Box("ed_KU"), &QComboBox::activated, page, [this] { ed_KUClick(true); });
    QObject::connect(Box("ed_KUNazev"), &QComboBox::activated, page, [this] { ed_KUNazevClick(); });
    QObject::connect(Box("ed_SkParc"), &QComboBox::activated, page, [this] { ed_SkParcClick(true); });
    QObject::connect(Box("ed_ParcelaSK"), &QComboBox::activated, page, [this] { ed_ParcelaSKClick(); });
    QObject::connect(find, &QPushButton::clicked, page, [this] { FindParcel(false); });
    QObject::connect(highlight, &QPushButton::clicked, page, [this] { FindParcel(true); });
    return page;
}

// Searches all descendants by object name and gives null for an unknown one. Callers use the
// result unchecked, so the name has to match one given to a box when the pages were built.
QComboBox* TLHCFinder_Form::Box(const char* name) const
{
    return findChild<QComboBox*>(name);
}

QLabel* TLHCFinder_Form::Label(const char* name) const
{
    return findChild<QLabel*>(name);
}

QPushButton* TLHCFinder_Form::Button(const char* name) const
{
    return findChild<QPushButton*>(name);
}

// With a null model the list is left empty and the handlers find nothing to fill in.
void TLHCFinder_Form::SetForestModel(Tgis_ForestModel* model)
{
    m_forest = model;
    ClearList(Box("ed_LHC"));
    if (model)
        Fill(Box("ed_LHC"), finder::LhcNames(*model));
}

void TLHCFinder_Form::SetParcelModel(Tgis_ParcelModel* model)
{
    m_parcels = model;
    ClearList(Box("ed_KU"));
    ClearList(Box("ed_KUNazev"));
    if (!model)
        return;
    // Numbers and titles have to run in the same order: the two click handlers copy the index from
    // one box to the other to keep the pair on the same area.
    const finder::AreaNames names = finder::CadastralAreaNames(*model);
    Fill(Box("ed_KU"), names.numbers);
    Fill(Box("ed_KUNazev"), names.titles);
}

// Refills both the districts and the compartments, so a compartment can be picked without naming a
// district first. Open calls it with fromUser false, which leaves the texts of the narrower boxes
// alone.
void TLHCFinder_Form::ed_LHCClick(bool fromUser)
{
    ClearList(Box("ed_LS"));
    ClearAll(Box("ed_Oddeleni"));
    if (Tgis_ForestModel* model = m_forest.Get())
    {
        const finder::LhcChoice choice = finder::ChooseLhc(*model, TextOf(Box("ed_LHC")));
        Fill(Box("ed_LS"), choice.districts);
        Fill(Box("ed_Oddeleni"), choice.compartments);
        // Filling has just made the first compartment current; the field is blanked so that it
        // does not narrow a search nobody asked for.
        Box("ed_Oddeleni")->setEditText(QString());
    }
    if (fromUser)
    {
        Box("ed_LS")->setEditText(QString());
        for (const char* name : {"ed_Dilec", "ed_Porost", "ed_Skupina"})
            ClearAll(Box(name));
    }
}

void TLHCFinder_Form::ed_LSClick(bool fromUser)
{
    ClearList(Box("ed_Oddeleni"));
    if (Tgis_ForestModel* model = m_forest.Get())
        Fill(Box("ed_Oddeleni"), finder::ChooseDistrict(*model, TextOf(Box("ed_LS"))));
    // After a user's choice the texts further down belong to the previous district, and would lead
    // the search astray if they stayed.
    if (fromUser)
    {
        Box("ed_Oddeleni")->setEditText(QString());
        for (const char* name : {"ed_Dilec", "ed_Porost", "ed_Skupina"})
            ClearAll(Box(name));
    }
}

void TLHCFinder_Form::ed_OddeleniClick(bool fromUser)
{
    ClearList(Box("ed_Dilec"));
    if (Tgis_ForestModel* model = m_forest.Get())
        Fill(Box("ed_Dilec"), finder::ChooseCompartment(*model, TextOf(Box("ed_LS")), TextOf(Box("ed_Oddeleni"))));
    if (fromUser)
    {
        Box("ed_Dilec")->setEditText(QString());
        ClearAll(Box("ed_Porost"));
        ClearAll(Box("ed_Skupina"));
    }
}

void TLHCFinder_Form::ed_DilecClick(bool fromUser)
{
    ClearList(Box("ed_Porost"));
    if (Tgis_ForestModel* model = m_forest.Get())
        Fill(Box("ed_Porost"), finder::ChooseSubCompartment(*model, TextOf(Box("ed_Dilec"))));
    if (fromUser)
    {
        Box("ed_Porost")->setEditText(QString());
        ClearAll(Box("ed_Skupina"));
    }
}

void TLHCFinder_Form::ed_PorostClick()
{
    ClearList(Box("ed_Skupina"));
    if (Tgis_ForestModel* model = m_forest.Get())
    {
        const finder::Names groups = finder::ChooseStand(*model, TextOf(Box("ed_Porost")));
        Fill(Box("ed_Skupina"), groups);
        // Blanked only when there are groups to pick from; with none, the text kept by ClearList
        // stays as it was.
        if (!groups.empty())
            Box("ed_Skupina")->setEditText(QString());
    }
}

// Reads all six fields at the moment of the click, so typed values work without any list choice. A
// level left blank goes into the path as an empty text.
void TLHCFinder_Form::FindForest(bool highlightOnly)
{
    Tgis_ForestModel* model = m_forest.Get();
    if (!model)
        return;
    const finder::ForestPath path{TextOf(Box("ed_LHC")),   TextOf(Box("ed_LS")),     TextOf(Box("ed_Oddeleni")),
                                  TextOf(Box("ed_Dilec")), TextOf(Box("ed_Porost")), TextOf(Box("ed_Skupina"))};
    ShowFound(finder::ForestTarget(*model, path), highlightOnly);
}

void TLHCFinder_Form::ed_KUClick(bool fromUser, bool fromNameBox)
{
    // Skipped when the choice came from the name box, since ed_KUNazevClick has already set the
    // index here from there.
    if (!fromNameBox)
        Box("ed_KUNazev")->setCurrentIndex(Box("ed_KU")->currentIndex());
    ClearList(Box("ed_SkParc"));
    ClearList(Box("ed_Parcela"));
    if (Tgis_ParcelModel* model = m_parcels.Get())
    {
        const finder::AreaChoice choice = finder::ChooseCadastralArea(*model, TextOf(Box("ed_KU")));
        Fill(Box("ed_SkParc"), choice.groups);
        Fill(Box("ed_Parcela"), choice.parcels);
    }
    if (fromUser)
        for (const char* name : {"ed_SkParc", "ed_Parcela", "ed_ParcelaSK"})
            Box(name)->setEditText(QString());
}

// Choosing the third name sets index 2 in "ed_KU", whose text ed_KUClick then uses to load the
// groups and parcels. Since fromUser is false, their fields are not blanked afterwards.
void TLHCFinder_Form::ed_KUNazevClick()
{
    Box("ed_KU")->setCurrentIndex(Box("ed_KUNazev")->currentIndex());
    ed_KUClick(false, true);
}

void TLHCFinder_Form::ed_SkParcClick(bool fromUser)
{
    ClearList(Box("ed_ParcelaSK"));
    if (Tgis_ParcelModel* model = m_parcels.Get())
        Fill(Box("ed_ParcelaSK"), finder::ChooseParcelGroup(*model, TextOf(Box("ed_SkParc"))));
    if (fromUser)
        Box("ed_ParcelaSK")->setEditText(QString());
}

void TLHCFinder_Form::ed_ParcelaSKClick()
{
    // FindParcel reads only "ed_Parcela", so a parcel picked within its group has to be copied
    // there to have an effect.
    Box("ed_Parcela")->setEditText(Box("ed_ParcelaSK")->currentText());
}

void TLHCFinder_Form::FindParcel(bool highlightOnly)
{
    Tgis_ParcelModel* model = m_parcels.Get();
    if (!model)
        return;
    ShowFound(finder::ParcelTarget(*model, TextOf(Box("ed_KU")), TextOf(Box("ed_SkParc")), TextOf(Box("ed_Parcela"))),
              highlightOnly);
}

void TLHCFinder_Form::ShowFound(TElement* target, bool highlightOnly)
{
    TElement* tool = GetTool();
    // The target is shown in the graphic window that owns the tool; a tool without such an owner
    // shows nothing.
    auto* window = tool ? tool->FindClassInOwners<TGraphicForm>() : nullptr;
    if (!window)
        return;
    GraphicWindowView view(*window);
    finder::ShowTarget(target, highlightOnly, view);
}

void TLHCFinder_Form::PageControl1Change()
{
    // The forest page has index 0. The flag decides whether mouse moves are answered with parcels
    // or with forest units.
    if (auto* tool = dynamic_cast<TLHCFinderFrame*>(GetTool()))
        tool->SetPAR(m_pages->currentIndex() != 0);
}

// --- TLHCFinderFrame ---

void TLHCFinderFrame::Destroy()
{
    // Deleting a null pointer does nothing, so this also holds when the window was closed before.
    delete m_form.data();
    TMevraFrame::Destroy();
}

void TLHCFinderFrame::CreateFrame()
{
    auto* frame = new TLHCFinder_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

void TLHCFinderFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The receiver is compared as well, so a close request meant for another finder goes on to the
    // base class and leaves this window open.
    if (msg && msg->GetMessage() == kCloseFinder && msg->GetReceiver() == this)
    {
        on_tm_CloseFinder(msg, handled);
        return;
    }
    TMevraFrame::HandleMessage(msg, handled);
}

void TLHCFinderFrame::on_tm_CloseFinder(TMevraMessage*&, bool& handled)
{
    handled = true;
    Close();
}

// Made on first use and added as a tool of this one. The member is set before SetFindByZAK is
// called, because that method reaches the selector through it and would otherwise only store the
// flag.
TForestModelSelector* TLHCFinderFrame::ForestSelector()
{
    if (!m_forestSelector.Get())
    {
        auto* selector = kernel::NewElement<TForestModelSelector>();
        AddTool(selector);
        m_forestSelector = selector;
        SetFindByZAK(m_findByZak);
    }
    return m_forestSelector.Get();
}

TParcelModelSelector* TLHCFinderFrame::ParcelSelector()
{
    if (!m_parcelSelector.Get())
    {
        auto* selector = kernel::NewElement<TParcelModelSelector>();
        selector->SetSelectByParcely(true);
        AddTool(selector);
        m_parcelSelector = selector;
    }
    return m_parcelSelector.Get();
}

// The flag is stored even while there is no selector yet; ForestSelector applies it once it makes
// one. It chooses whether the mouse finds whole stands or the groups within them.
void TLHCFinderFrame::SetFindByZAK(bool byStand)
{
    m_findByZak = byStand;
    if (TForestModelSelector* selector = m_forestSelector.Get())
        selector->SetFrameClassName(byStand ? "Tgis_Porost" : "Tgis_PorostniSkupina");
}

void TLHCFinderFrame::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TLHCFinderFrame::SetButtonDown(bool down)
{
    if (auto* frame = dynamic_cast<TLHCFinder_Frame*>(GetFrame()))
        frame->Button()->setChecked(down);
}

// Also works with the window already open: then nothing is built, and only the models and lists
// are read afresh.
void TLHCFinderFrame::Open()
{
    if (!m_form)
    {
        m_form = new TLHCFinder_Form();
        // A new window starts on the forest page, so the flag has to go back with it.
        m_par = false;
        m_form->move(m_formLeft, m_formTop);
        m_form->SetTool(this);
        m_form->ZakBox()->setChecked(m_findByZak);
        m_form->show();
    }
    SetButtonDown(true);

    TForestModelSelector* forest = ForestSelector();
    forest->InitSelector();
    // Every forest model the mouse may meet gets its units' extents, not the listed one alone.
    for (Tgis_ForestModel* model : ProjectForestModels())
        model->SetUpdateAll(true);
    m_form->SetForestModel(forest->GetForestModel());

    TParcelModelSelector* parcels = ParcelSelector();
    parcels->InitSelector();
    parcels->SetSelectByParcely(true);
    if (Tgis_ParcelModel* model = parcels->GetParcelModel())
        model->SetUpdateAll(true);
    m_form->SetParcelModel(parcels->GetParcelModel());

    Tgis_ForestModel* model = forest->GetForestModel();
    if (model && model->ElementsCount() > 0)
    {
        // Setting the index in code does not send activated, so the handler is called by hand to
        // fill the boxes below.
        m_form->Box("ed_LHC")->setCurrentIndex(0);
        m_form->ed_LHCClick(false);
    }
}

void TLHCFinderFrame::Close()
{
    if (m_form)
    {
        // The position is read before the window is deleted and used by the next Open. m_form is
        // not reset here, yet Open relies on it testing as empty afterwards.
        m_formLeft = m_form->x();
        m_formTop = m_form->y();
        // Closing runs from a posted message or the tool bar button, never from inside the window's own events.
        delete m_form.data();
    }
    SetButtonDown(false);
}

void TLHCFinderFrame::on_tm_MouseMove(TMevraMessage*& msg, bool&)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (!mouse || !m_form || !projection)
        return;
    // The mouse reports device coordinates while the selectors search in model coordinates, so the
    // projection converts them first.
    ShowUnitAt(projection->GetModelX(mouse->GetX()), projection->GetModelY(mouse->GetY()));
}

void TLHCFinderFrame::ShowUnitAt(double x, double y)
{
    if (!m_form)
        return;
    if (m_par)
    {
        TParcelModelSelector* selector = ParcelSelector();
        // A move that arrives while the selector is still at work is dropped; the next one brings
        // a newer position anyway.
        if (selector->GetBusy())
            return;
        selector->SetX(x);
        selector->SetY(y);
        selector->DoIt();
        // Where no parcel part lies under the point, the cadastral area is used, so its label can
        // still be shown.
        TElement* found = selector->GetActualParCast();
        if (!found)
            found = selector->GetActualKatastr();
        const auto labels = finder::ParcelLabels(found);
        for (int i = 0; i < 3; ++i)
            m_form->Label(kParcelLabels[i])->setText(FromUtf8(labels[i]));
    }
    else
    {
        TForestModelSelector* selector = ForestSelector();
        if (selector->GetBusy())
            return;
        const auto labels = finder::ForestLabels(FindForestUnit(*selector, x, y));
        for (int i = 0; i < 6; ++i)
            m_form->Label(kForestLabels[i])->setText(FromUtf8(labels[i]));
    }
}

// Tries the held model first and the other project models only on a miss. With models A, B and C
// and A held, a hit in B leaves the selector on B, so the next move starts there.
Tgis_ForestUnit* TLHCFinderFrame::FindForestUnit(TForestModelSelector& selector, double x, double y)
{
    selector.SetX(x);
    selector.SetY(y);
    selector.DoIt();
    if (Tgis_ForestUnit* found = selector.GetActualFrame())
        return found;
    // A point outside the model the selector holds may lie in another forest model of the project (the stand map
    // built beside the demo unit): the selector stays on the model where it found the unit, for the next move.
    Tgis_ForestModel* held = selector.GetForestModel();
    for (Tgis_ForestModel* model : ProjectForestModels())
    {
        // This model was searched by the first DoIt, so a second pass would only repeat the miss.
        if (model == held)
            continue;
        selector.SetForestModel(model);
        selector.DoIt();
        if (Tgis_ForestUnit* found = selector.GetActualFrame())
            return found;
    }
    // Nothing was found anywhere, so the selector goes back to the model it started with instead
    // of staying on the last one tried.
    selector.SetForestModel(held);
    return nullptr;
}
