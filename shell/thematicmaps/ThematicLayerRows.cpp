/*
 * Builds the rows in which a user edits thematic layers: a plain row, a line row that extends it
 * and a text row that extends the line row. SetLayer binds a row to one layer, SetConnection to
 * all layers of a connection; the plain row's handlers then write each change to whatever
 * TargetLayers returns. Qt's change signals also fire when code fills a control, so m_updating
 * silences the plain row's handlers meanwhile, whereas the handlers added by the derived rows
 * write the filled value back. The base SetLayer must therefore run before a derived row fills its
 * own controls.
 */
#include "shell/thematicmaps/ThematicLayerRows.h"

#include "kernel/MessagePump.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

/// The platform colour 0x00BBGGRR as a Qt colour.
QColor ToQColor(std::int32_t color)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

/// The connection's first layer; null when it holds none.
TThematicLayer* FirstLayerOf(TThematicConnection* connection)
{
    if (!connection)
        return nullptr;
    // Children of other types are skipped, so the first layer need not be the child at index 0.
    for (int i = 0; i < connection->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TThematicLayer*>(connection->Get(i)))
            return layer;
    return nullptr;
}

QCheckBox* AddCheckBox(QWidget* parent, QHBoxLayout* layout, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

} // namespace

// --- The plain row ---

TThematicLayerEditor_Frame::TThematicLayerEditor_Frame(QWidget* parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    m_controls = new QHBoxLayout(this);
    m_controls->setContentsMargins(2, 1, 2, 1);

    cb_Active = AddCheckBox(this, m_controls, "cb_Active", "");
    l_Name = new QLabel(this);
    l_Name->setObjectName("l_Name");
    l_Name->setMinimumWidth(120);
    m_controls->addWidget(l_Name, 1);
    COLOR = new QPushButton(this);
    COLOR->setObjectName("COLOR");
    COLOR->setFixedSize(24, 18);
    COLOR->setFlat(true);
    // A flat button normally paints no background; filling it from the palette is what makes the
    // colour set by SetPanelColor visible.
    COLOR->setAutoFillBackground(true);
    m_controls->addWidget(COLOR);
    cb_UseColor = AddCheckBox(this, m_controls, "cb_UseColor", "Použít barvu");
    b_Setup = new QPushButton(QStringLiteral("Setup"), this);
    b_Setup->setObjectName("b_Setup");
    b_Setup->hide();
    m_controls->addWidget(b_Setup);
    SetPanelColor(0);

    // The handlers are connected after the controls have their starting state. The toggled signal
    // also comes from setChecked, not just from the user, which is why ActiveClick and
    // UseColorClick test m_updating.
    QObject::connect(cb_Active, &QCheckBox::toggled, this, [this] { ActiveClick(); });
    QObject::connect(COLOR, &QPushButton::clicked, this, [this] { ColorPanelClick(); });
    QObject::connect(cb_UseColor, &QCheckBox::toggled, this, [this] { UseColorClick(); });
    QObject::connect(b_Setup, &QPushButton::clicked, this, [this] { SetupClick(); });
}

void TThematicLayerEditor_Frame::SetCaption(const std::string& caption)
{
    l_Name->setText(FromUtf8(caption));
}

void TThematicLayerEditor_Frame::SetPanelColor(std::int32_t color)
{
    // The colour is kept in its platform form because TransferColor writes this number to the
    // layers; the QColor serves the display only.
    m_panelColor = color;
    QPalette palette = COLOR->palette();
    palette.setColor(QPalette::Button, ToQColor(color));
    palette.setColor(QPalette::Window, ToQColor(color));
    COLOR->setPalette(palette);
}

void TThematicLayerEditor_Frame::ShowColorControls(TThematicLayer* layer)
{
    if (!layer)
    {
        cb_Active->hide();
        COLOR->hide();
        cb_UseColor->hide();
        return;
    }
    cb_Active->setChecked(!layer->GetSwitchedOff());
    SetPanelColor(layer->GetColor());
    cb_UseColor->setChecked(layer->GetUseColor());
}

