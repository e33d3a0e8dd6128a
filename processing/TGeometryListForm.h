#pragma once

#include "kernel/Ref.h"
#include "shell/TFormTool.h"
#include "shell/TGraphicForm.h"
#include "shell/TMevraForm.h"

#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QString;
class QPushButton;
class QWidget;
class TEntity;

/**
 * A small window that stays on top and lists the children of an entity ("1." + the item text, "2." ...); selecting
 * an entry fits the graphic window to that element with 10 map units around it. Up to two buttons run tools on the
 * list and then fill it again. The list follows its entity: when elements are added or go (a check run again
 * replaces its faults), it is filled again, and a caption ending in the count " (12)" says the new count. Escape and
 * closing the window ask its tool to quit.
 */
class TGeometryList_Form : public TMevraForm
{
public:
    TGeometryList_Form();

    const char* FormClassName() const override { return "TGeometryList_Form"; }

    /// Fills the list from the children of `entity` (remembered); empty for none or no entity. Grouped, each child
    /// is a group of its own children: a heading with its name and count, then its elements numbered from 1, each
    /// with its own name (a check's message), or the group's where it has none; empty groups are left out.
    void Fill(TElement* entity);
    void SetGrouped(bool grouped) { m_grouped = grouped; }
    bool GetGrouped() const { return m_grouped; }
    /// Places the window at the right edge of the map window, inside its screen, and in front of it: beside the
    /// map, where the dialogs that open over the middle of the window do not meet it.
    void StandBesideMap();
    void SetGraphicForm(TGraphicForm* form) { m_graphicForm = form; }
    void SetItemText(const std::string& text) { m_itemText = text; }
    void SetButtonTool(int button, TTool* tool);
    /// The element of the entry at `row`; none outside the list, for a group's heading or once the element is
    /// gone.
    TElement* ElementAt(int row) const;

    void ListSelectItem(QListWidgetItem* item);
    void ButtonClick(int button);
    /// Fills the list again when its entity changed since the last fill; the window's timer calls it while shown.
    void FollowEntity();

    QListWidget* List = nullptr;
    QWidget* Panel = nullptr;
    QPushButton* b_1 = nullptr;
    QPushButton* b_2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillGroups(TEntity& groups);
    void AddRow(TElement* element, const QString& text);
    /// What the list was filled from: the entity's children (the groups) with their counts, in order.
    std::vector<std::pair<const TElement*, int>> Shape() const;
    /// The caption's count " (n)" made the number of elements listed.
    void CountInCaption();

    kernel::Ref<TElement> m_entity;
    kernel::Ref<TGraphicForm> m_graphicForm;
    std::string m_itemText;
    kernel::Ref<TTool> m_tools[2];
    bool m_grouped = false;
    /// The element of each entry, in list order (none for a heading).
    std::vector<kernel::Ref<TElement>> m_rows;
    /// Whether each entry had an element when filled (a heading has none), to tell an element gone since.
    std::vector<bool> m_filledElements;
    std::vector<std::pair<const TElement*, int>> m_filledShape;
    bool m_filledFromEntity = false;
};

/** The form tool of the geometry list window: Input is the entity listed, and the tool keeps it as a child. */
class TGeometryListForm : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryListForm)

    void CreateForm() override;
    /// The inherited input, the input kept as a child, the list filled again.
    void SetInput(TElement* input) override;
    /// Shows the window with the buttons of the tools that are set.
    void DoIt() override;
    /// Asks this tool to quit (2); the window may always close.
    void FormCloseQuery(TMevraForm* sender, bool& canClose) override;

    TGeometryList_Form* GetListForm() const;

    TGraphicForm* GetGraphicForm() const { return m_graphicForm.Get(); }
    void SetGraphicForm(TGraphicForm* form);
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text);
    TTool* GetB1Tool() const { return m_b1Tool.Get(); }
    void SetB1Tool(TTool* tool);
    TTool* GetB2Tool() const { return m_b2Tool.Get(); }
    void SetB2Tool(TTool* tool);
    /// The children of Input are groups (the collections of a layer of error elements), listed one after another.
    bool GetGrouped() const { return m_grouped; }
    void SetGrouped(bool grouped);

private:
    void SetButtonTool(kernel::Ref<TTool>& field, int button, TTool* tool);

    kernel::Ref<TGraphicForm> m_graphicForm;
    std::string m_text;
    kernel::Ref<TTool> m_b1Tool;
    kernel::Ref<TTool> m_b2Tool;
    bool m_grouped = false;
};
