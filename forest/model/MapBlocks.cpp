// Which map block of the forest unit's map holds each compartment and each stand: built from the stand tables
// "P0110.DBF" of the Dunel blocks below the unit's map folder and cached in the folder of the open project.
#include "forest/model/MapBlocks.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/SetFiles.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/CzechCollation.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TDirectoryElement.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/TAllSelector.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <tuple>

namespace {

namespace fs = std::filesystem;

using R = TOddDilPorSkABlokMapy;

constexpr kernel::PropInfo kRadekProperties[] = {
    kernel::Property<&R::GetSOdd, &R::SetSOdd>("SOdd"),
    kernel::Property<&R::GetSDil, &R::SetSDil>("SDil"),
    kernel::Property<&R::GetSPor, &R::SetSPor>("SPor"),
    kernel::Property<&R::GetSPsk, &R::SetSPsk>("SPsk"),
    kernel::Property<&R::GetSDirDunelu, &R::SetSDirDunelu>("SDirDunelu"),
    kernel::Property<&R::GetSDirMevu, &R::SetSDirMevu>("SDirMevu"),
};

constexpr const char* kPredpona = "OddSkBlMap";
constexpr const char* kSouborOddeleni = "OddBlMap.mev";
/// The file the build writes; a load of either map kind reads this one back.
constexpr const char* kSouborPorostu = "OddSkBlMapDunel.mev";
constexpr const char* kKopieSeznamu = "OddeleniABlokMapy_elem";
constexpr const char* kJmenoMnoziny = "OddDilPorSkABlokMapy";

/// A file of the open project's folder; empty without a project.
std::string SouborProjektu(const char* name)
{
    const std::string folder = forest::Zdroje().AdresarProjektu();
    if (forest::BezMezer(folder).empty())
        return {};
    return (fs::path(forest::CestaNaDisku(folder)) / name).string();
}

/// The stand tables below the map folder, in the order of the folder listing. The names are matched without
/// regard to letter case; the files on disk keep their names.
std::vector<std::string> TabulkyPorostu(const std::string& mapFolder)
{
    auto folder = kernel::MakeElement<TDirectoryElement>();
    folder->SetFileName(mapFolder);
    auto selector = kernel::MakeElement<TAllSelector>();
    selector->SetInput(folder.get());
    selector->SetCondition("UpperName='P0110.DBF'");
    selector->DoIt();
    std::vector<std::string> files;
    if (TQuickEntity* found = selector->GetFound())
        for (int i = 0; i < found->ElementsCount(); ++i)
            if (auto* file = dynamic_cast<TFileElement*>(found->Get(i)))
                files.push_back(file->GetFileName());
    return files;
}

/// Reads an object file of the project folder; nil when it is missing or holds no owner entity.
kernel::ElementPtr<TOwnerEntity> NactiCache(const std::string& file)
{
    return kernel::ElementPtr<TOwnerEntity>(fs::exists(file) ? forest::NactiObjektovySoubor(file, false) : nullptr);
}

/// The block folder of a stand table: the parent of the folder that holds it.
std::string BlokTabulky(const std::string& file)
{
    return fs::path(file).parent_path().parent_path().string();
}

/// One distinct row of a stand table.
struct RadekP0110
{
    std::string odd;
    std::int32_t cisloOdd = 0;
    std::string dil;
    std::string por;
    std::string skupina;
    bool operator<(const RadekP0110& other) const
    {
        return std::tie(odd, dil, por, skupina) < std::tie(other.odd, other.dil, other.por, other.skupina);
    }
};

/**
 * The distinct rows of a stand table in file order. A table without DILEC gives its POROST as the sub-compartment
 * and "-" as the stand. Nothing when the file cannot be read or lacks the other columns, and nothing when a row's
 * ODDELENI is no number: `chyba` then names the table, the row and the value (a blank one is compartment 0).
 */
std::optional<std::vector<RadekP0110>> CtiTabulkuPorostu(const std::string& file, std::string& chyba)
{
    chyba.clear();
    try
    {
        platform::db::Table table;
        table.SetTableName(file);
        table.SetTableType(platform::db::TableType::ttDBase);
        table.SetReadOnly(true);
        table.Open();
        platform::db::Field* odd = table.FindField("ODDELENI");
        platform::db::Field* dil = table.FindField("DILEC");
        platform::db::Field* por = table.FindField("POROST");
        platform::db::Field* skupina = table.FindField("SKUPINA");
        if (!odd || !por || !skupina)
            return std::nullopt;
        std::vector<RadekP0110> rows;
        std::set<RadekP0110> seen;
        int number = 0;
        for (table.First(); !table.Eof(); table.Next())
        {
            ++number;
            RadekP0110 row{odd->AsString(), 0, dil ? dil->AsString() : por->AsString(), dil ? por->AsString() : "-",
                           skupina->AsString()};
            // A number column holding no number reads as blank; its text is what the row has.
            if (const std::optional<std::string> text = odd->NumberNotRead())
                row.odd = *text;
            // A compartment that is no number would be compartment 0 or a name no compartment has: the block's
            // stands would be filed under neither.
            if (!forest::CeleZTextu(row.odd, row.cisloOdd))
            {
                chyba = "Tabulka porostů " + file + " má na řádku " + std::to_string(number) +
                        " ve sloupci ODDELENI hodnotu \"" + std::string(platform::Trim(row.odd, " ")) +
                        "\", která není číslo; tabulka se nenačte.";
                return std::nullopt;
            }
            if (seen.insert(row).second)
                rows.push_back(std::move(row));
        }
        return rows;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

/// A compartment as the list names it: its number padded with blanks to three characters.
std::string JmenoOddeleni(const std::string& odd)
{
    return forest::DoplnZleva(forest::BezMezer(odd), 3, U' ');
}

std::string JmenoRadku(const std::string& line)
{
    return line.substr(0, line.find('='));
}

void UvolniPotomka(TEntity& owner, const char* name)
{
    if (TElement* child = owner.FindElementName(name))
        kernel::Free(child);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOddDilPorSkABlokMapy, TObecnyLesniPrvek, kRadekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOddDilPorSkABlokMapyMN, TLesniMnozina);

std::string TOddDilPorSkABlokMapy::KlicRadku() const
{
    return forest::DoplnZleva(std::to_string(m_odd), 4, U'0') + m_dil + m_por + m_psk;
}

void TOddDilPorSkABlokMapyMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TOddDilPorSkABlokMapy::StaticClass());
    SetPredponaName(kPredpona);
}

// --- Compartments ---

const std::vector<std::string>& TLesniCelek::GetOddeleniABlokMapy()
{
    static const std::vector<std::string> kZadny;
    if (!m_oddeleniABlokMapy)
        NactiOddeleniABlokMapy();
    return m_oddeleniABlokMapy ? *m_oddeleniABlokMapy : kZadny;
}

TStringListElement* TLesniCelek::GetOddeleniABlokMapyElem()
{
    GetOddeleniABlokMapy();
    return dynamic_cast<TStringListElement*>(FindElementName(kKopieSeznamu));
}

void TLesniCelek::NactiOddeleniABlokMapy()
{
    const std::string file = SouborProjektu(kSouborOddeleni);
    if (file.empty())
        return;
    kernel::ElementPtr<TOwnerEntity> cached = NactiCache(file);
    auto* list = dynamic_cast<TStringListElement*>(cached.get());
    if (!list)
    {
        VytvorOddeleniABlokMapy();
        return;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < list->Count(); ++i)
    {
        const std::string line = list->GetString(i);
        const std::size_t equals = line.find('=');
        lines.push_back(JmenoOddeleni(JmenoRadku(line)) + (equals == std::string::npos ? "" : line.substr(equals)));
    }
    std::sort(lines.begin(), lines.end());
    UvolniPotomka(*this, kKopieSeznamu);
    TStringListElement* copy = forest::SeznamNaPrvek(&lines);
    copy->SetName(kKopieSeznamu);
    AddElement(copy);
    m_oddeleniABlokMapy = std::move(lines);
}

void TLesniCelek::VytvorOddeleniABlokMapy()
{
    m_oddeleniABlokMapy.reset();
    UvolniPotomka(*this, kKopieSeznamu);
    const std::string file = SouborProjektu(kSouborOddeleni);
    if (file.empty())
        return;
    std::vector<std::string> lines;
    // A unit without a map folder has nothing to tell; its empty list must not become the project's cache.
    if (forest::BezMezer(m_adresarMapy).empty())
    {
        m_oddeleniABlokMapy = std::move(lines);
        return;
    }
    bool cely = true;
    for (const std::string& table : TabulkyPorostu(forest::CestaNaDisku(m_adresarMapy)))
    {
        const std::string block = BlokTabulky(table);
        std::string chyba;
        const std::optional<std::vector<RadekP0110>> read = CtiTabulkuPorostu(table, chyba);
        if (!chyba.empty())
        {
            platform::Notify().ShowInformation(chyba);
            cely = false;
        }
        for (const RadekP0110& row : read.value_or(std::vector<RadekP0110>{}))
        {
            const std::string name = JmenoOddeleni(row.odd);
            const auto found = std::lower_bound(lines.begin(), lines.end(), name + "=");
            if (found == lines.end() || JmenoRadku(*found) != name)
                lines.insert(found, name + "=" + block);
            else if (found->substr(name.size() + 1) != block)
                platform::Notify().ShowInformation("Oddeleni " + forest::BezMezer(row.odd) + " je zároveň v bloku " +
                                                   block + " i v bloku " + found->substr(name.size() + 1));
        }
    }
    // A list without a table the user can mend is not kept for the next opening, which reads the tables again.
    if (cely)
    {
        kernel::ElementPtr<TStringListElement> saved(forest::SeznamNaPrvek(&lines));
        forest::UlozObjektovySoubor(saved.get(), file, 0);
    }
    TStringListElement* copy = forest::SeznamNaPrvek(&lines);
    copy->SetName(kKopieSeznamu);
    AddElement(copy);
    m_oddeleniABlokMapy = std::move(lines);
}

// --- Stands ---

TOddDilPorSkABlokMapyMN* TLesniCelek::GetOddDilPorSkABlokMapy()
{
    // The empty set of a unit without a project is replaced once a project is open.
    if (!m_oddDilPorSkABlokMapy || (m_blokyBezProjektu && !SouborProjektu(kSouborPorostu).empty()))
        NactiOddDilPorSkABlokMapy();
    return m_oddDilPorSkABlokMapy.Get();
}

void TLesniCelek::NactiOddDilPorSkABlokMapy()
{
    const std::string file = SouborProjektu(kSouborPorostu);
    const std::string kind = kernel::UpperCase(forest::BezMezer(forest::Zdroje().DruhMapyProjektu()));
    if (!file.empty() && (kind == "MEVRA" || kind == "DUNEL") && fs::exists(file))
    {
        kernel::ElementPtr<TOwnerEntity> cached = NactiCache(file);
        if (auto* set = dynamic_cast<TOddDilPorSkABlokMapyMN*>(cached.get()))
        {
            UvolniPotomka(*this, kJmenoMnoziny);
            AddElement(cached.release());
            m_oddDilPorSkABlokMapy = set;
            m_blokyBezProjektu = false;
            return;
        }
    }
    VytvorOddDilPorSkABlokMapy();
}

void TLesniCelek::VytvorOddDilPorSkABlokMapy()
{
    const std::string file = SouborProjektu(kSouborPorostu);
    if (m_oddDilPorSkABlokMapy)
        kernel::Free(m_oddDilPorSkABlokMapy.Get());
    UvolniPotomka(*this, kJmenoMnoziny);
    // The set is the unit's child even when it stays empty, so that the unit frees it; an empty one is not saved.
    auto* set = kernel::NewElement<TOddDilPorSkABlokMapyMN>();
    set->SetName(kJmenoMnoziny);
    AddElement(set);
    m_oddDilPorSkABlokMapy = set;
    m_blokyBezProjektu = file.empty();
    if (file.empty() || forest::BezMezer(m_adresarMapy).empty())
        return;

    // The rows in the order of the key (compartment, sub-compartment, stand, group, block folder, running
    // number), as a keyed table of them would give them back.
    struct Radek
    {
        std::int32_t odd;
        std::string dil, por, psk, blok;
        std::int32_t id;
        bool operator<(const Radek& o) const
        {
            return std::tie(odd, dil, por, psk, blok, id) < std::tie(o.odd, o.dil, o.por, o.psk, o.blok, o.id);
        }
    };
    std::vector<Radek> rows;
    bool cely = true;
    for (const std::string& table : TabulkyPorostu(forest::CestaNaDisku(m_adresarMapy)))
    {
        std::string chyba;
        const std::optional<std::vector<RadekP0110>> read = CtiTabulkuPorostu(table, chyba);
        if (!read)
        {
            platform::Notify().ShowInformation(chyba.empty() ? std::string("Nelze otevrit P0110.") : chyba);
            cely = cely && chyba.empty();
            continue;
        }
        for (const RadekP0110& row : *read)
            rows.push_back({row.cisloOdd, forest::BezMezer(row.dil), forest::BezMezer(row.por),
                            forest::BezMezer(row.skupina), BlokTabulky(table),
                            static_cast<std::int32_t>(rows.size()) + 1});
    }
    std::sort(rows.begin(), rows.end());
    for (const Radek& row : rows)
    {
        auto* element = kernel::NewElement<TOddDilPorSkABlokMapy>();
        element->SetSOdd(row.odd);
        element->SetSDil(row.dil);
        element->SetSPor(row.por);
        element->SetSPsk(row.psk);
        element->SetSDirDunelu(row.blok);
        element->SetName(element->KlicRadku());
        set->AddElement(element);
    }
    SlucOddDilPorSkABlokMapy();
    if (cely)
        forest::UlozObjektovySoubor(set, file, 0);
}

void TLesniCelek::SlucOddDilPorSkABlokMapy()
{
    TOddDilPorSkABlokMapyMN* set = m_oddDilPorSkABlokMapy.Get();
    if (!set)
        return;
    auto row = [set](int i) { return dynamic_cast<TOddDilPorSkABlokMapy*>(set->Get(i)); };
    for (int i = 0; i < set->ElementsCount(); ++i)
        if (TOddDilPorSkABlokMapy* r = row(i))
            r->SetName(std::string(kPredpona) + " " + r->KlicRadku());
    int first = 0;
    while (first < set->ElementsCount())
    {
        TOddDilPorSkABlokMapy* head = row(first);
        int end = first + 1;
        bool oneBlock = head != nullptr;
        while (head && end < set->ElementsCount() && row(end) && row(end)->GetSOdd() == head->GetSOdd())
        {
            oneBlock = oneBlock && row(end)->GetSDirDunelu() == head->GetSDirDunelu();
            ++end;
        }
        if (!oneBlock)
        {
            first = end;
            continue;
        }
        head->SetSDil("*");
        head->SetSPor("*");
        head->SetSPsk("*");
        head->SetName(std::string(kPredpona) + " " + head->KlicRadku());
        for (int i = end - 1; i > first; --i)
            set->FreeElementIndex(i);
        ++first;
    }
}
