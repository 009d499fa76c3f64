// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_DBAbout.h"

#include "forms/DBAbout.h"

#include "platform/events.h"
#include "platform/jpeg.h"

TdlgAbout *dlgAbout = nullptr;

TdlgAbout::TdlgAbout(QWidget *parent)
    : TForm(parent)
    , ui(std::make_unique<Ui::TdlgAbout>())
{
    ui->setupUi(this);
    ui->imLogo->setPicture(logoPicture());
    setDialogBorder();
    setStayOnTop(true);
    onEvent(ui->bOk, &QPushButton::clicked, this, &TdlgAbout::bOkClick);
}

TdlgAbout::~TdlgAbout() = default;

void TdlgAbout::bOkClick(QObject *)
{
    close();
}
