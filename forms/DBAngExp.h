#pragma once

#include "platform/form.h"

#include <memory>

namespace Ui {
class TdlgAngExp;
} // namespace Ui

class TdlgAngExp final : public TForm
{
    Q_OBJECT

public:
    explicit TdlgAngExp(QWidget *parent = nullptr);
    ~TdlgAngExp() override;

    void FormCreate(QObject *Sender);
    void bOkClick(QObject *Sender);

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgAngExp> ui;

    void drawDiagrams();
};

extern TdlgAngExp *dlgAngExp;
