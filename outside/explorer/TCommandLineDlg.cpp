/*
 * Builds a window with a script editor above a read-only log and runs the editor's text when the
 * run button is clicked. SetFE stores the element and names it in the title; RunText reads that
 * binding on each run, so rebinding takes effect with the next line.
 */
#include "outside/explorer/TCommandLineDlg.h"

#include "outside/explorer/TExplorer.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/qt/UserCancel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCommandLineDlg::TCommandLineDlg(QWidget* parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(this)), m_log(new QPlainTextEdit(this))
{
    setObjectName("CommandLineDlg");
    // Closing frees the window, so it must live on the heap and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Escape stops the script the window runs (its loop lets the key in), rather than closing the window under it.
    platform_qt::OfferCancel(this);
    m_log->setReadOnly(true);
    auto* run = new QPushButton(QStringLiteral("Spustit"), this);
    auto* close = new QPushButton(QStringLiteral("Zavřít"), this);
    connect(run, &QPushButton::clicked, this, [this] { RunText(m_editor->toPlainText().toStdString()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 2);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
    SetFE(nullptr);
    resize(520, 400);
}

void TCommandLineDlg::SetFE(TElement* element)
{
    m_bound = element;
    // Taken at binding time: a later rename or freeing of the element does not change the title.
    const std::string bound = element ? TExplorer::ItemText(*element) : std::string("-");
    setWindowTitle(QString::fromStdString("Zarvo – " + bound));
}

std::string TCommandLineDlg::RunText(const std::string& text)
{
    auto commandLine = kernel::MakeElement<TCommandLine>();
    commandLine->SetInput(m_bound.Get());
    commandLine->SetLine(text);
    commandLine->DoIt();
    // An error text wins over any result; with both empty the log shows just the line that was
    // run.
    const std::string answer =
        commandLine->GetErrorText().empty() ? commandLine->GetResultLine() : commandLine->GetErrorText();
    m_log->appendPlainText(QString::fromStdString("> " + text));
    if (!answer.empty())
        m_log->appendPlainText(QString::fromStdString(answer));
    return answer;
}
