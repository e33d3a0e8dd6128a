/*
 * Builds the dialog's widgets, turns their events into messages for the print dialog tool and,
 * once the print is confirmed, serves as its progress window. Post delivers each message later
 * from the event loop, so a handler does not run inside the widget event that caused it. Start
 * divides the form's life: before it, cancelling rejects the dialog; after it, the timer watches
 * the printer and closeEvent ends both form and tool. The link to the tool is cut before either is
 * freed, so that neither frees the other twice.
 */
#include "shell/TPrnDlg.h"

#include "device/TPrinter.h"
#include "kernel/CaughtError.h"
#include "kernel/HandlerFailures.h"
#include "mapdoc/output/PrintDialogText.h"
#include "mapdoc/output/PrintServices.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "shell/TPrintDialogTool.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
constexpr std::uint32_t kTimerInterval = 500;

/// An edit whose leaving (the focus going elsewhere) is an event of the form.
class ExitEdit : public QLineEdit
{
public:
    ExitEdit(const QString& text, std::function<void()> onExit, QWidget* parent)
        : QLineEdit(text, parent), m_onExit(std::move(onExit))
    {
    }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        // The base finishes the focus change first, because the callback may put the focus back
        // into this edit. Qt also sends this event when the whole window loses activation, so the
        // check runs then too.
        QLineEdit::focusOutEvent(event);
        if (m_onExit)
            m_onExit();
    }

private:
    std::function<void()> m_onExit;
};

/// The preview: shows the form's bitmap as its tool last drew it.
class PreviewImage : public QWidget
{
public:
    PreviewImage(device::Bitmap& bitmap, QWidget* parent) : QWidget(parent), m_bitmap(bitmap)
    {
        setFixedSize(kPreviewWidth, kPreviewHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_bitmap.GetImage());
    }

private:
    device::Bitmap& m_bitmap;
};

