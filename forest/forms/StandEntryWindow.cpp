#include "forest/forms/StandEntryWindow.h"

#include "forest/forms/TStringGridMuj.h"
#include "forest/forms/TZapisPorostu.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/TableSetSaving.h"
#include "forest/sources/CompartmentSave.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace forest_forms {

namespace {

TElement* Vlastnik(TElement* prvek)
{
    return prvek && prvek->GetOwnersCount() > 0 ? prvek->GetOwnerEntity(0) : nullptr;
}

/// Makes the element and every element above it the current one of its set, so the unit's chain of current
/// elements (read by the cursor rules and the stand view) leads to it.
void UcinAktualnim(TElement* prvek)
{
    while (prvek)
    {
        auto* mnozina = dynamic_cast<TLesniMnozina*>(Vlastnik(prvek));
        if (!mnozina)
            return;
        mnozina->SetAktualniPrvek(prvek);
        prvek = Vlastnik(mnozina);
    }
}

template <class T> T* Nad(TElement* prvek)
{
    for (int uroven = 0; prvek && uroven < 16; ++uroven, prvek = Vlastnik(prvek))
        if (auto* hledany = dynamic_cast<T*>(prvek))
            return hledany;
    return nullptr;
}

template <class Fn> void ProKazdy(TEntity* mnozina, Fn fn)
{
    for (int i = 0; mnozina && i < mnozina->ElementsCount(); ++i)
        fn(mnozina->Get(i));
}

/// The storeys of a stand, group by group.
std::vector<TEtaz*> EtazePorostu(TPorost& porost)
{
    std::vector<TEtaz*> etaze;
    ProKazdy(porost.GetPorostniSkupinaMN(), [&](TElement* prvek) {
        if (auto* skupina = dynamic_cast<TPorostniSkupina*>(prvek))
            ProKazdy(skupina->GetEtazMN(), [&](TElement* etaz) {
                if (auto* e = dynamic_cast<TEtaz*>(etaz))
                    etaze.push_back(e);
            });
    });
    return etaze;
}

} // namespace

