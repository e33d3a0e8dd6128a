#pragma once

#include "kernel/Ref.h"

#include <QFrame>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TThematicConnection;
class TThematicLayer;

/**
 * One row of the layer dialog: whether the layer is drawn (`cb_Active`), its name, its colour ("COLOR", a swatch
 * that opens the colour dialog) and whether that colour is used ("Použít barvu"), or, for a layer with a setup
 * script, the button "Setup" that runs the script in place of the colour controls.
 *
 * In connection mode the row stands for a TThematicConnection: it shows the state of the connection's first
 * layer and its changes go to every layer of the connection. While the row is being filled the handlers of the
 * active box, the swatch and "Použít barvu" stay quiet; the drawing switches of the derived rows have no such
 * guard, so filling passes the values just read back to the layer.
 */
class TThematicLayerEditor_Frame : public QFrame
{
public:
    explicit TThematicLayerEditor_Frame(QWidget* parent = nullptr);

    /// Shows the layer (null: a row without a layer, its layer controls hidden).
    virtual void SetLayer(TThematicLayer* layer);
    /// Shows the connection's first layer and works on every layer of the connection from now on.
    void SetConnection(TThematicConnection* connection);
    void SetCaption(const std::string& caption);

    TThematicLayer* GetLayer() const { return m_layer.Get(); }
    TThematicConnection* GetConnection() const { return m_connection.Get(); }
    bool IsConnectionMode() const { return m_connectionMode; }
    const std::string& GetSetupScript() const { return m_setupScript; }
    /// The swatch's colour, a platform colour 0x00BBGGRR.
    std::int32_t GetPanelColor() const { return m_panelColor; }

    QCheckBox* cb_Active;
    QLabel* l_Name;
    QPushButton* COLOR;
    QCheckBox* cb_UseColor;
    QPushButton* b_Setup;

protected:
    /// The layers a change goes to: the row's layer, or every layer of its connection.
    std::vector<TThematicLayer*> TargetLayers() const;
    QHBoxLayout* Controls() const { return m_controls; }
    bool IsUpdating() const { return m_updating; }
    void SetPanelColor(std::int32_t color);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    void ActiveClick();
    void ColorPanelClick();
    void UseColorClick();
    void SetupClick();
    /// Gives the target layers UseColor from the box and Color from the swatch.
    void TransferColor();
    /// The active box, swatch and colour box from a layer (none: hidden).
    void ShowColorControls(TThematicLayer* layer);

    kernel::Ref<TThematicLayer> m_layer;
    kernel::Ref<TThematicConnection> m_connection;
    bool m_connectionMode = false;
    std::string m_setupScript;
    std::int32_t m_panelColor = 0;
    bool m_updating = false;
    QHBoxLayout* m_controls;
};

/// The row of a line layer: adds the layer's drawing switches "Lomové body", "Tenké linie" and "Barva 0".
class TThematicLinesLayerEditor_Frame : public TThematicLayerEditor_Frame
{
public:
    explicit TThematicLinesLayerEditor_Frame(QWidget* parent = nullptr);

    void SetLayer(TThematicLayer* layer) override;

    QCheckBox* cb_LinePoints;
    QCheckBox* cb_SimpleLines;
    QCheckBox* cb_FillBackGround;
};

/**
 * The row of a text layer: the property that gives the label (an edit field, with a list "Položka pro text:" of
 * the layer's offered names that copies the choice into it) and the label size "Velikost:". A text layer has no
 * "Použít barvu": its labels always use the colour.
 */
class TThematicLayerTextEditor_Frame : public TThematicLinesLayerEditor_Frame
{
public:
    explicit TThematicLayerTextEditor_Frame(QWidget* parent = nullptr);

    void SetLayer(TThematicLayer* layer) override;

    QComboBox* c_Items;
    QLineEdit* ed_PropertyName;
    QLineEdit* ed_TextSize;
};
