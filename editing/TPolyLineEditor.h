#pragma once

#include "editing/TPolyElementEditor.h"

/**
 * The polyline editor: the feedback is the line through the vertices with the vertex marks, and dropping a
 * dragged end vertex near the other end closes the line exactly. New lines are empty polylines; picked lines come
 * through the select tool and go back through the store tool.
 */
class TPolyLineEditor : public TPolyElementEditor
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineEditor)

    void DrawFeedback() override;
    void on_tm_DragDrop(TMevraMessage*& msg, bool& handled) override;

    /// The length of the point list; 0 without one.
    double GetLength() const;
};

/**
 * The editor of closed shapes: the feedback is the polygon of the point list (the polyline while it has two
 * vertices or fewer) with the vertex marks; it reads the length and the area and shows no length status.
 */
class TShapeEditor : public TPolyElementEditor
{
public:
    QUORDA_ELEMENT_CLASS(TShapeEditor)

    void DrawFeedback() override;
    void ShowStatus() override;

    double GetLength() const;
    /// The absolute area of the point list as a ring; below 1e-7 it reads 0.
    double GetArea() const;
};
