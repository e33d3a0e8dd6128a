/*
 * Lets the user choose a forest data source folder and gives the choice back as a string. The
 * constructor loads the recent sources, builds and wires the widgets and opens the start folder.
 * Browsing by folder, drive or source row ends in OtevriAdresar, which keeps m_adresar, Edit1 and
 * both lists in step. The confirming and cancelling buttons record their outcome in m_potvrzeno
 * and m_alias, and Vysledek turns these into the answer, so it is to be read once the dialog has
 * closed.
 */
#include "forest/forms/TS_VyhlSoub1.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/PathHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kNicSeNevybralo = forest::DataSourceServices::kNicSeNevybralo;

QPushButton* Tlacitko(const char* jmeno, const char* text, QWidget* rodic)
{
    auto* tlacitko = new QPushButton(QString::fromUtf8(text), rodic);
    tlacitko->setObjectName(jmeno);
    return tlacitko;
}

/// The sources grid shows four columns of the sources: unit number and name, folder, last use.
TVlastnostiSloupcuMN* SloupceZdroju()
{
    struct Sloupec
    {
        const char* vlastnost;
        const char* nadpis;
        int sirka;
        std::uint8_t zarovnani;
    };
    static constexpr Sloupec kSloupce[] = {{"LHC_KOD", "LHC_KOD", 35, 2},
                                           {"LHC_NAZ", "LHC_NAZ", 140, 2},
                                           {"ZDROJ_ADR", "Adresář zdroje dat LHC", 511, 0},
                                           {"SDateTime", "Poslední přihlášení", 140, 2}};
    // The caller gets the ownership; the grid takes it over in NastavSloupce and frees the columns
    // itself.
    auto* sloupce = kernel::NewElement<TVlastnostiSloupcuMN>();
    for (const Sloupec& popis : kSloupce)
    {
        auto* s = kernel::NewElement<TVlastnostiSloupcu>();
        s->jmenoVlastnosti = popis.vlastnost;
        s->nadpis = popis.nadpis;
        s->sirka = popis.sirka;
        s->zarovnani = popis.zarovnani;
        s->viditelny = true;
        sloupce->AddElement(s);
    }
    return sloupce;
}

} // namespace

