#pragma once

#include "kernel/PropInfo.h"
#include "shell/ScriptControlSupport.h"
#include "shell/TControlTool.h"

#include <cstdint>
#include <string>

class QListWidget;
class TOwnerEntity;

/// The side of a check box's or radio button's caption.
enum TLeftRight : std::uint8_t
{
    taLeftJustify,
    taRightJustify,
};

inline constexpr const char* kLeftRightIds[] = {"taLeftJustify", "taRightJustify"};

constexpr kernel::EnumInfo EnumInfoOf(TLeftRight)
{
    return kernel::EnumTable<taRightJustify>("TLeftRight", kLeftRightIds);
}

/// The scroll bars of a memo.
enum TScrollStyle : std::uint8_t
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
};

inline constexpr const char* kScrollStyleIds[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};

constexpr kernel::EnumInfo EnumInfoOf(TScrollStyle)
{
    return kernel::EnumTable<ssBoth>("TScrollStyle", kScrollStyleIds);
}

/*
 * The controls scripts build their windows of. Each tool creates its widget (kept by the application until
 * AddTool moves it into a window) and publishes the platform's properties; every property reads 0, false or empty
 * text without a control and writing it then does nothing. Properties named On...Script hold a script file name:
 * when the event comes, the name is posted as text message 112 with the tool as sender and no receiver, so the
 * main tool runs it after the event has returned. An empty name posts nothing.
 *
 * Clicks are the user's; a change (of an edit's or a combo box's text) is any change, also one a script makes,
 * except while a list is filled from its input. The font properties work on every control but the splitter.
 */

/// A button; with a ModalResult other than 0 a click ends the modal form it is in with that result.
class TMevra_Button : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Button)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;

    std::int32_t GetModalResult() const;
    void SetModalResult(std::int32_t result);
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }

private:
    std::string m_onClickScript;
};

class TMevra_Label : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Label)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;
    bool GetAutoSize() override;
    void SetAutoSize(bool autoSize) override;
};

/// A panel with a centred caption.
class TMevra_Panel : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Panel)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;
    std::int32_t GetColor() override;
    void SetColor(std::int32_t color) override;

    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }

private:
    std::string m_onClickScript;
};

/// A scrolled area; the controls added to it go into its contents.
class TMevra_ScrollBox : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ScrollBox)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::int32_t GetColor() override;
    void SetColor(std::int32_t color) override;
    void AddTool(TTool* tool) override;

    bool GetAutoScroll() const;
    void SetAutoScroll(bool autoScroll);
    bool GetHoriz() const;
    void SetHoriz(bool visible);
    bool GetVert() const;
    void SetVert(bool visible);
};

/// A handle that resizes its aligned neighbour; it has no font.
class TMevra_Splitter : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Splitter)

    void CreateControl() override;
};

class TMevra_ComboBox : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ComboBox)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    /// One item per child of an entity (its name), the first one selected.
    void SetInput(TElement* input) override;

    std::string GetText() const;
    void SetText(const std::string& text);
    std::int32_t GetDropDownCount() const;
    void SetDropDownCount(std::int32_t count);
    TElement* GetSelectedElement() const;
    const std::string& GetOnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const std::string& script) { m_onChangeScript = script; }

private:
    std::string m_onChangeScript;
    bool m_filling = false;
};

/**
 * A list of the children of its input. SelectedElements answers the child "ListBox_Select", refilled at each
 * read with the selected items' elements; it lists them without taking them from the input, and lets them go
 * when the tool is freed.
 */
class TMevra_ListBox : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ListBox)

    void CreateControl() override;
    /// Lets the listed elements go before the children are freed.
    void Destroy() override;
    QWidget* GetFont() override { return GetControl(); }
    std::int32_t GetColor() override;
    void SetColor(std::int32_t color) override;
    /// One item per child of an entity (its name), the first one selected.
    void SetInput(TElement* input) override;

    bool GetMultiSelect() const;
    void SetMultiSelect(bool value);
    bool GetExtendedSelect() const;
    void SetExtendedSelect(bool value);
    TElement* GetSelectedElement() const;
    void SetSelectedElement(TElement* element);
    TOwnerEntity* GetSelectedElements();
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }

private:
    QListWidget* List() const;

    std::string m_onClickScript;
    script_controls::ListedElements m_selected{"ListBox_Select"};
};

/**
 * A list of the children of its input with a check box each: checks may come from a Boolean property of the
 * elements (CheckByProperty, CheckPropertyName, inverted by CHeckByPropertyReverse) or from the names of another
 * entity's children (writing CheckedElements). CheckedElements answers the child "ListBox_Check", refilled at
 * each read with the checked items' elements, listing them as "ListBox_Select" does.
 */
