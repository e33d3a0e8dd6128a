#include "forest/forms/StandEntryWindow.h"

#include "forest/forms/CompartmentInMemory.h"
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
#include "kernel/PathHelpers.h"
#include "kernel/TRealIniFile.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <string_view>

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

/// Where the window keeps, per unit, the place it last showed: a file of the user's settings.
std::string SouborMist()
{
    return kernel::WinDirStr() + "/ZapisPorostu.ini";
}

std::string_view BezMezer(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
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
    auto* volba = new QFormLayout();
    m_oddeleni = new QComboBox(this);
    m_oddeleni->setObjectName("Oddeleni");
    m_oddeleni->setToolTip(QString::fromUtf8("Oddělení lesního celku; jiné než v paměti se načte ze zdroje dat"));
    m_porosty = new QComboBox(this);
    m_porosty->setObjectName("Porost");
    m_etaze = new QComboBox(this);
    m_etaze->setObjectName("Etaz");
    volba->addRow(QString::fromUtf8("Oddělení:"), m_oddeleni);
    volba->addRow(QString::fromUtf8("Porost:"), m_porosty);
    volba->addRow(QString::fromUtf8("Etáž:"), m_etaze);
    layout->addLayout(volba);

    m_grid = new TStringGridMuj(this);
    m_grid->setObjectName(TZapisPorostu::kJmenoGridu);
    m_grid->NastavVychoziVzhled();
    m_grid->SetZvyrazneni(1);
    m_grid->SetAutomatickeVysky(true);
    m_grid->NastavSloupce(TZapisPorostu::SloupceDrevin());
    m_grid->poPrijeti = [this] {
        m_zmeneno = true;
        m_celek.SetZapsanoNeulozeno(true);
    };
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
    if (m_celek.GetSadaJenProCteni())
    {
        m_ulozit->setEnabled(false);
        UkazStav("Sada tabulek je otevřena jen pro čtení (má ji otevřenou jiný program): zapsané údaje zůstanou jen "
                 "v paměti.");
    }
    else if (!Rur98SetSource())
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
    // Values typed in an earlier use of the window that are still only in memory.
    m_zmeneno = m_celek.GetZapsanoNeulozeno();
    ObnovPosledniMisto();
    NaplnOddeleni();
    NaplnPorosty();
    QObject::connect(m_oddeleni, &QComboBox::currentIndexChanged, this, [this](int index) { VyberOddeleni(index); });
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

void StandEntryWindow::NaplnOddeleni()
{
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    const QString aktualni = oddeleni ? QString::number(oddeleni->GetODD()) : QString();
    const QSignalBlocker ticho(m_oddeleni);
    m_oddeleni->clear();
    for (const std::string& cislo : m_celek.GetSeznamOddeleni())
        m_oddeleni->addItem(QString::fromStdString(std::string(BezMezer(cislo))));
    // A unit whose list is not known (a source read only forward) still shows the compartment in memory.
    if (m_oddeleni->findText(aktualni) < 0 && !aktualni.isEmpty())
        m_oddeleni->addItem(aktualni);
    m_oddeleni->setCurrentIndex(m_oddeleni->findText(aktualni));
}

void StandEntryWindow::VyberOddeleni(int index)
{
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    bool ok = false;
    const int cislo = m_oddeleni->itemText(index).toInt(&ok);
    if (!ok || (oddeleni && oddeleni->GetODD() == cislo))
        return;
    const auto zpet = [this, oddeleni] {
        const QSignalBlocker ticho(m_oddeleni);
        m_oddeleni->setCurrentIndex(oddeleni ? m_oddeleni->findText(QString::number(oddeleni->GetODD())) : -1);
    };
    // The compartment left goes out of memory: what was typed in it is saved first or given up knowingly.
    m_grid->ZapisDoMnoziny();
    if (m_zmeneno && Rur98SetSource())
    {
        const platform::Answer odpoved = platform::Notify().AskYesNoCancel(
            "Zapsané údaje nejsou uloženy do tabulek lesního celku. Uložit je?", kTitulek, platform::Answer::Cancel);
        if (odpoved == platform::Answer::Cancel || (odpoved == platform::Answer::Yes && !Uloz()))
        {
            zpet();
            return;
        }
    }
    else if (m_zmeneno && !ZtratitZapsane(oddeleni ? oddeleni->GetODD() : 0))
    {
        zpet();
        return;
    }
    if (!PrejdiNaOddeleni(cislo))
    {
        UkazStav("Oddělení " + std::to_string(cislo) + " nelze ze zdroje dat lesního celku načíst.");
        NaplnOddeleni();
    }
    NaplnPorosty();
}

bool StandEntryWindow::PrejdiNaOddeleni(int cislo)
{
    // The grid lets go of the species of the compartment that leaves memory.
    m_grid->NastavMnozinu(nullptr);
    m_zmeneno = false;
    m_celek.SetZapsanoNeulozeno(false);
    bool nalezeno = false;
    try
    {
        nalezeno = NactiOddeleni(m_celek, cislo) != nullptr;
    }
    catch (const std::exception& chyba)
    {
        // A compartment the source cannot give (a server refusing its rows, a file's value that is no number):
        // the window stays on what memory holds and says why.
        platform::Notify().ShowError("Oddělení " + std::to_string(cislo) +
                                     " nelze ze zdroje dat lesního celku načíst: " + chyba.what());
    }
    m_etaz = m_celek.GetLHC()->AktualniEtazKdyzJe();
    return nalezeno && m_etaz;
}

std::string StandEntryWindow::KlicJednotky() const
{
    return m_celek.GetZdrojNazev();
}

void StandEntryWindow::ZapamatujMisto() const
{
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    auto* porost = Nad<TPorost>(m_etaz);
    if (!oddeleni || !porost)
        return;
    try
    {
        TRealIniFile ini(SouborMist(), platform::CodePage::Utf8);
        const std::string sekce = KlicJednotky();
        ini.WriteInteger(sekce, "Oddeleni", oddeleni->GetODD());
        ini.WriteString(sekce, "Porost", porost->GetCeleOznaceni());
        ini.WriteString(sekce, "Etaz", m_etaz->GetCeleOznaceni());
    }
    catch (const std::exception&)
    {
        // A settings folder that cannot be written costs only the place the next start opens on.
    }
}

void StandEntryWindow::ObnovPosledniMisto()
{
    const TRealIniFile ini(SouborMist(), platform::CodePage::Utf8);
    const std::string sekce = KlicJednotky();
    const int cislo = ini.ReadInteger(sekce, "Oddeleni", -1);
    if (cislo < 0)
        return;
    TEtaz* puvodni = m_etaz;
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
    // The compartment in memory holds typed values only memory keeps: the window starts there.
    if (m_zmeneno && oddeleni && oddeleni->GetODD() != cislo)
        return;
    if ((!oddeleni || oddeleni->GetODD() != cislo) && !PrejdiNaOddeleni(cislo))
    {
        // The unit changed since: the window starts where the unit is.
        m_etaz = m_celek.GetLHC()->AktualniEtazKdyzJe();
        if (!m_etaz)
            m_etaz = puvodni;
        return;
    }
    if (!Nad<TOddeleni>(m_etaz))
        return;
    const std::string porost = ini.ReadString(sekce, "Porost", "");
    const std::string etaz = ini.ReadString(sekce, "Etaz", "");
    auto* kde = Nad<TOddeleni>(m_etaz);
    ProKazdy(kde->GetDilecMN(), [&](TElement* dilec) {
        if (auto* d = dynamic_cast<TDilec*>(dilec))
            ProKazdy(d->GetPorostMN(), [&](TElement* prvek) {
                auto* p = dynamic_cast<TPorost*>(prvek);
                if (!p || p->GetCeleOznaceni() != porost)
                    return;
                for (TEtaz* e : EtazePorostu(*p))
                    if (e->GetCeleOznaceni() == etaz)
                        m_etaz = e;
            });
    });
    UcinAktualnim(m_etaz);
}

void StandEntryWindow::NaplnPorosty()
{
    // The stands of the compartment in memory that have a storey to type.
    auto* oddeleni = Nad<TOddeleni>(m_etaz);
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

bool StandEntryWindow::ZtratitZapsane(int oddeleni) const
{
    // A source other than a Rur98 set (a server, FST files, an old plan) takes no values back: they live only
    // while their compartment is in memory.
    return platform::Notify().AskYesNo("Zapsané údaje oddělení " + std::to_string(oddeleni) +
                                           " nelze uložit do zdroje lesního celku; zůstávají jen v paměti a přechodem "
                                           "na jiné oddělení se ztratí. Přejít přesto?",
                                       kTitulek, platform::Answer::No) == platform::Answer::Yes;
}

forest_sources::Rur98Source* StandEntryWindow::Rur98SetSource() const
{
    // A set another program holds is only read: nothing is saved into it.
    if (m_celek.GetZdroj() != TLesniCelek::kRur98 || m_celek.GetSadaJenProCteni())
        return nullptr;
    return dynamic_cast<forest_sources::Rur98Source*>(m_celek.ZdrojDruhu(TLesniCelek::kRur98));
}

bool StandEntryWindow::Uloz()
{
    // A typed value the model refused would be missing from a save that says "uloženo": nothing is saved until it
    // is mended.
    if (!m_grid->ZapisDoMnoziny())
    {
        UkazStav("Oddělení se neuložilo: hodnotu zapsanou v tabulce nelze přijmout (viz hlášení); oprav ji a ulož "
                 "znovu. Tabulky lesního celku zůstaly beze změny.");
        return false;
    }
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
    ZapamatujMisto();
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
    ZapamatujMisto();
    QDialog::done(vysledek);
}

} // namespace forest_forms