void TThematicLayerEditor_Frame::SetLayer(TThematicLayer* layer)
{
    m_updating = true;
    m_layer = layer;
    m_connectionMode = false;
    m_connection = nullptr;
    ShowColorControls(layer);
    // A layer with a setup script is edited through that script, so the Setup button takes the
    // place of the colour controls. The script is copied for SetupClick.
    if (layer && !layer->GetSetupScript().empty())
    {
        COLOR->hide();
        cb_UseColor->hide();
        b_Setup->show();
        m_setupScript = layer->GetSetupScript();
    }
    m_updating = false;
}

void TThematicLayerEditor_Frame::SetConnection(TThematicConnection* connection)
{
    // The flag matters most here: filling the boxes from the first layer would otherwise set off
    // TransferColor and ActiveClick, and copy that layer's settings to all the others in the
    // connection.
    m_updating = true;
    m_layer = nullptr;
    m_connection = connection;
    m_connectionMode = true;
    if (TThematicLayer* first = FirstLayerOf(connection))
        ShowColorControls(first);
    else
    {
        // A null connection or one without layers shows neutral values; the colour panel keeps the
        // colour it had.
        cb_Active->setChecked(true);
        cb_UseColor->setChecked(false);
    }
    m_updating = false;
}

std::vector<TThematicLayer*> TThematicLayerEditor_Frame::TargetLayers() const
{
    std::vector<TThematicLayer*> layers;
    // The mode is a flag of its own, so a row whose connection is gone yields an empty list
    // instead of turning to m_layer.
    if (!m_connectionMode)
    {
        if (TThematicLayer* layer = m_layer.Get())
            layers.push_back(layer);
        return layers;
    }
    if (TThematicConnection* connection = m_connection.Get())
        for (int i = 0; i < connection->ElementsCount(); ++i)
            if (auto* layer = dynamic_cast<TThematicLayer*>(connection->Get(i)))
                layers.push_back(layer);
    return layers;
}

void TThematicLayerEditor_Frame::ActiveClick()
{
    if (m_updating)
        return;
    // The box means "drawn" and the layer stores "switched off", hence the negation: checking the
    // box sets false on each target.
    for (TThematicLayer* layer : TargetLayers())
        layer->SetSwitchedOff(!cb_Active->isChecked());
}

void TThematicLayerEditor_Frame::TransferColor()
{
    for (TThematicLayer* layer : TargetLayers())
    {
        // Both values go out together, whichever was changed. If a connection holds a red and a
        // blue layer and the row shows red, toggling the box makes both red.
        layer->SetUseColor(cb_UseColor->isChecked());
        layer->SetColor(m_panelColor);
    }
}

void TThematicLayerEditor_Frame::ColorPanelClick()
{
    if (m_updating)
        return;
    const std::optional<std::int32_t> chosen = platform::Dialogs().PickColor(m_panelColor);
    // An empty result means that no colour was chosen; the row and its layers stay as they are.
    if (!chosen)
        return;
    // The panel comes first because TransferColor reads the new colour from m_panelColor.
    SetPanelColor(*chosen);
    TransferColor();
}

void TThematicLayerEditor_Frame::UseColorClick()
{
    if (!m_updating)
        TransferColor();
}

void TThematicLayerEditor_Frame::SetupClick()
{
    // In connection mode m_layer is null, so the click does nothing there.
    TThematicLayer* layer = m_layer.Get();
    if (!layer || m_setupScript.empty())
        return;
    // The script is posted as a message instead of being called, and the queue is pumped within
    // the same click. Pumping is the last step, so the method uses neither the layer nor the row
    // afterwards.
    layer->PostTextMsg(tm_RunScript, m_setupScript);
    kernel::PumpMessages();
}

void TThematicLayerEditor_Frame::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts any drag without looking at its data. Qt sends move and drop events only to a widget
    // that has accepted the enter event.
    event->acceptProposedAction();
}

void TThematicLayerEditor_Frame::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

// --- The row of a line layer ---

