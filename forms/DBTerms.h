#pragma once

#include "platform/form.h"

#include <memory>

namespace Ui {
class TdlgTerms;
} // namespace Ui

class TdlgTerms final : public TForm
{
    Q_OBJECT

public:
    explicit TdlgTerms(QWidget *parent = nullptr);
    ~TdlgTerms() override;

    void bOkClick(QObject *Sender);

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TdlgTerms> ui;
};

extern TdlgTerms *dlgTerms;
