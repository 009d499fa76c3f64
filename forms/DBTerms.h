#pragma once

#include "platform/form.h"
#include "ui_DBTerms.h"

class TdlgTerms final : public TForm, public Ui::TdlgTerms
{
    Q_OBJECT

public:
    explicit TdlgTerms(QWidget *parent = nullptr);
    ~TdlgTerms() override;

    void bOkClick(QObject *Sender);
};

extern TdlgTerms *dlgTerms;
