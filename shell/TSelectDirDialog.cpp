/*
 * Lets the user choose a folder, through a callback of the main tool when one is set, else through
 * a modal Qt form. The form's state is one string, m_directory. The drive box, a double click in
 * the list, a newly made folder and the tool itself go through SetDirectory, which stores the
 * text, refills the list and updates the status bar. DoIt clears the result first, runs the form,
 * and takes the folder back only when exec() returns kOkResult. The window position is stored
 * after the form closes and used by the next run.
 */
#include "shell/TSelectDirDialog.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TLogicalDriveElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TOldMainTool.h"
#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr kernel::PropInfo kSelectDirProperties[] = {
    kernel::Property<&TSelectDirDialog::GetDirectory, &TSelectDirDialog::SetDirectory>("Directory"),
    kernel::Property<&TSelectDirDialog::GetCaption, &TSelectDirDialog::SetCaption>("Caption"),
    kernel::Property<&TSelectDirDialog::GetLeft, &TSelectDirDialog::SetLeft>("Left"),
    kernel::Property<&TSelectDirDialog::GetTop, &TSelectDirDialog::SetTop>("Top"),
    kernel::Property<&TSelectDirDialog::GetResult, &TSelectDirDialog::SetResult>("result"),
};

// The same value as QDialog::Accepted. Storno ends the form with 2, while Escape and the window's
// close button end it with QDialog::Rejected, which is 0; DoIt treats both as a cancel.
constexpr int kOkResult = 1;

// The length is passed along, so an embedded zero byte does not cut the text short.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The folder with a trailing separator, as the new folder's path is shown.
std::string WithTrailingSeparator(std::string folder)
{
    // The empty test comes first because back() is undefined on an empty string. "/data" becomes
    // "/data/", "/" stays "/", and an empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

/// Hides the new-folder edit when the focus leaves Panel1.
class PanelLeaveFilter : public QObject
{
public:
    // The panel is the parent and deletes the filter. The form is not owned; it outlives the
    // filter because the panel is its child.
    PanelLeaveFilter(QWidget* panel, Tf_SelectDir* form) : QObject(panel), m_panel(panel), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
        {
            // During FocusOut this is already the widget that takes over, or null when no widget
            // of the program does. Going from the edit to "Použít" stays inside Panel1 and keeps
            // the typed name; going to the folder list hides the edit.
            QWidget* next = QApplication::focusWidget();
            if (!next || !m_panel->isAncestorOf(next))
                m_form->HideNewDirectory();
        }
        // The event is passed on, so the edit still does its own work on losing the focus.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_panel;
    Tf_SelectDir* m_form;
};

/// The folders from the root down to `folder`, the root first.
std::vector<std::filesystem::path> FolderChain(const std::filesystem::path& folder)
{
    // "/data/maps" is pushed as "/data/maps", "/data", "/" and then reversed. The input must have
    // no trailing separator, because "/data/" and its parent "/data" would both be listed.
    std::vector<std::filesystem::path> chain;
    for (std::filesystem::path step = folder; !step.empty(); step = step.parent_path())
    {
        chain.push_back(step);
        // The parent of a root is the root itself, so without this the loop would not end. A
        // relative path ends in an empty parent instead, which the loop condition catches.
        if (step == step.parent_path())
            break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

/// The folders inside `folder`, by name; hidden ones and those the user may not read are left out.
std::vector<std::filesystem::path> SubFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    // With the error code a missing folder gives an empty result instead of an exception. A
    // failure while stepping on ends the loop and keeps the folders found so far.
    for (std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                error),
         end;
         !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // Kept apart from the loop's error code: an entry whose type cannot be read is only
        // skipped and does not stop the listing. Links are followed, so a link to a folder counts
        // as a folder.
        std::error_code kind;
        if (!name.empty() && name.front() != '.' && it->is_directory(kind))
            folders.push_back(it->path());
    }
    // Collation follows the user's locale; plain byte order would put "Č" after "Z".
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(QString::fromStdString(a.filename().string()),
                                           QString::fromStdString(b.filename().string())) < 0;
    });
    return folders;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectDirDialog, TTool, kSelectDirProperties);

// --- The form ---

