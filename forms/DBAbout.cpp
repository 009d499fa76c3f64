#include "forms/DBAbout.h"

#include "platform/events.h"
#include "platform/jpeg.h"

TdlgAbout *dlgAbout = nullptr;

TdlgAbout::TdlgAbout(QWidget *parent)
    : TForm(parent)
{
    setupUi(this);
    imLogo->setPicture(logoPicture());
    setBorderStyle(BorderStyle::Dialog);
    setStayOnTop(true);
    placeAt(463, 265);
    onEvent(bOk, &QPushButton::clicked, this, &TdlgAbout::bOkClick);
}

TdlgAbout::~TdlgAbout() = default;

void TdlgAbout::bOkClick(QObject *)
{
    close();
}
