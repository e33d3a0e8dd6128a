#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TToolModel;

/** The members of a tool's status word; member n is bit n. */
enum TToolState : std::uint8_t
{
    st_FOCUSED = 0,        ///< running or active: set by DoIt, cleared when the tool quits
    st_BUSY = 1,           ///< Busy (in windows: the interface tool is active)
    st_BREAK = 2,          ///< a break was requested
    st_BREAK_AND_DOIT = 3, ///< a break with a pending rerun (in windows: a pending redraw)
    st_DIE = 4,            ///< no use in the Kernel (in windows: a pending close)
    st_Progress = 5,       ///< a progress display is open (InProgress)
    st_NoProgress = 6,     ///< progress messages are suppressed (NoProgress)
    st_IDLE = 7,           ///< Idle (in windows: a graphic window that does not draw)
    st_ZeroActivity = 8,   ///< the tool waits for zero activity
    st_HighActivity = 9,   ///< the tool is in a phase of high activity
};

inline constexpr const char* kToolStateIds[] = {
    "st_FOCUSED",  "st_BUSY",       "st_BREAK", "st_BREAK_AND_DOIT", "st_DIE",
    "st_Progress", "st_NoProgress", "st_IDLE",  "st_ZeroActivity",   "st_HighActivity",
};

constexpr kernel::EnumInfo EnumInfoOf(TToolState)
{
    return kernel::EnumTable<st_HighActivity>("TToolState", kToolStateIds);
}

/// A tool's status word (16 bits in streams: member n at bit n).
using TToolStatus = kernel::Set<TToolState>;

/** A tool's parameter list: positional parameters are its children, named ones go through its alias table. */
class TParameters : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TParameters)
};

/** A registered element with no members of its own (a place for tool settings that models refer to). */
class TToolProperties : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TToolProperties)
};

/**
 * A progress message of a tool (codes 10 start, 11 position, 12 maximum): the process name and the range and
 * position of the progress. Posted without a receiver, so it ends at the main tool.
 */
class TProgressMessage : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TProgressMessage)

    using TMevraMessage::Create;

    const std::string& GetProcessName() const { return m_processName; }
    void SetProcessName(const std::string& name) { m_processName = name; }
    std::int32_t GetMinProgress() const { return m_minProgress; }
    void SetMinProgress(std::int32_t value) { m_minProgress = value; }
    std::int32_t GetMaxProgress() const { return m_maxProgress; }
    void SetMaxProgress(std::int32_t value) { m_maxProgress = value; }
    std::int32_t GetProgress() const { return m_progress; }
    void SetProgress(std::int32_t value) { m_progress = value; }

private:
    std::int32_t m_maxProgress = 0;
    std::int32_t m_progress = 0;
    std::int32_t m_minProgress = 0;
    std::string m_processName;
};

/**
 * A unit of work: configured through published properties (Input, Output, options) and parameters, run by DoIt,
 * reporting an integer `Error` (0 = success, other values defined by each tool), progress and protocol lines.
 *
 * Reporting: protocol lines are text messages with code 8 (PostTextMsg(tm_Protocol, text)); progress goes as
 * messages 10-14 (StartProgress, SetProgress, SetMaxProgress, SetProgressText, EndProgress), all posted without a
 * receiver, so they end at the main tool. Progress starts only on the main thread and not with NoProgress; the
 * other progress calls post only while a display is open. StartProgress and EndProgress pump the message queue
 * once, so handlers of other elements may run inside them.
 *
 * Ending: a tool that quits (message 2, or on_tm_QuitTask by itself) drops st_FOCUSED and posts 1 to its owners;
 * a technology holding it frees it when that message is dispatched. A tool freed with its progress open posts the
 * end of progress (13) first.
 *
 * Input and Output are references (not owned), held as checked handles: one freed elsewhere reads as none. The
 * parameter list (TParameters) and the tool model (SelfModel, a TToolModel) are children; a parameter list may be
 * shared by several tools, each an owner.
 */
