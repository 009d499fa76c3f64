#include "forms/InformationWindow.h"

#include "platform/events.h"
#include "platform/imagecontrol.h"
#include "platform/jpeg.h"

#include <QPushButton>

InformationWindow::InformationWindow(QWidget *parent)
    : TForm(parent)
{
}

void InformationWindow::setUpInformation(ImageControl *logo, QPushButton *ok)
{
    logo->setPicture(logoPicture());
    setDialogBorder();
    setStayOnTop(true);
    onEvent(ok, &QPushButton::clicked, this, &InformationWindow::bOkClick);
}

void InformationWindow::bOkClick(QObject *)
{
    close();
}
