#pragma once

#include "editing/TPolyElementEditor.h"

#include <string>

/** The message an area measurement posts to its owners with the text "<area>:<last segment>". */
inline constexpr int tm_AreaText = 59;

/**
 * The base of the measuring tools: a point-list editor whose list never enters the model. It reports every change
 * as a status text to its owners (the measure monitor shows it); a right click ends the measurement: the user
 * script runs while the list is still complete (it reads Length, LastLength and Area by name), an empty list
 * starts and, when the tool was taken for a moment over another tool, the window goes back to that tool.
 */
class TMeasureTool : public TPolyElementEditor
{
public:
    QUORDA_ELEMENT_CLASS(TMeasureTool)

    /// The point-list editor's construction, ready for a new list on every activation.
    void Create() override;
    /// A new empty list, whose zero status shows at once.
    void PrepareNewObject() override;
    /// The end of a measurement (the right click).
    void ShowDialog() override;
    /// Measuring never holds the window.
    bool CanSwitch() override { return true; }
    /// The measured list is dropped without asking.
    void Deactivate() override;

    double GetLength() const;
    double GetLastLength() const;
    /// The absolute area of the list as a closed ring; below 1e-7 it reads 0.
    double GetArea() const;
    const std::string& GetUserScript() const { return m_userScript; }
    void SetUserScript(const std::string& script) { m_userScript = script; }

private:
    std::string m_userScript;
};

/** Measures lengths: the feedback is the polyline editor's, the status the running length and the last segment. */
class TMeasureLengthTool : public TMeasureTool
{
public:
    QUORDA_ELEMENT_CLASS(TMeasureLengthTool)

    void RegisterCursors() override;
    void DrawFeedback() override;
    /// 58 to the owners: "<length>:<last segment>".
    void ShowStatus() override;
};

/** Measures areas: the feedback is the polygon of the list (hatched when UsePattern), the status the area. */
class TMeasureAreaTool : public TMeasureTool
{
public:
    QUORDA_ELEMENT_CLASS(TMeasureAreaTool)

    void RegisterCursors() override;
    void DrawFeedback() override;
    /// 59 to the owners: "<area>:<last segment>".
    void ShowStatus() override;

    bool GetUsePattern() const { return m_usePattern; }
    /// While the tool is active the feedback is drawn again with the new fill.
    void SetUsePattern(bool use);

private:
    bool m_usePattern = false;
};
