#pragma once

#include "forms/InformationWindow.h"

#include <memory>

namespace Ui {
class TdlgAbout;
} // namespace Ui

class TdlgAbout final : public InformationWindow
{
    Q_OBJECT

public:
    explicit TdlgAbout(QWidget *parent = nullptr);
    ~TdlgAbout() override;

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgAbout> ui;
};

extern TdlgAbout *dlgAbout;
