#include "forms/FormMain.h"

#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"

#include "core/checked.h"
#include "core/decimal.h"
#include "core/forces.h"
#include "core/format.h"
#include "platform/events.h"
#include "platform/jpeg.h"
#include "platform/text.h"

TfMain *fMain = nullptr;

namespace {

void writeForce(QLineEdit *field, double force)
{
    field->setText(QString::fromStdString(formatFixed(force, 2)));
}

void stroke(Canvas &canvas, const WebLine &line)
{
    canvas.moveTo(truncToInt(line.x1), truncToInt(line.y1));
    canvas.lineTo(truncToInt(line.x2), truncToInt(line.y2));
}

} // namespace

TfMain::TfMain(QWidget *parent)
    : TForm(parent)
{
    setupUi(this);
    alignToTop(TopBevel);
    panelLogo->setPicture(logoPicture());
    placeAt(192, 114);

    // Handlers are attached only after the layout has set every value, so none runs while the
    // window is being built.
    onEvent(Exit1, &QAction::triggered, this, &TfMain::Exit1Click);
    onEvent(miAngExp, &QAction::triggered, this, &TfMain::miAngExpClick);
    onEvent(miAbout, &QAction::triggered, this, &TfMain::miAboutClick);
    onEvent(Discalimer1, &QAction::triggered, this, &TfMain::Discalimer1Click);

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
    dlgAngExp->showModal();
}

void TfMain::miAboutClick(QObject *)
{
    dlgAbout->showModal();
}

void TfMain::Discalimer1Click(QObject *)
{
    dlgTerms->showModal();
}

void TfMain::Recalculate()
{
    DecimalSeparator = u',';
    const double entry = TryReadDecimal(textView(eEntry->text())).value_or(0.0);
    const double exit = TryReadDecimal(textView(eExit->text())).value_or(0.0);
    EntryRad = degreesToRadians(entry);
    ExitRad = degreesToRadians(exit);
    const auto [v, h] = webFactors(EntryRad, ExitRad);

    const auto factor = calibrationFactor(h);
    eCalFac->setText(factor ? QString::fromStdString(formatFixed(*factor, 2))
                            : QString::fromLatin1(deadBandText));

    const long double tension = readFloat(textView(eTension->text()));
    const double horizontal = horizontalForce(tension, h);
    writeForce(eHorizontal, horizontal);

    const long double weight = readFloat(textView(eWeight->text()));
    const double vertical = verticalForce(tension, v, weight);
    writeForce(eVertical, vertical);

    const double total = totalForce(vertical, horizontal);
    writeForce(eTotal, total);

    writeForce(eHorSens, perSensor(horizontal));
    writeForce(eVerSens, perSensor(vertical));
    writeForce(eTotSens, perSensor(total));

    DrawRoller();
}

void TfMain::DrawRoller()
{
    Canvas &canvas = iDraw->canvas();
    if (Drawn) {
        canvas.setPenColor(Qt::white);
        stroke(canvas, lastEntryLine());
        stroke(canvas, lastExitLine());
    } else {
        Drawn = true;
        canvas.setPenWidth(RollerGeometry::penWidth);
    }
    canvas.setPenColor(Qt::black);
    canvas.ellipse(RollerGeometry::left, RollerGeometry::top, RollerGeometry::right,
                   RollerGeometry::bottom);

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
