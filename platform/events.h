#pragma once

#include "platform/boundary.h"

#include <QObject>

// Wires a control's signal to a form's handler, which takes the sender and runs inside the
// handler boundary. The signal's own arguments are not passed on.
template <class Sender, class Signal, class Form>
void onEvent(Sender *sender, Signal signal, Form *form, void (Form::*handler)(QObject *))
{
    QObject::connect(sender, signal, form, [sender, form, handler] {
        boundary::run([&] { (form->*handler)(sender); });
    });
}
