#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraDialog.h"

#include <string>
#include <vector>

class QKeyEvent;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TThematicLayerEditor_Frame;
class TThematicMap;
class TTool;

/**
 * The form of the layer dialog: the map list "Mapy:" on the left, the scroll box `LayerPanel` with one editor row
 * per layer of the chosen map, and the buttons "&Přezobrazit" (asks for a redraw, the dialog stays open) and
 * "&Zavřít" in place of the standard ones.
 */
class TThematicMapsEditor_Form : public TMevraDialog_Form
{
public:
    TThematicMapsEditor_Form();
    const char* FormClassName() const override { return "TThematicMapsEditor_Form"; }

    QListWidget* GetMapList() const { return m_mapList; }
    QScrollArea* GetLayerPanel() const { return m_layerPanel; }
    QPushButton* GetReViewButton() const { return m_reView; }
    QPushButton* GetCloseButton() const { return m_close; }

    /// The rows on LayerPanel, the top one first.
    std::vector<TThematicLayerEditor_Frame*> Rows() const;
    /// Destroys every row.
    void ClearRows();
    /// Puts a row under the last one.
    void AddRow(TThematicLayerEditor_Frame* row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* m_mapList;
    QScrollArea* m_layerPanel;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_reView;
    QPushButton* m_close;
};

/**
 * The layer dialog of the project's thematic maps (`Input`, a TThematicMaps): pick a map on the left and switch
 * its layers on and off, set their colours and drawing options on the right. A map's connections of layers
 * (ConnectionType above 0) get a row too, whose changes reach every layer of the connection.
 *
 * The changes take effect on the layers at once; "&Přezobrazit" (`ReView`) asks `PostTool` for a redraw (34): the
 * tool itself with `DirectPost`, otherwise its owners. The colour dialog is the platform's, shared by the rows.
 */
class TThematicMapsEditor : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TThematicMapsEditor)

    /// A TThematicMapsEditor_Form bound like the base dialog's form.
    void CreateForm() override;
    /// With maps as Input: fills the map list, selects the current map and shows the dialog modally. Nothing
    /// otherwise.
    void DoIt() override;

    /// The map list from the Input's children; the current map (MapName, without regard to case) is selected,
    /// which builds its rows.
    void FillMapList();
    /// Builds the rows of the Input's child at `index` (nothing is built for an index out of range).
    void SelectMap(int index);

    TThematicMapsEditor_Form* EditorForm() const;
    /// The map chosen in the map list; null when none is.
    TThematicMap* ChosenMap() const;

    // --- Published ---
    TTool* GetPostTool() const { return m_postTool.Get(); }
    void SetPostTool(TTool* tool) { m_postTool = tool; }
    bool GetDirectPost() const { return m_directPost; }
    void SetDirectPost(bool direct) { m_directPost = direct; }
    const std::string& GetAddCaption() const { return m_addCaption; }
    void SetAddCaption(const std::string& caption) { m_addCaption = caption; }
    void SetReView(bool review);

private:
    kernel::Ref<TTool> m_postTool;
    bool m_directPost = false;
    std::string m_addCaption;
};
