// Figures for the calculator's hot paths, each beside the floor it is measured against.
// Prints Google Benchmark's table, then the ratios and whether each goal is met.
#include "../tests/windows.h"
#include "app/startup.h"
#include "core/angles.h"
#include "core/calculation.h"
#include "core/decimal.h"
#include "core/roller.h"
#include "platform/application.h"
#include "platform/errorbox.h"
#include "platform/text.h"
#include "reader/accessibility.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

std::unique_ptr<Application> application;

const QString entryTexts[2] = {QStringLiteral("30"), QStringLiteral("31")};

void strokeLine(Canvas &canvas, const WebLine &line)
{
    canvas.moveTo(int(line.x1), int(line.y1));
    canvas.lineTo(int(line.x2), int(line.y2));
}

// The window's whole work for one edit: read, compute, write seven fields, update the picture.
void BM_Recalculate(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        ui(fMain).eEntry->setText(entryTexts[++i & 1]);
        fMain->Recalculate();
    }
}
BENCHMARK(BM_Recalculate);

// Baseline 1: the arithmetic and the formatting alone, core's calculation that Recalculate
// calls, its seven texts kept in strings instead of fields, and the two web lines.
void BM_ArithmeticAndFormatting(benchmark::State &state)
{
    const std::u16string entries[2] = {u"30", u"31"};
    int i = 0;
    for (auto _ : state) {
        const WebAngles angles = readWebAngles(entries[++i & 1], u"90");
        std::string texts[7];
        calculateResults(angles, u"100", u"100", [&](Result result, const std::string &text) {
            texts[int(result)] = text;
        });
        benchmark::DoNotOptimize(texts);
        benchmark::DoNotOptimize(entryWebLine(angles.entryRad));
        benchmark::DoNotOptimize(exitWebLine(angles.exitRad));
    }
}
BENCHMARK(BM_ArithmeticAndFormatting);

// The two halves of the window's floor: the seven result texts and the five strokes of an update.
void setSevenTexts(int i)
{
    static QLineEdit *const fields[7]
        = {ui(fMain).eCalFac,  ui(fMain).eHorizontal, ui(fMain).eVertical, ui(fMain).eTotal,
           ui(fMain).eHorSens, ui(fMain).eVerSens,    ui(fMain).eTotSens};
    static const QString texts[2] = {QStringLiteral("111.80"), QStringLiteral("111.81")};
    for (QLineEdit *field : fields)
        field->setText(texts[i & 1]);
}

void strokeFive(int i)
{
    static Canvas &canvas = ui(fMain).iDraw->canvas();
    static const WebLine lines[2][2]
        = {{entryWebLine(0.5), exitWebLine(1.5)}, {entryWebLine(0.52), exitWebLine(1.5)}};
    canvas.setPenColor(Qt::white);
    strokeLine(canvas, lines[(i + 1) & 1][0]);
    strokeLine(canvas, lines[(i + 1) & 1][1]);
    canvas.setPenColor(Qt::black);
    canvas.ellipse(198, 144, 398, 344);
    strokeLine(canvas, lines[i & 1][0]);
    strokeLine(canvas, lines[i & 1][1]);
}

// Baseline 2: the floor of the window work, seven texts set and the five strokes of an update,
// with their repaint requests.
void BM_WindowFloor(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        setSevenTexts(++i);
        strokeFive(i);
    }
}
BENCHMARK(BM_WindowFloor);

void BM_SevenTexts(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        setSevenTexts(++i);
}
BENCHMARK(BM_SevenTexts);

void BM_FiveStrokes(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        strokeFive(++i);
}
BENCHMARK(BM_FiveStrokes);

// What an update in place saves: drawing the whole picture anew on a new white bitmap.
void BM_FullRedraw(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        Canvas fresh(QSize(598, 544));
        fresh.setPenWidth(4);
        fresh.ellipse(198, 144, 398, 344);
        strokeLine(fresh, entryWebLine((++i & 1) ? 0.5 : 0.52));
        strokeLine(fresh, exitWebLine(1.5));
        ui(fMain).iDraw->update();
        benchmark::DoNotOptimize(fresh.image().constBits());
    }
}
BENCHMARK(BM_FullRedraw);

