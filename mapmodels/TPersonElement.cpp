/*
 * Keeps a person's name as two trimmed parts and builds or splits the full name on demand.
 * SwapName decides which part comes first, both when joining and when splitting, so it has to be
 * set before a full name is written.
 */
#include "mapmodels/TPersonElement.h"

#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"

namespace {

constexpr kernel::PropInfo kPersonElementProperties[] = {
    kernel::Property<&TPersonElement::GetFirstName, &TPersonElement::SetFirstName>("FirstName"),
    kernel::Property<&TPersonElement::GetSecondName, &TPersonElement::SetSecondName>("SecondName"),
    kernel::Property<&TPersonElement::GetFullName, &TPersonElement::SetFullName>("FullName").NotStored(),
    kernel::Property<&TPersonElement::GetSwapName, &TPersonElement::SetSwapName>("SwapName"),
    kernel::Property<&TPersonElement::GetComment, &TPersonElement::SetComment>("Comment"),
    kernel::Property<&TPersonElement::GetPIN, &TPersonElement::SetPIN>("PIN"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPersonElement, TOwnerEntity, kPersonElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPerson_Collection, TOwnerEntity);

std::string TPersonElement::GetFullName() const
{
    const std::string& first = m_swapName ? m_secondName : m_firstName;
    const std::string& second = m_swapName ? m_firstName : m_secondName;
    // An empty first part is not treated specially: the result then begins with the blank.
    return second.empty() ? first : first + " " + second;
}

void TPersonElement::SetFullName(const std::string& text)
{
    std::string word;
    std::string rest;
    kernel::StringAsTwoParams(kernel::BezVnejsichMezer(text), ' ', word, rest);
    // Both parts are overwritten. The text "A B C" gives first name "A" and surname "B C", or with
    // SwapName surname "A" and first name "B C".
    if (m_swapName)
    {
        m_secondName = word;
        m_firstName = rest;
    }
    else
    {
        m_firstName = word;
        m_secondName = rest;
    }
}

void TPersonElement::SetFirstName(const std::string& name)
{
    m_firstName = kernel::BezVnejsichMezer(name);
}

void TPersonElement::SetSecondName(const std::string& name)
{
    m_secondName = kernel::BezVnejsichMezer(name);
}
