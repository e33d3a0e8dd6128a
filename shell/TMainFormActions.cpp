// The main window's actions and its main menu: each action posts its command to the bound main tool.

#include "shell/TMainForm.h"

#include "kernel/MessageDispatch.h"
#include "kernel/TElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "persistence/TMevraXMLLoader.h"
#include "persistence/TMevraXMLSaver.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "shell/ProgramFiles.h"
#include "shell/TForm1.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TPlugInDialog.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>

#include <exception>
#include <initializer_list>
#include <optional>

namespace {

constexpr int kHelp = 31;
constexpr int kAbout = 32;
constexpr int kScriptEditor = 87;
/// The developers' copy of the editor's tool model, as object-model XML.
constexpr const char* kDeveloperFile = "RyxEDITOR.xml";

/// What an action posts: its code, and which element it carries.
enum class Carried
{
    Nothing,
    World,
    MainTool,
    ObjectModel
};

// The texts are UTF-8 literals that CreateActions turns into Qt strings, and an empty shortCut
// leaves the action without a key. `data` counts only when `code` is not 0, because only then is a
// command connected.
struct ActionRow
{
    const char* name;
    const char* caption;
    const char* hint;
    const char* shortCut;
    int code; ///< 0: the action does something else
    Carried data = Carried::Nothing;
};

// The names are the keys by which the menus, EnableProjectActions and the special handlers find
// their actions, so a renamed row must be renamed there too. Each row with code 0 gets its handler
// by name in CreateActions. Example: Ctrl+W triggers a_WorldModel, whose row makes PostCommand
// send tm_ExploreElement with the World as data.
constexpr ActionRow kActions[] = {
    {"a_NewProject", "&Nový projekt", "", "", 97},
    {"a_OpenProject", "&Otevřít Projekt", "", "", 98},
    {"a_SaveProject", "&Uložit Projekt", "", "", 99},
    {"a_SaveProjectAs", "Uložit &projekt pod názvem", "", "", 100},
    {"a_ArchiveProjectAs", "&Zálohovat projekt pod názvem", "", "", 101},
    {"a_Exit", "&Konec aplikace", "", "", tm_QuitTask},
    {"a_StatusBar", "&Stavový řádek", "Zobrazení stavového řádku", "", 0},
    {"a_GraphicEditor", "Grafický &editor", "Zobrazení grafického editoru", "", 116},
    {"a_MapLegend", "&Legenda mapy", "Zobrazení legendy mapy v grafickém editoru: třídy zobrazené mapy a jejich barvy",
     "", 0},
    {"a_WorldModel", "Struktura světa", "Zobrazení struktury všech prvků programu", "Ctrl+W", tm_ExploreElement, Carried::World},
    {"a_ToolModel", "Struktura nástrojů", "Zobrazení struktury nástrojového modelu", "Ctrl+T", tm_ExploreElement,
     Carried::MainTool},
    {"a_ObjectModel", "Struktura objektového modelu", "Zobrazení struktury objektového modelu", "Ctrl+O", tm_ExploreElement,
     Carried::ObjectModel},
    {"a_Zarvo", "Editor skriptů", "Zobrazení okna editoru skriptů", "Ctrl+E", kScriptEditor},
    {"a_Options", "Vlastnosti aplikace", "", "", 106},
    {"a_ColorPalette", "Barevná paleta", "", "", 120},
    {"a_PlugIns", "Rozšiřující moduly (Plug-ins)", "", "", 0},
    {"a_About", "O aplikaci", "Informace o programu a kontrola nové verze", "", kAbout},
    {"a_DataImport", "Import dat", "", "", 114},
    {"a_DataExport", "Export dat", "", "", 115},
    {"a_ProjectOptions", "Vlastnosti Projektu", "", "", 107},
    {"a_ProjectManager", "Stav projektu (Manažer projektu)", "", "", 117},
    {"a_SilentZarvo", "Spustit skript bez editoru", "Umožní vybrat skript a spustí jej bez okna editoru", "Ctrl+X", 0},
    {"a_Help", "Nápověda k programu", "", "F1", kHelp},
};

TElement* CarriedElement(Carried data)
{
    // This runs when an action fires, not when it is built, so the element is the one current at
    // that moment. Without a World even the main tool is not looked up, and the command goes out
    // with null data.
    if (!World)
        return nullptr;
    switch (data)
    {
    case Carried::World:
        return World;
    case Carried::MainTool:
        return kernel::GetMainTool();
    case Carried::ObjectModel:
        return World->GetObjectModel();
    case Carried::Nothing:
        break;
    }
    return nullptr;
}

/// The legend strip of the docked map window; null without a docked window or before its first map.
QDockWidget* DockedLegend(const TMainForm& form)
{
    TGraphicForm* window = form.DockedWindow();
    QWidget* docked = window ? window->GetForm() : nullptr;
    // The search goes by type and object name through the window's whole child tree, so the strip
    // must carry this constant as its object name.
    return docked ? docked->findChild<QDockWidget*>(TGraphic_Form::kLegendPanelName) : nullptr;
}

} // namespace

