/*
 * Answers whether the current item is in the wrapped list and whether it is switched on, and
 * builds such a wrapper from an ini section. NactiSeznamZIni lets a TIniFileTool produce the list,
 * then hands it to the wrapper, which adopts it as a child. The queries work on the item name set
 * beforehand and answer false when there is no list.
 */
#include "forest/codelists/TLesniStringListElement.h"

#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/TIniFileTool.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"

namespace {

constexpr kernel::PropInfo kLesniStringListElementProperties[] = {
    kernel::Property<&TLesniStringListElement::GetStringListElement, &TLesniStringListElement::SetStringListElement>(
        "StringListElement")
        .NotStored(),
    kernel::Property<&TLesniStringListElement::GetAktualniPolozka, &TLesniStringListElement::SetAktualniPolozka>(
        "AktualniPolozka"),
    kernel::ReadOnly<&TLesniStringListElement::GetAktualniJeVSeznamu>("AktualniJeVSeznamu"),
    kernel::ReadOnly<&TLesniStringListElement::GetAktualniJeVSeznamuAMaAno>("AktualniJeVSeznamuAMaAno"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLesniStringListElement, TOwnerEntity, kLesniStringListElementProperties);

void TLesniStringListElement::SetStringListElement(TStringListElement* list)
{
    m_list = list;
    // The list may already be a child, for instance when it is set a second time; the test keeps
    // it from being added twice.
    if (list && IndexOf(list) < 0)
        AddElement(list);
}

bool TLesniStringListElement::GetAktualniJeVSeznamu() const
{
    const TStringListElement* list = GetStringListElement();
    return list && list->GetStringElementByName(m_aktualniPolozka);
}

bool TLesniStringListElement::GetAktualniJeVSeznamuAMaAno()
{
    // The upper-cased name is stored before the list is checked, so it changes even without a
    // list, and a later GetAktualniJeVSeznamu looks up the changed name.
    m_aktualniPolozka = kernel::UpperCase(m_aktualniPolozka);
    const TStringListElement* list = GetStringListElement();
    if (!list)
        return false;
    // The search goes on past an item of the right name without "ANO": with ODD=NE followed by
    // ODD=ANO the answer is true. The value is compared exactly, so "ano" does not count.
    for (int i = 0; i < list->Count(); ++i)
        if (kernel::UpperCase(list->GetNameAtIndex(i)) == m_aktualniPolozka && list->GetString(i) == "ANO")
            return true;
    return false;
}

namespace forest {

TLesniStringListElement* NactiSeznamZIni(const std::string& file, const std::string& section)
{
    auto* wrapper = kernel::NewElement<TLesniStringListElement>();
    // The tool lives only for this call. It has no preset list, so the list it returns is a new
    // one that outlives it and passes to the wrapper.
    kernel::ElementPtr<TIniFileTool> tool(kernel::NewElement<TIniFileTool>());
    tool->SetFileName(file);
    tool->SetSection(section);
    TStringListElement* list = tool->GetValuesElement();
    wrapper->SetStringListElement(list);
    // Every unit load asks again; a box each time tells the user nothing new.
    if (!list)
        forest::ReportMissingData("Chybí soubor \"" + file + "\" nebo v něm sekce \"" + section + "\".");
    return wrapper;
}

} // namespace forest
