#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MzdTable.h"
#include "forest/model/SetFiles.h"
#include "forest/model/TCiselMevra.h"
#include "kernel/ErrorSentence.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

/**
 * Reads one rule set from its set file into `field` and makes it a child of the container. A file holding
 * another class is refused: the rules would otherwise be read from the wrong columns later.
 */
template <class Set> Set* PrectiSadu(const std::string& directory, const char* file, bool reportMissing)
{
    const std::string path = forest::CestaNaDisku(directory) + "/" + file;
    TOwnerEntity* read = forest::NactiObjektovySoubor(path, reportMissing);
    if (!read)
        return nullptr;
    auto* set = dynamic_cast<Set*>(read);
    if (!set)
    {
        platform::Notify().ShowInformation("Soubor \"" + path + "\" neobsahuje " +
                                           std::string(Set::StaticClass().name) + ".");
        kernel::Free(read);
    }
    return set;
}

template <class Set> void Uvolni(kernel::Ref<Set>& field)
{
    if (Set* set = field.Get())
    {
        field = nullptr;
        kernel::Free(set);
    }
}

/// Puts the set (nil for none) into the field as a child of the container, in place of the one it held.
template <class Set> void Nahrad(TCiselMevra& container, kernel::Ref<Set>& field, Set* set)
{
    Uvolni(field);
    if (!set)
        return;
    container.AddElement(set);
    field = set;
}

/**
 * Reads one rule set from its set file into `field` and makes it a child of the container. A file holding
 * another class is refused: the rules would otherwise be read from the wrong columns later.
 */
template <class Set>
void NactiSadu(TCiselMevra& container, kernel::Ref<Set>& field, const std::string& directory, const char* file,
               bool reportMissing)
{
    Nahrad(container, field, PrectiSadu<Set>(directory, file, reportMissing));
}

} // namespace

void TCiselMevra::NactiPHS(const std::string& directory, bool reportMissing)
{
    NactiSadu(*this, m_hospSoubPhs, directory, "HsPhs.Mev", reportMissing);
    NactiSadu(*this, m_lesTypPhs, directory, "LTPhs.Mev", reportMissing);
    NactiSadu(*this, m_drKtgPhs, directory, "DrKtgPhs.Mev", reportMissing);
    NactiSadu(*this, m_specPodHSPhs, directory, "SpecPPhs.Mev", reportMissing);
    // The management sets are also the unit's own (a set's TAB_HS, the exchange files' Cis_051): only a file that
    // holds them replaces them, else a unit opened without the plan folder's file would lose its own.
    if (TCisHsMN* sets = PrectiSadu<TCisHsMN>(directory, "CisHsPhs.Mev", reportMissing))
        Nahrad(*this, m_cisHs, sets);
}

void TCiselMevra::RozvinMZDHospSoub()
{
    TMZDHospSoubMN* old = m_mzdHospSoub.Get();
    auto* rebuilt = kernel::NewElement<TMZDHospSoubMN>();
    std::string rememberedKey;
    int rememberedRow = 0;
    auto lastRowWith = [](const std::string& key) {
        int found = 0;
        for (int r = 1; r <= forest::kMzdRowCount; ++r)
            if (std::string(forest::RadekMZD(r).SLT).find(key) != std::string::npos)
                found = r;
        return found;
    };
    for (int i = 0; old && i < old->ElementsCount(); ++i)
    {
        auto* rule = dynamic_cast<TMZDHospSoub*>(old->Get(i));
        if (!rule)
            continue;
        const std::string lt = rule->GetLT_SLT();
        int b = lastRowWith(lt + ",");
        std::string type = lt;
        if (b == 0)
        {
            const std::string key = lt.substr(0, 2) + ",";
            if (key != rememberedKey)
            {
                rememberedKey = key;
                rememberedRow = lastRowWith(key);
            }
            b = rememberedRow;
            type = lt.substr(0, 2);
        }
        if (b == 0)
            continue;
        const std::string cislo = std::to_string(rule->GetCISLO_HS());
        const char last = cislo.back();
        const std::string target = last == '3' ? "BO" : last == '5' ? "DB" : last == '6' ? "BK" : "";
        const forest::strlt_MZD rowB = forest::RadekMZD(b);
        auto search = [&](const std::string& species) {
            int f = 0;
            for (int j = std::max(1, b - 8); j <= std::min(forest::kMzdRowCount, b + 8); ++j)
            {
                const forest::strlt_MZD rowJ = forest::RadekMZD(j);
                if (rowJ.SLT == rowB.SLT && rowJ.Variant == species)
                    f = j;
            }
            return f;
        };
        int f = search(target);
        if (f == 0 && !target.empty())
            f = search("");
        if (f == 0)
        {
            // The rule would be left out of the rebuilt set: the same loss as a species that cannot be added.
            kernel::Free(rebuilt);
            throw platform::Exception("Pravidla MZD nelze rozvinout: hospodářský soubor " + cislo + " typu " + lt +
                                      " nemá v tabulce MZD (řádek " + std::to_string(b) + ", typy " +
                                      std::string(rowB.SLT) + ") řádek cílové dřeviny \"" + target + "\".");
        }
        const forest::strlt_MZD rowF = forest::RadekMZD(f);
        std::string species(rowF.Species);
        if (!species.empty() && species.front() == ',')
            species.erase(0, 1);
        while (!species.empty())
        {
            const std::size_t comma = species.find(',');
            const std::string one = species.substr(0, comma);
            TMZDHospSoub* added = nullptr;
            try
            {
                added = kernel::NewElement<TMZDHospSoub>();
                added->SetCISLO_HS(rule->GetCISLO_HS());
                added->SetMZD(rowF.MZD);
                added->SetDR_ZKR(one);
                added->SetLT_SLT(type);
                rebuilt->AddElement(added);
            }
            catch (const std::exception& error)
            {
                // A rule without one of its species would be written as if the table gave no more: the rebuilt set
                // is dropped, the rules stay as they were and the caller is told which species failed.
                if (added && rebuilt->IndexOf(added) < 0)
                    kernel::Free(added);
                kernel::Free(rebuilt);
                throw platform::Exception("Pravidla MZD nelze rozvinout: u hospodářského souboru " + cislo +
                                          " nelze přidat dřevinu " + one + " (" + kernel::SayError(error) + ").");
            }
            species = comma == std::string::npos ? std::string() : species.substr(comma + 1);
        }
    }
    if (old)
        old->FreeAll();
    AddElement(rebuilt);
    m_mzdHospSoub = rebuilt;
}