// A drag of the entry thumb across all its positions, each through the real change handling.
void BM_DragEntryThumbStep(benchmark::State &state)
{
    for (auto _ : state) {
        for (int position = 0; position <= 360; ++position)
            ui(fMain).sbEntry->setValue(position);
    }
    state.SetItemsProcessed(state.iterations() * 361);
    state.counters["per_step_us"]
        = benchmark::Counter(double(state.iterations()) * 361,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragEntryThumbStep)->Unit(benchmark::kMillisecond);

std::u16string longText(int kind, std::size_t size)
{
    switch (kind) {
    case 0: { // digits
        std::u16string text(size, u'7');
        return text;
    }
    case 1: { // blanks around a digit
        std::u16string text(size, u' ');
        text[size / 2] = u'5';
        return text;
    }
    default: { // a long exponent run: zeros keep the exponent below the cap
        std::u16string text = u"1e";
        text.append(size - 3, u'0');
        text += u'5';
        return text;
    }
    }
}

void BM_ReadLongText(benchmark::State &state)
{
    const std::u16string text = longText(int(state.range(1)), std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseDecimal(text, u','));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLongText)->ArgsProduct({{1 << 10, 1 << 20, 2 << 20}, {0, 1, 2}});

void BM_AngleKeyFilterLongText(benchmark::State &state)
{
    const std::u16string text = longText(int(state.range(1)), std::size_t(state.range(0)));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(isAngleKeyAccepted(text, u'5'));
        } catch (const std::exception &) { // a run of digits may leave the double range
        }
    }
}
BENCHMARK(BM_AngleKeyFilterLongText)->ArgsProduct({{1 << 10, 1 << 20, 2 << 20}, {0, 1, 2}});

void BM_NormaliseLongText(benchmark::State &state)
{
    const std::u16string text = longText(int(state.range(1)), std::size_t(state.range(0)));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(normaliseAngle(text, -180, 180));
        } catch (const std::exception &) {
        }
    }
}
BENCHMARK(BM_NormaliseLongText)->ArgsProduct({{1 << 10, 1 << 20, 2 << 20}, {0, 1, 2}});

void BM_NormaliseValue(benchmark::State &state)
{
    static const std::u16string values[] = {u"45", u"1e300", u"-7e18", u"1.7e308", u"45.5"};
    const std::u16string &text = values[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(normaliseAngle(text, -180, 180));
}
BENCHMARK(BM_NormaliseValue)->DenseRange(0, 4);

// A megabyte in a field: a keystroke at its end, a paste that replaces it, and leaving it by
// Tab, each in the calculator's fields and in a plain QLineEdit of the same Qt with the same
// font, size and text (the floor), with the repaint that follows each.
const QString &megabyte()
{
    static const QString text = QString(1 << 20, u'0') + u'1'; // reads as 1 in every field
    return text;
}

struct PlainFields
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLineEdit *next = new QLineEdit(&window);
    PlainFields()
    {
        for (QLineEdit *edit : {field, next}) {
            edit->setFont(ui(fMain).eEntry->font());
            edit->resize(ui(fMain).eEntry->size());
            edit->setMaxLength(ui(fMain).eEntry->maxLength()); // the default could not hold it
        }
        next->move(0, 30);
        window.show();
    }
};

std::unique_ptr<PlainFields> plainFields; // made on first use, gone before the application

PlainFields &plain()
{
    if (!plainFields)
        plainFields = std::make_unique<PlainFields>();
    return *plainFields;
}

// The field under test: 0, 1 the entry and the tension field; 2 the plain QLineEdit.
QLineEdit *fieldUnderTest(int which)
{
    QLineEdit *const fields[] = {ui(fMain).eEntry, ui(fMain).eTension, plain().field};
    return fields[which];
}

void sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents(); // the repaint
}

// Puts the text into the field, focused, outside the timing.
void prepare(benchmark::State &state, QLineEdit *field, const QString &text)
{
    state.PauseTiming();
    field->window()->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->setText(text);
    field->end(false);
    QApplication::processEvents();
    state.ResumeTiming();
}

