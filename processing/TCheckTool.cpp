/*
 * Runs one test on the Input and keeps the check's error elements in step with its outcome. DoIt
 * empties the record m_reported, holds the Input for the length of the test and calls Test. A
 * failing test calls ReportError, which finds or makes the error element on the same geometry and
 * records it. Afterwards the check's own elements on that geometry that are missing from the
 * record are freed. A check that walks a layer by itself uses the same parts in another rhythm:
 * BeginTest once, ReportError per finding, RemoveErrorsNotReportedInRun at the end.
 */
#include "processing/TCheckTool.h"

#include "kernel/PropInfo.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr kernel::PropInfo kCheckToolProperties[] = {
    kernel::Property<&TCheckTool::GetErrorCode, &TCheckTool::SetErrorCode>("ErrorCode"),
    kernel::ReadOnly<&TCheckTool::GetErrorMsg>("ErrorMsg"),
    kernel::ReadOnly<&TCheckTool::GetResultMsg>("ResultMsg"),
    kernel::Property<&TCheckTool::GetErrorTxt, &TCheckTool::SetErrorTxt>("ErrorTxt"),
    kernel::Property<&TCheckTool::GetCheckGeometry, &TCheckTool::SetCheckGeometry>("CheckGeometry"),
    kernel::Property<&TCheckTool::GetFullCheck, &TCheckTool::SetFullCheck>("FullCheck"),
    kernel::Property<&TCheckTool::GetCreateErrorElements, &TCheckTool::SetCreateErrorElements>("CreateErrorElements"),
    kernel::Property<&TCheckTool::GetKnownErrors, &TCheckTool::SetKnownErrors>("KnownErrors").NotStored(),
    kernel::ReadOnly<&TCheckTool::GetHasErrors>("HasErrors"),
    kernel::ReadOnly<&TCheckTool::GetErrors>("Errors"),
    kernel::ReadOnly<&TCheckTool::GetHasSkippedErrors>("HasSkippedErrors"),
    kernel::ReadOnly<&TCheckTool::GetSkippedErrors>("SkippedErrors"),
    kernel::Property<&TCheckTool::GetDontSendErrors, &TCheckTool::SetDontSendErrors>("DontSendErrors"),
};

bool IsErrorElement(const TElement* element)
{
    // Most owners of a geometry are its map object: its exact class answers before the walk up the class chain.
    return element &&
           (&element->ClassType() == &TErrorGeometryElement::StaticClass() || element->Is<TErrorGeometryElement>());
}

/// The error elements among the owners of `geometry`, in owner order (taken before the caller changes them).
/// `object`, the map object tested, is passed over without a look at its class; most geometries have no other
/// owner, and then nothing is allocated.
std::vector<TErrorGeometryElement*> ErrorElementsOn(const TGeometry& geometry, const TElement* object)
{
    std::vector<TErrorGeometryElement*> found;
    const int count = geometry.GetOwnersCount();
    for (int i = 0; i < count; ++i)
        if (TEntity* owner = geometry.GetOwnerEntity(i); owner != object && IsErrorElement(owner))
            found.push_back(static_cast<TErrorGeometryElement*>(owner));
    return found;
}

/// Whether a map object other than an error element, held by `layer`, holds the geometry.
bool LayerHolds(const TEntity& layer, const TGeometry& geometry)
{
    // Error elements share the geometry of the object they mark, so they must not count as
    // holders. Otherwise an error element lying in the layer could vouch for an object that has
    // been deleted.
    const int count = geometry.GetOwnersCount();
    for (int i = 0; i < count; ++i)
    {
        const TEntity* owner = geometry.GetOwnerEntity(i);
        if (owner && !IsErrorElement(owner) && owner->Is<TGeometryElement>() && owner->IsMyOwner(&layer))
            return true;
    }
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckTool, TTool, kCheckToolProperties);

// --- Virtual slots ---

std::int32_t TCheckTool::GetFailureCode()
{
    // With `ErrorCode` left at 0 a failed test also ends with `Error` 0, so a check that has to
    // tell failure from success by `Error` needs a positive code or an override.
    return m_errorCode;
}

std::string TCheckTool::GetErrorMsg()
{
    return {};
}

std::string TCheckTool::GetResultMsg()
{
    return {};
}

bool TCheckTool::Test()
{
    return true;
}

std::string TCheckTool::GetErrorTxt()
{
    return m_errorTxt;
}

void TCheckTool::Reset()
{
    SetError(0);
}

TErrorGeometryElement* TCheckTool::NewErrorElement()
{
    // The message is read here, while the element is being made, so the failure data GetErrorMsg
    // draws on must be stored before ReportError is called.
    auto* element = kernel::NewElement<TErrorGeometryElement>();
    element->SetErrorCode(m_errorCode);
    element->SetName(GetErrorMsg());
    return element;
}

