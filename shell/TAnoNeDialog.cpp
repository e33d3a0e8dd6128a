/*
 * Builds a small yes/no message box in code and offers two ways to put a question to the user.
 * RunAnoNeDialog opens this box modally and compares what exec returns with the code the "&Ano"
 * button passes to done, while AskYesNo hands the question to the platform's notifier. Both reduce
 * the reply to a bool, so whatever is not a clear yes reads as no.
 */
#include "shell/TAnoNeDialog.h"

#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both codes differ from QDialog::Rejected (0), which exec returns when the box is dismissed with
// Escape, so a dismissal is never taken for a yes.
constexpr int kYesResult = 6;
constexpr int kNoResult = 7;

} // namespace

TAnoNeDialog::TAnoNeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("AnoNeDialog");
    setWindowTitle("Dialog");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::Box);
    auto* bevelLayout = new QVBoxLayout(bevel);
    m_memo = new QPlainTextEdit(bevel);
    m_memo->setObjectName("Memo");
    m_memo->setFixedSize(281, 81);
    QFont font = m_memo->font();
    font.setBold(true);
    font.setPixelSize(13);
    m_memo->setFont(font);
    m_memo->setBackgroundRole(QPalette::Button);
    m_memo->setPlainText(QString());
    bevelLayout->addWidget(m_memo);
    layout->addWidget(bevel);
    auto* buttons = new QHBoxLayout();
    m_yes = new QPushButton("&Ano", this);
    m_yes->setObjectName("b_Ano");
    m_no = new QPushButton("&Ne", this);
    m_no->setObjectName("b_Ne");
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // done ends exec and makes it return this code; accept would return 1 instead, which
    // RunAnoNeDialog would read as no.
    connect(m_yes, &QPushButton::clicked, this, [this] { done(kYesResult); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(kNoResult); });
}

bool RunAnoNeDialog(const std::string& text)
{
    TAnoNeDialog dialog;
    // The text goes below the memo's empty design line.
    dialog.Memo()->setPlainText(dialog.Memo()->toPlainText() + '\n' + QString::fromStdString(text));
    return dialog.exec() == kYesResult;
}

bool AskYesNo(const std::string& text)
{
    return platform::Notify().AskYesNo(text) == platform::Answer::Yes;
}
