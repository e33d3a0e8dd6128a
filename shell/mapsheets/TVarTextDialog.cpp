/*
 * Lets the user edit the texts of the input's children in a grid and stores them once the window
 * is confirmed. DoIt fills one row for each child, runs the window modally and then reads the rows
 * back by the same index, so row number and child index must stay equal throughout. The window
 * builds its widgets in the constructor and connects the header, the pop-up menu and its own
 * resizing to the grid.
 */
#include "shell/mapsheets/TVarTextDialog.h"

#include "graphics/TText.h"
#include "kernel/TEntity.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

namespace {

QString FromUtf8(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVarTextDialog, TTool);

void TVarTextDialog::DoIt()
{
    auto* texts = dynamic_cast<TEntity*>(GetInput());
    if (!texts || texts->ElementsCount() == 0)
        return;
    Tf_AskForText form;
    QTableWidget* grid = form.Grid();
    const int count = texts->ElementsCount();
    // Rows are added but not removed: 12 children make 12 rows, while 3 leave six of the initial
    // nine empty.
    if (count > grid->rowCount())
        grid->setRowCount(count);
    for (int i = 0; i < count; ++i)
    {
        TElement* element = texts->Get(i);
        // A child that is not a TText still takes a row, with an empty text, so that the later
        // rows keep their index.
        auto* text = dynamic_cast<TText*>(element);
        grid->setItem(i, 0, new QTableWidgetItem(FromUtf8(element ? element->GetName() : std::string())));
        grid->setItem(i, 1, new QTableWidgetItem(FromUtf8(text ? text->GetText() : std::string())));
    }
    if (form.exec() != QDialog::Accepted)
        return;
    // Edits to names, to spare rows and to rows of other elements are dropped here.
    for (int i = 0; i < count; ++i)
        if (auto* text = dynamic_cast<TText*>(texts->Get(i)))
        {
            const QTableWidgetItem* item = grid->item(i, 1);
            text->SetText(item ? item->text().toStdString() : std::string());
        }
}

// --- The window ---

Tf_AskForText::Tf_AskForText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_AskForText"));
    setWindowTitle(QStringLiteral("Nastavení proměnných textů"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The window is still hidden, so Qt holds the resize event back until it is shown; FormResize
    // needs m_grid, which is set only below.
    resize(252, 343);

    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(9, 2, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->horizontalHeader()->setObjectName(QStringLiteral("Header"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Název"), QStringLiteral("Text")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setColumnWidth(0, 100);
    // This width lasts until the first resize event: at a window width of 252 FormResize makes it
    // 252 - 100 = 152.
    m_grid->setColumnWidth(1, 140);
    m_grid->setShowGrid(true);
    m_grid->setTabKeyNavigation(true);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_grid);

    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("Potvrzení"), this);
    ok->setObjectName(QStringLiteral("b_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Storno"), this);
    cancel->setObjectName(QStringLiteral("b_Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* fontItem = m_popup->addAction(QStringLiteral("Nastavení písma"));
    fontItem->setObjectName(QStringLiteral("Nastavenpsma1"));
    connect(fontItem, &QAction::triggered, this, [this] { Nastavenpsma1Click(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its viewport's coordinates, hence the mapping through the
    // viewport.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int width) { HeaderSizing(section, width); });
}

QHeaderView* Tf_AskForText::Header() const
{
    return m_grid->horizontalHeader();
}

void Tf_AskForText::HeaderSizing(int section, int width)
{
    // Setting a width makes the header signal again and lead back here; the comparison ends that
    // round.
    if (m_grid->columnWidth(section) != width)
        m_grid->setColumnWidth(section, width);
}

void Tf_AskForText::FormResize()
{
    // The lower bound of 0 applies once the first column is wider than the window.
    m_grid->setColumnWidth(1, std::max(0, width() - m_grid->columnWidth(0)));
}

void Tf_AskForText::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void Tf_AskForText::Nastavenpsma1Click()
{
    const QFont current = m_grid->font();
    platform::FontChoice initial;
    initial.name = current.family().toStdString();
    initial.size = current.pointSize();
    initial.bold = current.bold();
    initial.italic = current.italic();
    initial.underline = current.underline();
    initial.strikeOut = current.strikeOut();
    const std::optional<platform::FontChoice> chosen = platform::Dialogs().PickFont(initial);
    // Without a choice the grid keeps its font.
    if (!chosen)
        return;
    QFont font(FromUtf8(chosen->name), chosen->size);
    font.setBold(chosen->bold);
    font.setItalic(chosen->italic);
    font.setUnderline(chosen->underline);
    font.setStrikeOut(chosen->strikeOut);
    m_grid->setFont(font);
}
