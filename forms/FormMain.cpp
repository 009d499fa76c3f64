// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_FormMain.h"

#include "forms/FormMain.h"

#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"

#include "core/angles.h"
#include "core/calculation.h"
#include "core/checked.h"
#include "core/decimal.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/jpeg.h"
#include "platform/text.h"

TfMain *fMain = nullptr;

namespace {

// A result shows the start of its text, where a number has its sign and its leading digits; the
// user scrolls or selects to see the rest.
void writeResult(QLineEdit *field, const QString &text)
{
    field->setText(text);
    field->setCursorPosition(0);
}

// The information windows are made when one of them is first wanted; a window whose making
// failed, which the error box has reported, stays unmade and is not shown.
template<class Window> void showInformation(Window *const &window)
{
    Application::createPending();
    if (window)
        window->showModal();
}

void drawRollerCircle(Canvas &canvas)
{
    canvas.ellipse(RollerGeometry::left, RollerGeometry::top, RollerGeometry::right,
                   RollerGeometry::bottom);
}

void stroke(Canvas &canvas, const WebLine &line)
{
    canvas.moveTo(truncToInt(line.x1), truncToInt(line.y1));
    canvas.lineTo(truncToInt(line.x2), truncToInt(line.y2));
}

} // namespace

TfMain::TfMain(QWidget *parent)
    : TForm(parent)
    , ui(std::make_unique<Ui::TfMain>())
{
    ui->setupUi(this);
    alignToTop(ui->TopBevel);
    ui->panelLogo->setPicture(logoPicture());

    // Handlers are attached only after the layout has set every value, so none runs while the
    // window is being built.
    onEvent(ui->Exit1, &QAction::triggered, this, &TfMain::Exit1Click);
    onEvent(ui->miAngExp, &QAction::triggered, this, &TfMain::miAngExpClick);
    onEvent(ui->miAbout, &QAction::triggered, this, &TfMain::miAboutClick);
    onEvent(ui->Discalimer1, &QAction::triggered, this, &TfMain::Discalimer1Click);
    onChange(ui->sbEntry, this, &TfMain::sbEntryChange);
    onScroll(ui->sbEntry, this, &TfMain::sbEntryScroll);
    onExit(ui->eEntry, this, &TfMain::eEntryExit);
    onKeyDown(ui->eEntry, this, &TfMain::eEntryKeyDown);
    onKeyPress(ui->eEntry, this, &TfMain::eEntryKeyPress);
    onChange(ui->sbExit, this, &TfMain::sbExitChange);
    onScroll(ui->sbExit, this, &TfMain::sbExitScroll);
    onExit(ui->eExit, this, &TfMain::eExitExit);
    onKeyDown(ui->eExit, this, &TfMain::eExitKeyDown);
    onKeyPress(ui->eExit, this, &TfMain::eExitKeyPress);
    onExit(ui->eTension, this, &TfMain::eTensionExit);
    onKeyDown(ui->eTension, this, &TfMain::eTensionKeyDown);
    onKeyPress(ui->eTension, this, &TfMain::eTensionKeyPress);
    onExit(ui->eWeight, this, &TfMain::eWeightExit);
    onKeyDown(ui->eWeight, this, &TfMain::eWeightKeyDown);
    onKeyPress(ui->eWeight, this, &TfMain::eWeightKeyPress);
    ui->iDraw->setOnDensityChange([this] { redrawAtNewDensity(); });

    boundary::run([this] { FormCreate(this); });
}

TfMain::~TfMain() = default;

void TfMain::FormCreate(QObject *)
{
    Drawn = false;
    Recalculate();
}

void TfMain::Exit1Click(QObject *)
{
    close();
}

void TfMain::miAngExpClick(QObject *)
{
    showInformation(dlgAngExp);
}

void TfMain::miAboutClick(QObject *)
{
    showInformation(dlgAbout);
}

void TfMain::Discalimer1Click(QObject *)
{
    showInformation(dlgTerms);
}

// Angle and load entry.

void TfMain::sbEntryChange(QObject *)
{
    followScrollBar(ui->eEntry, ui->sbEntry, 180);
}

void TfMain::sbEntryScroll(QObject *, ScrollCode Code, int &ScrollPos)
{
    snapPage(ui->sbEntry, Code, ScrollPos);
}

void TfMain::eEntryExit(QObject *)
{
    leaveAngle(ui->eEntry, ui->sbEntry, -180, 180, 180);
}

void TfMain::eEntryKeyDown(QObject *, std::uint16_t &Key, Qt::KeyboardModifiers)
{
    enterMovesOn(Key);
}

void TfMain::eEntryKeyPress(QObject *, char32_t &Key)
{
    filterAngleKey(ui->eEntry, Key);
}

void TfMain::sbExitChange(QObject *)
{
    followScrollBar(ui->eExit, ui->sbExit, 0);
}

