/*
 * Shows a set of elements as a table, one element per row and one property per column, and writes
 * typed texts back. The delegate paints from the elements and hands edits to PrijmiText, which
 * changes the cell; ZapisDoMnoziny later copies it to the element. Enter and loss of focus post
 * messages to a helper element, which passes them to ZpracujZpravu to run the cursor rules.
 * m_strazAkci is lowered during fills and SetLRow, so those cursor moves neither write nor run
 * actions. Rows given to Prvek, SetLRow and PrijmiText count from 1, Qt's from 0.
 */
#include "forest/forms/TStringGridMuj.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/forms/GridCellPainter.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TVlastnosti.h"
#include "forest/sources/PohybKurzoru.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>
#include <optional>

QUORDA_DEFINE_ELEMENT_CLASS(TStringGridMujElement, TOwnerElement);

// There are three cases: the release text after the grid is gone frees the element, a cell message
// with a living grid goes to ZpracujZpravu, and anything else, including cell messages left over
// from a destroyed grid, goes to the base class.
void TStringGridMujElement::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    auto* text = dynamic_cast<TMevraTextMessage*>(msg);
    if (text && text->GetMessage() == kKodZpravy && !grid && text->GetMessageText() == kUvolni)
    {
        // The grid is gone and every message posted before this one was passed over: nothing refers here now.
        handled = true;
        kernel::Free(this);
        return;
    }
    if (!text || text->GetMessage() != kKodZpravy || !grid)
    {
        TOwnerElement::HandleMessage(msg, handled);
        return;
    }
    handled = true;
    grid->ZpracujZpravu(text->GetMessageText());
}

void TStringGridMujElement::UvolniPoZpravach()
{
    // Cleared first, so cell messages already posted no longer reach the destroyed grid. The
    // release text is posted behind them.
    grid = nullptr;
    PostTextMsg(kKodZpravy, kUvolni, this);
}

namespace {

/// A column's property read from the rows' elements: the property is looked up by name once per element class
/// (a set's elements share one class, so once per column), not once per cell.
struct CteniSloupce
{
    TVlastnostiSloupcu* sloupec = nullptr;
    const kernel::ElementClass* trida = nullptr;
    const kernel::PropInfo* vlastnost = nullptr;

    /// What GetPropStringByName gives for the column's property of the element; empty without a descriptor.
    std::string Text(TObecnyLesniPrvek* prvek)
    {
        if (!sloupec || sloupec->jmenoVlastnosti.empty() || !prvek)
            return {};
        // Class descriptors are compared by address. In a set of mixed classes the lookup is
        // repeated at each change of class.
        if (&prvek->ClassType() != trida)
        {
            const kernel::PropertyList& vlastnosti = kernel::PropertiesOf(prvek->ClassType());
            trida = &prvek->ClassType();
            vlastnost = vlastnosti.At(vlastnosti.IndexOf(sloupec->jmenoVlastnosti));
        }
        return FillWithData(prvek, vlastnost);
    }
};

// True when strtod reads the whole text as a number, with a comma taken as the decimal point:
// "12,5" is read to the end, "12a" stops at the "a" and is refused. Empty text is no number.
bool JeCislo(const std::string& text)
{
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty())
        return false;
    char* konec = nullptr;
    std::strtod(s.c_str(), &konec);
    return konec && *konec == '\0';
}

