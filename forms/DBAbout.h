#pragma once

#include "platform/form.h"
#include "ui_DBAbout.h"

class TdlgAbout final : public TForm, public Ui::TdlgAbout
{
    Q_OBJECT

public:
    explicit TdlgAbout(QWidget *parent = nullptr);
    ~TdlgAbout() override;

    void bOkClick(QObject *Sender);
};

extern TdlgAbout *dlgAbout;
