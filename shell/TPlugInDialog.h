#pragma once

#include "kernel/TElement.h"

#include <QDialog>

class QListWidget;
class QStatusBar;
class TStringListElement;

/**
 * "Plug-Ins": the list of plug-ins the program loads at start, the world's "PLUGIN" list (made and given to the
 * world when there is none yet). Each item is named by the plug-in's file description and holds its file.
 *
 * "Přidat" picks a library in the user's plug-in folder. Only a library inside the program's plug-in folders is
 * taken (the start loads nothing else); it is loaded at once, and only a library that loaded is added and the list
 * saved, so a broken one is not tried again at every start. "Odebrat" takes the selected item off the list; the
 * library stays loaded until the program ends. The list is saved as "Plugin.mev" in the user's configuration
 * folder after every change.
 */
class TPlugInDialog : public QDialog
{
public:
    TPlugInDialog();

    QListWidget* List() const { return m_listBox; }
    QStatusBar* Status() const { return m_status; }
    TStringListElement* PlugIns() const { return m_plugIns; }

    void AddPlugIn();
    void RemoveSelected();

private:
    void Refill();
    void SaveList();
    void ShowSelectedFile();

    TStringListElement* m_plugIns = nullptr;
    /// The list when there is no world to keep it.
    kernel::ElementPtr<TStringListElement> m_ownPlugIns;
    QListWidget* m_listBox;
    QStatusBar* m_status;
};
