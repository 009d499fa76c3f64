// The layout first: its setupUi names its parameter after the window's global, which it would
// shadow if that were declared before it.
#include "ui_DBAngExp.h"

#include "forms/DBAngExp.h"

#include "core/explanation.h"
#include "platform/boundary.h"

TdlgAngExp *dlgAngExp = nullptr;

namespace {

const QColor lime(0, 255, 0);

// Circle and x axis with its arrowhead, alike in both diagrams.
void drawCircleAndXAxis(Canvas &c)
{
    c.setPenWidth(2);
    c.setPenColor(Qt::black);
    c.ellipse(82, 82, 222, 222);
    c.moveTo(12, 152);
    c.lineTo(292, 152);
    c.lineTo(282, 142);
    c.moveTo(292, 152);
    c.lineTo(282, 162);
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(10);
}

void drawYAxis(Canvas &c)
{
    c.moveTo(152, 292);
    c.lineTo(152, 12);
    c.lineTo(142, 22);
    c.moveTo(152, 12);
    c.lineTo(162, 22);
}

// Two strokes of 10 pixels from a point, one horizontal and one vertical.
void arrowhead(Canvas &c, Pixel tip, int dx, int dy)
{
    c.moveTo(tip.x, tip.y);
    c.lineTo(tip.x + dx, tip.y);
    c.moveTo(tip.x, tip.y);
    c.lineTo(tip.x, tip.y + dy);
}

} // namespace

TdlgAngExp::TdlgAngExp(QWidget *parent)
    : InformationWindow(parent)
    , ui(std::make_unique<Ui::TdlgAngExp>())
{
    ui->setupUi(this);
    setUpInformation(ui->imLogo, ui->bOk);
    // On a screen of another pixel density both diagrams are drawn again, at that density.
    const auto redraw = [this] {
        ui->imEntry->renewCanvas();
        ui->imExit->renewCanvas();
        drawDiagrams();
    };
    ui->imEntry->setOnDensityChange(redraw);
    ui->imExit->setOnDensityChange(redraw);

    boundary::run([this] { FormCreate(this); });
}

TdlgAngExp::~TdlgAngExp() = default;

// Both diagrams are drawn once, here, for the life of the program.
void TdlgAngExp::FormCreate(QObject *)
{
    drawDiagrams();
}

void TdlgAngExp::drawDiagrams()
{
    Canvas &entry = ui->imEntry->canvas();
    Canvas &exit = ui->imExit->canvas();
    drawCircleAndXAxis(entry);
    drawCircleAndXAxis(exit);

    // The labels are placed by the size of "0", which follows the screen's pixel density.
    const QString zero = QStringLiteral("0");
    const int w = entry.textWidth(zero);
    const int h = entry.textHeight(zero);
    entry.textOut(292 - w, 142 - h, zero);
    exit.textOut(292 - w, 162, zero);
    entry.textOut(12, 147 - h, QStringLiteral("180"));
    entry.textOut(12, 157, QStringLiteral("-180"));
    exit.textOut(12, 147 - h, QStringLiteral("-180"));

    drawYAxis(entry);
    drawYAxis(exit);
    entry.textOut(172, 12, QStringLiteral("90"));
    exit.textOut(172, 12, QStringLiteral("-270"));
    entry.textOut(162, 292 - h, QStringLiteral("-90"));
    exit.textOut(162, 292 - h, QStringLiteral("-90"));

    entry.setFontName(QStringLiteral("Arial black"));
    entry.setFontSize(12);
    exit.setFontSize(12);
    exit.setFontName(QStringLiteral("Arial black"));
    entry.textOut(10, 10, QStringLiteral("Entry angle:"));
    exit.textOut(10, 10, QStringLiteral("Exit angle:"));

    const Pixel entryArcEnd = explanationPoint(entryExampleAngle, 100);
    const Pixel entryTip = explanationPoint(entryExampleAngle, 140);
    const Pixel exitArcStart = explanationPoint(exitExampleAngle, 100);
    const Pixel exitTip = explanationPoint(exitExampleAngle, 140);

    entry.setPenColor(lime);
    entry.arc(52, 52, 252, 252, 252, 152, entryArcEnd.x, entryArcEnd.y);
    arrowhead(entry, entryArcEnd, 10, 10);
    entry.moveTo(152, 152);
    entry.lineTo(entryTip.x, entryTip.y);
    arrowhead(entry, entryTip, -10, 10);

    exit.setPenColor(lime);
    exit.arc(52, 52, 252, 252, exitArcStart.x, exitArcStart.y, 252, 152);
    arrowhead(exit, exitArcStart, 10, 10);
    exit.moveTo(152, 152);
    exit.lineTo(exitTip.x, exitTip.y);
    arrowhead(exit, exitTip, 10, -10);
}
