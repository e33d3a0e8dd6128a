/*
 * Runs the element tools that scripts call through DoIt: finding or creating elements, reading and
 * writing properties by name, copying, reordering children, and adding up values over children.
 * Each DoIt calls TTool::DoIt first, then checks its input and options and returns early when one
 * is missing. Tools that answer with a Result, and two of those with an Output, preset that answer
 * before the checks, so a reused tool does not show the answer of an earlier run. The two helpers
 * in the unnamed namespace decide what counts as a registered class and as an input worth summing.
 * Property tables link option names to setters, while NumberToPropertyName holds a separate
 * numbering of the same names.
 */
#include "shell/scripttools/ElementTools.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TTypeElement.h"
#include "outside/zarvo/ScriptRun.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/scripttools/ScriptToolText.h"

#include <algorithm>
#include <cmath>

using scripttools::NameAtNumber;

namespace {

constexpr kernel::PropInfo kFindClassInOwnersWithOwnerProperties[] = {
    kernel::Property<&TFindClassInOwnersWithOwner::GetNameOfClass, &TFindClassInOwnersWithOwner::SetNameOfClass>(
        "NameOfClass"),
    kernel::Property<&TFindClassInOwnersWithOwner::GetAnOwner, &TFindClassInOwnersWithOwner::SetAnOwner>("anOwner")
        .NotStored(),
    kernel::Property<&TFindClassInOwnersWithOwner::GetAFirst, &TFindClassInOwnersWithOwner::SetAFirst>("aFirst"),
};

constexpr kernel::PropInfo kIsMyOwnerProperties[] = {
    kernel::Property<&TIsMyOwner::GetAnEntity, &TIsMyOwner::SetAnEntity>("anEntity").NotStored(),
};

constexpr kernel::PropInfo kGetPropertyStringByNameProperties[] = {
    kernel::Property<&TGetPropertyStringByName::GetPropertyName, &TGetPropertyStringByName::SetPropertyName>(
        "PropertyName"),
};

constexpr kernel::PropInfo kSetPropertyStringByNameProperties[] = {
    kernel::Property<&TSetPropertyStringByName::GetPropertyName, &TSetPropertyStringByName::SetPropertyName>(
        "PropertyName"),
    kernel::Property<&TSetPropertyStringByName::GetPropertyValue, &TSetPropertyStringByName::SetPropertyValue>(
        "PropertyValue"),
};

constexpr kernel::PropInfo kMoveElementProperties[] = {
    kernel::Property<&TMoveElement::GetAnElement, &TMoveElement::SetAnElement>("anElement").NotStored(),
    kernel::Property<&TMoveElement::GetWhere, &TMoveElement::SetWhere>("Where"),
    kernel::Property<&TMoveElement::GetANumber, &TMoveElement::SetANumber>("aNumber"),
};

constexpr kernel::PropInfo kIncProperties[] = {
    kernel::Property<&TInc::GetIncValue, &TInc::SetIncValue>("IncValue"),
};

constexpr kernel::PropInfo kSumPropertyProperties[] = {
    kernel::Property<&TSumProperty::GetPropertyToSum, &TSumProperty::SetPropertyToSum>("PropertyToSum"),
    kernel::Property<&TSumProperty::GetDigit, &TSumProperty::SetDigit>("Digit"),
};

constexpr kernel::PropInfo kAveragePropertyProperties[] = {
    kernel::Property<&TAverageProperty::GetPropertyToAverage, &TAverageProperty::SetPropertyToAverage>(
        "PropertyToAverage"),
    kernel::Property<&TAverageProperty::GetPropertyToWeight, &TAverageProperty::SetPropertyToWeight>(
        "PropertyToWeight"),
    kernel::Property<&TAverageProperty::GetDigit, &TAverageProperty::SetDigit>("Digit"),
};

constexpr kernel::PropInfo kSumVectorsProperties[] = {
    kernel::Property<&TSumVectors::GetPropertyToAngle, &TSumVectors::SetPropertyToAngle>("PropertyToAngle"),
    kernel::Property<&TSumVectors::GetPropertyToValue, &TSumVectors::SetPropertyToValue>("PropertyToValue"),
    kernel::Property<&TSumVectors::GetDigit, &TSumVectors::SetDigit>("Digit"),
};

/// The class registered under the name, with the registry's retry with "T" in front; null when neither is.
const kernel::ElementClass* RegisteredClass(const std::string& name)
{
    // An empty name has to stop here, because the retry below would otherwise look up a class
    // called just "T". The exact name wins over the prefixed one: "IsMyOwner" is tried as written
    // and only then as "TIsMyOwner".
    if (name.empty())
        return nullptr;
    if (const kernel::ElementClass* found = GetMevraClass(name))
        return found;
    std::string retried = "T";
    retried += name;
    return GetMevraClass(retried);
}

/// The input as an entity with children, the only input the property sums work on; null otherwise.
TEntity* InputWithChildren(TTool& tool)
{
    // A missing input and an input of another class both end as null, since dynamic_cast passes
    // null through. TAverageProperty relies on the count being above 0 here, as it divides by a
    // total gathered from the children.
    auto* entity = dynamic_cast<TEntity*>(tool.GetInput());
    return entity && entity->ElementsCount() > 0 ? entity : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindOrCreateElement, TCreateElement);
QUORDA_DEFINE_ELEMENT_CLASS(TFindClassInOwnersWithOwner, TTool, kFindClassInOwnersWithOwnerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TIsMyOwner, TResultTool, kIsMyOwnerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGetPropertyStringByName, TResultTool, kGetPropertyStringByNameProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSetPropertyStringByName, TTool, kSetPropertyStringByNameProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateElementCopy, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMoveElement, TTool, kMoveElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInc, TTool, kIncProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSumProperty, TResultTool, kSumPropertyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAverageProperty, TResultTool, kAveragePropertyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSumVectors, TResultTool, kSumVectorsProperties);

// --- Finding and creating ---

void TFindOrCreateElement::DoIt()
{
    // Calls TTool's step directly instead of the one of its immediate base TCreateElement, so
    // whatever that class does in its own DoIt is bypassed and the lookup below alone decides on
    // creating.
    TTool::DoIt();
    auto* entity = dynamic_cast<TEntity*>(GetInput());
    const kernel::ElementClass* cls = RegisteredClass(GetElementClassName());
    if (!entity || !cls)
        return;
    SetOutput(entity->FindOrCreateElementName(*cls, GetElementName()));
}

void TFindClassInOwnersWithOwner::DoIt()
{
    TTool::DoIt();
    // Cleared before the checks, so a run with a missing owner or unknown class does not leave the
    // element found by an earlier run.
    SetOutput(nullptr);
    TElement* input = GetInput();
    TEntity* owner = m_anOwner.Get();
    const kernel::ElementClass* cls = RegisteredClass(m_nameOfClass);
    if (!input || !owner || !cls)
        return;
    SetOutput(m_aFirst ? input->FindFirstClassWithOwnerInOwners(*cls, owner)
                       : input->FindClassWithOwnerInOwners(*cls, owner));
}

std::string TFindClassInOwnersWithOwner::NumberToPropertyName(int number)
{
    // The order of this list is the numbering that scripts use, so moving a name changes which
    // option a number sets.
    return NameAtNumber(number, {"NameOfClass", "anOwner", "aFirst"});
}

void TIsMyOwner::DoIt()
{
    TTool::DoIt();
    TElement* input = GetInput();
    TEntity* entity = m_anEntity.Get();
    // The null tests come first, so IsMyOwner is called only with both elements present; otherwise
    // the answer is the text for false.
    SetResult(scripttools::BooleanText(input && entity && input->IsMyOwner(entity)));
}

std::string TIsMyOwner::NumberToPropertyName(int)
{
    // The tool has a single option, so whatever number is asked for names it.
    return "anEntity";
}

// --- Properties by name ---

void TGetPropertyStringByName::DoIt()
{
    TTool::DoIt();
    SetResult({});
    if (TElement* input = GetInput())
        SetResult(input->GetPropertyStringByName(m_propertyName));
}

std::string TGetPropertyStringByName::NumberToPropertyName(int)
{
    return "PropertyName";
}

void TSetPropertyStringByName::DoIt()
{
    TTool::DoIt();
    // Reset before the checks, so Error is 0 also after a run that wrote nothing for want of an
    // input or a name, or because the property is a write-only element command.
    SetError(0);
    TElement* input = GetInput();
    if (!input || m_propertyName.empty())
        return;
    // The entry is needed only to recognise write-only class properties. When info is null the
    // test below does not stop the run, and the name goes on to the kernel's own write.
    const kernel::PropertyList& list = kernel::PropertiesOf(input->ClassType());
    // A handle in a text would let a script hand an element to a command that adopts or frees it without the
    // checks the script package makes on elements it hands over itself.
    if (const kernel::PropInfo* info = list.At(list.IndexOf(m_propertyName));
        info && info->kind == kernel::tkClass && !info->CanRead())
        return;
    // A refused value is said in the box as before, and the tool answers an error so that the script knows.
    kernel::PropertyRefusals refusals;
    // The collector is not passed in: it has to be built before this call and stay alive over it
    // for its count to tell whether this write was refused.
    input->SetPropertyStringByName(m_propertyName, m_propertyValue);
    if (refusals.Count() == 0)
        return;
    SetError(1);
    platform::Notify().ShowInformation(refusals.Summary());
}

std::string TSetPropertyStringByName::NumberToPropertyName(int number)
{
    // Any number but 0 means the value, also a negative one or one past the second option.
    return number == 0 ? "PropertyName" : "PropertyValue";
}

void TCreateElementCopy::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
    TElement* input = GetInput();
    if (!input)
        return;
    TElement* copy = CreateElementCopy(input);
    // The tool only refers to its Output and does not own it, so without this step a copy made for
    // a script would have nobody to free it.
    zarvo::AdoptIntoRunningScript(copy);
    SetOutput(copy);
}

