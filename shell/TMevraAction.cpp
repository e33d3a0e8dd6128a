/*
 * Carries a click on a button or menu item to the owner's handler and then to a script or a tool.
 * Qt's triggered signal enters the virtual Execute, where the derived classes call the base first
 * and add their own step after it.
 */
#include "shell/TMevraAction.h"

#include "kernel/PathHelpers.h"
#include "kernel/TElement.h"
#include "kernel/TTool.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/ShortCutText.h"

#include <QKeySequence>

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMevraAction::TMevraAction(QObject* parent) : QAction(parent)
{
    setObjectName(QStringLiteral("TMevraAction"));
    setCheckable(true);
    // The virtual call is made when the signal fires, so this single connection also reaches the
    // overrides in derived classes.
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TMevraAction::Execute()
{
    if (m_onExecute)
        m_onExecute();
}

void TMevraAction::SetHint(const std::string& hint)
{
    m_hint = hint;
    ShowHint();
}

void TMevraAction::SetShortCut(std::uint16_t shortCut)
{
    m_shortCut = shortCut;
    ShowHint();
}

// Both setters come here, so hint and short cut may be set in either order. The keys are added to
// the tool tip, as in "Print (Ctrl+P)", while the status tip has the hint alone.
void TMevraAction::ShowHint()
{
    QString tip = FromUtf8(m_hint);
    const std::string keys = platform::ShortCutToText(m_shortCut);
    if (!keys.empty())
        tip += QStringLiteral(" (%1)").arg(QKeySequence(FromUtf8(keys)).toString(QKeySequence::NativeText));
    setToolTip(tip);
    setStatusTip(FromUtf8(m_hint));
}

TScriptAction::TScriptAction(QObject* parent) : TMevraAction(parent)
{
    setObjectName(QStringLiteral("TScriptAction"));
}

void TScriptAction::Execute()
{
    TMevraAction::Execute();
    // Tested after the handler, which may therefore still set or empty the script.
    if (m_script.empty())
        return;
    kernel::ElementPtr<TCommandLine> commandLine(kernel::NewElement<TCommandLine>());
    commandLine->SetFileName(kernel::GetAbsolutePath(m_script));
    commandLine->DoIt();
}

TToolAction::TToolAction(QObject* parent) : TMevraAction(parent)
{
    setObjectName(QStringLiteral("TToolAction"));
}

void TToolAction::Execute()
{
    TMevraAction::Execute();
    if (m_directExecute)
        if (TTool* tool = m_tool.Get())
            tool->DoIt();
}

void TToolAction::SetClient(bool client)
{
    TMevraAction::SetClient(client);
    if (TTool* tool = m_tool.Get())
        tool->SetClient(client);
}

void TToolAction::SetTool(TTool* tool)
{
    m_tool = tool;
    // Renames once: a tool "Zoom" gives "Action_Zoom", and a later tool or a name set by the owner
    // leaves that as it is.
    if (tool && objectName() == QStringLiteral("TToolAction"))
        setObjectName(FromUtf8("Action_" + tool->GetName()));
}
