/*
 * Removes elements from a model in two ways, by class below an entity that a script path names or
 * by the operator's pick, and adds a colour dialog and a small test window. Deleting by class runs
 * from the path through a command line to an element handle, then through a confirmation to a loop
 * over the entity's direct children. The class and the path must be set before DoIt.
 */
#include "editing/ElementKillers.h"

#include "editing/LevelExpression.h"
#include "graphics/TRectEntity.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/ScriptControlSupport.h"
#include "shell/TMevraConfirmDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <charconv>

namespace {

constexpr kernel::PropInfo kAllElementKillerProperties[] = {
    kernel::Property<&TAllElementKiller::GetElementClassName, &TAllElementKiller::SetElementClassName>(
        "ElementClassName"),
    kernel::Property<&TAllElementKiller::GetConfirmText, &TAllElementKiller::SetConfirmText>("ConfirmText"),
    kernel::Property<&TAllElementKiller::GetGlobalPath, &TAllElementKiller::SetGlobalPath>("GlobalPath"),
};

constexpr kernel::PropInfo kColorDialogProperties[] = {
    kernel::Property<&TMevra_ColorDialog::GetColor, &TMevra_ColorDialog::SetColor>("Color"),
};

constexpr kernel::PropInfo kTestControlProperties[] = {
    kernel::Property<&TTestControlTool::GetText, &TTestControlTool::SetText>("Text"),
};

/// The whole text as a decimal number; 0 for anything else.
std::int64_t WholeDecimal(const std::string& text)
{
    // The number must fill the whole text: "125" gives 125, while "125 " and "12a" stop early and
    // give 0. An empty text or a number too large for 64 bits also gives 0.
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAllElementKiller, TTool, kAllElementKillerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectElementKiller, TGraphicEditor);

void TSelectElementKiller::Activate()
{
    TGraphicEditor::Activate();
    SetState(gs_Pointing);
}

void TSelectElementKiller::RedrawEditedElement()
{
    // The picked element has left its levels: without a redraw of its place the map would still show it.
    if (TElement* killed = GetEdited())
        ReportModelChanged(killed, true);
}
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ColorDialog, TBooleanTool, kColorDialogProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTestControlTool, TControlTool, kTestControlProperties);

// --- Deleting by class ---

void TAllElementKiller::SetGlobalPath(const std::string& path)
{
    m_globalPath = path;
    if (path.empty())
        return;
    // One command line serves all later paths and is a child of this tool. An empty path returns
    // above and leaves the old line in it, which is why Target tests m_globalPath as well.
    if (!m_commandLine)
    {
        auto* commandLine = kernel::NewElement<TCommandLine>();
        AddElement(commandLine);
        m_commandLine = commandLine;
    }
    m_commandLine->SetLine(path);
}

std::string TAllElementKiller::GetElementClassName() const
{
    return m_elementClass ? m_elementClass->name : std::string();
}

void TAllElementKiller::SetElementClassName(const std::string& name)
{
    m_elementClass = GetMevraClass(name);
    if (!m_elementClass)
        PostTextMsg(tm_Protocol, "ElementKiller - unknown class: " + name);
}

TEntity* TAllElementKiller::Target()
{
    // Without a path there is nothing to evaluate: as a path that names nothing.
    if (m_globalPath.empty() || !m_commandLine)
        return nullptr;
    m_commandLine->DoIt();
    if (m_commandLine->GetError() != 0)
        return nullptr;
    // The result line is expected to hold an element handle as a decimal number. TEntity is passed
    // along because the static_cast relies on the handle naming an element of that class.
    return static_cast<TEntity*>(
        kernel::ElementOfHandle(WholeDecimal(m_commandLine->GetResultLine()), TEntity::StaticClass()));
}

void TAllElementKiller::DoIt()
{
    SetError(0);
    // Held in a Ref and tested again after the confirmation and after the deletions, so the steps
    // that follow are skipped if the entity has gone by then.
    kernel::Ref<TEntity> target(Target());
    if (!target)
    {
        SetError(1);
        platform::Notify().ShowInformation("Nemohu nalézt cestu: " + m_globalPath);
        return;
    }
    // A refusal leaves Error at 0 and shows no count, so Error 0 does not prove that anything was
    // deleted.
    if (!ConfirmYes(m_confirmText))
        return;
    // With no class set the loop is skipped, and the closing box reports 0.
    int count = 0;
    if (m_elementClass && target)
        for (int i = target->ElementsCount() - 1; i >= 0; --i)
        {
            // Counting down keeps the indexes valid: when child 2 of 0 to 3 is freed, old child 3
            // moves to place 2, which has already been visited.
            TElement* child = target->Get(i);
            if (child && child->InheritsFrom(*m_elementClass))
            {
                target->FreeElement(child);
                ++count;
            }
        }
    // Without a deletion nothing is redrawn and the project is not marked as changed.
    if (count > 0 && target)
    {
        if (auto* rect = dynamic_cast<TRectEntity*>(target.Get()))
            rect->ResetAndUpdate();
        PostMsgToOwners(tm_ReViewRequest);
        PostMsg(tm_ModelChanged);
    }
    platform::Notify().ShowInformation("Bylo odstraněno celkem " + std::to_string(count) + " elementů");
}

// --- Colour ---

void TMevra_ColorDialog::DoIt()
{
    // Cleared first, so a cancelled dialog answers false and keeps the old colour, which is also
    // the one the dialog opens with.
    SetResult(false);
    if (const std::optional<std::int32_t> chosen = platform::Dialogs().PickColor(m_color))
    {
        m_color = *chosen;
        SetResult(true);
    }
}

// --- The test tool window ---

void TTestControlTool::CreateControl()
{
    auto* window = script_controls::NewControl<QWidget>(*this);
    window->setObjectName(QStringLiteral("TB"));
    window->setWindowFlag(Qt::Tool);
    window->setFixedSize(245, 22);
    // Reads the window's height, so the fixed size must be set before it is used: a label 16 high
    // in the window of 22 gets top 3.
    const auto centred = [window](QWidget* widget, int left, int width, int height) {
        widget->setGeometry(left, (window->height() - height) / 2, width, height);
    };
    auto* ey = new QLineEdit(window);
    ey->setObjectName(QStringLiteral("Ey"));
    ey->setGeometry(140, 0, 100, 8);
    auto* ly = new QLabel(QStringLiteral(" Y: "), window);
    ly->setObjectName(QStringLiteral("Ly"));
    centred(ly, 120, ly->sizeHint().width(), ly->sizeHint().height());
    auto* ex = new QLineEdit(window);
    ex->setObjectName(QStringLiteral("Ex"));
    ex->setGeometry(20, 0, 100, 15);
    auto* lx = new QLabel(QStringLiteral(" X: "), window);
    lx->setObjectName(QStringLiteral("Lx"));
    centred(lx, 0, lx->sizeHint().width(), lx->sizeHint().height());
}
