#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>

/// An item view's background (its base) as a platform colour 0x00BBGGRR.
int GetBaseColor(const QWidget* widget);
void SetBaseColor(QWidget* widget, int color);

/**
 * The widgets the script-bound controls wrap. Each publishes the platform's property names as Qt properties
 * where Qt's own differ, so a script reaches them through its tool ("@Caption", "@Hint"); colours are the
 * platform's 0x00BBGGRR.
 */

/// A push button with a picture; clicking it ends a modal form with its ModalResult when that is not 0.
class TMevraBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int ModalResult READ GetModalResult WRITE SetModalResult)

public:
    explicit TMevraBitBtn(QWidget* parent = nullptr);

    int GetModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

private:
    int m_modalResult = 0;
};

/// A label that takes the size of its caption while AutoSize is on.
class TMevraLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)

public:
    explicit TMevraLabel(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    bool GetAutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);

private:
    bool m_autoSize = true;
};

/// A scrolled area whose contents grow with the controls put into it.
class TMevraScrollBox : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool AutoScroll READ GetAutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(bool Horiz READ GetHoriz WRITE SetHoriz)
    Q_PROPERTY(bool Vert READ GetVert WRITE SetVert)

public:
    explicit TMevraScrollBox(QWidget* parent = nullptr);

    /// The widget controls are put into.
    QWidget* GetContents() const { return widget(); }
    /// The contents cover the viewport and every control in them.
    void FitContents();
    int GetColor() const;
    void SetColor(int color);
    bool GetAutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool autoScroll);
    bool GetHoriz() const { return m_horiz; }
    void SetHoriz(bool visible);
    bool GetVert() const { return m_vert; }
    void SetVert(bool visible);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyPolicies();

    bool m_autoScroll = true;
    bool m_horiz = true;
    bool m_vert = true;
};

/**
 * A handle between aligned controls: dragging it resizes the control aligned to the same edge just before it
 * (the neighbour it was placed after), and the parent arranges its children again.
 */
class TMevraSplitter : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int MinSize READ GetMinSize WRITE SetMinSize)

public:
    explicit TMevraSplitter(QWidget* parent = nullptr);

    int GetMinSize() const { return m_minSize; }
    void SetMinSize(int size) { m_minSize = size; }
    /// The control this handle resizes: the previous visible sibling with the same alignment; none otherwise.
    QWidget* Neighbour() const;
    /// Moves the handle by `delta` pixels (right or down positive for left and top alignment).
    void DragBy(int delta);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool Vertical() const;

    int m_minSize = 30;
    QPoint m_pressed;
};

/// A combo box with an editable text.
class TMevraComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ currentText WRITE setEditText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int DropDownCount READ maxVisibleItems WRITE setMaxVisibleItems)

public:
    explicit TMevraComboBox(QWidget* parent = nullptr);
};

/// A list of items, with check boxes in the check list.
class TMevraListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_PROPERTY(bool MultiSelect READ GetMultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool ExtendedSelect READ GetExtendedSelect WRITE SetExtendedSelect)

public:
    explicit TMevraListBox(QWidget* parent = nullptr);

    int GetColor() const { return GetBaseColor(this); }
    void SetColor(int color) { SetBaseColor(this, color); }
    bool GetMultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect);
    bool GetExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool extendedSelect);

private:
    void ApplySelectionMode();

    bool m_multiSelect = false;
    bool m_extendedSelect = true;
};

/// Which side of a check box or radio button its caption is on.
enum class CaptionSide
{
    Left,
    Right,
};

/// A check box whose caption may stand left of the box.
class TMevraCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit TMevraCheckBox(QWidget* parent = nullptr);
};

/// A radio button whose caption may stand left of the button.
class TMevraRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit TMevraRadioButton(QWidget* parent = nullptr);
};

/// The caption's side of a check box or radio button.
CaptionSide GetCaptionSide(const QWidget* button);
void SetCaptionSide(QWidget* button, CaptionSide side);

/// A framed group of radio buttons in columns; one item at most is chosen (ItemIndex, −1 for none).
class TMevraRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ GetColumns WRITE SetColumns)

public:
    explicit TMevraRadioGroup(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    int Count() const { return static_cast<int>(m_group.buttons().size()); }
    int GetItemIndex() const;
    /// Chooses the item; an index outside the list chooses none.
    void SetItemIndex(int index);
    int GetColumns() const { return m_columns; }
    void SetColumns(int columns);

signals:
    /// The user chose an item.
    void ItemClicked();

private:
    void Relayout();

    QButtonGroup m_group;
    int m_columns = 1;
};

/// A single-line edit.
class TMevraEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit TMevraEdit(QWidget* parent = nullptr);
};

/// A grid of texts without header rows or columns.
class TMevraStringGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int ColCount READ columnCount WRITE setColumnCount)
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)

public:
    explicit TMevraStringGrid(QWidget* parent = nullptr);

    /// The text of a cell; empty outside the grid.
    QString Cell(int column, int row) const;
    /// Sets a cell's text; ignored outside the grid.
    void SetCell(int column, int row, const QString& text);
};

/// The scroll bars a memo shows, in the platform's order.
enum class MemoScrollBars
{
    None,
    Horizontal,
    Vertical,
    Both,
};

/// A multi-line text of lines.
class TMevraMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool WordWrap READ GetWordWrap WRITE SetWordWrap)

public:
    explicit TMevraMemo(QWidget* parent = nullptr);

    bool GetWordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool wrap);
    MemoScrollBars GetScrollBars() const { return m_scrollBars; }
    void SetScrollBars(MemoScrollBars bars);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);

private:
    MemoScrollBars m_scrollBars = MemoScrollBars::None;
};

/// A progress gauge with the platform's fore and back colours.
class TMevraGauge : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(int MinValue READ minimum WRITE setMinimum)
    Q_PROPERTY(int MaxValue READ maximum WRITE setMaximum)
    Q_PROPERTY(int Progress READ value WRITE setValue)
    Q_PROPERTY(int ForeColor READ GetForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackColor READ GetBackColor WRITE SetBackColor)

public:
    explicit TMevraGauge(QWidget* parent = nullptr);

    int GetForeColor() const;
    void SetForeColor(int color);
    int GetBackColor() const;
    void SetBackColor(int color);
};
