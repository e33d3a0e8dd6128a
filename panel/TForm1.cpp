/*
 * Shows the info window and takes it through one run: first show, a pause, the version check, its
 * result, then closing. The first show fills the labels and starts a timer; the timer starts a
 * worker thread, whose result is queued back to the window's thread, where the text is set, a
 * question may be asked and the closing controls appear. Widgets are touched on the window's
 * thread only, and the worker uses copies of its input. The thread must be joined before it is
 * started again or destroyed.
 */
#include "panel/TForm1.h"

#include "panel/JpegImage.h"
#include "panel/PanelFileVersion.h"
#include "platform/Processes.h"
#include "platform/Services.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

/// The closing countdown after the check, and the pause between showing and the check.
constexpr int kCloseDelayMs = 4000;
constexpr int kCheckDelayMs = 1000;
/// The window's outline: a rounded rectangle inset by 3 at the top left, its corners ellipses of 50 × 50.
constexpr int kShapeInset = 3;
constexpr int kCornerDiameter = 50;
/// The web address keeps this distance from the window's right edge when it is too long for its place.
constexpr int kRightMargin = 8;

/// The texts the window shows.
constexpr const char* kDots = "....................................";
constexpr const char* kChecking = "Kontrola existence nové verze .......";
constexpr const char* kCurrent = "Aplikace je aktuální.......";
constexpr const char* kCheckFailed = "Kontrolu verze nelze provést.......";
constexpr const char* kUpdate = "Je k dispozici aktualizace : ";
constexpr const char* kConfirmation = "Potvrzení";

/// The plain background behind the picture, and the labels' ink: readable with the picture and without it.
const QColor kBackground(0xE8, 0xF0, 0xE0);
const QColor kInk(Qt::black);

// Place and look of one label, in the window's pixels. A width above 0 fixes the box and wraps the
// text in it; with width 0 the height is not used either.
struct LabelLayout
{
    const char* name;
    int left;
    int top;
    int width; ///< 0: the label sizes itself to its text
    int height;
    int pixelSize;
    bool italic;
    const char* caption;
};

constexpr LabelLayout kFileName{"FileName", 88, 80, 401, 55, 47, false, "Mevra"};
constexpr LabelLayout kCompany{"Company", 104, 40, 0, 0, 21, false, "Company"};
constexpr LabelLayout kLabel3{"Label3", 318, 140, 0, 0, 16, false, "verze:"};
constexpr LabelLayout kFileVersion{"FileVersion", 374, 140, 0, 0, 16, false, "verze"};
constexpr LabelLayout kFileDescription{"FileDescription", 104, 252, 369, 18, 16, true, "Description"};
constexpr LabelLayout kLabel2{"Label2", 8, 384, 0, 0, 16, true, "©"};
constexpr LabelLayout kCopyright{"Copyright", 28, 384, 0, 0, 16, true, "Copy"};
constexpr LabelLayout kNewVersion{"l_newversion", 176, 215, 313, 18, 15, true, kDots};
constexpr LabelLayout kClose{"l_Close", 384, 344, 81, 25, 16, true, "Zavřít"};

// The parent owns the label, so the returned pointer must not be deleted; callers that never
// change the text may drop it.
QLabel* MakeLabel(QWidget* parent, const LabelLayout& layout, const char* family = "Arial")
{
    auto* label = new QLabel(QString::fromUtf8(layout.caption), parent);
    label->setObjectName(layout.name);
    QFont font(family);
    font.setPixelSize(layout.pixelSize);
    font.setBold(true);
    font.setItalic(layout.italic);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kInk);
    label->setPalette(palette);
    label->move(layout.left, layout.top);
    if (layout.width > 0)
    {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The font the system substitutes may need a little more height than the picture's layout gives.
        label->resize(layout.width, std::max(layout.height, label->fontMetrics().height()));
    }
    else
        label->adjustSize();
    return label;
}

// `sizesItself` must agree with a layout width of 0: a self-sizing label would otherwise cut off a
// longer text, and a fixed one would lose its box.
void SetCaption(QLabel* label, const std::string& text, bool sizesItself)
{
    label->setText(QString::fromStdString(text));
    if (sizesItself)
        label->adjustSize();
}

