/*
 * Finds the version files of one unit, indexes which file each compartment is read from, and then
 * hands out compartments through one shared reader. Priprav obtains the reader and runs the scan,
 * which leaves no file open. NactiHlavicku, NaPrvniOddeleni or NactiOddeleniCislo then open a
 * file, and NactiOddeleni walks on from there. These methods share the reader's position and
 * m_aktualniVerze, where -1 means that no file is open, so each call moves the starting point of
 * the next.
 */
#include "forest/model/OldPlanSource.h"

#include "forest/codelists/ForestText.h"
#include "forest/codelists/OldPlanFileName.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/CzechCollation.h"
#include "kernel/NamedChild.h"
#include "kernel/TStringListElement.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace forest {
namespace {

constexpr const char* kSeznamVerziName = "SeznamLHP160_elem";

// Blank padding makes text order agree with number order for up to three digits: "  7" sorts
// before " 12", while a plain "7" would sort after "12".
std::string Padded(int compartment)
{
    return DoplnZleva(std::to_string(compartment), 3, U' ');
}

} // namespace

Lhp160Source::Lhp160Source(TLesniCelek& unit) : m_unit(unit)
{
}

bool Lhp160Source::Priprav(TLHC&)
{
    m_reader = Zdroje().VytvorCtenarLHP160();
    if (!m_reader)
        return false;
    VytvorSeznamOddeleni();
    return true;
}

void Lhp160Source::VytvorSeznamOddeleni()
{
    if (m_reader && m_aktualniVerze >= 0)
        m_reader->Zavri();
    m_soubory.clear();
    m_verzeOddeleni.clear();
    m_oddeleni.clear();
    // The scan below opens and closes the files itself, so -1 must stand here: otherwise the next
    // OtevriVerzi would close a file that is no longer open.
    m_aktualniVerze = -1;

    // The version files of the unit: <code>.<version>V, in ascending version order.
    const std::string prefix = std::to_string(m_unit.GetLHC()->GetLHC_KOD()) + ".";
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the lists stay empty.
    std::error_code error;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_unit.GetadresarObecnychDatLHP(), error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.size() > prefix.size() && name.starts_with(prefix) &&
            (name.back() == 'V' || name.back() == 'v'))
            names.push_back(name);
    }
    // Sorting decides which name stays when two names yield the same version number: try_emplace
    // keeps the first.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (const auto parts = RozlozJmenoSouboruV(name))
        {
            // The text between the prefix and the closing letter: "123.01V" with the prefix "123."
            // gives 7 - 4 - 1 = 2 characters, "01".
            const std::string version = name.substr(prefix.size(), name.size() - prefix.size() - 1);
            m_soubory.try_emplace(parts->second, SouborVerze{name, version});
        }

    if (m_reader)
        for (const auto& [number, file] : m_soubory)
        {
            m_reader->Otevri(CestaSouboru(file.name));
            std::string previous;
            bool first = true;
            while (!m_reader->Konec())
            {
                const std::string compartment = OddeleniZaznamu();
                // A run of records of one compartment is registered once. The unit is told of the
                // compartment for each file that has it, while m_oddeleni takes it only the first
                // time.
                if (first || compartment != previous)
                {
                    // The lowest version holding a compartment is the one it is read from.
                    if (m_verzeOddeleni.try_emplace(compartment, file.version).second)
                        m_oddeleni.push_back(compartment);
                    m_unit.PridejDoSeznamuOddeleni(compartment);
                }
                previous = compartment;
                first = false;
                m_reader->Dalsi();
            }
            m_reader->Zavri();
        }
    std::sort(m_oddeleni.begin(), m_oddeleni.end());

    std::vector<std::string> lines;
    lines.reserve(m_verzeOddeleni.size());
    for (const auto& [compartment, version] : m_verzeOddeleni)
        lines.push_back(compartment + "=" + version);
    auto* copy = kernel::NewElement<TStringListElement>(lines);
    copy->SetName(kSeznamVerziName);
    // The old list is looked up before the new one joins the unit; afterwards the name alone could
    // not tell them apart.
    if (auto* previous = kernel::FindNamedChild<TStringListElement>(m_unit, kSeznamVerziName))
        m_unit.FreeElement(previous);
    m_unit.AddElement(copy);
}