class TTool : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTool)

    // --- Virtual slots added by the tool, in slot order ---
    virtual void SetInput(TElement* input);
    virtual void SetOutput(TElement* output);
    /// The parameter list, created and added as a child on first use.
    virtual TParameters* GetParameters();
    /// Replaces the parameter list: the current one goes through FreeElement, `list` is stored and added.
    virtual void SetParameters(TParameters* list);
    /// The parameter aliased under `name`, else the parameter of that name; null without a list.
    virtual TElement* GetNameParameter(const std::string& name);
    /// Aliases `element` under `name` in the parameter list (the element aliased there before is freed or
    /// detached).
    virtual void SetNameParameter(const std::string& name, TElement* element);
    /// True adds st_BREAK; false removes st_BREAK and st_BREAK_AND_DOIT.
    virtual void SetBreak(bool value);
    /// Runs the tool; the base adds st_FOCUSED.
    virtual void DoIt();
    virtual bool IsPossibleToQuit();
    /// Adds st_ZeroActivity; true unless the tool is in high activity.
    virtual bool ReadyForZeroActivity();
    virtual void EndZeroActivity();
    /// Applies the tool model: property values, then links (protocol line when there is no model).
    virtual void CreateSelfByModel();
    virtual void CreateDynamicPart();
    virtual void DestroyDynamicPart();
    /// Copies the tool's property values into its model's property models.
    virtual void UpdateModel();
    virtual void on_tm_StartTask(TMevraMessage*& msg, bool& handled);
    /// When IsPossibleToQuit: drops st_FOCUSED and posts tm_EndTask to every owner.
    virtual void on_tm_QuitTask(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_EndTask(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_Done(TMevraMessage*& msg, bool& handled);
    /// The property that option number `number` stands for; empty when none (each tool numbers its own).
    virtual std::string NumberToPropertyName(int number);

    // --- Overrides ---
    /// Ends an open progress display (without pumping: the tool is going), then frees the children.
    void Destroy() override;
    /// Clears the handled flag, then routes codes 0-3 to on_tm_StartTask, on_tm_EndTask, on_tm_QuitTask and
    /// on_tm_Done. Descendants handling more codes call this first.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    // --- Status ---
    TToolStatus GetStatus() const { return m_status; }
    bool HasStatus(TToolState member) const { return m_status.Contains(member); }
    void IncludeStatus(TToolState member) { m_status.Include(member); }
    void ExcludeStatus(TToolState member) { m_status.Exclude(member); }

    // --- Published accessors ---
    /// The input element; null once it has been freed (a script may free it between setting it and DoIt).
    TElement* GetInput() const;
    /// The output element; null once it has been freed.
    TElement* GetOutput() const;
    bool GetBusy() const { return HasStatus(st_BUSY); }
    void SetBusy(bool value);
    bool GetIdle() const { return HasStatus(st_IDLE); }
    void SetIdle(bool value);
    bool GetZeroActivity() const { return HasStatus(st_ZeroActivity); }
    void SetZeroActivity(bool value);
    bool GetHighActivity() const { return HasStatus(st_HighActivity); }
    /// Leaving high activity while the tool waits for zero activity tells the main tool (message 30).
    void SetHighActivity(bool value);
    bool GetInProgress() const { return HasStatus(st_Progress); }
    /// True while st_BREAK or st_BREAK_AND_DOIT is set.
    bool GetBreakWork() const;
    bool GetDynamicTool() const { return m_dynamicTool; }
    void SetDynamicTool(bool value) { m_dynamicTool = value; }
    /// The tool's first child that is a tool model; null when none.
    TToolModel* GetSelfModel() const;
    /// Frees (or detaches) the current model child and adds `model` as a child.
    void SetSelfModel(TToolModel* model);
    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t error) { m_error = error; }
    /// The writer of NextParameter: SetNameParameter(element's name, element).
    void AddNamedParameter(TElement* element);
    bool GetNoProgress() const { return HasStatus(st_NoProgress); }
    void SetNoProgress(bool value);
    bool GetClient() const { return m_client; }
    void SetClient(bool value) { m_client = value; }

    // --- Parameters ---
    TElement* GetParameter(int index);
    void PutParameter(int index, TElement* element);
    void AddParameter(TElement* element);
    void FreeParameter(TElement* element);
    void FreeParameters();
    /// True when there is no parameter list or it is empty.
    bool GetNoParameters() const;

    // --- Numbered properties ---
    /// The text of the property NumberToPropertyName(number); empty when it names none.
    std::string GetPropertyNumber(int number);
    void SetPropertyNumber(int number, const std::string& text);

    // --- Progress ---
    void StartProgress(const std::string& processName, std::int32_t minProgress, std::int32_t maxProgress);
    void SetProgress(std::int32_t value);
    void SetMaxProgress(std::int32_t value);
    void SetProgressText(const std::string& text);
    void EndProgress();

private:
    TParameters* FindParameters() const;
    /// Posts the end of progress and closes the display; `pump` lets the application handle pending messages.
    void CloseProgress(bool pump);

    TToolStatus m_status;
    std::int32_t m_error = 0;
    bool m_dynamicTool = false;
    bool m_client = false;
    kernel::Ref<TElement> m_input;
    kernel::Ref<TElement> m_output;
};

/** The base of tools whose answer is a text that scripts read (`Result`). */
class TResultTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TResultTool)

    const std::string& GetResult() const { return m_result; }
    void SetResult(const std::string& result) { m_result = result; }

private:
    std::string m_result;
};

/** The base of tools whose answer is a yes or no that scripts read (`Result`). */
class TBooleanTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TBooleanTool)

    bool GetResult() const { return m_result; }
    void SetResult(bool result) { m_result = result; }

private:
    bool m_result = false;
};

/** The base of tools with an integer answer (not published). */
class TOrdinalTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TOrdinalTool)

    std::int32_t GetResult() const { return m_result; }
    void SetResult(std::int32_t result) { m_result = result; }

private:
    std::int32_t m_result = 0;
};

/**
 * Creates the tool registered under `className` (CreateElementByName), sets its Input, runs DoIt and frees it.
 * False when nothing could be created, and when the class is no tool (the element is freed unrun). An exception
 * of DoIt passes on after the tool is freed.
 */
bool CreateAndExecuteTool(const std::string& className, TElement* input);
