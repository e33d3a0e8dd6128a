#pragma once

#include <QKeyEvent>

namespace forest_forms {

/// True for a key the forest code's edit controls hand on as Tab (Enter and the keypad's Enter).
bool HandsOnAsTab(const QKeyEvent& event);

/**
 * A Qt control on which Enter moves the focus to the next control of its window, as Tab does, so forms of many
 * fields are filled from the keyboard without reaching for Tab. Other keys reach the control as usual.
 */
template <class Control> class EnterAsTab : public Control
{
public:
    using Control::Control;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!HandsOnAsTab(*event))
        {
            Control::keyPressEvent(event);
            return;
        }
        event->accept();
        this->focusNextPrevChild(true);
    }
};

} // namespace forest_forms
