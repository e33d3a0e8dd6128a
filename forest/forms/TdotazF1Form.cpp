/*
 * Turns the data of a question box into a modal-style dialog and remembers which button ended it.
 * The constructor does all the work in a fixed order: buttons are created from a table, then
 * captioned and hidden as the box asks, then the active one is chosen among those left, and the
 * size is settled before the window is placed. The answer is read through Stisknuto after closing.
 */
#include "forest/forms/TdotazF1Form.h"

#include "forest/forms/FormFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forest_forms {

namespace {

using forest::TlacitkoDotazu;

struct ButtonDesign
{
    TlacitkoDotazu button;
    const char* name;
    const char* caption;
};

constexpr ButtonDesign kButtons[] = {{TlacitkoDotazu::Ano, "OKBtn", "Ano"},
                                     {TlacitkoDotazu::Ne, "CancelBtn", "Ne"},
                                     {TlacitkoDotazu::AnoVsem, "ButAnoVsem", "Ano všem"},
                                     {TlacitkoDotazu::NeVsem, "ButNeVsem", "Ne všem"}};

} // namespace

TdotazF1Form::TdotazF1Form(const forest::TdotazF1& box, QWidget* parent) : QDialog(parent)
{
    setObjectName("dotazF1");
    setWindowTitle(QString::fromStdString(box.caption));
    UseDialogBorder(*this);
    QFont boldFont = font();
    boldFont.setPointSize(8);
    boldFont.setBold(true);
    setFont(boldFont);

    auto* layout = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* lines = new QVBoxLayout(bevel);
    const std::string* texts[] = {&box.label1, &box.label2, &box.label3};
    for (int index = 0; index < 3; ++index)
    {
        m_lines[index] = new QLabel(QString::fromStdString(*texts[index]), bevel);
        m_lines[index]->setObjectName(QStringLiteral("Label%1").arg(index + 1));
        lines->addWidget(m_lines[index]);
    }
    layout->addWidget(bevel);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (const ButtonDesign& design : kButtons)
    {
        auto* button = new QPushButton(QString::fromUtf8(design.caption), this);
        button->setObjectName(design.name);
        // Otherwise a button gaining focus would become the default and take Enter from the one
        // chosen below.
        button->setAutoDefault(false);
        const TlacitkoDotazu pressed = design.button;
        // The answer is stored before accept() closes the dialog. "Ne" accepts as well, so the
        // dialog's result code does not tell the answers apart.
        connect(button, &QPushButton::clicked, this, [this, pressed] {
            m_pressed = pressed;
            accept();
        });
        // The enum value is the array index, so the four values must stay within 0 to 3.
        m_buttons[static_cast<int>(design.button)] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // An empty caption keeps the "Ano všem" of the table above.
    if (!box.butAnoVsemCaption.empty())
        Button(TlacitkoDotazu::AnoVsem)->setText(QString::fromStdString(box.butAnoVsemCaption));
    Button(TlacitkoDotazu::AnoVsem)->setVisible(box.butAnoVsemVisible);
    Button(TlacitkoDotazu::NeVsem)->setVisible(box.butNeVsemVisible);

    QPushButton* active = Button(box.activeControl);
    // The dialog is not shown yet, so isVisible() would be false for every button; isVisibleTo
    // tells whether it would show along with the dialog. If the box names AnoVsem but hides it,
    // "Ne", which is never hidden here, takes over.
    if (!active->isVisibleTo(this))
        active = Button(TlacitkoDotazu::Ne);
    active->setDefault(true);
    active->setFocus();

    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (box.width)
    {
        // SetFixedSize would hold the dialog to the layout's own size hint, so it is lifted before
        // the given width is imposed; the height still comes from the hint.
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        setFixedSize(*box.width, sizeHint().height());
    }
    adjustSize();
    CentreOnScreen(*this, box.left);
}

} // namespace forest_forms
