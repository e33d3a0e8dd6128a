#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

/// The text window's older yes/no box: a memo (one empty line at design) above "&Ano" (6) and "&Ne" (7).
class TAnoNeDialog : public QDialog
{
public:
    explicit TAnoNeDialog(QWidget* parent = nullptr);

    QPlainTextEdit* Memo() const { return m_memo; }
    QPushButton* YesButton() const { return m_yes; }
    QPushButton* NoButton() const { return m_no; }

private:
    QPlainTextEdit* m_memo;
    QPushButton* m_yes;
    QPushButton* m_no;
};

/// Shows `text` in a TAnoNeDialog; true exactly when the user chose "&Ano".
bool RunAnoNeDialog(const std::string& text);

/// Asks the platform's notifier a yes/no question (the program's notifier runs the yes/no box); true for yes.
bool AskYesNo(const std::string& text);