Tf_SelectDir::Tf_SelectDir()
{
    setObjectName("f_SelectDir");
    setWindowTitle("Výběr složky");
    auto* layout = new QVBoxLayout(this);
    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    auto* lists = new QVBoxLayout(panel2);
    m_drives = new QComboBox(panel2);
    m_drives->setObjectName("DriveComboBox1");
    m_list = new QListWidget(panel2);
    m_list->setObjectName("DirectoryListBox1");
    lists->addWidget(m_drives);
    lists->addWidget(m_list, 1);
    layout->addWidget(panel2, 1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* buttons = new QHBoxLayout(panel1);
    auto* newDir = new QPushButton(QString::fromUtf8("Nový adr."), panel1);
    newDir->setObjectName("b_NewDir");
    m_newDir = new QLineEdit(panel1);
    m_newDir->setObjectName("ed_NewDir");
    m_use = new QPushButton("Použít", panel1);
    m_use->setObjectName("b_Use");
    m_ok = new QPushButton("OK", panel1);
    m_ok->setObjectName("b_OK");
    auto* cancel = new QPushButton("Storno", panel1);
    cancel->setObjectName("b_Cancel");
    // Enter answers the dialog with OK, wherever the focus is; while a new folder's name is typed it makes the
    // folder instead (StartNewDirectory).
    for (QPushButton* button : {newDir, m_use, m_ok, cancel})
        button->setAutoDefault(false);
    // With autoDefault off, a focused button does not take Enter for itself, so this choice holds
    // until StartNewDirectory moves it.
    m_ok->setDefault(true);
    for (QWidget* widget : {static_cast<QWidget*>(newDir), static_cast<QWidget*>(m_newDir),
                            static_cast<QWidget*>(m_use), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(cancel)})
        buttons->addWidget(widget);
    layout->addWidget(panel1);
    m_status = new QStatusBar(this);
    m_status->setObjectName("StatusBar1");
    layout->addWidget(m_status);
    m_newDir->hide();
    m_use->hide();

    auto drives = kernel::MakeElement<TLocalComputerElement>();
    // Children of another type fail the cast and are skipped, so the box can hold fewer entries
    // than ElementsCount().
    for (int i = 0; i < drives->ElementsCount(); ++i)
        if (auto* drive = dynamic_cast<TLogicalDriveElement*>(drives->Get(i)))
            m_drives->addItem(FromUtf8(drive->GetRootName()));

    connect(newDir, &QPushButton::clicked, this, [this] { StartNewDirectory(); });
    connect(m_use, &QPushButton::clicked, this, [this] { UseNewDirectory(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(kOkResult); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    // textActivated comes only from the user's choice, so filling the box above does not change
    // the folder. Choosing the entry already shown counts too, which leads from a deep folder back
    // to its root.
    connect(m_drives, &QComboBox::textActivated, this,
            [this](const QString& root) { SetDirectory(root.toStdString()); });
    // A double click opens a folder; a click shows it in the status bar.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SetDirectory(item->data(Qt::UserRole).toString().toStdString()); });
    connect(m_list, &QListWidget::itemClicked, this, [this] { ShowDirectoryInStatus(); });
    m_newDir->installEventFilter(new PanelLeaveFilter(panel1, this));
    // Must stay behind the creation of the list and the status bar, since SetDirectory writes to
    // both. DoIt replaces this starting folder when it has one of its own.
    SetDirectory(QDir::currentPath().toStdString());
}

// Gives the text exactly as SetDirectory received it, not the normalized path that FillList works
// with.
std::string Tf_SelectDir::GetDirectory() const
{
    return m_directory;
}

// Does not check that the folder exists: for a missing one the list still shows the way down to
// it, with nothing inside.
void Tf_SelectDir::SetDirectory(const std::string& directory)
{
    m_directory = directory;
    FillList();
    ShowDirectoryInStatus();
}

void Tf_SelectDir::FillList()
{
    // The way down from the root to the folder, then the folders inside it, each indented one step deeper: a
    // folder with no folders inside still shows where it lies, and each folder above is a double click away.
    m_list->clear();
    // Works on the text alone, without reading the disk. "/data/maps/.." becomes "/data/", which
    // is one way a trailing separator can arise that the next step removes.
    std::filesystem::path folder = std::filesystem::path(m_directory).lexically_normal();
    if (!folder.has_filename() && folder != folder.root_path())
        folder = folder.parent_path(); // "/data/" is the folder "/data"
    int depth = 0;
    // A root has no file name, so its whole path is the label. The label is indented and
    // shortened, so the full path travels in UserRole, where the double click reads it.
    const auto add = [this](const std::filesystem::path& path, int indent, bool current) {
        const std::string name = path.has_filename() ? path.filename().string() : path.string();
        auto* item = new QListWidgetItem(QString(indent * 2, QLatin1Char(' ')) + FromUtf8(name), m_list);
        item->setData(Qt::UserRole, FromUtf8(path.string()));
        if (current)
            m_list->setCurrentItem(item);
    };
    // For "/data/maps" the chain is indented by 0, 2 and 4 spaces and the folders inside by 6.
    const std::vector<std::filesystem::path> chain = FolderChain(folder);
    // step refers to an element of chain, so comparing addresses finds the last one, which becomes
    // the current row.
    for (const std::filesystem::path& step : chain)
        add(step, depth++, &step == &chain.back());
    for (const std::filesystem::path& inside : SubFolders(folder))
        add(inside, depth, false);
}


void Tf_SelectDir::ShowDirectoryInStatus()
{
    m_status->showMessage(FromUtf8(m_directory));
}

void Tf_SelectDir::StartNewDirectory()
{
    m_newDir->clear();
    m_newDir->show();
    m_use->show();
    // A dialog has one default button, so this takes Enter away from OK until HideNewDirectory
    // gives it back.
    m_use->setDefault(true);
    m_newDir->setFocus();
}

// Runs when the focus leaves Panel1 and at the end of UseNewDirectory. A name not yet used is
// dropped, and a second call changes nothing further.
void Tf_SelectDir::HideNewDirectory()
{
    m_newDir->clear();
    m_newDir->hide();
    m_use->hide();
    m_ok->setDefault(true);
}

void Tf_SelectDir::UseNewDirectory()
{
    const std::string name = m_newDir->text().toStdString();
    if (!name.empty())
    {
        const std::string path = WithTrailingSeparator(m_directory) + name;
        std::error_code error;
        // For a folder that already exists the call returns false without an error, and no message
        // appears. Parents are not made: "a/b" fails unless "a" exists.
        if (!std::filesystem::create_directory(path, error) && error)
        {
            QApplication::restoreOverrideCursor();
            platform::Notify().ShowError(error.message() + ": " + path);
        }
        // The folder stays the same; setting it again reads the disk anew, so the new folder
        // appears in the list.
        SetDirectory(m_directory);
    }
    HideNewDirectory();
}

// --- The tool ---

void TSelectDirDialog::DoIt()
{
    m_result = false;
    // A host that embeds the program picks folders itself.
    if (const TOldMainTool* mainTool = TOldMainTool::Current(); mainTool && mainTool->GetOnSelectDirectoryEvent())
    {
        // The callback works on a copy, so m_directory keeps its value when the answer is no.
        std::string folder = m_directory;
        if (mainTool->GetOnSelectDirectoryEvent()(m_caption, std::string(), folder))
        {
            m_directory = folder;
            m_result = true;
        }
        return;
    }
    // Declared before the try block because its position is still read after the catch.
    Tf_SelectDir form;
    if (!m_caption.empty())
        form.setWindowTitle(FromUtf8(m_caption));
    try
    {
        // A folder that cannot be examined counts as missing here instead of throwing. With
        // m_directory empty, the form stays at the working directory set by its constructor.
        std::error_code error;
        if (!m_directory.empty() && !std::filesystem::is_directory(m_directory, error))
            m_directory.clear();
        if (!m_directory.empty())
            form.SetDirectory(m_directory);
        // The place the user left the dialog at last time: it opens there again.
        if (m_left > 0 && m_top > 0)
        {
            // Both coordinates start at 0, so on a first run this is skipped and the form gets its
            // default place.
            form.move(m_left, m_top);
            shell::KeepWherePut(form);
        }
        if (form.exec() == kOkResult)
        {
            m_directory = form.GetDirectory();
            m_result = true;
        }
    }
    catch (const std::exception& error)
    {
        // The message names the folder, so it is built before m_directory is cleared. m_result is
        // still false here, as it is set in the last step of the try block.
        platform::Notify().ShowError(std::string(kernel::SayError(error)) + ": " + m_directory);
        QApplication::restoreOverrideCursor();
        m_directory.clear();
    }
    // Reached after OK, a cancel and a caught exception alike; the callback path returns earlier
    // and leaves the position alone.
    m_left = form.x();
    m_top = form.y();
}
