// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_DBTerms.h"

#include "forms/DBTerms.h"

TdlgTerms *dlgTerms = nullptr;

TdlgTerms::TdlgTerms(QWidget *parent)
    : InformationWindow(parent)
    , ui(std::make_unique<Ui::TdlgTerms>())
{
    ui->setupUi(this);
    setUpInformation(ui->imLogo, ui->bOk);
}

TdlgTerms::~TdlgTerms() = default;
