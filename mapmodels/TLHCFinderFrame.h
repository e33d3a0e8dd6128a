#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraForm.h"
#include "shell/TMevraFrame.h"

#include <QPointer>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TForestModelSelector;
class TParcelModelSelector;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_ParcelModel;

/// The finder's button in the tool bar: down while the finder window is open.
class TLHCFinder_Frame : public TMevra_Frame
{
public:
    explicit TLHCFinder_Frame(QWidget* parent = nullptr);
    void SetTool(TDeviceTool* tool) override;
    QToolButton* Button() const { return m_button; }

private:
    QToolButton* m_button;
};

/**
 * The floating finder window: page "LHC" with the forest unit boxes and page "Parcely" with the cadastral boxes,
 * each with "Najdi" and "Zvýrazni" and the labels of the unit under the mouse. A handler called by another one
 * (fromUser false) leaves the texts of the lower boxes; called by the user it empties them.
 */
class TLHCFinder_Form : public TMevraForm
{
public:
    TLHCFinder_Form();
    const char* FormClassName() const override { return "TLHCFinder_Form"; }

    void SetForestModel(Tgis_ForestModel* model);
    void SetParcelModel(Tgis_ParcelModel* model);

    // --- Window events ---
    void ed_LHCClick(bool fromUser);
    void ed_LSClick(bool fromUser);
    void ed_OddeleniClick(bool fromUser);
    void ed_DilecClick(bool fromUser);
    void ed_PorostClick();
    void FindForest(bool highlightOnly);
    void ed_KUClick(bool fromUser, bool fromNameBox = false);
    void ed_KUNazevClick();
    void ed_SkParcClick(bool fromUser);
    void ed_ParcelaSKClick();
    void FindParcel(bool highlightOnly);
    void PageControl1Change();

    QTabWidget* Pages() const { return m_pages; }
    QComboBox* Box(const char* name) const;
    QLabel* Label(const char* name) const;
    QPushButton* Button(const char* name) const;
    QCheckBox* ZakBox() const { return m_zak; }

private:
    QWidget* BuildForestPage();
    QWidget* BuildParcelPage();
    void ShowFound(TElement* target, bool highlightOnly);

    QTabWidget* m_pages;
    QCheckBox* m_zak = nullptr;
    kernel::Ref<Tgis_ForestModel> m_forest;
    kernel::Ref<Tgis_ParcelModel> m_parcels;
};

/**
 * The unit finder of a graphic window's tool bar. While Active, its window stays on top, follows the mouse over
 * the graphic window with the unit under it (forest units, or with PAR the cadastral ones) and finds or
 * highlights a unit picked by its designation. The window is the application's: closing it (message 55 to the
 * tool) only frees it and keeps its place in FormLeft and FormTop.
 */
class TLHCFinderFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TLHCFinderFrame)
public:
    static constexpr int kCloseFinder = 55;

    void Destroy() override;
    void CreateFrame() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    // --- Virtual slot added by the finder ---
    virtual void on_tm_CloseFinder(TMevraMessage*& msg, bool& handled);

    bool GetActive() const { return !m_form.isNull(); }
    void SetActive(bool active);
    std::int32_t GetFormLeft() const { return m_formLeft; }
    void SetFormLeft(std::int32_t left) { m_formLeft = left; }
    std::int32_t GetFormTop() const { return m_formTop; }
    void SetFormTop(std::int32_t top) { m_formTop = top; }
    bool GetFindByZAK() const { return m_findByZak; }
    void SetFindByZAK(bool byStand);
    bool GetPAR() const { return m_par; }
    void SetPAR(bool parcels) { m_par = parcels; }

    TLHCFinder_Form* FinderForm() const { return m_form.data(); }
    /// Fills the labels for the model point (what the mouse move does after converting the position).
    void ShowUnitAt(double x, double y);

private:
    TForestModelSelector* ForestSelector();
    TParcelModelSelector* ParcelSelector();
    /// The forest unit at the point: in the model the selector holds, else in another forest model of the project.
    Tgis_ForestUnit* FindForestUnit(TForestModelSelector& selector, double x, double y);
    void Open();
    void Close();
    void SetButtonDown(bool down);

    QPointer<TLHCFinder_Form> m_form;
    kernel::Ref<TForestModelSelector> m_forestSelector;
    kernel::Ref<TParcelModelSelector> m_parcelSelector;
    std::int32_t m_formLeft = 0;
    std::int32_t m_formTop = 0;
    bool m_findByZak = false;
    bool m_par = false;
};
