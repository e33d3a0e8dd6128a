#pragma once

#include "device/TPageProjection.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/Ref.h"

#include <string>

class TModelScript;
class TView;

/**
 * The projection of a view: instead of a page it refers to its view, and one sheet unit inside the view shows
 * `Scale` model units on both axes. It keeps the model X at the view's left edge and the model Y at its bottom
 * edge, recomputed whenever the centre, the scale or the view changes. A view projection has no clip rectangle:
 * asking for one raises EAbstractError.
 */
class TViewProjection : public TProjection
{
public:
    QUORDA_ELEMENT_CLASS(TViewProjection)

    /// The model rectangle the view shows; all 0 while `Scale` is 0.
    TDoubleRect GetModelView() override;
    TDoubleRect GetCLipModelView() override;
    void SetCenterPoint(const TDoubleCoord& center) override;
    void SetCenterX(double x) override;
    void SetCenterY(double y) override;
    void SetScale(double scale) override;
    /// The rectangle's centre and the larger of its two factors (width and height over the view's), so the whole
    /// rectangle fits into the view.
    void SetModelView(const TDoubleRect& rect) override;
    void SetClipModelView(const TDoubleRect& rect) override;

    TView* GetView() const { return m_view.Get(); }
    /// Binds the view and recalculates with the present centre and scale.
    void SetView(TView* view);
    /// Stores the centre and the scale and derives the left and bottom edges from the view; nothing without one.
    void Recalculate(const TDoubleCoord& center, TView* view, double scale);
    /// The model point `dx`, `dy` sheet units right of and above the view's lower-left corner.
    TDoubleCoord ViewToModel(double dx, double dy) const;

private:
    kernel::Ref<TView> m_view;
    double m_leftX = 0.0;
    double m_bottomY = 0.0;
};

/**
 * A view on a desktop: a rectangle in sheet units through which a model is shown at the scale, centre and
 * rotation of its own projection (a child, made with the view and again when it went missing). The model and the
 * model script are children.
 *
 * A view may follow a control view (`ControlViewName`, a sibling on its desktop): its centre is the control view's
 * plus `ModelDeltaX`, `ModelDeltaY`, taken over whenever the centre or the model rectangle is read. A view without
 * a control view reads its projection's centre: the offsets apply only relative to a control view, so a view that
 * writes back what it read stays where it is.
 *
 * Writing `ReadModel` rebuilds the model from the model script with the view's model rectangle as the extent.
 */
class TView : public TDrawRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TView)

    void Create() override;

    /// The owned projection; made, added and bound again when it is missing.
    TViewProjection* GetViewProjection();
    TElement* GetModel() const;
    /// Detaches the model shown before from the view (freed when nothing else holds it) and adds `model`.
    void SetModel(TElement* model);
    /// The child model script, made on first read as "Model Script".
    TModelScript* GetModelScript();
    double GetModelCenterX();
    void SetModelCenterX(double x);
    double GetModelCenterY();
    void SetModelCenterY(double y);
    double GetModelMinX() { return ModelRect().MinX; }
    double GetModelMinY() { return ModelRect().MinY; }
    double GetModelMaxX() { return ModelRect().MaxX; }
    double GetModelMaxY() { return ModelRect().MaxY; }
    double GetScale();
    void SetScale(double scale);
    double GetAngle();
    void SetAngle(double angle);
    double GetRotateCenterX();
    void SetRotateCenterX(double x);
    double GetRotateCenterY();
    void SetRotateCenterY(double y);
    /// 5000 while it is 0; writing stores it without recomputing the projection.
    double GetVirtualScale();
    void SetVirtualScale(double scale);
    const std::string& GetControlViewName() const { return m_controlViewName; }
    void SetControlViewName(const std::string& name) { m_controlViewName = name; }
    double GetModelDeltaX() const { return m_modelDeltaX; }
    void SetModelDeltaX(double delta) { m_modelDeltaX = delta; }
    double GetModelDeltaY() const { return m_modelDeltaY; }
    void SetModelDeltaY(double delta) { m_modelDeltaY = delta; }
    bool GetReadAfter() const { return m_readAfter; }
    void SetReadAfter(bool readAfter) { m_readAfter = readAfter; }
    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& directory) { m_dataDirectory = directory; }

    /// The control view among the children of the view's first owner; null when none is named or found.
    TView* GetControlView() const;

    // --- Virtual slots added by the view, in slot order ---
    /// A new rectangle entity named "Předmět zájmu" becomes the model and is answered.
    virtual TElement* CreateEmptyModel();
    /// Rebuilds the model from the model script, whatever the value written.
    virtual void SetReadModel(bool read);

private:
    /// The model rectangle after the centre was taken over again.
    TDoubleRect ModelRect();

    kernel::Ref<TElement> m_model;
    std::string m_controlViewName;
    double m_modelDeltaX = 0.0;
    double m_modelDeltaY = 0.0;
    bool m_readAfter = false;
    std::string m_dataDirectory;
};

/** A view for Dunel block data. */
class TDunelView : public TView
{
public:
    QUORDA_ELEMENT_CLASS(TDunelView)
};

/// The desktop's child of that name when it is a view; null otherwise.
TView* FindViewByName(TEntity* desktop, const std::string& name);
