#pragma once

#include "platform/boundary.h"
#include "platform/editfield.h"
#include "platform/scrollbar.h"

#include <QObject>

// Wires a control's signal to a form's handler, which takes the sender and runs inside the
// handler boundary. The signal's own arguments are not passed on.
template<class Sender, class Signal, class Form>
void onEvent(Sender *sender, Signal signal, Form *form, void (Form::*handler)(QObject *))
{
    QObject::connect(sender, signal, form,
                     [sender, form, handler] { boundary::run([&] { (form->*handler)(sender); }); });
}

// The same for the handlers of the edit fields and scroll bars, whose events carry arguments.
template<class Form>
void onKeyDown(EditField *field, Form *form,
               void (Form::*handler)(QObject *, std::uint16_t &, Qt::KeyboardModifiers))
{
    field->setOnKeyDown([=](std::uint16_t key, Qt::KeyboardModifiers shift) {
        (form->*handler)(field, key, shift);
    });
}

template<class Form>
void onKeyPress(EditField *field, Form *form, void (Form::*handler)(QObject *, char32_t &))
{
    field->setOnKeyPress([=](char32_t &key) { (form->*handler)(field, key); });
}

template<class Form> void onExit(EditField *field, Form *form, void (Form::*handler)(QObject *))
{
    field->setOnExit([=] { (form->*handler)(field); });
}

template<class Form>
void onScroll(ScrollBar *bar, Form *form, void (Form::*handler)(QObject *, ScrollCode, int &))
{
    bar->setOnScroll(
        [=](ScrollCode code, int &position) { (form->*handler)(bar, code, position); });
}

template<class Form> void onChange(ScrollBar *bar, Form *form, void (Form::*handler)(QObject *))
{
    bar->setOnChange([=] { (form->*handler)(bar); });
}
