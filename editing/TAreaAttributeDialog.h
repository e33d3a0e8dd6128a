#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "shell/TMevraDialog.h"

#include <string>

class QGridLayout;
class QLabel;
class QWidget;

/**
 * What the area attribute dialogs share: the tool's comment and the texts that head the form for a new and for an
 * existing object. Each dialog publishes these as its own properties.
 */
class TAreaAttributeDialog : public TMevraDialog
{
public:
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& text) { m_comment = text; }
    const std::string& GetNewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const std::string& text) { m_newObjectText = text; }
    const std::string& GetOldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const std::string& text) { m_oldObjectText = text; }

protected:
    /// The form's title: the text for an existing or a new object, then the comment.
    std::string FormTitle(bool existing) const { return (existing ? m_oldObjectText : m_newObjectText) + m_comment; }

private:
    std::string m_comment;
    std::string m_newObjectText;
    std::string m_oldObjectText;
};

/** An area attribute dialog that also carries the frames its tool was given. */
class TFramedAreaDialog : public TAreaAttributeDialog
{
public:
    TElement* GetFrame() const { return m_frame.Get(); }
    void SetFrame(TElement* frame) { m_frame = frame; }
    TElement* GetBigFrame() const { return m_bigFrame.Get(); }
    void SetBigFrame(TElement* frame) { m_bigFrame = frame; }

private:
    kernel::Ref<TElement> m_frame;
    kernel::Ref<TElement> m_bigFrame;
};

/** The pieces the area attribute dialogs build their forms and property tables from. */
namespace editing::area_dialogs {

/// The dialog results the forms' buttons give besides Storno.
constexpr int kOkResult = 1;
constexpr int kDeleteResult = 3;

inline constexpr kernel::PropInfo kComment =
    kernel::Property<&TAreaAttributeDialog::GetComment, &TAreaAttributeDialog::SetComment>("Comment");
inline constexpr kernel::PropInfo kNewObjectText =
    kernel::Property<&TAreaAttributeDialog::GetNewObjectText, &TAreaAttributeDialog::SetNewObjectText>("NewObjectText");
inline constexpr kernel::PropInfo kOldObjectText =
    kernel::Property<&TAreaAttributeDialog::GetOldObjectText, &TAreaAttributeDialog::SetOldObjectText>("OldObjectText");
inline constexpr kernel::PropInfo kFrame =
    kernel::Property<&TFramedAreaDialog::GetFrame, &TFramedAreaDialog::SetFrame>("Frame");
inline constexpr kernel::PropInfo kBigFrame =
    kernel::Property<&TFramedAreaDialog::GetBigFrame, &TFramedAreaDialog::SetBigFrame>("BigFrame");

/// A label with `text` (UTF-8) in the grid's cell.
QLabel* AddLabel(QGridLayout* grid, QWidget* parent, const char* text, int row, int column);

} // namespace editing::area_dialogs
