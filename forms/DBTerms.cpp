#include "forms/DBTerms.h"

#include "platform/events.h"
#include "platform/jpeg.h"

TdlgTerms *dlgTerms = nullptr;

TdlgTerms::TdlgTerms(QWidget *parent)
    : TForm(parent)
{
    setupUi(this);
    imLogo->setPicture(logoPicture());
    setBorderStyle(BorderStyle::Dialog);
    setStayOnTop(true);
    placeAt(310, 124);
    onEvent(bOk, &QPushButton::clicked, this, &TdlgTerms::bOkClick);
}

TdlgTerms::~TdlgTerms() = default;

void TdlgTerms::bOkClick(QObject *)
{
    close();
}