/// Paints data cells from the element's colours and marks; edits through a line edit of the column's length.
class Delegat : public QStyledItemDelegate
{
public:
    explicit Delegat(TStringGridMuj* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TObecnyLesniPrvek* prvek = m_grid->Prvek(index.row() + 1);
        TVlastnostiSloupcu* sloupec = m_grid->Sloupec(index.column());
        if (!prvek || !sloupec)
        {
            // The row has no living element or the column no descriptor: the cell is filled flat
            // and its old text is not shown.
            painter->fillRect(option.rect, forest_forms::BarvaQt(forest::cl3DLight));
            return;
        }
        // An open cell editor holds the focus itself, so the grid counts as active also when one
        // of its children has it.
        const bool aktivni = m_grid->hasFocus() || m_grid->isAncestorOf(QApplication::focusWidget());
        const QModelIndex aktualni = m_grid->currentIndex();
        bool zvyraznena = false;
        switch (m_grid->Zvyrazneni())
        {
        case 1:
            zvyraznena = index == aktualni;
            break;
        case 2:
            zvyraznena = index.row() == aktualni.row();
            break;
        case 3:
            zvyraznena = index.column() == aktualni.column();
            break;
        default:
            break;
        }
        zvyraznena = zvyraznena && aktivni;
        forest_forms::BunkaKResleni bunka;
        bunka.pozadi =
            zvyraznena ? QColor(0, 0, 128) : forest_forms::BarvaQt(prvek->BarvaVlastnosti(sloupec->jmenoVlastnosti));
        bunka.barvaTextu = zvyraznena ? QColor(Qt::yellow) : QColor(Qt::black);
        bunka.znacka = prvek->ZnackaVlastnosti(sloupec->jmenoVlastnosti);
        bunka.text = index.data().toString();
        bunka.zarovnani = sloupec->zarovnani;
        forest_forms::NakresliBunku(*painter, option.rect, m_grid->font(), bunka);
        // Automatic heights grow a row when one of its cells is drawn and its text does not fit, so only the rows
        // shown are measured; the new height is set after this paint.
        if (m_grid->AutomatickeVysky())
            if (const int vyska = PotrebnaVyskaBunky(index); vyska > option.rect.height())
                QMetaObject::invokeMethod(
                    m_grid,
                    [grid = QPointer<TStringGridMuj>(m_grid), radek = index.row(), vyska] {
                        // Checked again because the call runs later: the grid may be gone, the row
                        // removed, or already made as high by another cell.
                        if (grid && radek < grid->rowCount() && grid->rowHeight(radek) < vyska)
                            grid->setRowHeight(radek, vyska);
                    },
                    Qt::QueuedConnection);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return {m_grid->columnWidth(index.column()), PotrebnaVyskaBunky(index)};
    }

    /// As high as the text needs at the smallest size it may shrink to, and never below the default row height.
    int PotrebnaVyskaBunky(const QModelIndex& index) const
    {
        QFont nejmensi = m_grid->font();
        nejmensi.setPointSize(forest_forms::kNejmensiBody);
        const int sirka = m_grid->columnWidth(index.column());
        // With a default height of 18, a text needing 12 gives 14 and so 18, one needing 30 gives
        // 32.
        return std::max(forest_forms::PotrebnaVyska(index.data().toString(), nejmensi, sirka) + 2,
                        m_grid->verticalHeader()->defaultSectionSize());
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (TVlastnostiSloupcu* sloupec = m_grid->Sloupec(index.column()); sloupec && sloupec->maxDelka > 0)
            editor->setMaxLength(sloupec->maxDelka);
        editor->installEventFilter(const_cast<Delegat*>(this));
        return editor;
    }

    // The model is not written directly: PrijmiText may refuse the text, and then the cell keeps
    // its old one. An unchanged text is skipped, so opening and closing an editor does not mark
    // the value as edited.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (text != index.data().toString())
            m_grid->PrijmiText(index.row() + 1, index.column(), text);
    }

protected:
    // Enter and "$" end the edit here. The text is committed first, because PoEntru and
    // PrepniModrou write the cells to the elements and would otherwise take the old text. NoHint
    // leaves the next cell to the cursor rules, and returning true keeps "$" out of the text.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress)
        {
            auto* klavesa = static_cast<QKeyEvent*>(event);
            const bool enter = klavesa->key() == Qt::Key_Return || klavesa->key() == Qt::Key_Enter;
            if (enter || klavesa->text() == "$")
            {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (enter)
                    m_grid->PoEntru();
                else
                    m_grid->PrepniModrou();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TStringGridMuj* m_grid;
};

} // namespace