void Lhp160Source::NactiHlavicku(TLHC& header)
{
    if (!m_reader || m_soubory.empty())
        return;
    OtevriVerzi(NejnizsiVerze());
    m_reader->NactiHlavicku(header);
}

std::vector<std::string> Lhp160Source::SeznamOddeleni(TLHC&)
{
    return m_oddeleni;
}

void Lhp160Source::NaPrvniOddeleni()
{
    if (!m_reader || m_oddeleni.empty())
        return;
    NajdiOddeleni(m_oddeleni.front());
}

// Needs a file opened beforehand, otherwise it returns null. If 12 is in versions 01 and 02, it is
// held by "01", so its records in 02 are skipped. Null also comes back once the last file is used
// up.
TOddeleni* Lhp160Source::NactiOddeleni()
{
    if (!m_reader || m_aktualniVerze < 0)
        return nullptr;
    for (;;)
    {
        if (m_reader->Konec())
        {
            // upper_bound copes with gaps in the numbering: after version 1 comes 3 when there is
            // no 2.
            const auto next = m_soubory.upper_bound(m_aktualniVerze);
            if (next == m_soubory.end())
                return nullptr;
            OtevriVerzi(next->first);
            continue;
        }
        const std::string compartment = OddeleniZaznamu();
        const auto holder = m_verzeOddeleni.find(compartment);
        if (holder != m_verzeOddeleni.end() && holder->second == m_soubory.at(m_aktualniVerze).version)
            return m_reader->NactiOddeleni(m_unit.GetPrvekPrubehu());
        // A later copy of a compartment that a lower version holds: its records are passed over.
        while (!m_reader->Konec() && OddeleniZaznamu() == compartment)
            m_reader->Dalsi();
    }
}

TOddeleni* Lhp160Source::NactiOddeleniCislo(int compartment)
{
    const std::string padded = Padded(compartment);
    // The check must come first, because NajdiOddeleni looks the compartment up with at(), which
    // throws for an unlisted one.
    if (!m_reader || !m_verzeOddeleni.contains(padded))
        return nullptr;
    NajdiOddeleni(padded);
    return m_reader->Konec() ? nullptr : m_reader->NactiOddeleni(m_unit.GetPrvekPrubehu());
}

bool Lhp160Source::JeKonec()
{
    // Also true before a file is opened. False does not promise another compartment: the remaining
    // records may all be skipped copies, so NactiOddeleni can still return null.
    return !m_reader || m_aktualniVerze < 0 || (m_reader->Konec() && JeNejvyssiVerze());
}

int Lhp160Source::NejvyssiVerze() const
{
    return m_soubory.empty() ? -1 : m_soubory.rbegin()->first;
}

int Lhp160Source::NejnizsiVerze() const
{
    return m_soubory.empty() ? 1000 : m_soubory.begin()->first;
}

std::string Lhp160Source::DalsiSoubor() const
{
    const auto next = m_soubory.upper_bound(m_aktualniVerze);
    return m_aktualniVerze < 0 || next == m_soubory.end() ? std::string() : next->second.name;
}

bool Lhp160Source::JeNejvyssiVerze() const
{
    return m_aktualniVerze >= 0 && m_aktualniVerze == NejvyssiVerze();
}

// The file is reopened even if it is the current one, so that compartments before the reader's
// present record are found too.
void Lhp160Source::NajdiOddeleni(const std::string& compartment)
{
    const std::string& version = m_verzeOddeleni.at(compartment);
    for (const auto& [number, file] : m_soubory)
        if (file.version == version)
        {
            OtevriVerzi(number);
            break;
        }
    while (!m_reader->Konec() && OddeleniZaznamu() != compartment)
        m_reader->Dalsi();
}

// The version must be a key of m_soubory. The previous file is closed first, as the one reader
// serves all files.
void Lhp160Source::OtevriVerzi(int version)
{
    if (m_aktualniVerze >= 0)
        m_reader->Zavri();
    m_aktualniVerze = version;
    m_reader->Otevri(CestaSouboru(m_soubory.at(version).name));
}

std::string Lhp160Source::CestaSouboru(const std::string& name) const
{
    return (fs::path(m_unit.GetadresarObecnychDatLHP()) / name).string();
}

std::string Lhp160Source::OddeleniZaznamu() const
{
    return Padded(m_reader->Oddeleni());
}

} // namespace forest
