/*
 * Loads a forest unit from the standard's text files, one compartment at a time. Priprav opens a
 * reader and a row importer per file, and until it succeeds NactiOddeleni answers nil.
 * NaPrvniOddeleni then indexes the files if no index is held and positions the readers. From there
 * NactiOddeleni merges the rows of the lowest compartment still to read, while NactiOddeleniCislo
 * jumps to a place first. The readers' positions are the shared state: applying a row moves its
 * reader on.
 */
#include "forest/model/StandardFileSource.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/RuleSets.h"
#include "forest/model/StandardCodeSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/TElement.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace forest {
namespace {

constexpr const char* kVyberSiSam = "Vyber si sam.";
// The positions follow the Soubor enum, PP 0, BZL 1, JP 2 and LHC 3, because Priprav uses one
// index for both the name and the slot in m_soubory.
constexpr const char* kJmenaSouboru[] = {"PP.FST", "BZL.FST", "JP.FST", "LHC.FST"};
/// What a reader at its end counts as among the compartments still to read.
constexpr int kZaKoncem = 30000;

// Gives compartments below 1000 one width, so that text order agrees with number order: 5 gets two
// leading spaces and sorts before 12 with one.
std::string Padded(int compartment)
{
    return DoplnZleva(std::to_string(compartment), 3, U' ');
}

/// Fills the set from the code-list file only while the set is empty: a unit's own code sets win.
void DoplnPrazdnou(TLesniMnozina* set, const std::string& folder, const char* file)
{
    if (set && set->ElementsCount() == 0)
        NactiCiselnikZeStandardu(SouborVAdresari(folder, file), *set);
}

} // namespace

StandardFilesSource::StandardFilesSource(TLesniCelek& unit, bool is98) : m_unit(unit), m_is98(is98)
{
}

bool StandardFilesSource::Priprav(TLHC&)
{
    // The flag drops first and rises only at the end, so a load that fails halfway leaves the
    // source unprepared even if some readers are already open. Emptying the slots also discards
    // the old indexes, which is what makes NaPrvniOddeleni index again.
    m_pripraveno = false;
    for (CteniSouboru& file : m_soubory)
        file = CteniSouboru{};
    if (m_unit.GetAdresarStandardu() == kVyberSiSam)
        m_unit.SetAdresarStandardu(Zdroje().VyberAdresarISHUL());
    const std::string folder = CestaNaDisku(m_unit.GetAdresarStandardu());
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        platform::Notify().ShowInformation("Adresář ISHÚL \"" + m_unit.GetAdresarStandardu() + "\" neexistuje.");
        return false;
    }
    if (m_is98)
        NactiCiselnikyIS98(folder);

    // IS 97 opens only the three data files; its LHC slot keeps null pointers, so the uses of that
    // slot are guarded by m_is98.
    const int count = m_is98 ? 4 : kPocetDat;
    for (int i = 0; i < count; ++i)
    {
        CteniSouboru& file = m_soubory[i];
        file.ctenar = Zdroje().OtevriDataStandardu(SouborVAdresari(folder, kJmenaSouboru[i]));
        file.import = Zdroje().VytvorImportStandardu(m_unit);
        if (!file.ctenar || !file.import)
            return false;
        file.import->SetOddelovac(file.ctenar->OddelovacMeziNasobnymiHodnotami());
        file.import->SetJmenoTextFile(kJmenaSouboru[i]);
        file.import->SetPUVOD_DAT_PP(m_is98 ? "IS 98" : "IS 97");
        file.import->SetInput(file.ctenar.get());
    }
    m_pripraveno = true;
    return true;
}

void StandardFilesSource::NactiCiselnikyIS98(const std::string& folder)
{
    TCiselMevra* sets = m_unit.GetCiselMevra();
    DoplnPrazdnou(sets->GetCisHs(), folder, "Cis_051.FST");
    DoplnPrazdnou(sets->GetOrgUr1(), folder, "Cis_052.FST");
    DoplnPrazdnou(sets->GetOrgUr2(), folder, "Cis_053.FST");
    DoplnPrazdnou(sets->GetOLHMN(), folder, "Cis_054.FST");
    DoplnPrazdnou(sets->GetKatastry(), folder, "Cis_055.FST");
    const std::string owners = SouborVAdresari(folder, "Maj.FST");
    std::error_code error;
    if (TmajetkyMN* majetky = sets->GetMajetky(); majetky && majetky->ElementsCount() == 0 && fs::exists(owners, error))
        NactiMajetkyZeStandardu(owners, *majetky);
}