// --- Moving ---

void TMoveElement::DoIt()
{
    TTool::DoIt();
    auto* entity = dynamic_cast<TEntity*>(GetInput());
    TElement* element = m_anElement.Get();
    if (!entity || !element || !element->IsMyOwner(entity) || entity->Is<TMevraClasses>())
        return;
    int index = entity->IndexOf(element);
    // Naming the entity as an owner does not prove that the element stands in this child list, so
    // the index is tested on its own; the loops below would otherwise start from a negative place.
    if (index < 0)
        return;
    // The defaults are written into the options themselves, so a script reading them after the run
    // sees 1 and "D". Filling m_where also guarantees that the switch has a first letter to read.
    if (m_aNumber == 0)
        m_aNumber = 1;
    if (m_where.empty())
        m_where.assign(1, 'D');
    const int last = entity->GetLastIndex();
    switch (m_where[0])
    {
    case 'D':
    case 'd': {
        // The sum is made in 64 bits so that a huge aNumber cannot overflow before it is cut to
        // the last index. With index 2, aNumber 10 and last 5 the target is 5, reached by three
        // swaps with the next neighbour, which keep the other children in their order. A negative
        // aNumber puts the target below index and the loop does not run.
        const long long target = std::min<long long>(static_cast<long long>(index) + m_aNumber, last);
        for (; index < target; ++index)
            entity->ExchangeElementsIndex(index, index + 1);
        break;
    }
    case 'U':
    case 'u': {
        // The mirror of moving down, cut at 0: index 4 with aNumber 3 gives target 1 and three
        // swaps. A negative aNumber puts the target above index, so nothing moves.
        const long long target = std::max<long long>(static_cast<long long>(index) - m_aNumber, 0);
        for (; index > target; --index)
            entity->ExchangeElementsIndex(index, index - 1);
        break;
    }
    case 'F':
    case 'f':
        if (index > 0)
        {
            // Taken out before it is put back, so the list does not hold the element twice. An
            // element already in front skips both steps.
            entity->RemoveElement(element);
            entity->InsertElement(0, element);
        }
        break;
    case 'L':
    case 'l':
        if (index < last)
        {
            entity->RemoveElement(element);
            entity->AddElement(element);
        }
        break;
    default:
        break;
    }
}

