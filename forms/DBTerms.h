#pragma once

#include "forms/InformationWindow.h"

#include <memory>

namespace Ui {
class TdlgTerms;
} // namespace Ui

class TdlgTerms final : public InformationWindow
{
    Q_OBJECT

public:
    explicit TdlgTerms(QWidget *parent = nullptr);
    ~TdlgTerms() override;

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgTerms> ui;
};

extern TdlgTerms *dlgTerms;
