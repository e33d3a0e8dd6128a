#pragma once

#include "device/TMevraShiftEvent.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/TMevraMessage.h"
#include "platform/MessageQueue.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace graphic_window_probes {

/** One message waiting in the queue, with the fields of an input event when it is one. */
struct Posted
{
    int code = 0;
    const TElement* sender = nullptr;
    const TElement* receiver = nullptr;
    const TElement* data = nullptr;
    int button = -1;
    int shift = -1;
    int x = 0;
    int y = 0;
    int windowActive = -1;
    int key = -1;
};

/// What waits in the queue now, in order; the queue keeps it all.
inline std::vector<Posted> Pending(platform::HeadlessMessageQueue& queue)
{
    std::vector<Posted> seen;
    for (const platform::PostedMessage& item : queue.TakePending())
    {
        auto* msg = reinterpret_cast<TMevraMessage*>(item.lParam);
        Posted posted{msg->GetMessage(), msg->GetSender(), msg->GetReceiver(), msg->GetData()};
        if (auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg))
        {
            posted.button = mouse->GetButton();
            posted.shift = mouse->GetShift();
            posted.x = mouse->GetX();
            posted.y = mouse->GetY();
            posted.windowActive = mouse->GetWindowActive();
        }
        if (auto* key = dynamic_cast<TMevraKeyEvent*>(msg))
        {
            posted.key = key->GetKey();
            posted.shift = key->GetShift();
        }
        seen.push_back(posted);
        queue.Post(item);
    }
    return seen;
}

/// Drops what waits in the queue (freeing the messages), as a window that is going must not get them.
inline void DiscardPending(platform::HeadlessMessageQueue& queue)
{
    for (const platform::PostedMessage& item : queue.TakePending())
        kernel::DiscardElementMessage(item);
}

inline std::vector<int> PendingCodes(platform::HeadlessMessageQueue& queue)
{
    std::vector<int> codes;
    for (const Posted& posted : Pending(queue))
        codes.push_back(posted.code);
    return codes;
}

/// A map of `width` × `height` metres with its lower left corner at (x, y), held by `models` as a project holds
/// its maps (a window's envelope only shares it).
inline TRectEntity* NewMap(TEntity& models, double x, double y, double width, double height)
{
    auto* map = kernel::NewElement<TRectEntity>();
    models.AddElement(map);
    map->SetName("mapa");
    TRectangle* rect = map->GetRect();
    rect->SetMinX(x);
    rect->SetMinY(y);
    rect->SetMaxX(x + width);
    rect->SetMaxY(y + height);
    return map;
}

/// Sends a mouse event of `type` to the widget at `point` with the buttons held.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace graphic_window_probes
