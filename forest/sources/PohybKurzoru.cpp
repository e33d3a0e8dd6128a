/*
 * Looks up per-field rules in an object model, evaluates their conditions over the forest unit,
 * and either answers with a jump target or runs actions. A key leads through Pravidla to the
 * field's rule list; NajdiCilSkoku walks its jump rules for a target, while the three SpustAkce...
 * methods pick one class of action rules and pass their names to ProvedAkci. Conditions and
 * actions each work on a temporary TLHCPrezCele view bound to the unit that Celek picks.
 * PresunKurzor takes a target text and reaches the form only through the one process-wide
 * FocusService, which has to be installed first.
 */
#include "forest/sources/PohybKurzoru.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/TKolonkaDotazu.h"
#include "forest/sources/TLHCPrezCele.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/TCondCreator.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// The published value is the whole stored text including any "::" part, not the shortened result
// of Podminka().
constexpr kernel::PropInfo kPodminkaSkokuProperties[] = {
    kernel::Property<&TPodminkaSkoku::GetPodminka, &TPodminkaSkoku::SetPodminka>("Podminka"),
};

std::string Velka(std::string text)
{
    // Works byte by byte; the unsigned char parameter matters because toupper is undefined for
    // negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::unique_ptr<forest_sources::FocusService>& Fokus()
{
    // Created on first use, so installing the service does not depend on the initialization order
    // of other statics.
    static std::unique_ptr<forest_sources::FocusService> sluzba;
    return sluzba;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPohybKurzoru, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TPodminkaSkoku, TOwnerEntity, kPodminkaSkokuProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOkynkoTlacitko, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TAkcePoEntru, TPodminkaSkoku);
QUORDA_DEFINE_ELEMENT_CLASS(TAkcePoEntruIhned, TPodminkaSkoku);
QUORDA_DEFINE_ELEMENT_CLASS(TAkcePoExitu, TPodminkaSkoku);

std::string TPodminkaSkoku::Podminka() const
{
    // The first "::" splits the text: "A>1::Napred" gives "A>1" here and "NAPRED" from Smer().
    const std::size_t oddelovac = m_podminka.find("::");
    return oddelovac == std::string::npos ? m_podminka : m_podminka.substr(0, oddelovac);
}

std::string TPodminkaSkoku::Smer() const
{
    const std::size_t oddelovac = m_podminka.find("::");
    // The npos test has to come first: npos + 2 wraps round to 1, and the text without its first
    // character would pass for a direction.
    return oddelovac == std::string::npos ? std::string() : Velka(forest::BezMezer(m_podminka.substr(oddelovac + 2)));
}

std::string TPodminkaSkoku::Cil() const
{
    const auto* cil = static_cast<TOkynkoTlacitko*>(FindElementClass(TOkynkoTlacitko::StaticClass()));
    return cil ? cil->GetName() : std::string();
}

namespace forest_sources {

void RegistrujPravidlaKurzoru()
{
    RegisterMevraClass(TPohybKurzoru::StaticClass());
    RegisterMevraClass(TPodminkaSkoku::StaticClass());
    RegisterMevraClass(TOkynkoTlacitko::StaticClass());
    RegisterMevraClass(TAkcePoEntru::StaticClass());
    RegisterMevraClass(TAkcePoEntruIhned::StaticClass());
    RegisterMevraClass(TAkcePoExitu::StaticClass());
}

TEntity* PravidlaKurzoru::Pravidla(const std::string& klic) const
{
    // A missing model, a missing child and a child that is no TEntity all end as null, which
    // callers treat as a field without rules.
    auto* strom = m_model ? dynamic_cast<TEntity*>(m_model->FindElementName("PohybKurzoru")) : nullptr;
    return strom ? dynamic_cast<TEntity*>(strom->FindElementName(klic)) : nullptr;
}

std::string PravidlaKurzoru::NajdiCilSkoku(const std::string& klic, int pruchod) const
{
    TEntity* pravidla = Pravidla(klic);
    if (!pravidla)
        return kBezPravidel;
    for (int i = 0; i < pravidla->ElementsCount(); ++i)
    {
        TElement* prvek = pravidla->Get(i);
        // Only pure jump rules count; action rules share the base class.
        if (!prvek || &prvek->ClassType() != &TPodminkaSkoku::StaticClass())
            continue;
        auto* pravidlo = static_cast<TPodminkaSkoku*>(prvek);
        const bool napred = pravidlo->Smer() == "NAPRED";
        // Pass 0 accepts only NAPRED rules, any other pass only the rest. The first jump rule of
        // the wrong direction ends the search with an empty target; it is not skipped.
        if (napred != (pruchod == 0))
            return {};
        try
        {
            // The first rule that holds decides, even when it has no target child and so yields an
            // empty text.
            if (PodminkaPlati(pravidlo->Podminka()))
                return pravidlo->Cil();
        }
        catch (const std::exception&)
        {
            platform::Notify().ShowInformation("Nedokážu vyhodnotit podminku \"" + pravidlo->Podminka() + "\".");
            return {};
        }
    }
    return {};
}

TLesniCelek* PravidlaKurzoru::Celek() const
{
    if (auto* celek = m_model ? dynamic_cast<TLesniCelek*>(m_model->FindElementName("TLesniCelek")) : nullptr)
        return celek;
    return m_celek;
}

bool PravidlaKurzoru::PodminkaPlati(const std::string& podminka) const
{
    // Decided before any view or condition is built, so "vzdy" in any case holds even without a
    // forest unit.
    if (Velka(forest::BezMezer(podminka)) == "VZDY")
        return true;
    TLesniCelek* celek = Celek();
    kernel::ElementPtr<TLHCPrezCele> pohled(kernel::MakeElement<TLHCPrezCele>());
    pohled->SetLHC(celek ? celek->GetLHC() : nullptr);
    kernel::ElementPtr<TCondition> zkompilovana(VytvorPodminku(podminka));
    return SplnujePodminku(*pohled, zkompilovana.get());
}

void PravidlaKurzoru::ProvedAkci(const std::string& akce) const
{
    std::string vlastnost = akce;
    // Drops every trailing "%": "Akce%%" sets the property "Akce".
    while (!vlastnost.empty() && vlastnost.back() == '%')
        vlastnost.pop_back();
    TLesniCelek* celek = Celek();
    kernel::ElementPtr<TLHCPrezCele> pohled(kernel::MakeElement<TLHCPrezCele>());
    pohled->SetLHC(celek ? celek->GetLHC() : nullptr);
    // The action is the work done by the property's setter; the view itself is discarded on
    // return.
    pohled->SetPropertyBooleanByName(vlastnost, true);
}

bool PravidlaKurzoru::SpustAkce(const std::string& klic, const kernel::ElementClass& trida) const
{
    TEntity* pravidla = Pravidla(klic);
    if (!pravidla)
        return false;
    // An action may change the model, never the rules; the list is taken first all the same.
    std::vector<kernel::Ref<TElement>> akce;
    for (int i = 0; i < pravidla->ElementsCount(); ++i)
        if (TElement* prvek = pravidla->Get(i); prvek && prvek->InheritsFrom(trida))
            akce.emplace_back(prvek);
    bool probehla = false;
    for (const kernel::Ref<TElement>& odkaz : akce)
    {
        // The cast relies on the action classes deriving from TPodminkaSkoku, so a class passed as
        // `trida` must do so too.
        auto* pravidlo = static_cast<TPodminkaSkoku*>(odkaz.Get());
        // Each condition is tested only after the earlier actions ran, so one action can switch a
        // later rule on or off. The text is used whole, without cutting at "::", and an exception
        // passes to the caller and leaves the remaining rules unrun.
        if (!pravidlo || !PodminkaPlati(pravidlo->GetPodminka()))
            continue;
        ProvedAkci(pravidlo->GetName());
        probehla = true;
    }
    return probehla;
}

bool PravidlaKurzoru::SpustAkcePoEntru(const std::string& klic) const
{
    return SpustAkce(klic, TAkcePoEntru::StaticClass());
}

bool PravidlaKurzoru::SpustAkcePoEntruIhned(const std::string& klic) const
{
    return SpustAkce(klic, TAkcePoEntruIhned::StaticClass());
}

bool PravidlaKurzoru::SpustAkcePoExitu(const std::string& klic) const
{
    return SpustAkce(klic, TAkcePoExitu::StaticClass());
}

std::unique_ptr<FocusService> InstallSluzbaFokusu(std::unique_ptr<FocusService> sluzba)
{
    // Ownership of the previous service goes to the caller, who can put it back later; passing
    // null uninstalls.
    return std::exchange(Fokus(), std::move(sluzba));
}

void PresunKurzor(void* formular, const std::string& cil, bool rozbal)
{
    FocusService* sluzba = Fokus().get();
    if (!sluzba || !formular)
        return;
    const std::size_t krizek = cil.find('#');
    // "Mrizka#Vyska" gives the name "Mrizka" and the column "Vyska"; without "#" the count is npos
    // and the whole text is the name.
    const std::string jmeno = cil.substr(0, krizek);
    const std::string vlastnost = krizek == std::string::npos ? std::string() : cil.substr(krizek + 1);
    const std::string hledane = Velka(jmeno);
    for (int i = 0; i < sluzba->PocetKomponent(formular); ++i)
    {
        if (Velka(sluzba->JmenoKomponenty(formular, i)) != hledane)
            continue;
        if (!sluzba->JeOknem(formular, i))
        {
            if (!jmeno.empty())
                platform::Notify().ShowInformation("Nastavovaná kontrola \"" + jmeno + "\" neni typu TWinControl");
            // The search goes on after the message, so a later windowed component of the same name
            // still gets the focus.
            continue;
        }
        sluzba->Zaostri(formular, i, vlastnost, rozbal);
        return;
    }
}

} // namespace forest_sources
