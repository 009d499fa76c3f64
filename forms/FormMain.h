#pragma once

#include "core/roller.h"
#include "platform/form.h"

#include <cstdint>
#include <memory>

class EditField;
class ScrollBar;
enum class ScrollCode;
namespace Ui {
class TfMain;
} // namespace Ui

// The main window: four inputs, seven results and the roller diagram.
//
// An edit travels: key filter → leaving the field → normalisation → scroll bar →
// Recalculate (reads the four field texts, writes the seven result fields) →
// DrawRoller (paints the last web lines over in white, draws the roller and the new lines).
// The field texts are the only store of the inputs.
//
// The controls are those of Ui::TfMain, named as in the .ui file, reached through `ui`.
class TfMain final : public TForm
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

    void sbEntryChange(QObject *Sender);
    void sbEntryScroll(QObject *Sender, ScrollCode Code, int &ScrollPos);
    void eEntryExit(QObject *Sender);
    void eEntryKeyDown(QObject *Sender, std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    void eEntryKeyPress(QObject *Sender, char32_t &Key);
    void sbExitChange(QObject *Sender);
    void sbExitScroll(QObject *Sender, ScrollCode Code, int &ScrollPos);
    void eExitExit(QObject *Sender);
    void eExitKeyDown(QObject *Sender, std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    void eExitKeyPress(QObject *Sender, char32_t &Key);
    void eTensionExit(QObject *Sender);
    void eTensionKeyDown(QObject *Sender, std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    void eTensionKeyPress(QObject *Sender, char32_t &Key);
    void eWeightExit(QObject *Sender);
    void eWeightKeyDown(QObject *Sender, std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    void eWeightKeyPress(QObject *Sender, char32_t &Key);

    // What the last DrawRoller left, for those who check the picture against it.
    bool drawn() const { return Drawn; }
    WebLine lastEntryLine() const { return {EntryX1, EntryX2, EntryY1, EntryY2}; }
    WebLine lastExitLine() const { return {ExitX1, ExitX2, ExitY1, ExitY2}; }

private:
    // The controls, named as in the .ui file, in its order.
    const std::unique_ptr<Ui::TfMain> ui;

    // The steps that handlers of the same kind share; they differ only in their controls and
    // in the angle's bounds and offset.
    void enterMovesOn(std::uint16_t key);
    void filterLoadKey(char32_t key);
    void filterAngleKey(const EditField *field, char32_t key);
    void leaveAngle(EditField *field, ScrollBar *bar, int lower, int upper, int offset);
    void followScrollBar(EditField *field, const ScrollBar *bar, int offset);
    static void snapPage(const ScrollBar *bar, ScrollCode code, int &position);
    // The picture as it stands, drawn anew on a new bitmap when the window comes to a screen of
    // another pixel density.
    void redrawAtNewDensity();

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
