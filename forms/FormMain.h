#pragma once

#include "core/roller.h"
#include "platform/form.h"
#include "ui_FormMain.h"

// The main window: four inputs, seven results and the roller diagram.
//
// An edit travels: key filter → leaving the field → normalisation → scroll bar →
// Recalculate (reads the four field texts, writes the seven result fields) →
// DrawRoller (paints the last web lines over in white, draws the roller and the new lines).
// The field texts are the only store of the inputs.
//
// The components of the layout are the members of Ui::TfMain, named as in the .ui file.
class TfMain final : public TForm, public Ui::TfMain
{
    Q_OBJECT

public:
    explicit TfMain(QWidget *parent = nullptr);
    ~TfMain() override;

    void Recalculate();
    void DrawRoller();

    void FormCreate(QObject *Sender);
    void Exit1Click(QObject *Sender);
    void miAngExpClick(QObject *Sender);
    void miAboutClick(QObject *Sender);
    void Discalimer1Click(QObject *Sender);

    // What the last DrawRoller left, for those who check the picture against it.
    bool drawn() const { return Drawn; }
    WebLine lastEntryLine() const { return {EntryX1, EntryX2, EntryY1, EntryY2}; }
    WebLine lastExitLine() const { return {ExitX1, ExitX2, ExitY1, ExitY2}; }

private:
    bool Drawn = false;
    double EntryRad = 0;
    double ExitRad = 0;
    double EntryX1 = 0;
    double EntryX2 = 0;
    double EntryY1 = 0;
    double EntryY2 = 0;
    double ExitX1 = 0;
    double ExitX2 = 0;
    double ExitY1 = 0;
    double ExitY2 = 0;
};

extern TfMain *fMain;
