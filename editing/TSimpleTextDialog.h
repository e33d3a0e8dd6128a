#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class TTextStyles;

/**
 * The form of the map text dialog: the text (Edit), the style box (ed_Styl, one item "code name" per style) and
 * the buttons b_OK (1), b_Anchor "Otočit" (3), b_JoinNext "-" (4, never enabled), b_Remove "Zrušit text" (6),
 * b_Copy "Vytvořit kopii" (5) and b_Storno (2).
 */
class TSimpleTextDialog_Form : public TMevraDialog_Form
{
public:
    TSimpleTextDialog_Form();
    const char* FormClassName() const override { return "TSimpleTextDialog_Form"; }

    QLineEdit* TextEdit() const { return m_edit; }
    QComboBox* StyleBox() const { return m_style; }
    QPushButton* AnchorButton() const { return m_anchor; }
    QPushButton* JoinNextButton() const { return m_joinNext; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* CopyButton() const { return m_copy; }

private:
    QLineEdit* m_edit = nullptr;
    QComboBox* m_style = nullptr;
    QPushButton* m_anchor = nullptr;
    QPushButton* m_joinNext = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_copy = nullptr;
};

/**
 * The dialog of the map text editor: the text, its style from the renderer's style list (Styly), and whether the
 * text is new (New: turning, deleting and copying make sense only for a text already on the map). The form is made
 * once, so the text and style shown carry over from one run to the next. The style list is referenced, not owned.
 *
 * A style code the list lacks is shown as the number itself, so a text of a style that is no longer offered keeps
 * its code unless the operator picks another.
 */
class TSimpleTextDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TSimpleTextDialog)

    void CreateForm() override;

    std::string GetText() const;
    void SetText(const std::string& text);
    TTextStyles* GetStyly() const;
    /// Refills the style box; a stored code above 0 is selected again.
    void SetStyly(TTextStyles* styles);
    std::int32_t GetStyl() const { return m_styleCode; }
    /// Selects the item of that code, or shows the code as the box's text when the list has no such style.
    void SetStyl(std::int32_t code);
    bool GetNew() const { return m_new; }
    /// A new text disables b_Anchor, b_Remove and b_Copy; an existing one enables them.
    void SetNew(bool isNew);

    TSimpleTextDialog_Form* TextForm() const;

private:
    void FillStyles();
    void ShowStyle();
    /// The operator chose an item, or typed a code into the box.
    void StyleChosen();

    kernel::Ref<TTextStyles> m_styles;
    std::int32_t m_styleCode = 0;
    bool m_new = false;
    bool m_filling = false;
};