TStringGridMuj::TStringGridMuj(QWidget* parent)
    : QTableWidget(parent), m_element(kernel::MakeElement<TStringGridMujElement>())
{
    m_element->grid = this;
    QFont pismo("Arial CE", 10);
    pismo.setBold(true);
    setFont(pismo);
    m_titleFont = QFont("Small Fonts", 7);
    m_titleColor = QColor(240, 240, 240);
    setItemDelegate(new Delegat(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The triggers double as the state of being editable: LzeEditovat reads them and SetPouzeCteni
    // switches them.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->hide();
    connect(this, &QTableWidget::currentCellChanged, this, &TStringGridMuj::ZmenaBunky);
}

TStringGridMuj::~TStringGridMuj()
{
    // Cell messages may still be on their way to the element; it frees itself after them.
    m_element.release()->UvolniPoZpravach();
    if (m_sloupce)
        kernel::Free(m_sloupce);
}

void TStringGridMuj::NastavVychoziVzhled()
{
    verticalHeader()->setDefaultSectionSize(18);
    SetPrvniRadaHeigth(12);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    m_zvyrazneni = 0;
    m_titleColor = QColor(240, 240, 240);
    m_titleFont = QFont("Small Fonts", 7);
    horizontalHeader()->setFont(m_titleFont);
}

TLesniMnozina* TStringGridMuj::Mnozina() const
{
    return m_mnozina.Get();
}

// Columns come before the rows, because the fill reads columnCount and the descriptors. A null set
// empties the table.
void TStringGridMuj::NastavMnozinu(TLesniMnozina* mnozina)
{
    m_mnozina = mnozina;
    PripravSloupce();
    NaplnZMnoziny();
}

void TStringGridMuj::NastavSloupce(TVlastnostiSloupcuMN* sloupce)
{
    if (m_sloupce && m_sloupce != sloupce)
        kernel::Free(m_sloupce);
    // Until PouzijSloupce runs, m_viditelne still points to the freed columns. The cells are not
    // refilled here, so NastavMnozinu or NaplnZMnoziny has to follow.
    m_sloupce = sloupce;
    PouzijSloupce();
}

void TStringGridMuj::PripravSloupce()
{
    // Columns are derived from the element class only when there are none, so columns given
    // earlier stay when the set is changed.
    if (!m_sloupce && Mnozina() && Mnozina()->GetTridaPrvku())
        m_sloupce = TVlastnostiSloupcuMN::ProTridu(*Mnozina()->GetTridaPrvku());
    PouzijSloupce();
}

void TStringGridMuj::PouzijSloupce()
{
    m_viditelne.clear();
    if (!m_sloupce)
        return;
    // Renumbering comes first: the count and each poradi are used below as table columns from 0 to
    // count - 1.
    m_sloupce->PrecislujViditelne();
    setColumnCount(m_sloupce->GetPocetViditelnych());
    // Every cell read and painted asks for its column's descriptor: they are looked up once here.
    m_viditelne.assign(static_cast<std::size_t>(columnCount()), nullptr);
    for (int i = 0; i < m_sloupce->ElementsCount(); ++i)
    {
        auto* sloupec = dynamic_cast<TVlastnostiSloupcu*>(m_sloupce->Get(i));
        if (!sloupec || !sloupec->viditelny || sloupec->poradi < 0)
            continue;
        if (sloupec->poradi < columnCount() && !m_viditelne[static_cast<std::size_t>(sloupec->poradi)])
            m_viditelne[static_cast<std::size_t>(sloupec->poradi)] = sloupec;
        setHorizontalHeaderItem(sloupec->poradi, new QTableWidgetItem(QString::fromStdString(sloupec->nadpis)));
        setColumnWidth(sloupec->poradi, sloupec->sirka);
    }
}

TVlastnostiSloupcu* TStringGridMuj::Sloupec(int sloupec) const
{
    if (!m_sloupce || sloupec < 0 || sloupec >= static_cast<int>(m_viditelne.size()))
        return nullptr;
    return m_viditelne[static_cast<std::size_t>(sloupec)];
}

TObecnyLesniPrvek* TStringGridMuj::Prvek(int radek) const
{
    TLesniMnozina* mnozina = Mnozina();
    if (!mnozina || radek < 1 || radek > rowCount())
        return nullptr;
    // The handle is kept only in column 0, so a table without columns has no elements to give.
    QTableWidgetItem* polozka = item(radek - 1, 0);
    if (!polozka)
        return nullptr;
    // The row keeps its element's handle, so an element freed meanwhile reads as none.
    return kernel::Ref<TObecnyLesniPrvek>::FromHandle(polozka->data(Qt::UserRole).toInt()).Get();
}

std::string TStringGridMuj::TextVlastnosti(int radek, int sloupec) const
{
    TObecnyLesniPrvek* prvek = Prvek(radek);
    TVlastnostiSloupcu* s = Sloupec(sloupec);
    return prvek && s ? GetPropStringByName(prvek, s->jmenoVlastnosti) : std::string();
}

// A height of -1 is only stored and leaves the header alone; 12 gives a header 18 pixels high.
void TStringGridMuj::SetPrvniRadaHeigth(int vyska)
{
    m_prvniRada = vyska;
    if (vyska != -1)
        horizontalHeader()->setFixedHeight(vyska + 6);
}

// Rebuilds the rows from the set while reusing existing cells. The guard is lowered for the whole
// run, since a change of the current cell calls ZmenaBunky, which would write cells back in the
// middle of the fill; both exits restore the value found.
void TStringGridMuj::NaplnZMnoziny()
{
    TLesniMnozina* mnozina = Mnozina();
    const bool straz = m_strazAkci;
    m_strazAkci = false;
    if (!mnozina)
    {
        setRowCount(0);
        m_strazAkci = straz;
        return;
    }
    std::vector<TObecnyLesniPrvek*> prvky;
    // Elements of other types and, with m_jenOznacene, unmarked ones are left out, so a row number
    // is not an index in the set.
    for (int i = 0; i < mnozina->ElementsCount(); ++i)
        if (auto* prvek = dynamic_cast<TObecnyLesniPrvek*>(mnozina->Get(i));
            prvek && (!m_jenOznacene || prvek->GetOznaceny()))
            prvky.push_back(prvek);
    setRowCount(static_cast<int>(prvky.size()));
    std::vector<CteniSloupce> cteni(static_cast<std::size_t>(columnCount()));
    for (int c = 0; c < columnCount(); ++c)
        cteni[static_cast<std::size_t>(c)].sloupec = Sloupec(c);
    // The cells are filled with the model's change signal held back and told afterwards as one block of rows: the
    // view would otherwise work through one signal per cell. A sorting table moves rows as cells come, and its
    // views must follow each move, so it is filled cell by cell as before.
    int prvniZmena = -1, posledniZmena = -1;
    std::optional<QSignalBlocker> zadrzeni;
    if (!isSortingEnabled())
        zadrzeni.emplace(model());
    for (int r = 0; r < static_cast<int>(prvky.size()); ++r)
    {
        // zmenen is set by texts only and resets the row height. bunkaZmenena also covers a
        // changed handle: the texts may be equal, yet the colours come from another element and
        // need a repaint.
        bool zmenen = false;
        bool bunkaZmenena = false;
        for (int c = 0; c < columnCount(); ++c)
        {
            const QString text = QString::fromStdString(cteni[static_cast<std::size_t>(c)].Text(prvky[r]));
            QTableWidgetItem* polozka = item(r, c);
            if (!polozka)
            {
                // A new cell gets its text and handle before it joins the table: a change to a cell in the table
                // is told to the views, and a fill makes tens of thousands of them. An empty text stays unset, as
                // in a cell that was never written.
                polozka = text.isEmpty() ? new QTableWidgetItem : new QTableWidgetItem(text);
                if (c == 0)
                    polozka->setData(Qt::UserRole, kernel::HandleOf(prvky[r]));
                setItem(r, c, polozka);
                zmenen = zmenen || !text.isEmpty();
                bunkaZmenena = true;
                continue;
            }
            if (c == 0 && polozka->data(Qt::UserRole) != QVariant(kernel::HandleOf(prvky[r])))
            {
                polozka->setData(Qt::UserRole, kernel::HandleOf(prvky[r]));
                bunkaZmenena = true;
            }
            if (polozka->text() != text)
            {
                polozka->setText(text);
                zmenen = true;
                bunkaZmenena = true;
            }
        }
        if (bunkaZmenena)
        {
            // Keeps the first and last changed row; changes in rows 3 and 7 are told as the block
            // 3 to 7.
            prvniZmena = prvniZmena < 0 ? r : prvniZmena;
            posledniZmena = r;
        }
        // A changed row starts again from the default height; drawing grows it where its texts need more.
        if (zmenen && m_automatickeVysky && rowHeight(r) != verticalHeader()->defaultSectionSize())
            setRowHeight(r, verticalHeader()->defaultSectionSize());
    }
    if (zadrzeni)
    {
        // The blocker has to go first, or the model's signal below would be swallowed too.
        zadrzeni.reset();
        if (prvniZmena >= 0 && columnCount() > 0)
            emit model()->dataChanged(model()->index(prvniZmena, 0), model()->index(posledniZmena, columnCount() - 1));
    }
    // The pinned element takes precedence over the set's current one. If the chosen one is not
    // among the rows, RadekPrvku gives 0 and the cursor is left where it is.
    if (const int radek = RadekPrvku(PevnyPrvek() ? PevnyPrvek() : mnozina->GetAktualniPrvek()); radek > 0)
        SetLRow(radek);
    m_drzetRow = true;
    m_strazAkci = straz;
    viewport()->update();
}

// Unlike NaplnZMnoziny alone, this first calls ZajistiVlastnosti on the set's elements, also those
// the filter hides, and only then reads the texts.
void TStringGridMuj::ObnovVse()
{
    if (TLesniMnozina* mnozina = Mnozina())
        for (int i = 0; i < mnozina->ElementsCount(); ++i)
            if (auto* prvek = dynamic_cast<TObecnyLesniPrvek*>(mnozina->Get(i)))
                prvek->ZajistiVlastnosti();
    NaplnZMnoziny();
}

// Copies each differing cell to its element. A failure is shown and makes the result false, but
// the remaining cells are still written.
bool TStringGridMuj::ZapisDoMnoziny()
{
    bool vse = true;
    for (int r = 1; r <= rowCount(); ++r)
    {
        TObecnyLesniPrvek* prvek = Prvek(r);
        for (int c = 0; prvek && c < columnCount(); ++c)
        {
            TVlastnostiSloupcu* s = Sloupec(c);
            QTableWidgetItem* polozka = item(r - 1, c);
            if (!s || !polozka)
                continue;
            const std::string text = polozka->text().toStdString();
            // Only what differs is written: derived read-only columns and unchanged values stay untouched.
            if (text == GetPropStringByName(prvek, s->jmenoVlastnosti))
                continue;
            const kernel::PropertyList& vlastnosti = kernel::PropertiesOf(prvek->ClassType());
            const kernel::PropInfo* info = vlastnosti.At(vlastnosti.IndexOf(s->jmenoVlastnosti));
            if (!info || !info->CanWrite())
                continue;
            try
            {
                SetPropByStringOrRaise(prvek, info, text);
            }
            catch (const std::exception& e)
            {
                platform::Notify().ShowError(kernel::SayError(e), "");
                vse = false;
            }
        }
    }
    return vse;
}

// Frees the element of the current row and puts the cursor on the same row number, or on the last
// row if that number is gone: of 5 rows, removing 2 stays on 2, removing 5 goes to 4.
void TStringGridMuj::UberRadek()
{
    const int radek = currentRow() + 1;
    if (!Mnozina() || rowCount() == 0 || radek < 1)
        return;
    if (TObecnyLesniPrvek* prvek = Prvek(radek))
        kernel::Free(prvek);
    NaplnZMnoziny();
    if (rowCount() > 0)
        SetLRow(std::min(radek, rowCount()));
}

void TStringGridMuj::UdrzRadekVOkne()
{
    if (currentItem())
        scrollToItem(currentItem());
}

int TStringGridMuj::RadekAktualnihoPrvku() const
{
    TLesniMnozina* mnozina = Mnozina();
    return mnozina ? RadekPrvku(mnozina->GetAktualniPrvek()) : 0;
}

// Rows count from 1, so 0 means not shown. A freed element reads as null in its row and cannot
// match.
int TStringGridMuj::RadekPrvku(const TElement* prvek) const
{
    if (!prvek)
        return 0;
    for (int r = rowCount(); r >= 1; --r)
        if (Prvek(r) == prvek)
            return r;
    return 0;
}

void TStringGridMuj::SetJenOznacene(bool zapnout)
{
    m_jenOznacene = zapnout;
    NaplnZMnoziny();
}

TObecnyLesniPrvek* TStringGridMuj::PevnyPrvek() const
{
    return m_pevnyPrvek.Get();
}

// Only remembered here; the cursor moves to it at the next fill.
void TStringGridMuj::SetPevnyPrvek(TObecnyLesniPrvek* prvek)
{
    m_pevnyPrvek = prvek;
}

int TStringGridMuj::SloupecVlastnosti(const std::string& vlastnost) const
{
    const QString hledana = QString::fromStdString(vlastnost);
    for (int c = 0; c < columnCount(); ++c)
        if (TVlastnostiSloupcu* s = Sloupec(c);
            s && QString::fromStdString(s->jmenoVlastnosti).compare(hledana, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int TStringGridMuj::LRow() const
{
    return currentRow() + 1;
}

// Moves the cursor without writing cells or running exit actions. The column is kept, or becomes 0
// when there was none. The former guard value is put back, not true, because NaplnZMnoziny calls
// this with the guard already lowered.
void TStringGridMuj::SetLRow(int radek)
{
    const bool straz = m_strazAkci;
    m_strazAkci = false;
    setCurrentCell(radek - 1, std::max(currentColumn(), 0));
    m_strazAkci = straz;
}

bool TStringGridMuj::PouzeCteni() const
{
    return Mnozina() ? Mnozina()->GetPouzeCteni() : true;
}

void TStringGridMuj::SetPouzeCteni(bool pouzeCteni)
{
    TLesniMnozina* mnozina = Mnozina();
    if (!mnozina)
    {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    // The set holds the flag and has the last word: when it still says read-only below, editing is
    // not switched on.
    mnozina->SetPouzeCteni(pouzeCteni);
    if (pouzeCteni)
    {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The triggers are off already, so this move writes nothing in ZmenaBunky. Column 3 goes
        // to 2; columns 0 and 1 stay.
        if (currentColumn() > 1)
            setCurrentCell(currentRow(), currentColumn() - 1);
    }
    else if (!mnozina->GetPouzeCteni())
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
}

bool TStringGridMuj::KontrolovatSdileni() const
{
    return Mnozina() && Mnozina()->GetKontrolovatSdileni();
}

void TStringGridMuj::SetKontrolovatSdileni(bool kontrolovat)
{
    if (TLesniMnozina* mnozina = Mnozina())
        mnozina->SetKontrolovatSdileni(kontrolovat);
}

bool TStringGridMuj::LzeEditovat() const
{
    return editTriggers() != QAbstractItemView::NoEditTriggers;
}

// The key under which the cursor rules are asked about a cell, such as "StGrmZdroje#LHC_NAZ";
// without a column descriptor it ends at the "#".
std::string TStringGridMuj::KlicBunky(int sloupec) const
{
    TVlastnostiSloupcu* s = Sloupec(sloupec);
    return objectName().toStdString() + "#" + (s ? s->jmenoVlastnosti : std::string());
}

namespace {

/// Why a typed text does not fit its column, for the user.
std::string DuvodOdmitnuti(const TVlastnostiSloupcu& sloupec, const std::string& text, const std::string& platna)
{
    std::string proc;
    // The tests run in the order of PrijmiText and must be changed together with it, or the user
    // is given the wrong reason. The length is taken from a QString, where "č" counts as one, not
    // as its two UTF-8 bytes.
    if (sloupec.maxDelka > 0 && QString::fromStdString(text).size() > sloupec.maxDelka)
        proc = "má nejvýše " + std::to_string(sloupec.maxDelka) + " znaků";
    else if (sloupec.druhHodnoty == 'I')
        proc = "bere jen celé číslo (číslice)";
    else if (sloupec.druhHodnoty == 'A')
        proc = "bere jen písmena, mezery a pomlčky";
    else if (sloupec.maxDesetin > 0)
        proc = "bere jen číslo s nejvýše " + std::to_string(sloupec.maxDesetin) + " desetinnými místy";
    else
        proc = "bere jen číslo";
    return "Hodnota \"" + text + "\" nebyla přijata: sloupec \"" + sloupec.nadpis + "\" " + proc + "; platí dál \"" +
           platna + "\".";
}

} // namespace

// Checks a typed text and puts it in the cell only; the element gets the value when ZapisDoMnoziny
// runs. An empty text passes for any kind of column, and a kind other than I, A or F is checked
// for length only.
bool TStringGridMuj::PrijmiText(int radek, int sloupec, const QString& text)
{
    TObecnyLesniPrvek* prvek = Prvek(radek);
    TVlastnostiSloupcu* s = Sloupec(sloupec);
    QTableWidgetItem* polozka = item(radek - 1, sloupec);
    if (!prvek || !s || !polozka || !LzeEditovat())
        return false;
    const std::string t = text.toStdString();
    bool dobre = true;
    if (!t.empty())
    {
        if (s->maxDelka > 0 && text.size() > s->maxDelka)
            dobre = false;
        else if (s->druhHodnoty == 'I')
            dobre = forest::JenCislice(t);
        else if (s->druhHodnoty == 'A')
            dobre = forest::JenPismenaAPomlcky(t);
        else if (s->druhHodnoty == 'F')
        {
            // With maxDesetin 2, "12,34" has its comma at 2 and 5 - 2 - 1 = 2 decimals and passes;
            // "12,345" has 3 and is refused. A limit of 0 or less does not restrict decimals.
            const std::size_t tecka = t.find_first_of(".,");
            dobre = JeCislo(t) && (s->maxDesetin <= 0 || tecka == std::string::npos ||
                                   t.size() - tecka - 1 <= static_cast<std::size_t>(s->maxDesetin));
        }
    }
    if (!dobre)
    {
        forest::Pipni32();
        if (poOdmitnuti)
            poOdmitnuti(DuvodOdmitnuti(*s, t, polozka->text().toStdString()));
        return false;
    }
    prvek->NastavBarvuVlastnosti(s->jmenoVlastnosti, forest::clAqua);
    prvek->SetBylEditovan(true);
    polozka->setText(text);
    m_zmeneno = true;
    if (poPrijeti)
        poPrijeti();
    return true;
}

void TStringGridMuj::PrepniModrou()
{
    TObecnyLesniPrvek* prvek = Prvek(LRow());
    TVlastnostiSloupcu* s = Sloupec(currentColumn());
    if (!prvek || !s)
        return;
    // Toggles the value's colour between aqua and yellow; PoEntru then writes and moves on as
    // after Enter.
    const bool modra = forest::JeBarvaModra(prvek->BarvaVlastnosti(s->jmenoVlastnosti));
    prvek->NastavBarvuVlastnosti(s->jmenoVlastnosti, modra ? forest::clYellow : forest::clAqua);
    prvek->SetBylEditovan(true);
    PoEntru();
}

TEntity* TStringGridMuj::ObjektovyModel() const
{
    if (m_model)
        return m_model;
    return World ? World->GetObjectModel() : nullptr;
}

void TStringGridMuj::PoEntru()
{
    const int radek = LRow();
    const int sloupec = currentColumn();
    // Has to be compared before ZapisDoMnoziny makes the cell and the element agree.
    if (TVlastnostiSloupcu* s = Sloupec(sloupec);
        s && item(radek - 1, sloupec) &&
        item(radek - 1, sloupec)->text().toStdString() != TextVlastnosti(radek, sloupec))
        m_zmeneno = true;
    if (LzeEditovat())
        ZapisDoMnoziny();
    if (TObecnyLesniPrvek* prvek = Prvek(radek); prvek && Mnozina())
        Mnozina()->SetAktualniPrvek(prvek);
    const std::string klic = KlicBunky(sloupec);
    const forest_sources::PravidlaKurzoru pravidla(ObjektovyModel(), TLesniCelek::Vlastnik(m_mnozina.Get()));
    std::string cil = pravidla.NajdiCilSkoku(klic, 0);
    // Posted, so these exit and enter actions run after this method is through, whereas
    // SpustAkcePoEntruIhned runs at once.
    m_element->PostTextMsg(TStringGridMujElement::kKodZpravy, "PoEntruIExitu," + klic, m_element.get());
    if (pravidla.SpustAkcePoEntruIhned(klic))
        ObnovVse();
    if (cil.empty())
        cil = pravidla.NajdiCilSkoku(klic, 1);
    // With no rules the cursor goes one column to the right; in the last column the target stays
    // empty and it does not move.
    if (cil == forest_sources::kBezPravidel)
    {
        const int dalsi = currentColumn() + 1;
        cil = dalsi < columnCount() ? KlicBunky(dalsi) : std::string();
    }
    if (!cil.empty())
        forest_sources::PresunKurzor(window(), cil, true);
}

void TStringGridMuj::ZpracujZpravu(const std::string& zprava)
{
    // The text is split at the first comma: "PoEntruIExitu,StGrmZdroje#LHC_NAZ" runs the exit
    // actions and then the enter actions for the key "StGrmZdroje#LHC_NAZ". A text without a comma
    // is ignored.
    const std::size_t carka = zprava.find(',');
    if (carka == std::string::npos)
        return;
    const std::string druh = zprava.substr(0, carka);
    const std::string klic = zprava.substr(carka + 1);
    const forest_sources::PravidlaKurzoru pravidla(ObjektovyModel(), TLesniCelek::Vlastnik(m_mnozina.Get()));
    bool probehla = false;
    if (druh == "PoExitu" || druh == "PoEntruIExitu")
        probehla = pravidla.SpustAkcePoExitu(klic) || probehla;
    // The call stands before the ||, so it runs even when the exit actions have already set
    // probehla.
    if (druh == "PoEntru" || druh == "PoEntruIExitu")
        probehla = pravidla.SpustAkcePoEntru(klic) || probehla;
    if (probehla)
        ObnovFormular();
}

// Actions may change elements shown in other grids, so every grid of this kind in the window is
// renewed, this one last.
void TStringGridMuj::ObnovFormular()
{
    // The grid class has no meta-object of its own, so the window's tables are sorted out by their C++ type.
    for (QTableWidget* tabulka : window()->findChildren<QTableWidget*>())
        if (auto* grid = dynamic_cast<TStringGridMuj*>(tabulka); grid && grid != this)
            grid->ObnovVse();
    ObnovVse();
}

void TStringGridMuj::ZmenaBunky(int, int, int predchoziRadek, int predchoziSloupec)
{
    if (predchoziRadek < 0 || predchoziSloupec < 0)
        return;
    m_zmeneno = false;
    if (!m_strazAkci)
        return;
    if (LzeEditovat())
        ZapisDoMnoziny();
    // Run at once, and for the column that was left, not the new current one.
    forest_sources::PravidlaKurzoru(ObjektovyModel(), TLesniCelek::Vlastnik(m_mnozina.Get()))
        .SpustAkcePoExitu(KlicBunky(predchoziSloupec));
}

// Makes the cursor's element current in the set, writes the cells and posts two exit messages: one
// for the cell and one with the bare grid name, for rules that concern the whole grid.
void TStringGridMuj::DoExit()
{
    if (!Mnozina())
        return;
    if (TObecnyLesniPrvek* prvek = Prvek(LRow()))
        Mnozina()->SetAktualniPrvek(prvek);
    if (LzeEditovat())
        ZapisDoMnoziny();
    m_element->PostTextMsg(TStringGridMujElement::kKodZpravy, "PoExitu," + KlicBunky(currentColumn()), m_element.get());
    m_element->PostTextMsg(TStringGridMujElement::kKodZpravy, "PoExitu," + objectName().toStdString(), m_element.get());
}

void TStringGridMuj::keyPressEvent(QKeyEvent* event)
{
    m_vybiraloSe = true;
    // Caught before the base class, where AnyKeyPressed would open an editor with the "$" in it.
    if (event->text() == "$")
    {
        PrepniModrou();
        return;
    }
    // While an editor is open, Enter is dealt with by the delegate's eventFilter instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState)
    {
        PoEntru();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TStringGridMuj::mousePressEvent(QMouseEvent* event)
{
    m_vybiraloSe = true;
    QTableWidget::mousePressEvent(event);
}

void TStringGridMuj::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drzetRow)
    {
        // Done once after a fill; if the flag stayed set, each further move would pull the view
        // back to the current row.
        UdrzRadekVOkne();
        m_drzetRow = false;
    }
    QTableWidget::mouseMoveEvent(event);
}

void TStringGridMuj::focusOutEvent(QFocusEvent* event)
{
    // Leaving for the cell editor is not leaving the grid.
    if (!isAncestorOf(QApplication::focusWidget()))
        DoExit();
    QTableWidget::focusOutEvent(event);
}