std::string TMoveElement::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"anElement", "Where", "aNumber"});
}

void TInc::DoIt()
{
    TTool::DoIt();
    if (auto* integer = dynamic_cast<TIntegerElement*>(GetInput()))
    {
        // Wraps as the old program's integers did, instead of overflowing.
        const auto sum = static_cast<std::uint32_t>(integer->GetValue()) + static_cast<std::uint32_t>(m_incValue);
        // Adding 1 to 2147483647 gives 2147483648 unsigned, which is stored as -2147483648.
        integer->SetValue(static_cast<std::int32_t>(sum));
    }
}

std::string TInc::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"IncValue"});
}

// --- Sums over children ---

void TSumProperty::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    TEntity* entity = InputWithChildren(*this);
    if (!entity || m_propertyToSum.empty())
        return;
    long double sum = 0;
    // Rounding waits until the whole sum is known. Two children of 1.24 with Digit -1 give 2.48
    // and then 2.5, whereas rounding each child first would give 2.4.
    for (int i = 0; i < entity->ElementsCount(); ++i)
        sum += scripttools::PropertyAsReal(entity->Get(i), m_propertyToSum);
    SetResult(scripttools::RealText(scripttools::RoundedToDigit(sum, m_digit)));
}

std::string TSumProperty::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"PropertyToSum", "Digit"});
}

