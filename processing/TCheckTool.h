#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TErrorElementCollection;
class TErrorGeometryElement;
class TGeometry;
class TGeometryElement;

/**
 * The base of every check: a script tool that examines its `Input` (one map object, or a layer named in its own
 * properties for checks that override DoIt) and records each fault as an error element (TErrorGeometryElement)
 * that shares the faulty geometry.
 *
 * Running: DoIt runs Test (true = passed) and sets `Error` to 0 or to GetFailureCode. `ErrorCode` is the setting
 * written into every error element the check makes; `Error` is the failure code of the last test.
 *
 * Report cycle: a test that finds a fault stores its failure data (a positive `Error`, its position, its value)
 * and calls ReportError. With `CreateErrorElements` set, ReportError offers every error element already sharing the
 * input's geometry to IsOwnError; one that stands for this failure is taken as already reported (a known one, held
 * by `KnownErrors`, is appended to `SkippedErrors` as well); when none does, NewErrorElement makes a new one, which
 * shares the geometry and joins `Errors`. So a fault is reported once per check however often the check runs, and
 * an error element of another check or code on the same geometry does not count.
 *
 * Keeping `Errors` true to the data: after a test of an object run whole (TestedWhole: a test that passed, or a
 * positioned test that looked at every vertex), the check's own error elements on that geometry that the test did
 * not report again are removed from `Errors` (freed, unless something else holds them): a repaired fault leaves the
 * map. Error elements held by `KnownErrors` are never removed. RemoveErrorsOfLostObjects does the same at the end of
 * a run over a layer for the objects that are no longer there.
 *
 * Collections: `Errors` (the check's Output) and `SkippedErrors` ("SKIP-" and the check's name) are created on
 * first access as children of the check and kept across runs; they are freed with the check unless another owner
 * keeps them. `KnownErrors` is a reference to an entity of accepted error elements, not owned.
 *
 * A check that cannot run at all (a rule that does not compile) reports that once, sets `Error` to its failure
 * code without marking any object and answers HasFailedToRun, so a technology running it over a layer stops
 * instead of reading a broken rule as a clean layer.
 *
 * Writing a check: override Test (store the failure data, set `Error` above 0, call ReportError), GetFailureCode
 * and GetErrorMsg; name the failure codes once in an enum beside the check. A check whose test reads the object's
 * geometry and nothing else answers TestsGeometryOnly, so a run over a layer tests again only what changed. A
 * positioned check overrides NewErrorElement and IsOwnError (the position), and TestedWhole.
 */
class TCheckTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckTool)

    // --- Virtual slots added by the check, in slot order ---
    /// The value `Error` takes when Test fails; `ErrorCode` here.
    virtual std::int32_t GetFailureCode();
    /// The message of the current failure (`ErrorMsg`), which names a new error element; empty here.
    virtual std::string GetErrorMsg();
    /// The summary after a run (`ResultMsg`); empty here.
    virtual std::string GetResultMsg();
    /// The test of the current Input; true = passed. Always true here.
    virtual bool Test();
    /// The stored free text (`ErrorTxt`).
    virtual std::string GetErrorTxt();
    /// Clears the failure data: `Error` := 0 here. The framework never calls it.
    virtual void Reset();
    /// A new error element for the current failure, without geometry: `ErrorCode` and the name GetErrorMsg. The
    /// caller owns it.
    virtual TErrorGeometryElement* NewErrorElement();
    /// Whether the error element stands for the current failure: it carries `ErrorCode` and is either known (held
    /// by `KnownErrors`; `known` is then set) or one of `Errors` (created by this very question when missing).
    virtual bool IsOwnError(TErrorGeometryElement* element, bool& known);

    // --- Virtual slots of the framework ---
    /// Whether Test reads the object's geometry and nothing else (its attributes, its neighbours and the check's
    /// own memory play no part): then an object whose geometry kept its edit stamp since the last run over the
    /// layer need not be tested again. False here.
    virtual bool TestsGeometryOnly() const;
    /// Whether the test just run looked at the whole object, so that the check's error elements on it that it did
    /// not report again stand for faults that are gone. Here: the test passed.
    virtual bool TestedWhole(bool passed);
    /// Called by a technology before it runs the check over a layer; nothing here.
    virtual void PrepareRun();
    /// Whether DoIt walks layers named in the check's own properties instead of testing the Input: a technology
    /// running checks over a layer then runs such a check once, not once per object. False here.
    virtual bool ExaminesWholeLayer() const;
    /// Whether `object`, a map object of the layer a technology runs over, passes the test and carries none of the
    /// check's error elements, so that the run needs nothing more of it and does not hand it to DoIt (which would
    /// find the same at the price of setting the Input and of the test's bookkeeping). False when the check cannot
    /// tell at once; DoIt then tests the object as ever. False here.
    virtual bool PassesPlainly(TGeometryElement& object);

    // --- Overrides ---
    /// Test, `Error` := 0 or GetFailureCode, then the error elements of faults that are gone leave `Errors`.
    void DoIt() override;

    // --- Reporting ---
    /// Turns the failure of the current Input into an error element, or finds the one that stands for it (see the
    /// class comment). Nothing without `CreateErrorElements`, without a map object as Input or without geometry.
    void ReportError();
    /// Frees the check's own error elements whose geometry no map object among the children of `layer` holds any
    /// more (the object was deleted or left the layer), except known ones. Answers how many went.
    int RemoveErrorsOfLostObjects(TEntity* layer);
    /// True when the last DoIt could not test at all (see the class comment).
    bool HasFailedToRun() const { return m_failedToRun; }
    /// How many error elements the check has taken out of `Errors` so far: a run that removed some recalculates the
    /// collection's extent, which only grows by itself.
    int GetRemovedErrorsCount() const { return m_removedErrors; }

    // --- Published accessors ---
    std::int32_t GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(std::int32_t code) { m_errorCode = code; }
    void SetErrorTxt(const std::string& text) { m_errorTxt = text; }
    bool GetCheckGeometry() const { return m_checkGeometry; }
    void SetCheckGeometry(bool value) { m_checkGeometry = value; }
    bool GetFullCheck() const { return m_fullCheck; }
    void SetFullCheck(bool value) { m_fullCheck = value; }
    bool GetCreateErrorElements() const { return m_createErrorElements; }
    void SetCreateErrorElements(bool value) { m_createErrorElements = value; }
    /// The entity of accepted error elements; null when none is set or it has been freed.
    TEntity* GetKnownErrors() const;
    void SetKnownErrors(TEntity* entity);
    bool GetDontSendErrors() const { return m_dontSendErrors; }
    void SetDontSendErrors(bool value) { m_dontSendErrors = value; }
    /// `Errors` exists and holds at least one element (asking does not create it).
    bool GetHasErrors() const;
    /// The check's error elements, created on first access (named after the check, a child, the Output).
    TErrorElementCollection* GetErrors();
    /// `Errors` when it exists; null otherwise.
    TErrorElementCollection* FindErrors() const;
    bool GetHasSkippedErrors() const;
    /// The known error elements met again, created on first access ("SKIP-" and the check's name, a child).
    TErrorElementCollection* GetSkippedErrors();

protected:
    /// The Input: during DoIt the one taken when the test began (Test asks for it often, and checking a handle
    /// each time costs), otherwise GetInput.
    TElement* TestInput() const { return m_inTest ? m_testInput : GetInput(); }
    /// The geometry of the Input when it is a map object with one; null otherwise.
    TGeometry* InputGeometry() const;
    /// The geometry of a map object; null for anything else and for an object without one.
    static TGeometry* GeometryOf(TElement* element);
    /// Marks the run as impossible (see the class comment); DoIt clears the mark before each test.
    void FailRun() { m_failedToRun = true; }
    /// Starts the record of what one test reports (DoIt calls it; checks that override DoIt call it per object).
    void BeginTest();
    /// Frees the check's own error elements on `geometry` that the test since BeginTest did not report, except
    /// known ones.
    void RemoveUnreportedErrors(TGeometry* geometry);
    /// What DoIt leaves of a test the object passed, for a check whose PassesPlainly answered true: `Error` 0 and
    /// nothing reported.
    void NotePlainPass();
    /// Whether the check's error elements may stand on `object`'s geometry: another owner than the object holds it
    /// and `Errors` is not empty.
    bool MayCarryOwnErrors(const TGeometryElement& object) const;
    /// Whether `KnownErrors` holds the element.
    bool IsKnownError(const TErrorGeometryElement* element) const;
    /// For a check that examined its whole layer since BeginTest: frees every own error element of `Errors` that
    /// the run did not report again (its fault is gone), except known ones. Answers how many went.
    int RemoveErrorsNotReportedInRun();

private:
    std::int32_t m_errorCode = 0;
    std::string m_errorTxt;
    bool m_checkGeometry = false;
    bool m_fullCheck = false;
    bool m_createErrorElements = false;
    bool m_dontSendErrors = false;
    bool m_failedToRun = false;
    bool m_inTest = false;
    int m_removedErrors = 0;
    TElement* m_testInput = nullptr; ///< the Input while DoIt runs the test
    kernel::Ref<TEntity> m_knownErrors;
    kernel::Ref<TErrorElementCollection> m_errors;
    kernel::Ref<TErrorElementCollection> m_skippedErrors;
    /// The error elements the current test reported or found standing; valid from BeginTest to the test's end.
    std::vector<const TErrorGeometryElement*> m_reported;
};
