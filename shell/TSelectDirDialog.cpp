#include "shell/TSelectDirDialog.h"

#include "kernel/PropInfo.h"
#include "shell/TOldMainTool.h"
#include "kernel/TLogicalDriveElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr kernel::PropInfo kSelectDirProperties[] = {
    kernel::Property<&TSelectDirDialog::GetDirectory, &TSelectDirDialog::SetDirectory>("Directory"),
    kernel::Property<&TSelectDirDialog::GetCaption, &TSelectDirDialog::SetCaption>("Caption"),
    kernel::Property<&TSelectDirDialog::GetLeft, &TSelectDirDialog::SetLeft>("Left"),
    kernel::Property<&TSelectDirDialog::GetTop, &TSelectDirDialog::SetTop>("Top"),
    kernel::Property<&TSelectDirDialog::GetResult, &TSelectDirDialog::SetResult>("result"),
};

constexpr int kOkResult = 1;

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The folder with a trailing separator, as the new folder's path is shown.
std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

/// Hides the new-folder edit when the focus leaves Panel1.
class PanelLeaveFilter : public QObject
{
public:
    PanelLeaveFilter(QWidget* panel, Tf_SelectDir* form) : QObject(panel), m_panel(panel), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
        {
            QWidget* next = QApplication::focusWidget();
            if (!next || !m_panel->isAncestorOf(next))
                m_form->HideNewDirectory();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_panel;
    Tf_SelectDir* m_form;
};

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
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath("/");
    m_list = new QListView(panel2);
    m_list->setObjectName("DirectoryListBox1");
    m_list->setModel(m_model);
    lists->addWidget(m_drives);
    lists->addWidget(m_list, 1);
    layout->addWidget(panel2, 1);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* buttons = new QHBoxLayout(panel1);
    auto* newDir = new QPushButton("Nový adr.", panel1);
    newDir->setObjectName("b_NewDir");
    m_newDir = new QLineEdit(panel1);
    m_newDir->setObjectName("ed_NewDir");
    m_use = new QPushButton("Použít", panel1);
    m_use->setObjectName("b_Use");
    auto* ok = new QPushButton("OK", panel1);
    ok->setObjectName("b_OK");
    auto* cancel = new QPushButton("Storno", panel1);
    cancel->setObjectName("b_Cancel");
    for (QWidget* widget : {static_cast<QWidget*>(newDir), static_cast<QWidget*>(m_newDir),
                            static_cast<QWidget*>(m_use), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        buttons->addWidget(widget);
    layout->addWidget(panel1);
    m_status = new QStatusBar(this);
    m_status->setObjectName("StatusBar1");
    layout->addWidget(m_status);
    m_newDir->hide();
    m_use->hide();

    auto drives = kernel::MakeElement<TLocalComputerElement>();
    for (int i = 0; i < drives->ElementsCount(); ++i)
        if (auto* drive = dynamic_cast<TLogicalDriveElement*>(drives->Get(i)))
            m_drives->addItem(FromUtf8(drive->GetRootName()));

    connect(newDir, &QPushButton::clicked, this, [this] { StartNewDirectory(); });
    connect(m_use, &QPushButton::clicked, this, [this] { UseNewDirectory(); });
    connect(m_newDir, &QLineEdit::returnPressed, this, [this] { UseNewDirectory(); });
    connect(ok, &QPushButton::clicked, this, [this] { done(kOkResult); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_drives, &QComboBox::textActivated, this,
            [this](const QString& root) { SetDirectory(root.toStdString()); });
    // A double click opens a folder; a click shows it in the status bar.
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { SetDirectory(m_model->filePath(index).toStdString()); });
    connect(m_list, &QListView::clicked, this, [this] { ShowDirectoryInStatus(); });
    m_newDir->installEventFilter(new PanelLeaveFilter(panel1, this));
    SetDirectory(QDir::currentPath().toStdString());
}

std::string Tf_SelectDir::GetDirectory() const
{
    return m_directory;
}

void Tf_SelectDir::SetDirectory(const std::string& directory)
{
    m_directory = directory;
    m_list->setRootIndex(m_model->index(FromUtf8(directory)));
    ShowDirectoryInStatus();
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
    m_newDir->setFocus();
}

void Tf_SelectDir::HideNewDirectory()
{
    m_newDir->clear();
    m_newDir->hide();
    m_use->hide();
}

void Tf_SelectDir::UseNewDirectory()
{
    const std::string name = m_newDir->text().toStdString();
    if (!name.empty())
    {
        const std::string path = WithTrailingSeparator(m_directory) + name;
        std::error_code error;
        if (!std::filesystem::create_directory(path, error) && error)
        {
            QApplication::restoreOverrideCursor();
            platform::Notify().ShowError(error.message() + ": " + path);
        }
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
        std::string folder = m_directory;
        if (mainTool->GetOnSelectDirectoryEvent()(m_caption, std::string(), folder))
        {
            m_directory = folder;
            m_result = true;
        }
        return;
    }
    Tf_SelectDir form;
    if (!m_caption.empty())
        form.setWindowTitle(FromUtf8(m_caption));
    try
    {
        std::error_code error;
        if (!m_directory.empty() && !std::filesystem::is_directory(m_directory, error))
            m_directory.clear();
        if (!m_directory.empty())
            form.SetDirectory(m_directory);
        if (m_left > 0 && m_top > 0)
            form.move(m_left, m_top);
        if (form.exec() == kOkResult)
        {
            m_directory = form.GetDirectory();
            m_result = true;
        }
    }
    catch (const std::exception& error)
    {
        platform::Notify().ShowError(std::string(error.what()) + ": " + m_directory);
        QApplication::restoreOverrideCursor();
        m_directory.clear();
    }
    m_left = form.x();
    m_top = form.y();
}