StandEntryWindow::StandEntryWindow(TLesniCelek& celek, QWidget* parent) : QDialog(parent), m_celek(celek)
{
    setWindowTitle(QString::fromUtf8(kTitulek));
    auto* layout = new QVBoxLayout(this);
    m_oddeleni = new QLabel(this);
    layout->addWidget(m_oddeleni);
    auto* volba = new QFormLayout();
    m_porosty = new QComboBox(this);
    m_porosty->setObjectName("Porost");
    m_etaze = new QComboBox(this);
    m_etaze->setObjectName("Etaz");
    volba->addRow(QString::fromUtf8("Porost:"), m_porosty);
    volba->addRow(QString::fromUtf8("Etáž:"), m_etaze);
    layout->addLayout(volba);

    m_grid = new TStringGridMuj(this);
    m_grid->setObjectName(TZapisPorostu::kJmenoGridu);
    m_grid->NastavVychoziVzhled();
    m_grid->SetZvyrazneni(1);
    m_grid->SetAutomatickeVysky(true);
    m_grid->NastavSloupce(TZapisPorostu::SloupceDrevin());
    m_grid->poPrijeti = [this] { m_zmeneno = true; };
    m_grid->poOdmitnuti = [this](const std::string& duvod) { UkazStav(duvod); };
    layout->addWidget(m_grid);

    m_stav = new QLabel(this);
    m_stav->setObjectName("Stav");
    m_stav->setWordWrap(true);
    layout->addWidget(m_stav);

    auto* tlacitka = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_ulozit = tlacitka->addButton(QString::fromUtf8("Uložit"), QDialogButtonBox::ActionRole);
    m_ulozit->setObjectName("Ulozit");
    m_ulozit->setToolTip(QString::fromUtf8("Uložit oddělení se zapsanými údaji do tabulek lesního celku"));
    QObject::connect(m_ulozit, &QPushButton::clicked, this, [this] { Uloz(); });
    QObject::connect(tlacitka, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(tlacitka);
    if (!Rur98SetSource())
    {
        m_ulozit->setEnabled(false);
        UkazStav("Zapsané údaje zůstanou jen v paměti: uložit lze jen lesní celek ze sady tabulek Rur98.");
    }
    resize(600, 380);

    TLHC* hlavicka = m_celek.GetLHC();
    m_etaz = hlavicka->AktualniEtazKdyzJe();
    if (!m_etaz)
    {
        TLesniMnozina::NastavPrvniAktualni(hlavicka->GetOddeleniMN());
        m_etaz = hlavicka->AktualniEtazKdyzJe();
    }
    NaplnPorosty();
    QObject::connect(m_porosty, &QComboBox::currentIndexChanged, this, [this](int index) { VyberPorost(index); });
    QObject::connect(m_etaze, &QComboBox::currentIndexChanged, this, [this](int index) { VyberEtaz(index); });
}

std::string StandEntryWindow::Stav() const
{
    return m_stav->text().toStdString();
}

void StandEntryWindow::UkazStav(const std::string& text)
{
    m_stav->setText(QString::fromStdString(text));
}

void StandEntryWindow::NaplnPorosty()
{
    // The stands of the compartment in memory that have a storey to type.
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    m_oddeleni->setText(QString::fromStdString("Oddělení " + (oddeleni ? std::to_string(oddeleni->GetODD()) : "")));
    m_seznamPorostu.clear();
    if (oddeleni)
        ProKazdy(oddeleni->GetDilecMN(), [&](TElement* dilec) {
            if (auto* d = dynamic_cast<TDilec*>(dilec))
                ProKazdy(d->GetPorostMN(), [&](TElement* prvek) {
                    auto* porost = dynamic_cast<TPorost*>(prvek);
                    if (porost && !EtazePorostu(*porost).empty())
                        m_seznamPorostu.push_back(porost);
                });
        });
    TPorost* aktualni = Nad<TPorost>(m_etaz);
    const QSignalBlocker ticho(m_porosty);
    m_porosty->clear();
    int vybrany = 0;
    for (std::size_t i = 0; i < m_seznamPorostu.size(); ++i)
    {
        m_porosty->addItem(QString::fromStdString(m_seznamPorostu[i]->GetCeleOznaceni()));
        if (m_seznamPorostu[i] == aktualni)
            vybrany = static_cast<int>(i);
    }
    m_porosty->setCurrentIndex(vybrany);
    VyberPorost(vybrany);
}

void StandEntryWindow::VyberPorost(int index)
{
    if (index < 0 || index >= static_cast<int>(m_seznamPorostu.size()))
        return;
    m_seznamEtazi = EtazePorostu(*m_seznamPorostu[static_cast<std::size_t>(index)]);
    const QSignalBlocker ticho(m_etaze);
    m_etaze->clear();
    int vybrana = 0;
    for (std::size_t i = 0; i < m_seznamEtazi.size(); ++i)
    {
        m_etaze->addItem(QString::fromStdString(m_seznamEtazi[i]->GetCeleOznaceni()));
        if (m_seznamEtazi[i] == m_etaz)
            vybrana = static_cast<int>(i);
    }
    m_etaze->setCurrentIndex(vybrana);
    VyberEtaz(vybrana);
}

void StandEntryWindow::VyberEtaz(int index)
{
    if (index < 0 || index >= static_cast<int>(m_seznamEtazi.size()))
        return;
    // What the grid shows of the storey left goes into its species first.
    if (m_grid->Mnozina())
        m_grid->ZapisDoMnoziny();
    m_etaz = m_seznamEtazi[static_cast<std::size_t>(index)];
    UcinAktualnim(m_etaz);
    m_grid->NastavMnozinu(m_etaz->GetDrevinaMN());
}

forest_sources::Rur98Source* StandEntryWindow::Rur98SetSource() const
{
    if (m_celek.GetZdroj() != TLesniCelek::kRur98)
        return nullptr;
    return dynamic_cast<forest_sources::Rur98Source*>(m_celek.ZdrojDruhu(TLesniCelek::kRur98));
}

bool StandEntryWindow::Uloz()
{
    m_grid->ZapisDoMnoziny();
    forest_sources::Rur98Source* zdroj = Rur98SetSource();
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    if (!zdroj || !oddeleni)
        return false;
    forest_sources::TOvr98& modul = zdroj->Modul();
    try
    {
        forest_sources::SaveCompartmentToSet(*oddeleni, modul);
    }
    catch (const std::exception& chyba)
    {
        const std::string zprava = forest_sources::ZpravaONeulozeni(modul.AdresarDat(), chyba);
        UkazStav(zprava);
        platform::Notify().ShowError(zprava, kTitulek);
        return false;
    }
    m_celek.PoZapisuOddeleniDoZdroje();
    m_zmeneno = false;
    UkazStav("Oddělení " + std::to_string(oddeleni->GetODD()) + " je uloženo do tabulek \"" + modul.AdresarDat() +
             "\".");
    return true;
}

void StandEntryWindow::done(int vysledek)
{
    m_grid->ZapisDoMnoziny();
    if (m_zmeneno && Rur98SetSource())
    {
        const platform::Answer odpoved = platform::Notify().AskYesNoCancel(
            "Zapsané údaje nejsou uloženy do tabulek lesního celku. Uložit je?", kTitulek, platform::Answer::Cancel);
        if (odpoved == platform::Answer::Cancel)
            return;
        if (odpoved == platform::Answer::Yes && !Uloz())
            return;
    }
    QDialog::done(vysledek);
}

} // namespace forest_forms