QAction* TMainForm::Action(const std::string& name) const
{
    // Works because CreateActions makes the form the parent of its actions and names them from the
    // table. The callers below use the result unchecked, so they may pass only names that exist by
    // then.
    return findChild<QAction*>(QString::fromStdString(name));
}

void TMainForm::PostCommand(int code, TElement* data)
{
    // The tool is looked up for each command; while none is bound, the command is dropped.
    if (TElement* tool = GetTool())
        tool->PostMsg(code, tool, data);
}

void TMainForm::PostScript(const std::string& script)
{
    if (TElement* tool = GetTool())
        tool->PostTextMsg(tm_RunScript, script, tool);
}

// Must run before CreateMainMenu, which picks the finished actions by name. The loop does what the
// table can express; the rest adds check marks, initial states and the handlers of the rows with
// code 0.
void TMainForm::CreateActions()
{
    for (const ActionRow& row : kActions)
    {
        auto* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(row.name);
        action->setStatusTip(QString::fromUtf8(row.hint));
        action->setToolTip(QString::fromUtf8(row.hint));
        if (row.shortCut[0] != '\0')
            action->setShortcut(QKeySequence(QString::fromUtf8(row.shortCut)));
        if (row.code != 0)
        {
            const int code = row.code;
            const Carried data = row.data;
            connect(action, &QAction::triggered, this, [this, code, data] { PostCommand(code, CarriedElement(data)); });
        }
        // Adding the action to the window itself lets its shortcut work independently of where the
        // menu is shown.
        addAction(action);
    }
    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
        Action(name)->setEnabled(false);
    m_graphicEditor = Action("a_GraphicEditor");
    m_graphicEditor->setCheckable(true);
    m_graphicEditor->setEnabled(false);
    // The item follows the strip, which its own close button hides as well.
    QAction* legendAction = Action("a_MapLegend");
    legendAction->setCheckable(true);
    connect(legendAction, &QAction::triggered, this, [this, legendAction] {
        // Looked up anew on each click, since the docked window and its strip go with the editor.
        QDockWidget* legend = DockedLegend(*this);
        if (legend)
            legend->setVisible(legend->isHidden());
        // Qt has already flipped the check mark when triggered arrives, so it is set again from
        // the strip's real state: a hidden strip has just been shown and the item ends checked,
        // while without a strip it goes back to unchecked.
        legendAction->setChecked(legend && !legend->isHidden());
    });
    QAction* statusBarAction = Action("a_StatusBar");
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::triggered, this, [this](bool shown) { statusBar()->setVisible(shown); });
    connect(Action("a_PlugIns"), &QAction::triggered, this, [] {
        TPlugInDialog dialog;
        dialog.exec();
    });
    connect(Action("a_SilentZarvo"), &QAction::triggered, this, [this] {
        platform::FileDialogRequest request;
        request.title = "Vyberte skript pro Spuštění";
        request.filter = "Skripty Mevrau (*.ZARVO)|*.zarvo";
        // A cancelled dialog yields no value and posts nothing; a chosen script runs later, when
        // the tool handles the message.
        if (std::optional<std::string> chosen = platform::Dialogs().OpenFile(request))
            PostScript(*chosen);
    });
}

