// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_DBAbout.h"

#include "forms/DBAbout.h"

TdlgAbout *dlgAbout = nullptr;

TdlgAbout::TdlgAbout(QWidget *parent)
    : InformationWindow(parent)
    , ui(std::make_unique<Ui::TdlgAbout>())
{
    ui->setupUi(this);
    setUpInformation(ui->imLogo, ui->bOk);
}

TdlgAbout::~TdlgAbout() = default;
