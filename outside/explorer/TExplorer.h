#pragma once

#include "kernel/TTool.h"

#include <QPointer>
#include <QTreeWidget>

#include <string>

/**
 * The element explorer: a tool with a window of its own that shows its input as a tree. Each branch opens on
 * demand: it lists the element's children, or in the owners mode the entities that own it, so that a large model
 * is read only as far as the user looks. An element freed meanwhile shows as gone and opens no further.
 *
 * Closing the window ends the tool (its owner frees it); freeing the tool closes the window.
 */
class TExplorer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExplorer)

    /// The branches list the owners instead of the children.
    bool GetOwners() const { return m_owners; }
    void SetOwners(bool owners) { m_owners = owners; }
    /// The window's title; empty gives "Explorer".
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    /// Shows the window on the input (built anew on every run).
    void DoIt() override;
    void Destroy() override;

    /// The window's tree; null before the first run.
    QTreeWidget* Tree() const;
    /// One line of the tree: the element's name and class.
    static std::string ItemText(const TElement& element);

private:
    void Expand(QTreeWidgetItem* item);
    QTreeWidgetItem* NewItem(TElement* element);

    bool m_owners = false;
    std::string m_title;
    /// A window of its own, without a parent: the tool deletes it.
    QPointer<QTreeWidget> m_tree;
};
