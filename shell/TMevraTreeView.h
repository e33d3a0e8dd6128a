#pragma once

#include "kernel/Ref.h"
#include "shell/TControlTool.h"

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

/**
 * A tree that lets the user walk an element tree, down through the children or (ShowOwners) up through the
 * owners; an envelope shows its single owner. Nodes are built as they are opened: an unopened node has one
 * child, the node of its first child element, so the tree holds no more than the user opened. Elements of a
 * class listed in StopClassList (exactly that registered class) show no children.
 *
 * Each input adds a root node. A selection sets SelectedElement and StatusText (name, class, " R+" for a
 * registered class, " R-" otherwise) and posts OnSelectScript, unless Updating is set. Writing Check true
 * brings the opened nodes in line with the elements again.
 */
class TMevra_TreeView : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_TreeView)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    /// An element adds a root node for it and selects it; none removes every node.
    void SetInput(TElement* input) override;

    QTreeWidget* Tree() const;
    /// The element of a node; none once freed or for no node.
    static TElement* NodeElement(const QTreeWidgetItem* node);

    // --- Published accessors ---
    bool GetShowOwners() const { return m_showOwners; }
    void SetShowOwners(bool value) { m_showOwners = value; }
    TElement* GetSelectedElement() const { return m_selectedElement.Get(); }
    const std::string& GetStatusText() const { return m_statusText; }
    void SetStatusText(const std::string& text) { m_statusText = text; }
    std::string GetSelectedPath() const;
    const std::string& GetOnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const std::string& script) { m_onSelectScript = script; }
    /// True refreshes every node against the elements.
    void SetCheck(bool value);
    bool GetUpdating() const { return m_updating; }
    void SetUpdating(bool value) { m_updating = value; }
    const std::string& GetStopClassList() const { return m_stopClassList; }
    void SetStopClassList(const std::string& list) { m_stopClassList = list; }

private:
    QTreeWidgetItem* NewNode(TElement* element) const;
    /// The elements a node of `element` shows below it: children, or owners in owners mode.
    std::vector<TElement*> Below(TElement* element) const;
    bool IsStopped(const TElement* element) const;
    /// Gives the node its first child so that it can be opened.
    void Prepare(QTreeWidgetItem* node);
    void Expanded(QTreeWidgetItem* node);
    void Collapsed(QTreeWidgetItem* node);
    void RemoveChildren(QTreeWidgetItem* node, int from = 0);
    void Refresh(QTreeWidgetItem* node);
    void SelectionChanged(QTreeWidgetItem* node);

    bool m_showOwners = false;
    kernel::Ref<TElement> m_selectedElement;
    std::string m_statusText;
    std::string m_onSelectScript;
    bool m_updating = false;
    std::string m_stopClassList;
    /// Set while nodes are removed: the selection moving off them is no user's choice.
    bool m_deleting = false;
};