// An empty sources file or program folder falls back to its default. The sources are loaded before
// the grid is given its set, and the start folder is opened last, since OtevriAdresar writes to
// the widgets created here.
TS_VyhlSoub1::TS_VyhlSoub1(const forest_sources::VolbyAdresare& volby, std::string souborZdroju,
                           std::string adresarProgramu, QWidget* parent)
    : QDialog(parent),
      m_souborZdroju(souborZdroju.empty() ? forest_sources::SouborZdroju() : std::move(souborZdroju)),
      m_adresarProgramu(adresarProgramu.empty() ? kernel::ExecPath() : std::move(adresarProgramu)),
      m_maska(volby.maska)
{
    setObjectName("S_VyhlSoub1");
    setWindowTitle(QString::fromUtf8(volby.titulek.empty() ? kTitulek : volby.titulek.c_str()));
    m_zdroje = forest_sources::NactiZdroje(m_souborZdroju);

    auto* layout = new QVBoxLayout(this);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    layout->addWidget(m_edit1);
    auto* stred = new QHBoxLayout;
    auto* seznamy = new QVBoxLayout;
    m_adresare = new QListWidget(this);
    m_adresare->setObjectName("DirectoryListBox1");
    m_soubory = new QListWidget(this);
    m_soubory->setObjectName("FileListBox1");
    seznamy->addWidget(m_adresare);
    seznamy->addWidget(m_soubory);
    stred->addLayout(seznamy);
    auto* panel = new QWidget(this);
    panel->setObjectName("PanelStrGrm");
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new TStringGridMuj(panel);
    m_grid->setObjectName("StGrmZdroje");
    m_grid->NastavVychoziVzhled();
    m_grid->SetAutomatickeVysky(true);
    m_grid->SetZvyrazneni(1);
    // The columns go in before the set: with none present, NastavMnozinu would build them from the
    // class of the set's elements instead of these four.
    m_grid->NastavSloupce(SloupceZdroju());
    m_grid->NastavMnozinu(m_zdroje.get());
    panelLayout->addWidget(m_grid);
    stred->addWidget(panel, 1);
    layout->addLayout(stred, 1);

    auto* dole = new QHBoxLayout;
    m_disky = new QComboBox(this);
    m_disky->setObjectName("DriveComboBox1");
    m_disky->addItem("/");
    for (const QStorageInfo& svazek : QStorageInfo::mountedVolumes())
        if (svazek.isValid() && svazek.isReady() && svazek.rootPath() != "/")
            m_disky->addItem(svazek.rootPath());
    dole->addWidget(m_disky);
    QPushButton* ok = Tlacitko("OKBtn", "Vybrat", this);
    QPushButton* zrusit = Tlacitko("CancelBtn", "Opustit", this);
    QPushButton* novy = Tlacitko("ButNovAdr", "Vytvoř nový adresář", this);
    QPushButton* alias = Tlacitko("ButAlias", "ALIAS", this);
    QPushButton* uber = Tlacitko("ButUbRad", "Uber řádek", this);
    for (QPushButton* tlacitko : {ok, zrusit, novy, alias, uber})
    {
        // Without this, Enter in Edit1 would press one of these buttons, as a QDialog does with an
        // auto-default button.
        tlacitko->setAutoDefault(false);
        dole->addWidget(tlacitko);
    }
    layout->addLayout(dole);
    novy->setVisible(volby.novyAdresar);
    alias->setVisible(volby.alias);
    const bool uzke = volby.rozvrzeni == 1;
    // The narrow layout only hides the grid. It is still built and filled, so the handlers use
    // m_grid without a null check.
    panel->setVisible(!uzke);
    uber->setVisible(!uzke);
    resize(uzke ? kUzke : kSiroke, 420);

    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(zrusit, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(novy, &QPushButton::clicked, this, [this] { ButNovAdrClick(); });
    connect(alias, &QPushButton::clicked, this, [this] { ButAliasClick(); });
    connect(uber, &QPushButton::clicked, this, [this] { ButUbRadClick(); });
    // Joining and normalising makes the ".." row a step up: "/data/les" with ".." becomes
    // "/data/".
    connect(m_adresare, &QListWidget::itemActivated, this, [this](QListWidgetItem* polozka) {
        OtevriAdresar((fs::path(m_adresar) / polozka->text().toStdString()).lexically_normal().string());
    });
    connect(m_soubory, &QListWidget::currentTextChanged, this, [this](const QString& soubor) {
        if (!soubor.isEmpty())
            m_edit1->setText(QString::fromStdString((fs::path(m_adresar) / soubor.toStdString()).string()));
    });
    connect(m_disky, &QComboBox::activated, this, [this](int index) { OtevriAdresar(m_disky->itemText(index).toStdString()); });
    // The signal counts rows from 0 and Prvek from 1. A row whose element is gone gives null and
    // does nothing.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int radek) {
        if (auto* zdroj = dynamic_cast<TZdroje*>(m_grid->Prvek(radek + 1)))
            OtevriAdresar(zdroj->GetZDROJ_ADR());
    });

    std::error_code chyba;
    // A start folder that does not exist opens the user's home folder.
    OtevriAdresar(!volby.start.empty() && fs::is_directory(volby.start, chyba) ? volby.start : QDir::homePath().toStdString());
}