void TAverageProperty::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    TEntity* entity = InputWithChildren(*this);
    if (!entity || m_propertyToAverage.empty())
        return;
    long double sum = 0;
    long double weights = 0;
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        TElement* child = entity->Get(i);
        long double weight = 1;
        if (!m_propertyToWeight.empty())
        {
            weight = scripttools::PropertyAsReal(child, m_propertyToWeight);
            // Written as a negated comparison so that a weight that is not a number also falls
            // back to 1. Values 10 and 20 with weights 3 and 0 give (10 * 3 + 20 * 1) / 4 = 12.5.
            if (!(weight > 0))
                weight = 1;
        }
        sum += scripttools::PropertyAsReal(child, m_propertyToAverage) * weight;
        weights += weight;
    }
    // The divisor is above 0, because there is at least one child and each weight added is
    // positive.
    SetResult(scripttools::RealText(scripttools::RoundedToDigit(sum / weights, m_digit)));
}

std::string TAverageProperty::NumberToPropertyName(int number)
{
    // Digit comes second here although the property table lists PropertyToWeight second; numbers
    // follow this list, not the table.
    return NameAtNumber(number, {"PropertyToAverage", "Digit", "PropertyToWeight"});
}

void TSumVectors::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    TEntity* entity = InputWithChildren(*this);
    if (!entity || m_propertyToAngle.empty() || m_propertyToValue.empty())
        return;
    const TDoubleCoord origin;
    TDoubleCoord point;
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        TElement* child = entity->Get(i);
        TDoubleCoord moved;
        // Lays the vectors end to end: each child moves the point reached so far by its value in
        // its angle. Lengths 1 at angle 0 and 1 at π/2 end diagonally from the origin, in the
        // direction π/4, about 0.785.
        VratPosunutyBod(point, static_cast<double>(scripttools::PropertyAsReal(child, m_propertyToAngle)),
                        static_cast<double>(scripttools::PropertyAsReal(child, m_propertyToValue)), moved);
        point = moved;
    }
    double distance = 0;
    double direction = 0;
    XYToPolar(origin, point, distance, direction);
    constexpr long double kFullTurn = 6.2831853071795864766L;
    // fmod keeps the sign of its argument, so a direction of -π/2 is still negative here and
    // becomes 3π/2, about 4.712, only by the added full turn.
    long double angle = std::fmod(static_cast<long double>(direction), kFullTurn);
    if (angle < 0)
        angle += kFullTurn;
    SetResult(scripttools::RealText(scripttools::RoundedToDigit(angle, m_digit)));
}

std::string TSumVectors::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"PropertyToAngle", "PropertyToValue", "Digit"});
}