void TMainForm::CreateMainMenu()
{
    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName("MainMenu1");
    // Takes table names, with "-" for a separator. The menu shows the same QAction objects that
    // CreateActions made, so enabling or checking one shows here without further work.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
        {
            if (std::string(name) == "-")
                menu->addSeparator();
            else
                menu->addAction(Action(name));
        }
    };
    add(m_mainMenu->addMenu("&Soubor"),
        {"a_NewProject", "a_OpenProject", "a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs", "-", "a_Exit"});
    QMenu* view = m_mainMenu->addMenu("&Zobrazení");
    add(view, {"a_GraphicEditor", "a_MapLegend", "-", "a_Zarvo", "a_WorldModel", "a_ToolModel", "a_ObjectModel", "-",
               "a_SilentZarvo", "-", "a_StatusBar"});
    // The strip can vanish or be closed between two openings of the menu, so the item is brought
    // up to date just before the menu appears; without a strip it is greyed and unchecked.
    connect(view, &QMenu::aboutToShow, this, [this] {
        QDockWidget* legend = DockedLegend(*this);
        Action("a_MapLegend")->setEnabled(legend != nullptr);
        Action("a_MapLegend")->setChecked(legend && !legend->isHidden());
    });
    add(m_mainMenu->addMenu("&Nastavení"), {"a_Options", "a_PlugIns", "a_ColorPalette"});
    QMenu* project = m_mainMenu->addMenu("&Projekt");
    add(project, {"a_DataImport", "a_DataExport"});
    connect(project->addAction("Dělení projektu"), &QAction::triggered, this,
            [this] { PostScript("Ryx\\Etc\\Div\\Deleni_Projektu.zarvo"); });
    project->addSeparator();
    add(project, {"a_ProjectOptions"});
    QAction* more = project->addAction("Další...");
    // Forwards to the a_ProjectManager action instead of posting 117 itself, so a disabled
    // a_ProjectManager also stops this item.
    connect(more, &QAction::triggered, Action("a_ProjectManager"), &QAction::trigger);
    QMenu* help = m_mainMenu->addMenu("Ná&pověda");
    add(help, {"a_Help", "a_About"});
    connect(help->addAction("&Verze"), &QAction::triggered, this,
            [this] { PostScript("Ryx\\Etc\\Verze\\Verze_Info.zarvo"); });
    CreateDeveloperItems(help);
}

void TMainForm::CreateDeveloperItems(QMenu* help)
{
    const auto hidden = [help](const char* caption) {
        QAction* item = help->addAction(caption);
        // The item hangs below the form through its menus, so Action finds it by this name
        // although it is invisible, for example as "developer_tst".
        item->setObjectName(QString("developer_") + caption);
        item->setVisible(false);
        return item;
    };
    connect(hidden("tst"), &QAction::triggered, this, [] {
        auto* form = new TForm1();
        // The form has no parent and its pointer is not kept, so closing it has to free it.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    });
    connect(hidden("1"), &QAction::triggered, this, [] {
        // Item "1" writes this element out under the file name that item "2" reads back into the
        // object model. Without a World or such an element nothing is written.
        TElement* editor = World ? World->GetSystemRegister()->FindElementName("EDITOR") : nullptr;
        if (!editor)
            return;
        auto saver = kernel::MakeElement<TMevraXMLSaver>();
        saver->SetInput(editor);
        saver->SetFileName(shell::SettingsFileToWrite(kDeveloperFile));
        saver->DoIt();
    });
    connect(hidden("2"), &QAction::triggered, this, [] {
        if (!World)
            return;
        // A failed load ends at the world's handler instead of leaving a Qt slot as an exception.
        try
        {
            auto loader = kernel::MakeElement<TMevraXMLLoader>();
            loader->SetFileName(shell::SettingsFileToRead(kDeveloperFile));
            loader->DoIt();
            if (TElement* read = loader->GetOutput())
                World->GetObjectModel()->AddElement(read);
        }
        catch (const std::exception& failure)
        {
            World->HandleException(nullptr, failure);
        }
    });
    hidden("DEBUG");
}

// The counterpart of the disabling in CreateActions: both lists must name the same actions, or one
// would stay grey. Calling it again changes nothing.
void TMainForm::EnableProjectActions()
{
    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
        Action(name)->setEnabled(true);
}
