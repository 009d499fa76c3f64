#pragma once

#include "platform/form.h"

class ImageControl;
class QPushButton;

// What the information windows have in common: the logo, a dialog's border, kept on top of the
// main window, and the Ok button that closes the window (ending its modal display).
class InformationWindow : public TForm
{
    Q_OBJECT

public:
    void bOkClick(QObject *Sender);

protected:
    explicit InformationWindow(QWidget *parent = nullptr);

    // Once the layout is set up, as the border's fixed size is the layout's size.
    void setUpInformation(ImageControl *logo, QPushButton *ok);
};
