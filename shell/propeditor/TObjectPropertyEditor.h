#pragma once

#include "kernel/TTool.h"
#include "shell/propeditor/TFProp.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QObject;
class TInstanceProperties;

/// The message the editor's window posts to its tool for a cell the user acts on (a mouse event: X the column,
/// Y the row).
inline constexpr int tm_PropertyDoubleClick = 76;

/**
 * The object property editor: a tool with a window (TFProp) that lists every published property of its input
 * with its value as text, writes a value the user edited back into the property, and opens a further editor on
 * an element that a property holds. Scripts create it by name; the main tool opens one for message 63.
 *
 * The input is an element (Input) or a Qt object (SetInputObject: a window or control, listed by its Qt
 * properties, with the element page disabled). Both are held so that an input freed elsewhere reads as none:
 * the window then shows nothing and nothing is written.
 *
 * Acting on a cell (double click, Enter) posts message 76 to the tool, whose handler reads the row's name and
 * value text and then refills all three grids in place. Row 0 of a grid is inert. Event-handler properties are
 * never written from text (the user is told); element references accept only text that names a live element of
 * the property's class (the property access refuses anything else and says so).
 *
 * Closing the window frees the tool, and the tool frees the window; a tool told that its task ended frees
 * itself. A window deleted without a close (the program's end deletes the windows still open) frees its tool too.
 */
class TObjectPropertyEditor : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TObjectPropertyEditor)

    void Destroy() override;
    /// A new element input drops a Qt-object input.
    void SetInput(TElement* input) override;
    /// Fills the window from the input and shows it (not modal); nothing without a live input.
    void DoIt() override;
    /// The tool's own handling first; an unhandled 76 acts on the row it names.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Frees the tool.
    void on_tm_EndTask(TMevraMessage*& msg, bool& handled) override;

    /// A Qt object as the input (drops an element input); null clears it.
    void SetInputObject(QObject* object);
    QObject* GetInputObject() const { return m_inputObject.data(); }

    /// The window, made on first use.
    TFProp* GetForm();
    /// The window when it exists; null before the first use and after it was closed.
    TFProp* ExistingForm() const { return m_form.data(); }
    /// True once the grids have been filled.
    bool GetRefilled() const { return m_refilled; }
    /// Fills the grids from the input again (rows rewritten in place).
    void Fill();

    // --- Published accessors (reading any of them makes the window) ---
    /// The window's handle (see platform/qt/ObjectHandles.h).
    std::int32_t GetFormHandle();
    std::int32_t GetLeft();
    void SetLeft(std::int32_t left);
    std::int32_t GetTop();
    void SetTop(std::int32_t top);
    std::int32_t GetWidth();
    void SetWidth(std::int32_t width);
    std::int32_t GetHeight();
    void SetHeight(std::int32_t height);
    std::string GetCaption();
    void SetCaption(const std::string& caption);

private:
    void FillFromElement(TElement& element);
    void FillFromObject(QObject& object);
    /// Shows an empty window: the input has gone.
    void ClearForm();
    void PutRow(int page, const std::string& name, const std::string& value);
    /// Reads the row of the active page and writes its value or opens an editor on its element.
    void ActOnRow(int row);
    void ActOnElementProperty(TElement& element, const std::string& name, const std::string& value);
    void ActOnObjectProperty(QObject& object, const std::string& name, const std::string& value);
    void PostToMainTool(int code);

    QPointer<TFProp> m_form;
    QMetaObject::Connection m_formGone; ///< the window's deletion frees the tool
    QPointer<QObject> m_inputObject;
    TInstanceProperties* m_view = nullptr; ///< owned
    bool m_refilled = false;
    int m_rowsFilled[3] = {};
};