class TMevra_CheckListBox : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_CheckListBox)

    void CreateControl() override;
    /// Lets the listed elements go before the children are freed.
    void Destroy() override;
    QWidget* GetFont() override { return GetControl(); }
    std::int32_t GetColor() override;
    void SetColor(std::int32_t color) override;
    /// One item per child of an entity (its name), checked by property when asked; none selected.
    void SetInput(TElement* input) override;

    bool GetMultiSelect() const;
    void SetMultiSelect(bool value);
    TElement* GetSelectedElement() const;
    void SetSelectedElement(TElement* element);
    TOwnerEntity* GetSelectedElements();
    TOwnerEntity* GetCheckedElements();
    /// Checks exactly the items whose element is named like a child of `entity` (without regard to case).
    void SetCheckedElements(TOwnerEntity* entity);
    bool GetSelectedIsChecked() const;
    void SetSelectedIsChecked(bool checked);
    /// The checked elements' names joined by "," without blanks.
    std::string GetCheckedString() const;
    void SetCheckedString(const std::string&) {}
    void SetCheckAll(bool checked);
    bool GetCheckByProperty() const { return m_checkByProperty; }
    void SetCheckByProperty(bool value) { m_checkByProperty = value; }
    bool GetCheckByPropertyReverse() const { return m_checkByPropertyReverse; }
    void SetCheckByPropertyReverse(bool value) { m_checkByPropertyReverse = value; }
    const std::string& GetCheckPropertyName() const { return m_checkPropertyName; }
    void SetCheckPropertyName(const std::string& name) { m_checkPropertyName = name; }
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }
    const std::string& GetOnClickCheckScript() const { return m_onClickCheckScript; }
    void SetOnClickCheckScript(const std::string& script) { m_onClickCheckScript = script; }

private:
    QListWidget* List() const;
    /// Sets an item's check without it counting as the user's click.
    void SetItemChecked(int row, bool checked);

    bool m_checkByProperty = false;
    bool m_checkByPropertyReverse = false;
    std::string m_checkPropertyName;
    std::string m_onClickScript;
    std::string m_onClickCheckScript;
    bool m_settingChecks = false;
    script_controls::ListedElements m_selected{"ListBox_Select"};
    script_controls::ListedElements m_checked{"ListBox_Check"};
};

class TMevra_CheckBox : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_CheckBox)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;

    bool GetChecked() const;
    void SetChecked(bool checked);
    /// The caption's side; right without a control.
    TLeftRight GetAllignment() const;
    void SetAllignment(TLeftRight side);
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }

private:
    std::string m_onClickScript;
};

class TMevra_RadioButton : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_RadioButton)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;

    bool GetChecked() const;
    void SetChecked(bool checked);
    /// The caption's side; right without a control.
    TLeftRight GetAllignment() const;
    void SetAllignment(TLeftRight side);
};

/// A framed group of choices; NextItem appends one.
class TMevra_RadioGroup : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_RadioGroup)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    std::string GetCaption() override;
    void SetCaption(const std::string& caption) override;

    void SetNextItem(const std::string& text);
    /// −1 without a control or without a choice.
    std::int32_t GetItemIndex() const;
    void SetItemIndex(std::int32_t index);
    std::int32_t GetColumns() const;
    void SetColumns(std::int32_t columns);
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }

private:
    std::string m_onClickScript;
};

class TMevra_Edit : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Edit)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }

    std::string GetText() const;
    void SetText(const std::string& text);
    const std::string& GetOnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const std::string& script) { m_onChangeScript = script; }

private:
    std::string m_onChangeScript;
};

/// A grid of 2 × 2 texts; AValue reads and writes the cell at ACol, ARow.
class TMevra_StringGrid : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_StringGrid)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }

    std::int32_t GetACol() const { return m_column; }
    void SetACol(std::int32_t column) { m_column = column; }
    std::int32_t GetARow() const { return m_row; }
    void SetARow(std::int32_t row) { m_row = row; }
    std::string GetAValue() const;
    void SetAValue(const std::string& value);

private:
    std::int32_t m_column = 0;
    std::int32_t m_row = 0;
};

/**
 * A memo of lines. Its files are read as UTF-8 when valid, else as Windows-1250, and written as the system's other
 * text files (Windows-1250 with CR LF, UTF-8 with a byte-order mark only for text Windows-1250 cannot hold). The
 * file commands are never stored, so a loaded model does not touch files.
 */
class TMevra_Memo : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Memo)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }

    void SetClearIt(bool);
    void SetNextText(const std::string& line);
    /// The last line; empty without lines.
    std::string GetLastText() const;
    /// Replaces the last line, or appends a first one.
    void SetLastText(const std::string& line);
    TScrollStyle GetScrollbars() const;
    void SetScrollbars(TScrollStyle bars);
    bool GetWordWrap() const;
    void SetWordWrap(bool wrap);
    /// Replaces the lines by the file's; a file that cannot be read leaves them.
    void SetLoadFromFile(const std::string& path);
    /// Writes the lines; raises EFCreateError when the file cannot be written.
    void SetSaveToFile(const std::string& path);
};

class TMevra_Gauge : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_Gauge)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }

    std::int32_t GetMinValue() const;
    void SetMinValue(std::int32_t value);
    std::int32_t GetMaxValue() const;
    void SetMaxValue(std::int32_t value);
    std::int32_t GetProgress() const;
    void SetProgress(std::int32_t value);
    std::int32_t GetForeColor() const;
    void SetForeColor(std::int32_t color);
    std::int32_t GetBackColor() const;
    void SetBackColor(std::int32_t color);
};

/// Registers the script-bound controls by class name.
void RegisterScriptControls();
