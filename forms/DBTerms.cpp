// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_DBTerms.h"

#include "forms/DBTerms.h"

#include "platform/events.h"
#include "platform/jpeg.h"

TdlgTerms *dlgTerms = nullptr;

TdlgTerms::TdlgTerms(QWidget *parent)
    : TForm(parent)
    , ui(std::make_unique<Ui::TdlgTerms>())
{
    ui->setupUi(this);
    ui->imLogo->setPicture(logoPicture());
    setDialogBorder();
    setStayOnTop(true);
    onEvent(ui->bOk, &QPushButton::clicked, this, &TdlgTerms::bOkClick);
}

TdlgTerms::~TdlgTerms() = default;

void TdlgTerms::bOkClick(QObject *)
{
    close();
}