/// Only a secure page address is handed to the desktop: an answer or a setting cannot start anything else.
bool IsSecurePage(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare("https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

void OpenPage(const std::string& address)
{
    // Errors of the desktop's handler change nothing for the panel.
    if (IsSecurePage(address))
        (void)platform::Processes().OpenDocument(address);
}

} // namespace

// Only the picture is read here. The version data, the timers' start and the check wait for the
// first show, so a window that is built but not shown starts no thread.
TForm1::TForm1(std::vector<std::string> arguments, panel::PanelSettings settings, const std::string& backgroundFile,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_arguments(std::move(arguments)), m_settings(std::move(settings))
{
    setObjectName("Form1");
    setWindowTitle("Quorda – informace o programu");
    setFixedSize(kWidth, kHeight);
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    setFont(font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);

    // The rectangle starts at 3 and is 500 wide and 413 high, so it reaches the right and bottom
    // edges at 503 and 416. Qt takes corner radii, hence half of the diameter: 25. The mask cuts
    // away what lies outside, for drawing and for the mouse.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(kShapeInset, kShapeInset, kWidth - kShapeInset, kHeight - kShapeInset),
                           kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    CreateControls(backgroundFile);
}

// Destroying a std::thread that is still joinable would end the program, so this can block for as
// long as the request takes. A result queued meanwhile is dropped together with the window.
TForm1::~TForm1()
{
    // The check's result is posted to this window; it must not outlive it.
    if (m_check.joinable())
        m_check.join();
}

// The order of creation is the stacking order: the picture comes first so that it lies under the
// labels, and the frame comes before "Zavřít" so that the text lies on it. The window owns all of
// these widgets and the timers.
void TForm1::CreateControls(const std::string& backgroundFile)
{
    m_image = new QLabel(this);
    m_image->setObjectName("Image1");
    m_image->setGeometry(0, 0, kWidth, kHeight);
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QImage background = panel::ReadJpegFile(backgroundFile);
    if (!background.isNull())
        m_image->setPixmap(QPixmap::fromImage(background));

    m_fileName = MakeLabel(this, kFileName);
    m_company = MakeLabel(this, kCompany);
    MakeLabel(this, kLabel3);
    m_fileVersion = MakeLabel(this, kFileVersion);
    m_fileDescription = MakeLabel(this, kFileDescription);
    MakeLabel(this, kLabel2);
    m_copyright = MakeLabel(this, kCopyright);
    m_newVersion = MakeLabel(this, kNewVersion);

    m_bevel = new QFrame(this);
    m_bevel->setObjectName("Bevel");
    m_bevel->setGeometry(384, 337, 84, 32);
    m_bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_bevel->setLineWidth(2);
    m_bevel->hide();

    m_close = MakeLabel(this, kClose);
    m_close->setAlignment(Qt::AlignCenter);
    m_close->setCursor(Qt::PointingHandCursor);
    // The window sees this label's events in eventFilter before the label does; a plain QLabel has
    // no click signal to connect to.
    m_close->installEventFilter(this);
    m_close->hide();

    const LabelLayout www{"l_www", 380, 382, 0, 0, 13, false, ""};
    m_www = MakeLabel(this, www, "MS Sans Serif");
    QPalette blue = m_www->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_www->setPalette(blue);
    m_www->setCursor(Qt::PointingHandCursor);
    m_www->installEventFilter(this);
    // The text has to be set before the label is placed, because PlaceWebAddress works from its
    // final width.
    SetCaption(m_www, m_settings.www, true);
    PlaceWebAddress();

    // Both timers are only prepared here. They repeat by default, so their handlers stop them
    // first.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName("Timer1");
    m_timer1->setInterval(kCloseDelayMs);
    connect(m_timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName("Timer2");
    m_timer2->setInterval(kCheckDelayMs);
    connect(m_timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
}

// A label at 380 that is 150 wide ends at 530, which is 35 past the limit of 503 - 8 = 495, so it
// moves to 345. The left edge stops at 8, however long the address is.
void TForm1::PlaceWebAddress()
{
    // Anchored to the right: a long address grows to the left rather than out of the window.
    const int overflow = m_www->x() + m_www->width() - (kWidth - kRightMargin);
    if (overflow > 0)
        m_www->move(std::max(kRightMargin, m_www->x() - overflow), m_www->y());
}

// Only the labels change. The version check keeps to the first argument even after another file
// has been dropped.
void TForm1::ZobrazInfoOSouboru(const std::string& path)
{
    const panel::PanelFileVersion version = panel::PanelFileVersion::Read(path);
    SetCaption(m_fileName, version.productName, false);
    SetCaption(m_company, version.companyName, true);
    SetCaption(m_fileVersion, version.fileVersion, true);
    SetCaption(m_fileDescription, version.fileDescription, false);
    SetCaption(m_copyright, version.legalCopyright, true);
}

// One argument starts the countdown; a second one, whatever its value, keeps the window open until
// it is closed by hand.
void TForm1::UkazZavrit()
{
    if (m_arguments.size() < 2)
        m_timer1->start();
    m_bevel->show();
    m_close->show();
    m_close->raise();
}

void TForm1::Timer1Timer()
{
    // Stopped before closing, so that the timer cannot fire again on a window that is hidden but
    // not yet destroyed.
    m_timer1->stop();
    close();
}

void TForm1::Timer2Timer()
{
    m_timer2->stop();
    // The first test protects m_arguments[0] below. The second keeps a running check: assigning to
    // a thread that is still joinable would end the program.
    if (m_arguments.empty() || m_check.joinable())
        return;
    m_newVersion->setText(QString::fromUtf8(kChecking));
    // The thread gets its own copies of the path and settings and uses `this` only to queue the
    // result, which carries copies of the texts too. CheckFinished therefore runs in the window's
    // event loop, and the destructor's join keeps `this` valid until the thread is done.
    m_check = std::thread([this, program = m_arguments[0], settings = m_settings] {
        std::string version;
        std::string url;
        const panel::VersionCheck result = panel::KontrolaVerze(program, settings, version, url);
        QMetaObject::invokeMethod(
            this, [this, result, version, url] { CheckFinished(result, version, url); }, Qt::QueuedConnection);
    });
}

// With no thread to join it returns at once, also when the pause before the check has not run out
// yet.
void TForm1::WaitForCheck()
{
    if (!m_check.joinable())
        return;
    // Joining first guarantees that the result is already queued; sending the window's queued
    // calls then runs CheckFinished before this method returns. For a new version that includes
    // waiting for the user's answer.
    m_check.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TForm1::CheckFinished(panel::VersionCheck result, const std::string& version, const std::string& url)
{
    // Queuing the result is the thread's last step, so this join hardly waits. After WaitForCheck
    // the thread is already joined, hence the test.
    if (m_check.joinable())
        m_check.join();
    switch (result)
    {
    case panel::VersionCheck::NewVersion:
    {
        QPalette red = m_newVersion->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        m_newVersion->setPalette(red);
        m_newVersion->setText(QString::fromStdString(kUpdate + version));
        const std::string question =
            "Je k dispozici aktualizace " + version + ", chcete otevřít stránku s detaily?";
        // The box blocks here, so the closing countdown cannot start before the question is
        // answered. No and Cancel both leave the page unopened.
        if (platform::Notify().AskYesNoCancel(question, kConfirmation, platform::Answer::Yes) == platform::Answer::Yes)
            OpenPage(url);
        break;
    }
    case panel::VersionCheck::Current:
        m_newVersion->setText(QString::fromUtf8(kCurrent));
        break;
    case panel::VersionCheck::Failed:
        m_newVersion->setText(QString::fromUtf8(kCheckFailed));
        break;
    }
    // Reached after every result, a failed check included, so the window can always be closed by
    // the mouse afterwards.
    UkazZavrit();
}

// The strict test leaves out the edge pixels: "Zavřít" begins at 384, so x = 384 still counts as
// outside it. Visibility is not asked, so the place of a hidden "Zavřít" does not drag either.
bool TForm1::StartsDrag(QPoint point) const
{
    return !m_close->geometry().contains(point, true) && !m_www->geometry().contains(point, true);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again, for example after being hidden; centring, filling the labels
    // and starting the check belong to the first time only.
    if (m_shown)
        return;
    m_shown = true;
    // On a free area of 1920 × 1080 at the origin the centres are (959, 539) and (251, 207), which
    // puts the window at (708, 332).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    activateWindow();
    setFocus();
    // UkazZavrit would not do here: no arguments are also fewer than two, so it would start the
    // closing countdown.
    if (m_arguments.empty())
    {
        // Without a program there is nothing to check, but the window must still be closable.
        m_bevel->show();
        m_close->show();
        return;
    }
    ZobrazInfoOSouboru(m_arguments[0]);
    m_timer2->start();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !StartsDrag(event->position().toPoint()))
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window system moves the window where it can; elsewhere the window follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The distance from the window's corner to the mouse stays constant during the drag. Pressed
    // at (800, 400) with the window at (700, 300) it is (100, 100); a mouse at (850, 420) then
    // puts the window at (750, 320).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    // The button is tested as well, so a release that never arrived does not leave the window
    // following the mouse.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only where the drag was accepted. Web addresses pass this test too;
    // dropEvent skips them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    // Files are shown one after another in the same labels, so the last local file of the drop is
    // the one that stays.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            ZobrazInfoOSouboru(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_close && watched != m_www)
        return QWidget::eventFilter(watched, event);
    // Only these three types may pass, because the cast below relies on the event being a
    // QMouseEvent.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return true;
    // Qt sends a double click in place of the second press, so it counts as a press and the frame
    // sinks for it as well.
    const bool press = event->type() != QEvent::MouseButtonRelease;
    // The pressed label keeps receiving the mouse until the release, even outside its area.
    // Letting go elsewhere thus abandons the click, while the frame still rises again.
    const bool inside = static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
    if (watched == m_close)
    {
        m_bevel->setFrameShadow(press ? QFrame::Sunken : QFrame::Raised);
        if (!press && inside)
            close();
    }
    else if (!press && inside)
        OpenPage(m_settings.www);
    // Presses on these two never reach the window, so they never drag it.
    return true;
}