void StandardFilesSource::IndexujStandard()
{
    for (int i = 0; i < kPocetDat; ++i)
        m_soubory[i].index.clear();
    TF_gaugeForm progress;
    progress.caption = "Načítám seznam oddělení v ISHUL";
    progress.SetMaxValue(m_soubory[kPP].ctenar->PocetRadku());
    progress.Show();

    int last[kPocetDat] = {-1, -1, -1};
    for (int i = 0; i < kPocetDat; ++i)
    {
        // The switch covers exactly the scan: on before the first row, off after the last, so
        // Uplatni later works on rows read without it.
        m_soubory[i].ctenar->NastavCistJenPoODD(true);
        m_soubory[i].ctenar->NactiRadek();
    }
    while (!JeKonec())
        for (int i = 0; i < kPocetDat; ++i)
        {
            StandardDataReader& reader = *m_soubory[i].ctenar;
            if (reader.Konec())
                continue;
            // Only a change of compartment makes an entry, taken while its first row is the
            // current one. Rows 1, 1, 2 give two entries; if 1 came back later, try_emplace would
            // keep the earlier offset.
            if (const int compartment = reader.CisloOddeleni(); compartment != last[i])
            {
                last[i] = compartment;
                m_soubory[i].index.try_emplace(compartment, reader.SeekRadku());
            }
            reader.NactiRadek();
            if (i == kPP && reader.CisloNactenehoRadku() % 50 == 0)
                progress.SetProgress(reader.CisloNactenehoRadku());
        }
    for (int i = 0; i < kPocetDat; ++i)
    {
        m_soubory[i].ctenar->NastavCistJenPoODD(false);
    }
    m_unit.ObnovSeznamOddeleni();
    for (int i : {kPP, kJP, kBZL})
        for (const auto& [compartment, offset] : m_soubory[i].index)
            m_unit.PridejDoSeznamuOddeleni(Padded(compartment));
    progress.Close();
}

// The unit keeps the list and IndexujStandard fills it from the files, so before NaPrvniOddeleni
// it may not yet reflect this load.
std::vector<std::string> StandardFilesSource::SeznamOddeleni(TLHC&)
{
    return m_unit.GetSeznamOddeleni();
}

void StandardFilesSource::NaPrvniOddeleni()
{
    if (!m_pripraveno)
        return;
    // The index is built for every load (a load prepares the files afresh): a unit read again lists its
    // compartments again. A walk that comes back to the first compartment of the same load keeps it: the readers
    // stand past the rows an index would start from.
    const bool indexed = std::any_of(std::begin(m_soubory), std::begin(m_soubory) + kPocetDat,
                                     [](const CteniSouboru& file) { return !file.index.empty(); });
    if (!indexed)
    {
        IndexujStandard();
        // The header row is read once and stays loaded; each Posun of this load applies the same
        // row again.
        if (m_is98)
            m_soubory[kLHC].ctenar->NactiRadek();
    }
    const std::vector<std::string>& list = m_unit.GetSeznamOddeleni();
    if (!list.empty())
        Posun(TextNaCele(list.front()));
}

TOddeleni* StandardFilesSource::NactiOddeleni()
{
    if (!m_pripraveno || JeKonec())
        return nullptr;
    return NactiDalsiOddeleni(true);
}

// Needs the indexes built earlier: with empty ones Posun sends the three data readers to their
// ends and the result is nil. A number absent from all files yields the next higher compartment:
// with 3 and 5 indexed, asking for 4 builds 5.
TOddeleni* StandardFilesSource::NactiOddeleniCislo(int compartment)
{
    if (!m_pripraveno)
        return nullptr;
    Posun(compartment);
    return JeKonec() ? nullptr : NactiDalsiOddeleni(true);
}

void StandardFilesSource::Posun(int compartment)
{
    for (int i = 0; i < kPocetDat; ++i)
    {
        StandardDataReader& reader = *m_soubory[i].ctenar;
        // A file without rows of the compartment stands at the next compartment it holds: it gives nothing to
        // this one, and a walk from here still gets its later compartments.
        const auto from = m_soubory[i].index.lower_bound(compartment);
        try
        {
            if (from != m_soubory[i].index.end())
            {
                reader.Posun(from->second);
                // Row numbers restart at the compartment, so the progress in NactiDalsiOddeleni
                // counts from its first row.
                reader.NastavCisloNactenehoRadku(0);
            }
            else
                reader.PosunNaKonec();
            reader.NactiBlok();
            reader.NactiRadek();
        }
        catch (const std::exception&)
        {
            // The IS 97 edition's other-land file is often missing or damaged: the unit is read without it.
            if (m_is98 || i != kJP)
                throw;
        }
    }
    if (m_is98)
    {
        StandardRowImport& header = *m_soubory[kLHC].import;
        header.SetNastavuj(true);
        header.SetInput(m_soubory[kLHC].ctenar.get());
        header.DoIt();
    }
}

bool StandardFilesSource::JeKonec()
{
    if (!m_pripraveno)
        return true;
    return NaKonci(kPP) && NaKonci(kBZL) && NaKonci(kJP);
}

bool StandardFilesSource::NaKonci(int file) const
{
    return m_soubory[file].ctenar->Konec();
}

int StandardFilesSource::Oddeleni(int file) const
{
    return m_soubory[file].ctenar->CisloOddeleni();
}

