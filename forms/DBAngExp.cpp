#include "forms/DBAngExp.h"

#include "platform/events.h"
#include "platform/jpeg.h"

TdlgAngExp *dlgAngExp = nullptr;

TdlgAngExp::TdlgAngExp(QWidget *parent)
    : TForm(parent)
{
    setupUi(this);
    imLogo->setPicture(logoPicture());
    setBorderStyle(BorderStyle::Dialog);
    setStayOnTop(true);
    placeAt(241, 129);
    onEvent(bOk, &QPushButton::clicked, this, &TdlgAngExp::bOkClick);

    boundary::run([this] { FormCreate(this); });
}

TdlgAngExp::~TdlgAngExp() = default;

void TdlgAngExp::FormCreate(QObject *)
{
}

void TdlgAngExp::bOkClick(QObject *)
{
    close();
}