TThematicLinesLayerEditor_Frame::TThematicLinesLayerEditor_Frame(QWidget* parent) : TThematicLayerEditor_Frame(parent)
{
    cb_LinePoints = AddCheckBox(this, Controls(), "cb_LinePoints", "Lomové body");
    cb_SimpleLines = AddCheckBox(this, Controls(), "cb_SimpleLines", "Tenké linie");
    cb_FillBackGround = AddCheckBox(this, Controls(), "cb_FillBackGround", "Barva 0");
    // These three handlers write to the layer from GetLayer alone, not to TargetLayers, and do not
    // test m_updating.
    QObject::connect(cb_LinePoints, &QCheckBox::toggled, this, [this](bool on) {
        if (TThematicLayer* layer = GetLayer())
            layer->SetLinePoints(on);
    });
    QObject::connect(cb_SimpleLines, &QCheckBox::toggled, this, [this](bool on) {
        if (TThematicLayer* layer = GetLayer())
            layer->SetSimpleLines(on);
    });
    QObject::connect(cb_FillBackGround, &QCheckBox::toggled, this, [this](bool on) {
        if (TThematicLayer* layer = GetLayer())
            layer->SetFillBackGround(on);
    });
}

void TThematicLinesLayerEditor_Frame::SetLayer(TThematicLayer* layer)
{
    // Binds the new layer before the boxes change; in the other order, their handlers would write
    // the new layer's settings into the one shown before.
    TThematicLayerEditor_Frame::SetLayer(layer);
    if (!layer)
        return;
    // Read all three first: each box passes its state on to the layer as it changes.
    const bool linePoints = layer->GetLinePoints();
    const bool simpleLines = layer->GetSimpleLines();
    const bool fillBackGround = layer->GetFillBackGround();
    cb_LinePoints->setChecked(linePoints);
    cb_SimpleLines->setChecked(simpleLines);
    cb_FillBackGround->setChecked(fillBackGround);
}

// --- The row of a text layer ---

TThematicLayerTextEditor_Frame::TThematicLayerTextEditor_Frame(QWidget* parent)
    : TThematicLinesLayerEditor_Frame(parent)
{
    // The hidden box still receives the layer's setting in ShowColorControls, so TransferColor
    // writes that setting back unchanged when a colour is picked.
    cb_UseColor->hide();
    auto* itemsLabel = new QLabel(QString::fromUtf8("Položka pro text:"), this);
    Controls()->addWidget(itemsLabel);
    c_Items = new QComboBox(this);
    c_Items->setObjectName("c_Items");
    Controls()->addWidget(c_Items);
    ed_PropertyName = new QLineEdit(this);
    ed_PropertyName->setObjectName("ed_PropertyName");
    Controls()->addWidget(ed_PropertyName);
    auto* sizeLabel = new QLabel(QString::fromUtf8("Velikost:"), this);
    Controls()->addWidget(sizeLabel);
    ed_TextSize = new QLineEdit(this);
    ed_TextSize->setObjectName("ed_TextSize");
    ed_TextSize->setMaximumWidth(60);
    Controls()->addWidget(ed_TextSize);

    QObject::connect(ed_PropertyName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TThematicLayer* layer = GetLayer())
            layer->SetPropertyName(ToUtf8(text));
    });
    // Each edit is stored at once as plain text, without a check for a number: typing 12 writes
    // "1" and then "12".
    QObject::connect(ed_TextSize, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (TThematicLayer* layer = GetLayer())
            layer->SetPropertyStringByName("TextSize", ToUtf8(text));
    });
    // The activated signal comes only from a user's choice, so refilling the list in SetLayer does
    // not overwrite the property name. A choice reaches the layer by way of the edit's
    // textChanged.
    QObject::connect(c_Items, &QComboBox::activated, this,
                     [this](int index) { ed_PropertyName->setText(c_Items->itemText(index)); });
}

void TThematicLayerTextEditor_Frame::SetLayer(TThematicLayer* layer)
{
    TThematicLinesLayerEditor_Frame::SetLayer(layer);
    cb_UseColor->hide();
    if (!layer)
        return;
    // Both texts are copied before either edit is filled, since filling an edit already writes to
    // the layer.
    const std::string propertyName = layer->GetPropertyName();
    const std::string textSize = layer->GetPropertyStringByName("TextSize");
    c_Items->clear();
    // "A, B,,C" gives the items A, B and C: empty parts are dropped before trimming. A part of
    // blanks alone is not empty at that point and becomes an item without text.
    for (const QString& item : FromUtf8(layer->GetItemsString()).split(',', Qt::SkipEmptyParts))
        c_Items->addItem(item.trimmed());
    ed_PropertyName->setText(FromUtf8(propertyName));
    ed_TextSize->setText(FromUtf8(textSize));
}