void BM_MegabyteKeystroke(benchmark::State &state)
{
    QLineEdit *field = fieldUnderTest(int(state.range(0)));
    for (auto _ : state) {
        prepare(state, field, megabyte());
        sendKey(field, Qt::Key_5, {}, QStringLiteral("5"));
    }
}
BENCHMARK(BM_MegabyteKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_MegabytePaste(benchmark::State &state)
{
    QLineEdit *field = fieldUnderTest(int(state.range(0)));
    QApplication::clipboard()->setText(megabyte());
    for (auto _ : state) {
        prepare(state, field, QStringLiteral("45"));
        field->selectAll();
        sendKey(field, Qt::Key_Insert, Qt::ShiftModifier, {});
    }
}
BENCHMARK(BM_MegabytePaste)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_MegabyteLeave(benchmark::State &state)
{
    QLineEdit *field = fieldUnderTest(int(state.range(0)));
    for (auto _ : state) {
        prepare(state, field, megabyte());
        sendKey(field, Qt::Key_Tab, {}, QStringLiteral("\t"));
    }
    ui(fMain).eEntry->setText(QStringLiteral("0"));
    ui(fMain).eTension->setText(QStringLiteral("100"));
}
BENCHMARK(BM_MegabyteLeave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(4);

// The error box for a megabyte left in the tension field: made, laid out, shown and closed.
void BM_ErrorBoxMegabyte(benchmark::State &state)
{
    setErrorBoxPresenter(nullptr);
    const QString message = QString(1 << 20, u'x');
    for (auto _ : state) {
        QTimer::singleShot(0, qApp, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        reportError(message);
    }
}
BENCHMARK(BM_ErrorBoxMegabyte)->Unit(benchmark::kMillisecond)->Iterations(4);

class Collector : public benchmark::ConsoleReporter
{
public:
    // In colour only on a terminal, never into a file or a pipe.
    Collector()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> perStep;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const double ns = run.GetAdjustedRealTime()
                * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
            nanoseconds[run.benchmark_name()] = ns;
            const auto step = run.counters.find("per_step_us");
            if (step != run.counters.end())
                perStep[run.benchmark_name()] = step->second.value;
        }
    }
};

void goal(const char *what, double value, double limit)
{
    std::printf("%-64s %8.3f  (goal <= %.2f) %s\n", what, value, limit,
                value <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    application = std::make_unique<Application>();
    installAccessibleInterfaces();
    createCalculatorWindows(*application);
    fMain->show();

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto &t = collector.nanoseconds;

    std::printf("\nRatios\n");
    if (t.count("BM_Recalculate") && t.count("BM_ArithmeticAndFormatting")
        && t.count("BM_WindowFloor"))
        goal("Recalculate / (arithmetic and formatting + window floor)",
             t["BM_Recalculate"] / (t["BM_ArithmeticAndFormatting"] + t["BM_WindowFloor"]), 1.3);
    if (t.count("BM_Recalculate") && t.count("BM_FullRedraw"))
        goal("Recalculate / full redraw", t["BM_Recalculate"] / t["BM_FullRedraw"], 0.5);
    for (const auto &[name, step] : collector.perStep)
        goal("drag step of the entry thumb, milliseconds", step * 1e3, 16.7);
    for (const char *bench :
         {"BM_ReadLongText", "BM_AngleKeyFilterLongText", "BM_NormaliseLongText"})
        for (int kind = 0; kind < 3; ++kind) {
            const std::string one = std::string(bench) + "/1048576/" + std::to_string(kind);
            const std::string two = std::string(bench) + "/2097152/" + std::to_string(kind);
            if (t.count(one) && t.count(two)) {
                const std::string what
                    = std::string(bench) + " 2 MB / 1 MB, text kind " + std::to_string(kind);
                goal(what.c_str(), t[two] / t[one], 2.2);
            }
        }
    for (const char *action : {"Keystroke", "Paste", "Leave"}) {
        const std::string bench = std::string("BM_Megabyte") + action + "/";
        const char *fields[] = {"entry", "tension"};
        for (int field = 0; field < 2; ++field) {
            const std::string ours = bench + std::to_string(field) + "/iterations:4";
            const std::string floor = bench + "2/iterations:4";
            if (t.count(ours) && t.count(floor)) {
                const std::string what = std::string(action) + " with 1 MB in the " + fields[field]
                    + " field / plain QLineEdit";
                goal(what.c_str(), t[ours] / t[floor], 1.5);
            }
        }
    }
    const char *names[] = {"", "1e300", "-7e18", "1.7e308"};
    for (int v = 1; v <= 3; ++v) {
        const std::string key = "BM_NormaliseValue/" + std::to_string(v);
        if (t.count(key) && t.count("BM_NormaliseValue/0")) {
            const std::string what = std::string("normalising ") + names[v] + " / normalising 45";
            goal(what.c_str(), t[key] / t["BM_NormaliseValue/0"], 3.0);
        }
        // 45 takes the whole-number path; 45.5 the same decimal path as the huge values.
        if (t.count(key) && t.count("BM_NormaliseValue/4")) {
            const std::string what = std::string("normalising ") + names[v] + " / normalising 45.5";
            goal(what.c_str(), t[key] / t["BM_NormaliseValue/4"], 3.0);
        }
    }
    plainFields.reset();
    application.reset();
    return 0;
}
