/*
 * Shows a text block's lines in a modal dialog and writes them back when the user accepts. The
 * tool copies the lines into the form, which joins them with line breaks, and after OK splits the
 * edited text again and refills the block's own list. Cancelling leaves the block untouched,
 * because nothing is written before the dialog returns.
 */
#include "shell/TD_TxtBlkTool.h"

#include "kernel/TStringListElement.h"
#include "mapdoc/interprets/TTextBlock.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Passes the length along, so text with a zero byte inside is not cut there.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TD_TxtBlkTool, TTool);

// The dialog is the Qt parent of its widgets and frees them; the member pointers own nothing.
TD_txtblkForm::TD_txtblkForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("D_txtblkForm"));
    resize(469, 298);
    auto* layout = new QHBoxLayout(this);
    m_listBox = new QPlainTextEdit(this);
    m_listBox->setObjectName(QStringLiteral("ListBox"));
    m_listBox->setMinimumSize(401, 257);
    m_listBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_listBox);
    auto* buttons = new QVBoxLayout();
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TD_txtblkForm::SetLines(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines)
        text << FromUtf8(line);
    m_listBox->setPlainText(text.join(QLatin1Char('\n')));
}

std::vector<std::string> TD_txtblkForm::Lines() const
{
    std::vector<std::string> lines;
    const QString text = m_listBox->toPlainText();
    // Splitting empty text would give one empty piece, so an emptied memo would come back as one
    // blank line instead of none.
    if (text.isEmpty())
        return lines;
    QStringList pieces = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the last piece is dropped; a lone "\n" still
    // yields one blank line.
    if (pieces.size() > 1 && pieces.back().isEmpty())
        pieces.removeLast();
    for (const QString& piece : pieces)
        lines.push_back(piece.toStdString());
    return lines;
}

void TD_TxtBlkTool::DoIt()
{
    auto* block = dynamic_cast<TTextBlock*>(GetInput());
    if (!block)
        return;
    TD_txtblkForm form;
    std::vector<std::string> lines;
    for (int i = 0; i < block->GetLinesCount(); ++i)
        lines.push_back(block->GetLine(i));
    form.SetLines(lines);
    form.setWindowTitle(FromUtf8(block->GetName()));
    if (form.exec() != QDialog::Accepted)
        return;
    TStringListElement* list = block->GetLines();
    list->FreeAll();
    block->SetSorted(false);
    for (const std::string& line : form.Lines())
        list->AddString(line);
}