void TfMain::sbExitScroll(QObject *, ScrollCode Code, int &ScrollPos)
{
    snapPage(ui->sbExit, Code, ScrollPos);
}

void TfMain::eExitExit(QObject *)
{
    leaveAngle(ui->eExit, ui->sbExit, 0, 360, 0);
}

void TfMain::eExitKeyDown(QObject *, std::uint16_t &Key, Qt::KeyboardModifiers)
{
    enterMovesOn(Key);
}

void TfMain::eExitKeyPress(QObject *, char32_t &Key)
{
    filterAngleKey(ui->eExit, Key);
}

void TfMain::eTensionExit(QObject *)
{
    Recalculate();
}

void TfMain::eTensionKeyDown(QObject *, std::uint16_t &Key, Qt::KeyboardModifiers)
{
    enterMovesOn(Key);
}

void TfMain::eTensionKeyPress(QObject *, char32_t &Key)
{
    filterLoadKey(Key);
}

void TfMain::eWeightExit(QObject *)
{
    Recalculate();
}

void TfMain::eWeightKeyDown(QObject *, std::uint16_t &Key, Qt::KeyboardModifiers)
{
    enterMovesOn(Key);
}

void TfMain::eWeightKeyPress(QObject *, char32_t &Key)
{
    filterLoadKey(Key);
}

void TfMain::enterMovesOn(std::uint16_t key)
{
    // The key is not swallowed: its character 13 then reaches the filter, which drops it.
    if (key == 13)
        qtCall([this] { focusNextChild(); });
}

void TfMain::filterLoadKey(char32_t key)
{
    if (!isLoadKeyAccepted(key))
        throw EAbort("Not a digit");
}

void TfMain::filterAngleKey(const EditField *field, char32_t key)
{
    if (!isAngleKeyAccepted(textView(field->text()), key))
        throw EAbort("Not a float");
}

void TfMain::leaveAngle(EditField *field, ScrollBar *bar, int lower, int upper, int offset)
{
    const NormalisedAngle angle = normaliseAngle(textView(field->text()), lower, upper);
    field->setText(QString::fromStdString(angle.text));
    bar->setPosition(angle.whole + offset); // runs the scroll bar's change handling if it moves
    Recalculate();
}

void TfMain::followScrollBar(EditField *field, const ScrollBar *bar, int offset)
{
    DecimalSeparator = u'.';
    const int whole = truncToInt(double(readFloat(textView(field->text()))));
    const int angle = bar->value() - offset;
    // A fraction that agrees with the position survives.
    if (whole != angle)
        field->setText(QString::number(angle));
    DecimalSeparator = u',';
    Recalculate();
}

void TfMain::snapPage(const ScrollBar *bar, ScrollCode code, int &position)
{
    if (code == ScrollCode::PageDown)
        position = snapPageMove(position, bar->pageStep(), true);
    else if (code == ScrollCode::PageUp)
        position = snapPageMove(position, bar->pageStep(), false);
}

void TfMain::Recalculate()
{
    const WebAngles angles
        = readWebAngles(textView(ui->eEntry->text()), textView(ui->eExit->text()));
    EntryRad = angles.entryRad;
    ExitRad = angles.exitRad;
    QLineEdit *const fields[] = {ui->eCalFac,  ui->eHorizontal, ui->eVertical, ui->eTotal,
                                 ui->eHorSens, ui->eVerSens,    ui->eTotSens};
    calculateResults(angles, textView(ui->eTension->text()), textView(ui->eWeight->text()),
                     [&](Result result, const std::string &text) {
                         writeResult(fields[int(result)], QString::fromStdString(text));
                     });
    DrawRoller();
}

void TfMain::DrawRoller()
{
    Canvas &canvas = ui->iDraw->canvas();
    if (Drawn) {
        canvas.setPenColor(Qt::white);
        stroke(canvas, lastEntryLine());
        stroke(canvas, lastExitLine());
    } else {
        Drawn = true;
        canvas.setPenWidth(RollerGeometry::penWidth);
    }
    canvas.setPenColor(Qt::black);
    drawRollerCircle(canvas);

    const WebLine entry = entryWebLine(EntryRad);
    stroke(canvas, entry);
    EntryX1 = entry.x1;
    EntryX2 = entry.x2;
    EntryY1 = entry.y1;
    EntryY2 = entry.y2;

    const WebLine exit = exitWebLine(ExitRad);
    stroke(canvas, exit);
    ExitX1 = exit.x1;
    ExitX2 = exit.x2;
    ExitY1 = exit.y1;
    ExitY2 = exit.y2;
}

void TfMain::redrawAtNewDensity()
{
    Canvas &canvas = ui->iDraw->renewCanvas();
    if (!Drawn)
        return;
    canvas.setPenWidth(RollerGeometry::penWidth);
    drawRollerCircle(canvas);
    stroke(canvas, lastEntryLine());
    stroke(canvas, lastExitLine());
}
