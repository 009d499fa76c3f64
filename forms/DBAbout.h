#pragma once

#include "platform/form.h"

#include <memory>

namespace Ui {
class TdlgAbout;
} // namespace Ui

class TdlgAbout final : public TForm
{
    Q_OBJECT

public:
    explicit TdlgAbout(QWidget *parent = nullptr);
    ~TdlgAbout() override;

    void bOkClick(QObject *Sender);

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgAbout> ui;
};

extern TdlgAbout *dlgAbout;