// Members are destroyed before QObject deletes the child widgets, so without the explicit delete
// the grid would outlive m_zdroje.
TS_VyhlSoub1::~TS_VyhlSoub1()
{
    // The grid goes before the set it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TS_VyhlSoub1::OtevriAdresar(const std::string& adresar)
{
    m_adresar = adresar;
    m_edit1->setText(QString::fromStdString(adresar));
    const QDir slozka(QString::fromStdString(adresar));
    m_adresare->clear();
    m_adresare->addItem("..");
    m_adresare->addItems(slozka.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    m_soubory->clear();
    // Masks match without regard to case: old sets have upper-case names.
    QDir soubory(slozka);
    soubory.setNameFilters(QString::fromStdString(m_maska).split(';', Qt::SkipEmptyParts));
    m_soubory->addItems(soubory.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    // The drive list follows the folder without running its own change.
    const QSignalBlocker ticho(m_disky);
    // The last match wins. "/" is the first entry and starts an absolute path, so with "/mnt/d"
    // also listed the folder "/mnt/d/les" first selects "/" and then "/mnt/d".
    for (int i = 0; i < m_disky->count(); ++i)
        if (QString::fromStdString(adresar).startsWith(m_disky->itemText(i)))
            m_disky->setCurrentIndex(i);
}

std::string TS_VyhlSoub1::Vysledek() const
{
    // Checked before m_alias, so ButAliasClick has to set both flags.
    if (!m_potvrzeno)
        return kNicSeNevybralo;
    return m_alias ? "ALIAS" : m_adresar;
}

// Takes the folder from Edit1, so a typed path counts as much as a browsed one. Once
// ButNovAdrClick has made a folder, a new source is founded at the path before PotvrdZdroj looks
// at it.
void TS_VyhlSoub1::OKBtnClick()
{
    const std::string adresar = m_edit1->text().toStdString();
    if (m_novyAdresar)
        forest_sources::ZalozNovyZdroj(adresar, m_adresarProgramu, [](const std::string& start) {
            return forest_sources::VyberAdresarProste(start, "U nově založeného zdroje chybí adresář PHS. Vyhledej PHS",
                                                      "*.*", 1);
        });
    m_potvrzeno = true;
    m_adresar = adresar;
    if (!forest_sources::PotvrdZdroj(*m_zdroje, adresar, m_souborZdroju))
    {
        m_grid->NaplnZMnoziny();
        return;
    }
    accept();
}

// Confirms without PotvrdZdroj and without founding a new source: the folder is only passed to
// ZdrojAdresare of the set, and the dialog closes in any case.
void TS_VyhlSoub1::OKBtnClickBezKopirovani()
{
    m_potvrzeno = true;
    m_adresar = m_edit1->text().toStdString();
    m_zdroje->ZdrojAdresare(m_adresar);
    accept();
}

void TS_VyhlSoub1::ButNovAdrClick()
{
    forest::TFdotazZad dotaz;
    dotaz.caption = "Vyhledání řetězce";
    dotaz.label1 = "Zadej název nového adresáře:";
    dotaz.edit1 = "zdroj";
    dotaz.edit2Visible = false;
    if (!dotaz.ShowModal())
        return;
    const QString jmeno = QString::fromStdString(dotaz.edit1).trimmed();
    if (jmeno.isEmpty())
        return;
    const fs::path novy = fs::path(m_adresar) / jmeno.toStdString();
    std::error_code chyba;
    // Made with its parents; the process's working folder stays as it is.
    fs::create_directories(novy, chyba);
    // The check asks for the result, not for chyba, so a folder that existed already is accepted
    // too. Only then is m_novyAdresar set, which makes the next OK found a source.
    if (!fs::is_directory(novy, chyba))
        return;
    m_novyAdresar = true;
    OtevriAdresar(novy.string());
}

void TS_VyhlSoub1::ButAliasClick()
{
    m_potvrzeno = true;
    m_alias = true;
    accept();
}

// UberRadek frees the current row's element and refills; ObnovVse then goes over the remaining
// elements and reads the cells again. This handler writes nothing to the sources file.
void TS_VyhlSoub1::ButUbRadClick()
{
    m_grid->UberRadek();
    m_grid->ObnovVse();
}

void TS_VyhlSoub1::CancelBtnClick()
{
    // An OK that was turned down leaves m_potvrzeno set, so it must be cleared for Vysledek to
    // answer that nothing was chosen.
    m_potvrzeno = false;
    reject();
}

namespace forest_forms {

std::string VyberAdresarDialogem(const forest_sources::VolbyAdresare& volby)
{
    TS_VyhlSoub1 dialog(volby);
    dialog.exec();
    return dialog.Vysledek();
}

} // namespace forest_forms
