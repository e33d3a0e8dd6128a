#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckTool.h"

#include <cstdint>
#include <string>

class TIntegerListElement;
class TIntegerPropertyFilter;

/// The failure code of the value-list check.
enum TCheckPropsByFilterFailure : std::int32_t
{
    chk_PropsFilter = 1100, ///< the integer property holds a value the list does not allow
};

/**
 * Checks an integer property against a list of allowed values, or with `Exclude` of forbidden ones, through an
 * inner TIntegerPropertyFilter (a child made on first use; `PropertyName`, `ValuesString` and `Exclude` are its
 * own). With `CheckGeometry` the filter reads the map object's geometry; an object without geometry then passes.
 *
 * A failing object is reported with code 1100; its error element is named by the text of the object's own property
 * `PropertyName` (read from the map object also when the filter read its geometry). Every failing value is kept,
 * ascending and once each, in a second integer list (a child); `ResultMsg` joins them by ",". The list is never
 * emptied, so it sums up every run of the check.
 *
 * An object (or, with `CheckGeometry`, its geometry) that has no attribute `PropertyName` cannot be checked: the
 * check says so in one box, answers 1100 and fails to run (HasFailedToRun), so a run over a layer stops instead of
 * reading the missing attribute as 0.
 */
class TCheckPropsByFilter : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPropsByFilter)

    std::string GetPropertyName();
    void SetPropertyName(const std::string& name);
    std::string GetValuesString();
    void SetValuesString(const std::string& text);
    bool GetExclude();
    void SetExclude(bool exclude);

    /// chk_PropsFilter.
    std::int32_t GetFailureCode() override;
    std::string GetErrorMsg() override;
    /// The failed values, ascending, joined by ","; empty when none failed.
    std::string GetResultMsg() override;
    bool Test() override;
    /// A new run over a layer says a missing attribute again.
    void PrepareRun() override;

private:
    /// The object (or its geometry) has no attribute `name`: the check cannot run; said once until the next run.
    bool AttributeMissing(TElement& object, const std::string& name);

    TIntegerPropertyFilter* GetFilter();
    TIntegerListElement* GetFailedValues();

    kernel::Ref<TIntegerPropertyFilter> m_filter;
    kernel::Ref<TIntegerListElement> m_failedValues;
    bool m_missingShown = false;
};
