#pragma once

#include "forms/InformationWindow.h"

#include <memory>

namespace Ui {
class TdlgAngExp;
} // namespace Ui

class TdlgAngExp final : public InformationWindow
{
    Q_OBJECT

public:
    explicit TdlgAngExp(QWidget *parent = nullptr);
    ~TdlgAngExp() override;

    void FormCreate(QObject *Sender);

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgAngExp> ui;

    void drawDiagrams();
};

extern TdlgAngExp *dlgAngExp;