int StandardFilesSource::NejmensiOddeleni() const
{
    int lowest = kZaKoncem;
    for (int i = 0; i < kPocetDat; ++i)
        if (!NaKonci(i))
            lowest = std::min(lowest, Oddeleni(i));
    return lowest;
}

void StandardFilesSource::Uplatni(int file)
{
    StandardRowImport& import = *m_soubory[file].import;
    import.SetNastavuj(true);
    import.DoIt();
    import.SetNastavuj(false);
    import.DoIt();
    m_soubory[file].ctenar->NactiRadek();
}

// Builds in the unit's own compartment set but hands the result over outside it. The compartment
// held before is taken out, and put back on success and failure alike. JeKonec has to be checked
// first, as both callers here do: with nothing left to read, the number used would be 30000.
TOddeleni* StandardFilesSource::NactiDalsiOddeleni(bool showProgress)
{
    TOddeleniMN* set = m_unit.GetLHC()->GetOddeleniMN();
    auto* old = dynamic_cast<TOddeleni*>(set->GetAktualniPrvek());
    for (int i = 0; i < kPocetDat; ++i)
        m_soubory[i].import->SetNevytvaretNoveOddeleni(true);
    if (old)
    {
        set->RemoveElement(old);
        set->SetAktualniPrvek(nullptr);
    }

    const int lowest = NejmensiOddeleni();
    set->SetNovyPrvekVzdy(std::to_string(lowest));
    // The number is set before any row is applied, since sameCompartment and gateOpen compare the
    // files against it.
    if (auto* created = dynamic_cast<TOddeleni*>(set->GetAktualniPrvek()))
        created->SetODD(lowest);

    TF_gaugeForm progress;
    if (showProgress)
    {
        progress.caption = "Načítám  z ISHUL98 oddělení " + std::to_string(lowest);
        progress.SetMaxValue(1000);
        progress.Show();
    }
    const auto current = [set]() { return dynamic_cast<TOddeleni*>(set->GetAktualniPrvek()); };
    // A file at its end never holds another back, and testing that first avoids asking it for a
    // compartment.
    const auto notAbove = [this](int file, int other) { return NaKonci(other) || Oddeleni(file) <= Oddeleni(other); };
    const auto below = [this](int file, int other) { return NaKonci(other) || Oddeleni(file) < Oddeleni(other); };
    const auto sameCompartment = [this, &current](int file) {
        TOddeleni* compartment = current();
        return !NaKonci(file) && compartment && Oddeleni(file) == compartment->GetODD();
    };
    const auto gateOpen = [this, &current](int file) {
        TOddeleni* compartment = current();
        return !compartment || compartment->GetUlozeno() || compartment->GetODD() == Oddeleni(file);
    };

    try
    {
        // On equal numbers the stands go first. With PP at 5, BZL at 5 and JP at 7, the PP rows of
        // 5 are applied until PP stands at, say, 6. BZL 5 is then below 6 and not above 7, so its
        // rows join the same compartment. JP 7 is not below 6 and waits for a later call.
        if (!NaKonci(kPP) && notAbove(kPP, kBZL) && notAbove(kPP, kJP))
            do
            {
                Uplatni(kPP);
                if (showProgress && m_soubory[kPP].ctenar->CisloNactenehoRadku() % 10 == 0)
                    progress.SetProgress(m_soubory[kPP].ctenar->CisloNactenehoRadku());
            } while (sameCompartment(kPP));
        // Strict against PP: where stands were read, PP has already moved past this compartment,
        // so the non-forest rows of it now lie below.
        if (gateOpen(kBZL) && !NaKonci(kBZL) && below(kBZL, kPP) && notAbove(kBZL, kJP))
            do
                Uplatni(kBZL);
            while (sameCompartment(kBZL));
        if (gateOpen(kJP) && !NaKonci(kJP) && below(kJP, kPP) && below(kJP, kBZL))
            do
                Uplatni(kJP);
            while (sameCompartment(kJP));
    }
    catch (...)
    {
        // A row that cannot be read ends the load; the compartment it was building is dropped whole, never left
        // half filled, and the unit keeps the compartment it held.
        if (TOddeleni* partial = current())
        {
            set->RemoveElement(partial);
            // RemoveElement only detaches, so the partial compartment has to be freed here.
            kernel::Free(partial);
        }
        set->SetAktualniPrvek(nullptr);
        if (old)
        {
            set->AddElement(old);
            set->SetAktualniPrvek(old);
        }
        progress.Close();
        throw;
    }
    TOddeleni* result = current();
    if (result)
        set->RemoveElement(result);
    set->SetAktualniPrvek(nullptr);
    if (old)
    {
        set->AddElement(old);
        set->SetAktualniPrvek(old);
    }
    progress.Close();
    if (result)
        TLesniMnozina::NastavPrvniAktualni(result);
    return result;
}

} // namespace forest