bool TCheckTool::IsOwnError(TErrorGeometryElement* element, bool& known)
{
    known = false;
    // The code is compared first: after `ErrorCode` is changed, elements made under the old code
    // no longer stand for this check's failures, even when they lie in `Errors`.
    if (!element || element->GetErrorCode() != m_errorCode)
        return false;
    // Known elements are recognised before `Errors` is asked, so one held by `KnownErrors` alone
    // is accepted too, and no empty `Errors` collection is created on its account.
    if (IsKnownError(element))
    {
        known = true;
        return true;
    }
    return element->IsMyOwner(GetErrors());
}

bool TCheckTool::TestsGeometryOnly() const
{
    return false;
}

bool TCheckTool::TestedWhole(bool passed)
{
    // A failed test may have stopped at its first fault and says nothing about the rest of the
    // object, so only a pass allows older error elements to be cleared.
    return passed;
}

void TCheckTool::PrepareRun()
{
}

bool TCheckTool::ExaminesWholeLayer() const
{
    return false;
}

bool TCheckTool::PassesPlainly(TGeometryElement& /*object*/)
{
    return false;
}

// --- Running and reporting ---

void TCheckTool::DoIt()
{
    TTool::DoIt();
    BeginTest();
    // Taken once for the whole test: nothing a test does lets a handler free it.
    struct TestScope
    {
        // The destructor also runs when Test throws, so TestInput falls back to GetInput and no
        // pointer to a past Input stays behind.
        TCheckTool& check;
        ~TestScope()
        {
            check.m_inTest = false;
            check.m_testInput = nullptr;
        }
    } scope{*this};
    m_testInput = GetInput();
    m_inTest = true;
    const bool passed = Test();
    // GetFailureCode is asked after Test, so an override can answer from what the test stored.
    // This call has the last word on `Error`, whatever Test set itself.
    SetError(passed ? 0 : GetFailureCode());
    // A test that could not run has reported nothing, and clearing after it would free error
    // elements whose faults still stand. InputGeometry is evaluated inside the scope and so uses
    // the Input taken before the test.
    if (m_createErrorElements && !m_failedToRun && TestedWhole(passed))
        RemoveUnreportedErrors(InputGeometry());
}

void TCheckTool::NotePlainPass()
{
    m_reported.clear();
    m_failedToRun = false;
    SetError(0);
}

bool TCheckTool::MayCarryOwnErrors(const TGeometryElement& object) const
{
    // The geometry's owners are asked first: most are held by their map object alone, and that answers without
    // looking the error collection up through its handle.
    const TGeometry* geometry = object.GetGeometry();
    // One owner means the object alone. A true answer from this method is only a "perhaps", since
    // the second owner may be anything, not just an error element of this check.
    if (!geometry || geometry->GetOwnersCount() <= 1)
        return false;
    const TErrorElementCollection* errors = FindErrors();
    return errors && !errors->NoElements();
}

void TCheckTool::BeginTest()
{
    m_reported.clear();
    m_failedToRun = false;
}

void TCheckTool::ReportError()
{
    if (!m_createErrorElements)
        return;
    TElement* input = TestInput();
    TGeometry* geometry = GeometryOf(input);
    if (!geometry)
        return;
    bool accepted = false;
    // The loop does not stop at the first match: each element that stands for the failure is
    // recorded, or the clearing after the test would free the others.
    for (TErrorGeometryElement* element : ErrorElementsOn(*geometry, input))
    {
        bool known = false;
        if (!IsOwnError(element, known))
            continue;
        if (known)
            GetSkippedErrors()->AddAndUpdateRect(element);
        m_reported.push_back(element);
        accepted = true;
    }
    if (accepted)
        return;
    // The new element gets its geometry before it joins `Errors`, because the collection takes the
    // element's extent into account on adding. It is then recorded, so the clearing after this
    // same test leaves it alone.
    TErrorGeometryElement* element = NewErrorElement();
    element->SetGeometry(geometry);
    GetErrors()->AddAndUpdateRect(element);
    m_reported.push_back(element);
}

void TCheckTool::RemoveUnreportedErrors(TGeometry* geometry)
{
    // A geometry held by its map object alone carries no error element: the common case is decided here.
    if (!geometry || geometry->GetOwnersCount() <= 1)
        return;
    TErrorElementCollection* errors = FindErrors();
    if (!errors || errors->NoElements())
        return;
    // The loop runs over a copied list, so freeing an element, which changes the geometry's
    // owners, does not disturb it. Example: elements for vertices 2 and 5 stand on the geometry
    // and a whole test reports only 5 again; the one for 2 is freed.
    for (TErrorGeometryElement* element : ErrorElementsOn(*geometry, TestInput()))
        if (element->IsMyOwner(errors) && !IsKnownError(element) &&
            std::find(m_reported.begin(), m_reported.end(), element) == m_reported.end())
        {
            errors->FreeElement(element);
            ++m_removedErrors;
        }
}

