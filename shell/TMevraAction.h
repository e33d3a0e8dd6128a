#pragma once

#include "kernel/Ref.h"

#include <QAction>

#include <cstdint>
#include <functional>
#include <string>

class TTool;

/**
 * The program's action: a Qt action with the platform action's hint, image index and short cut, and an execute
 * handler its owner gives it. Executing (a click on its button or menu item) runs the handler; derived actions
 * then do their own work. Actions are checkable: a window's tool buttons show the active tool as checked.
 *
 * The short cut is the platform's 16-bit value; the window matches key events against it, and Qt's key sequence
 * is only shown beside the hint.
 */
class TMevraAction : public QAction
{
public:
    explicit TMevraAction(QObject* parent = nullptr);

    /// The platform's execute (the handler), then what the class adds.
    virtual void Execute();

    void SetOnExecute(std::function<void()> handler) { m_onExecute = std::move(handler); }
    bool GetClient() const { return m_client; }
    virtual void SetClient(bool client) { m_client = client; }
    const std::string& GetHint() const { return m_hint; }
    void SetHint(const std::string& hint);
    std::int32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::int32_t index) { m_imageIndex = index; }
    std::uint16_t GetShortCut() const { return m_shortCut; }
    void SetShortCut(std::uint16_t shortCut);

private:
    void ShowHint();

    std::function<void()> m_onExecute;
    bool m_client = false;
    std::string m_hint;
    std::int32_t m_imageIndex = -1;
    std::uint16_t m_shortCut = 0;
};

/** An action that runs a script file at once when executed (not through the main tool's message 112). */
class TScriptAction : public TMevraAction
{
public:
    explicit TScriptAction(QObject* parent = nullptr);

    /// The handler, then the script (its path taken from the program's folder), synchronously.
    void Execute() override;

    const std::string& GetScript() const { return m_script; }
    void SetScript(const std::string& script) { m_script = script; }

private:
    std::string m_script;
};

/**
 * An action standing for a tool of a window: its handler selects the tool, and with DirectExecute the tool's
 * DoIt runs after that. Setting CLient sets the tool's Client flag too. Qt actions are never disabled for want of
 * a handler, as this action must not be either.
 */
class TToolAction : public TMevraAction
{
public:
    explicit TToolAction(QObject* parent = nullptr);

    void Execute() override;
    void SetClient(bool client) override;

    TTool* GetTool() const { return m_tool.Get(); }
    /// Stores the tool; an action still named after its class gets the name "Action_" + the tool's name.
    void SetTool(TTool* tool);
    bool GetDirectExecute() const { return m_directExecute; }
    void SetDirectExecute(bool value) { m_directExecute = value; }
    bool GetMevraMonitor() const { return m_mevraMonitor; }
    void SetMevraMonitor(bool value) { m_mevraMonitor = value; }

private:
    kernel::Ref<TTool> m_tool;
    bool m_directExecute = false;
    bool m_mevraMonitor = false;
};