QToolButton* SpeedButton(const char* name, const char* text, const char* hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint));
    button->setCheckable(true);
    return button;
}

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TPrnDlg::TPrnDlg(TPrintDialogTool* tool) : m_tool(tool), m_timer(platform::Timers().CreateTimer())
{
    setObjectName("PrnDlg");
    setWindowTitle(QString::fromUtf8("Tiskový dialog"));
    auto* layout = new QVBoxLayout(this);

    auto* fields = new QGridLayout();
    fields->addWidget(NamedLabel("Label1", "Měřítko 1 : ", this), 0, 0);
    ed_Scale = new ExitEdit(
        "1", [this] { ScaleExit(); }, this);
    ed_Scale->setObjectName("ed_Scale");
    fields->addWidget(ed_Scale, 0, 1);
    fields->addWidget(NamedLabel("Label2", "Přesah v mm:", this), 1, 0);
    ed_Overlap = new ExitEdit(
        "0", [this] { OverlapExit(); }, this);
    ed_Overlap->setObjectName("ed_Overlap");
    fields->addWidget(ed_Overlap, 1, 1);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout();
    b_FitToPage = SpeedButton("b_FitToPage", "[ ]", "Zarovnat na stránku", this);
    b_CutMark = SpeedButton("b_CutMark", "+", "Značky pro ořez", this);
    b_CenterPage = SpeedButton("b_CenterPage", "::", "Vycentrovat v rámci stránky (stránek)", this);
    b_RasterLines = SpeedButton("b_RasterLines", "//", "Rastrovat linie prostředky Mevrau ", this);
    for (QToolButton* button : {b_FitToPage, b_CutMark, b_CenterPage, b_RasterLines})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Bound to clicked, which only the user causes: the tool can set these buttons with setChecked
    // without getting a message back.
    connect(b_FitToPage, &QToolButton::clicked, this, [this] { Post(TPrintDialogTool::kFitToPage); });
    connect(b_CenterPage, &QToolButton::clicked, this, [this] { Post(TPrintDialogTool::kCenterChanged); });
    connect(b_RasterLines, &QToolButton::clicked, this, [this] { Post(TPrintDialogTool::kRasterLinesChanged); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(Panel1);
    // The preview bitmap takes the image's size.
    m_bitmap.SetSize(kPreviewWidth, kPreviewHeight);
    Image = new PreviewImage(m_bitmap, Panel1);
    Image->setObjectName("Image");
    panelLayout->addWidget(Image);
    layout->addWidget(Panel1);

    g_Pages = new QGroupBox(this);
    g_Pages->setObjectName("g_Pages");
    auto* pagesLayout = new QHBoxLayout(g_Pages);
    r_AllPages = new QRadioButton(QString::fromUtf8("Všechno"), g_Pages);
    r_AllPages->setObjectName("r_AllPages");
    r_AllPages->setChecked(true);
    r_Pages = new QRadioButton(QString::fromUtf8("Pouze stránky:"), g_Pages);
    r_Pages->setObjectName("r_Pages");
    ed_Pages = new QLineEdit(g_Pages);
    ed_Pages->setObjectName("ed_Pages");
    ed_Pages->setEnabled(false);
    pagesLayout->addWidget(r_AllPages);
    pagesLayout->addWidget(r_Pages);
    pagesLayout->addWidget(ed_Pages);
    layout->addWidget(g_Pages);
    connect(r_AllPages, &QRadioButton::clicked, this, [this] { PagesChoiceClicked(); });
    connect(r_Pages, &QRadioButton::clicked, this, [this] { PagesChoiceClicked(); });

    auto* times = new QHBoxLayout();
    times->addWidget(NamedLabel("Label3", "Start:", this));
    lbStart = NamedLabel("lbStart", "", this);
    times->addWidget(lbStart);
    lbTime = NamedLabel("lbTime", "", this);
    times->addWidget(lbTime);
    times->addStretch();
    layout->addLayout(times);

    auto* actions = new QHBoxLayout();
    OKBtn = new QPushButton(QString::fromUtf8("Tisk"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QString::fromUtf8("Storno"), this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton(QString::fromUtf8("&Nápověda"), this);
    HelpBtn->setObjectName("HelpBtn");
    actions->addStretch();
    for (QPushButton* button : {OKBtn, CancelBtn, HelpBtn})
    {
        // In a QDialog a push button with autoDefault takes over Enter when it has the focus.
        // Switched off here, so Enter goes to OKBtn and does not press the focused Cancel or Help.
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    layout->addLayout(actions);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelClicked(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { mapdoc::OpenHelpTopic("ctx_PrintDialog"); });

    // Has to stay off until Start: a tick while the user is still choosing would find the printer
    // idle and close the dialog.
    m_timer->SetEnabled(false);
    m_timer->SetInterval(kTimerInterval);
    m_timer->SetHandler([this] { TimerTick(); });
}

TPrnDlg::~TPrnDlg()
{
    StopTimer();
    // Deleted while it still had its print (the program ended before the printer had finished and the window
    // could close): nothing else would free the print's dialog tool.
    if (TPrintDialogTool* tool = m_tool.Get())
    {
        // The link goes first. ForgetForm then unbinds the bitmap while this member still exists
        // and clears the tool's pointer here, so the Quit inside the tool's Destroy leaves this
        // half-destroyed form alone.
        m_tool.Reset();
        tool->ForgetForm();
        kernel::Free(tool);
    }
}

void TPrnDlg::RefreshImage()
{
    Image->update();
}

void TPrnDlg::Post(int code)
{
    // Queued on the form: a form that goes takes its pending messages with it, and a tool that went is not
    // reached any more.
    QTimer::singleShot(0, this, [this, code] {
        TPrintDialogTool* tool = m_tool.Get();
        if (!tool)
            return;
        auto* msg = kernel::NewElement<TMevraMessage>(code, tool, tool, nullptr, false);
        bool handled = false;
        try
        {
            tool->HandleMessage(msg, handled);
        }
        catch (...)
        {
            // As a posted message: a failing handler does not stop the dialog, and its error is shown as the
            // program shows the failure of any handler.
            kernel::ShowHandlerFailure(code, kernel::CaughtErrorText());
        }
        // Reached after a failure too, since the catch above lets nothing out.
        kernel::Free(msg);
    });
}

void TPrnDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at each showing, so also when DoIt brings the form back as the progress window.
    Post(tm_ReView);
}

bool TPrnDlg::ScaleExit()
{
    // Text that cannot be read keeps the focus in the edit and sends nothing, so the layout keeps
    // its last scale.
    double scale = 0;
    if (!mapdoc::ReadScaleText(ed_Scale->text().toStdString(), scale))
    {
        ed_Scale->setFocus();
        return false;
    }
    Post(TPrintDialogTool::kScaleChanged);
    return true;
}

bool TPrnDlg::OverlapExit()
{
    TPrintDialogTool* tool = m_tool.Get();
    double overlap = 0;
    // The button's state decides how much paper the overlap costs: once when it is up, twice when
    // it is down. Without a tool only the text is checked.
    if (!mapdoc::ReadOverlapText(ed_Overlap->text().toStdString(), overlap) ||
        (tool && !tool->OverlapLeavesPaper(overlap, b_FitToPage->isChecked())))
    {
        ed_Overlap->setFocus();
        return false;
    }
    Post(TPrintDialogTool::kOverlapChanged);
    return true;
}

void TPrnDlg::DisablePrintControls()
{
    // Cancel stays enabled, because it still has to close the progress window. The list type is
    // spelled out since the pointers have different classes.
    for (QWidget* control : std::initializer_list<QWidget*>{OKBtn, b_FitToPage, b_CenterPage, b_CutMark, b_RasterLines,
                                                            ed_Scale, ed_Overlap})
        control->setEnabled(false);
}

void TPrnDlg::OkClicked()
{
    // Disabled before accepting, because this same form returns as the progress window and the
    // layout should not change during the print.
    DisablePrintControls();
    accept();
}

void TPrnDlg::PagesChoiceClicked()
{
    // The two choices exclude each other; only the list of pages has its edit.
    ed_Pages->setEnabled(r_Pages->isChecked());
}

void TPrnDlg::Start()
{
    // From here on Cancel and closing take the path that releases the tool.
    m_started = true;
    m_timer->SetEnabled(true);
}

void TPrnDlg::SetStartTime(platform::WallTime time)
{
    m_startTime = time;
    lbStart->setText(QString::fromStdString(mapdoc::TimeOfDayText(time)));
}

bool TPrnDlg::TimerRunning() const
{
    return m_timer && m_timer->GetEnabled();
}

void TPrnDlg::StopTimer()
{
    if (m_timer)
        m_timer->SetEnabled(false);
}

std::string TPrnDlg::Elapsed() const
{
    return mapdoc::DurationText(platform::CurrentClock().Now() - m_startTime);
}

void TPrnDlg::TimerTick()
{
    // While the printer works, a tick only refreshes the elapsed time. Otherwise the timer stops
    // before close(), whose end box runs an event loop in which more ticks could arrive.
    if (Printer()->GetPrinting())
    {
        lbTime->setText(QString::fromStdString(Elapsed()));
        return;
    }
    StopTimer();
    close();
}

// Before Start this ends exec() with Rejected, and the tool's DoIt quits. After it only the window
// closes; the job is not aborted here. The base's reject is named explicitly, because the override
// below calls this method and would recurse without end.
void TPrnDlg::CancelClicked()
{
    StopTimer();
    if (m_started)
        close();
    else
        QDialog::reject();
}

void TPrnDlg::reject()
{
    // Escape: as the cancel button.
    CancelClicked();
}

void TPrnDlg::closeEvent(QCloseEvent* event)
{
    // Before Start the base's closeEvent calls reject(), so the window's close button acts like
    // Cancel.
    if (!m_started || m_closing)
    {
        QDialog::closeEvent(event);
        return;
    }
    // Set before the box below: a second close arriving while it is open would otherwise show
    // another box and release the tool twice.
    m_closing = true;
    StopTimer();
    // A window closed while the printer still works gives no end box, and neither does a silent
    // print.
    if (!Printer()->GetPrinting() && !m_silent)
    {
        TPrintDialogTool* tool = m_tool.Get();
        platform::Notify().ShowInformation(mapdoc::PrintEndText(platform::CurrentClock().Now(),
                                                                tool ? tool->PrinterName() : std::string(), Elapsed()));
    }
    // Fetched again, because the tool may have gone while the box was open. ForgetForm comes
    // before Release, so that the Quit in there finds no form and leaves its deletion to the end
    // of this method.
    if (TPrintDialogTool* tool = m_tool.Get())
    {
        m_tool.Reset();
        tool->ForgetForm();
        tool->Release();
    }
    event->accept();
    // Deferred, since the form is still inside its own event handler.
    deleteLater();
}
