/*
 * Lets the user add and remove plug-ins, keeping the stored list, the list box and the saved file
 * in step. The element list m_plugIns is the master copy: the add and remove actions change it
 * first, then rebuild the list box from it and write it out. List box rows and list indexes are
 * the same numbers, and the status bar and removal rely on that. Adding passes through several
 * checks, and a refusal at one of them leaves both list and file as they were.
 */
#include "shell/TPlugInDialog.h"

#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TWorld.h"
#include "persistence/TStreamSaver.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/PlugInLibraries.h"
#include "shell/ProgramFiles.h"
#include "shell/TFileVersion.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// Used both to look the list up and to name a new one, so that the next dialog finds the list this
// one gave to the world.
constexpr const char* kPlugInChild = "PLUGIN";
constexpr const char* kPlugInList = "Plugin.mev";

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Makes one readable text for the refusal message: "/a" and "/b" become "/a, /b".
std::string JoinedFolders(const std::vector<std::string>& folders)
{
    std::string joined;
    for (const std::string& folder : folders)
        joined += (joined.empty() ? "" : ", ") + folder;
    return joined;
}

} // namespace

TPlugInDialog::TPlugInDialog()
{
    setObjectName("PlugInDialog");
    setWindowTitle("Plug-Ins");
    // An element of that name but of another type also gives null here, and a new list is then
    // made.
    if (World)
        m_plugIns = dynamic_cast<TStringListElement*>(World->FindElementName(kPlugInChild));
    if (!m_plugIns)
    {
        m_ownPlugIns = kernel::MakeElement<TStringListElement>();
        m_ownPlugIns->SetName(kPlugInChild);
        // The plain pointer is taken before release(), which empties m_ownPlugIns. With a world,
        // the list then belongs to the world and outlives the dialog; without one, m_ownPlugIns
        // goes on owning it.
        m_plugIns = m_ownPlugIns.get();
        if (World)
            World->AddElement(m_ownPlugIns.release());
    }

    auto* layout = new QVBoxLayout(this);
    m_listBox = new QListWidget(this);
    m_listBox->setObjectName("List");
    layout->addWidget(m_listBox);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QString::fromUtf8("Přidat"), this);
    add->setObjectName("b_Add");
    auto* remove = new QPushButton(QString::fromUtf8("Odebrat"), this);
    remove->setObjectName("b_Remove");
    auto* close = new QPushButton(QString::fromUtf8("Zavřít"), this);
    close->setObjectName("b_Close");
    close->setDefault(true);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_status = new QStatusBar(this);
    m_status->setObjectName("StatusBar");
    layout->addWidget(m_status);

    connect(add, &QPushButton::clicked, this, [this] { AddPlugIn(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The signal also comes with row -1 when the selection is lost, for instance when Refill
    // clears the box, and the status text is then emptied.
    connect(m_listBox, &QListWidget::currentRowChanged, this, [this] { ShowSelectedFile(); });
    Refill();
}

// Adds the items in list order, so row 2 stands for index 2 of m_plugIns. Sorting the box would
// break that match and make RemoveSelected free the wrong item.
void TPlugInDialog::Refill()
{
    m_listBox->clear();
    for (int index = 0; index < m_plugIns->Count(); ++index)
        m_listBox->addItem(FromUtf8(m_plugIns->GetNameAtIndex(index)));
}

void TPlugInDialog::ShowSelectedFile()
{
    // The current row is -1 when nothing is selected, so it must be tested before it serves as an
    // index.
    const int row = m_listBox->currentRow();
    const TStringElement* item = row >= 0 ? m_plugIns->GetSElems(row) : nullptr;
    m_status->showMessage(item ? FromUtf8(item->GetValue()) : QString());
}

void TPlugInDialog::AddPlugIn()
{
    const std::vector<std::string> folders = shell::PlugInFolders();
    platform::FileDialogRequest request;
    request.filter = "Mevra Plug-In (*.so)|*.so";
    // Needs at least one folder in the list; the picker starts in the last one.
    request.initialDir = folders.back();
    const std::optional<std::string> chosen = platform::Dialogs().OpenFile(request);
    if (!chosen)
        return;
    const std::string& file = *chosen;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        platform::Notify().ShowInformation(file + " .. ňák ho nemůžu najít nebo co");
        return;
    }
    // Must come before the load, because loading a shared library already runs its initialisation
    // code.
    if (!shell::IsInsideFolders(file, folders))
    {
        platform::Notify().ShowError("Modul " + file + " nelze přidat: program zavádí moduly jen ze složek " +
                                     JoinedFolders(folders));
        return;
    }
    // A non-empty text is the reason for the failure. The item is added only past this point.
    if (const std::string failure = shell::LoadPlugInLibrary(file, folders); !failure.empty())
    {
        platform::Notify().ShowError("Chyba inicializace Plug Ins: " + file + ": " + failure);
        return;
    }
    auto version = kernel::MakeElement<TFileVersion>();
    // The file name has to be set first, as the description read below is that of this file.
    version->SetFileName(file);
    m_plugIns->AddNameString(version->GetFileDescription(), file);
    Refill();
    SaveList();
}

void TPlugInDialog::RemoveSelected()
{
    // The row is read before Refill, which clears the box and the selection with it.
    const int row = m_listBox->currentRow();
    TStringElement* item = row >= 0 ? m_plugIns->GetSElems(row) : nullptr;
    if (!item)
        return;
    // The item must not be used after this call; the list box still shows its name until Refill
    // runs.
    m_plugIns->FreeElement(item);
    platform::Notify().ShowInformation("Odebrání modulu se projeví až po restartu programu");
    Refill();
    SaveList();
}

// Writes the whole list each time, not just the change, so it has to be called after m_plugIns has
// been altered.
void TPlugInDialog::SaveList()
{
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(m_plugIns);
    saver->SetFileName(shell::SettingsFileToWrite(kPlugInList));
    saver->DoIt();
}