int TCheckTool::RemoveErrorsNotReportedInRun()
{
    TErrorElementCollection* errors = FindErrors();
    if (!errors || errors->NoElements())
        return 0;
    // The record is turned into a set because it covers a whole layer here, and each element of
    // `Errors` is looked up in it.
    const std::unordered_set<const TErrorGeometryElement*> reported(m_reported.begin(), m_reported.end());
    std::vector<TErrorGeometryElement*> gone;
    for (int i = 0; i < errors->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<TErrorGeometryElement*>(errors->Get(i));
            element && !reported.contains(element) && !IsKnownError(element))
            gone.push_back(element);
    // Freeing waits until the walk by index is over, since it changes the collection being walked.
    for (TErrorGeometryElement* element : gone)
        errors->FreeElement(element);
    m_removedErrors += static_cast<int>(gone.size());
    if (!gone.empty())
        errors->ResetAndUpdate();
    return static_cast<int>(gone.size());
}

int TCheckTool::RemoveErrorsOfLostObjects(TEntity* layer)
{
    TErrorElementCollection* errors = FindErrors();
    if (!layer || !errors)
        return 0;
    // An element without geometry counts as lost as well. The lost ones are gathered first and
    // freed afterwards, so the indexes of the walk stay valid.
    std::vector<TErrorGeometryElement*> lost;
    for (int i = 0; i < errors->ElementsCount(); ++i)
    {
        TElement* child = errors->Get(i);
        if (!child || !child->Is<TErrorGeometryElement>())
            continue;
        auto* element = static_cast<TErrorGeometryElement*>(child);
        const TGeometry* geometry = element->GetGeometry();
        if (!IsKnownError(element) && (!geometry || !LayerHolds(*layer, *geometry)))
            lost.push_back(element);
    }
    for (TErrorGeometryElement* element : lost)
        errors->FreeElement(element);
    m_removedErrors += static_cast<int>(lost.size());
    return static_cast<int>(lost.size());
}

TGeometry* TCheckTool::InputGeometry() const
{
    return GeometryOf(TestInput());
}

TGeometry* TCheckTool::GeometryOf(TElement* element)
{
    if (!element || !element->Is<TGeometryElement>())
        return nullptr;
    return static_cast<TGeometryElement*>(element)->GetGeometry();
}

bool TCheckTool::IsKnownError(const TErrorGeometryElement* element) const
{
    // Without a `KnownErrors` entity, or once it has been freed, no element is known and all are
    // treated as ordinary ones.
    const TEntity* known = GetKnownErrors();
    return known && element->IsMyOwner(known);
}

// --- Collections and references ---

TEntity* TCheckTool::GetKnownErrors() const
{
    return m_knownErrors.Get();
}

void TCheckTool::SetKnownErrors(TEntity* entity)
{
    m_knownErrors = entity;
}

TErrorElementCollection* TCheckTool::FindErrors() const
{
    return m_errors.Get();
}

bool TCheckTool::GetHasErrors() const
{
    const TErrorElementCollection* errors = FindErrors();
    return errors && !errors->NoElements();
}

TErrorElementCollection* TCheckTool::GetErrors()
{
    if (TErrorElementCollection* errors = FindErrors())
        return errors;
    // The name is copied at creation, so renaming the check later leaves the collection's name as
    // it was. The check owns the collection as a child, while m_errors is only a handle to it; the
    // Output is set just here, when the collection is made.
    auto* errors = kernel::NewElement<TErrorElementCollection>();
    errors->SetName(GetName());
    AddElement(errors);
    m_errors = errors;
    SetOutput(errors);
    return errors;
}

bool TCheckTool::GetHasSkippedErrors() const
{
    const TErrorElementCollection* skipped = m_skippedErrors.Get();
    return skipped && !skipped->NoElements();
}

TErrorElementCollection* TCheckTool::GetSkippedErrors()
{
    if (TErrorElementCollection* skipped = m_skippedErrors.Get())
        return skipped;
    // Made like `Errors`, but the Output stays untouched: it belongs to the collection of errors.
    auto* skipped = kernel::NewElement<TErrorElementCollection>();
    skipped->SetName("SKIP-" + GetName());
    AddElement(skipped);
    m_skippedErrors = skipped;
    return skipped;
}
