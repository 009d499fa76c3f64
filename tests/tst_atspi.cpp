// The real program as a screen reader on Linux hears it: through AT-SPI, the accessibility bus
// that at-spi2-core runs beside the D-Bus session. Run by tst_atspi.sh on an X server and a
// private session of its own; it starts the program (its path is the first argument), turns
// the screen reader on as Orca does, and reads the window's tree over the bus. The program is
// given the display in WTC_PROGRAM_DISPLAY, if that is set.
#include "result_model.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a result field shows after start-up, with the default inputs.
QString startupResult(model::ResultField field)
{
    return QString::fromStdString(*model::recalculate(u"0", u"90", u"100", u"100").text[field]);
}

// An accessible object on the bus: the connection that serves it and its path there.
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument &operator>>(const QDBusArgument &argument, Reference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const Reference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

// The longest that one wait may take, in milliseconds: the waits end as soon as what they wait
// for is there, and only a stuck run waits this long.
int waitLimit()
{
    const int seconds = qEnvironmentVariableIntValue("WTC_WAIT_LIMIT");
    return (seconds > 0 ? seconds : 120) * 1000;
}

// The states a reader reads, by their number in AT-SPI's state set.
enum AtspiState : unsigned { Editable = 7, Focusable = 11, Showing = 25, ReadOnly = 43 };

struct Node
{
    Reference reference;
    QString name;
    QString role;
    QList<uint> states;

    bool has(AtspiState state) const
    {
        const qsizetype word = state / 32;
        return word < states.size() && (states[word] >> (state % 32) & 1u);
    }
};

QString programPath;

} // namespace

Q_DECLARE_METATYPE(Reference)

class tst_Atspi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void unitBoxesAreNamedByTheirRows_data();
    void unitBoxesAreNamedByTheirRows();
    void angleBarsTellTheAngles_data();
    void angleBarsTellTheAngles();
    void fieldsSayWhetherTheyCanBeChanged_data();
    void fieldsSayWhetherTheyCanBeChanged();
    void everyControlIsNamed();
    void textsAreOneRunEach_data();
    void textsAreOneRunEach();
    void unitListsSelectTheirItem();
    void helpWindowsAreDialogs_data();
    void helpWindowsAreDialogs();
    // Last: it changes the results.
    void aReaderSetsAnAngle();

private:
    QDBusMessage call(const Reference &on, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const;
    QVariant property(const Reference &on, const QString &interface, const QString &name) const;
    QList<Reference> children(const Reference &of) const;
    void readTree(const Reference &from, int depth);
    // The node of that name and, if one is given, that role (a label shares its field's name).
    const Node *named(const QString &name, const QString &role = {}) const;
    QString textOf(const Node &node) const;
    QList<uint> stateOf(const Reference &of) const;

    QDBusConnection bus{QString()};
    QProcess program;
    QList<Node> nodes;
};

QDBusMessage tst_Atspi::call(const Reference &on, const QString &interface, const QString &method,
                             const QVariantList &arguments) const
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(on.service, on.path.path(), interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, waitLimit());
}

QVariant tst_Atspi::property(const Reference &on, const QString &interface,
                             const QString &name) const
{
    const QDBusMessage reply
        = call(on, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
}

QList<Reference> tst_Atspi::children(const Reference &of) const
{
    const QDBusMessage reply = call(of, u"org.a11y.atspi.Accessible"_s, u"GetChildren"_s);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<Reference>>(reply.arguments().first());
}

void tst_Atspi::readTree(const Reference &from, int depth)
{
    Node node;
    node.reference = from;
    node.name = property(from, u"org.a11y.atspi.Accessible"_s, u"Name"_s).toString();
    const QDBusMessage role = call(from, u"org.a11y.atspi.Accessible"_s, u"GetRoleName"_s);
    node.role = role.arguments().value(0).toString();
    const QDBusMessage state = call(from, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
    if (!state.arguments().isEmpty())
        node.states = qdbus_cast<QList<uint>>(state.arguments().first());
    nodes.append(node);
    if (depth < 12) {
        for (const Reference &child : children(from))
            readTree(child, depth + 1);
    }
}

const Node *tst_Atspi::named(const QString &name, const QString &role) const
{
    for (const Node &node : nodes) {
        if (node.name == name && (role.isEmpty() || node.role == role))
            return &node;
    }
    return nullptr;
}

QList<uint> tst_Atspi::stateOf(const Reference &of) const
{
    const QDBusMessage state = call(of, u"org.a11y.atspi.Accessible"_s, u"GetState"_s);
    return state.arguments().isEmpty() ? QList<uint>()
                                       : qdbus_cast<QList<uint>>(state.arguments().first());
}

QString tst_Atspi::textOf(const Node &node) const
{
    const int count
        = property(node.reference, u"org.a11y.atspi.Text"_s, u"CharacterCount"_s).toInt();
    const QDBusMessage reply
        = call(node.reference, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, count});
    return reply.arguments().value(0).toString();
}

void tst_Atspi::initTestCase()
{
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    QVERIFY2(!programPath.isEmpty(), "usage: tst_atspi PROGRAM");

    // The screen reader is turned on, as a reader does, before the program starts; asking the
    // session for the accessibility bus starts that bus.
    QDBusConnection session = QDBusConnection::sessionBus();
    QVERIFY2(session.isConnected(), "no D-Bus session");
    QDBusMessage enable = QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
    enable.setArguments(
        {u"org.a11y.Status"_s, u"ScreenReaderEnabled"_s, QVariant::fromValue(QDBusVariant(true))});
    const QDBusMessage enabled = session.call(enable, QDBus::Block, waitLimit());
    QVERIFY2(enabled.type() == QDBusMessage::ReplyMessage, qPrintable(enabled.errorMessage()));
    const QDBusReply<QString> address = session.call(QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    bus = QDBusConnection::connectToBus(address.value(), u"a11y"_s);
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(u"WTC_PROGRAM_DISPLAY"_s))
        environment.insert(u"DISPLAY"_s, environment.value(u"WTC_PROGRAM_DISPLAY"_s));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(programPath, {});
    QVERIFY(program.waitForStarted());

    // The registry lists the program once its bridge is up, and its window once it is shown.
    const Reference registry{u"org.a11y.atspi.Registry"_s,
                             QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < waitLimit() && !named(u"Calibration factor"_s, u"text"_s)) {
        QTest::qWait(200); // how often to look again
        nodes.clear();
        for (const Reference &application : children(registry))
            readTree(application, 0);
    }
    QVERIFY2(named(u"Calibration factor"_s, u"text"_s),
             "the program's window never reached the registry");
    QVERIFY(named(u"Morvaten Web Tension Calculator"_s));
}

void tst_Atspi::cleanupTestCase()
{
    program.terminate();
    program.waitForFinished(waitLimit());
}

void tst_Atspi::unitBoxesAreNamedByTheirRows_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Web tension unit", "Weight unit", "Vertical force unit",
                             "Horizontal force unit", "Total force unit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Atspi::unitBoxesAreNamedByTheirRows()
{
    QFETCH(QString, name);
    const Node *box = named(name, u"combo box"_s);
    QVERIFY(box);
    QVERIFY(!named(u"N"_s, u"combo box"_s)); // none is named after the item it shows
    // ... and the item is its text, not its description too, which a reader would say again.
    QCOMPARE(property(box->reference, u"org.a11y.atspi.Accessible"_s, u"Description"_s).toString(),
             QString());
}

void tst_Atspi::angleBarsTellTheAngles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::newRow("entry, at 0 in -180 to 180") << u"Entry angle"_s << 0.0 << -180.0 << 180.0;
    // The exit angle is the magnitude in its field taken as negative, as the window shows it.
    QTest::newRow("exit, at -90 in -360 to 0") << u"Exit angle"_s << -90.0 << -360.0 << 0.0;
}

void tst_Atspi::angleBarsTellTheAngles()
{
    QFETCH(QString, name);
    QFETCH(double, value);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const Node *bar = named(name, u"scroll bar"_s);
    QVERIFY(bar);
    const auto read = [&](const char *property) {
        return this
            ->property(bar->reference, u"org.a11y.atspi.Value"_s, QString::fromLatin1(property))
            .toDouble();
    };
    QCOMPARE(read("CurrentValue"), value);
    QCOMPARE(read("MinimumValue"), lowest);
    QCOMPARE(read("MaximumValue"), highest);
}

// A reader that sets the entry bar to -45 moves it there, and the field follows.
void tst_Atspi::aReaderSetsAnAngle()
{
    const Node *bar = named(u"Entry angle"_s, u"scroll bar"_s);
    const Node *field = named(u"Entry"_s, u"text"_s);
    QVERIFY(bar && field);
    const QDBusMessage set = call(
        bar->reference, u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
        {u"org.a11y.atspi.Value"_s, u"CurrentValue"_s, QVariant::fromValue(QDBusVariant(-45.0))});
    QVERIFY2(set.type() == QDBusMessage::ReplyMessage, qPrintable(set.errorMessage()));
    QTRY_COMPARE(textOf(*field), u"-45"_s);
    QCOMPARE(property(bar->reference, u"org.a11y.atspi.Value"_s, u"CurrentValue"_s).toDouble(),
             -45.0);
}

void tst_Atspi::fieldsSayWhetherTheyCanBeChanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("the web tension, an input") << u"Web Tension"_s << true << u"100"_s;
    QTest::newRow("the weight, an input") << u"Weight"_s << true << u"100"_s;
    QTest::newRow("the total force, a result")
        << u"Total"_s << false << startupResult(model::Total);
    QTest::newRow("the calibration factor, a result")
        << u"Calibration factor"_s << false << startupResult(model::CalibrationFactor);
}

void tst_Atspi::fieldsSayWhetherTheyCanBeChanged()
{
    QFETCH(QString, name);
    QFETCH(bool, input);
    QFETCH(QString, text);
    const Node *field = named(name, u"text"_s);
    QVERIFY(field);
    QCOMPARE(field->has(Editable), input);
    QCOMPARE(field->has(ReadOnly), !input);
    QCOMPARE(textOf(*field), text);
}

// Whatever a reader can move to by keys or read as a field has a name of its own.
void tst_Atspi::everyControlIsNamed()
{
    const QStringList controls
        = {u"text"_s, u"combo box"_s, u"scroll bar"_s, u"push button"_s, u"entry"_s, u"graphic"_s};
    int seen = 0;
    for (const Node &node : std::as_const(nodes)) {
        if (!controls.contains(node.role))
            continue;
        ++seen;
        QVERIFY2(!node.name.isEmpty(),
                 qPrintable(node.role + u" at "_s + node.reference.path.path()));
    }
    // The four inputs, seven results, five unit boxes, two angle bars, the diagram and the logo.
    QVERIFY(seen >= 20);
}

void tst_Atspi::textsAreOneRunEach_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("text"); // as the window shows it
    QTest::newRow("the entry angle, an input") << u"Entry"_s << u"text"_s << u"0"_s;
    QTest::newRow("the exit angle, an input") << u"Exit, minus"_s << u"text"_s << u"90"_s;
    QTest::newRow("the web tension, an input") << u"Web Tension"_s << u"text"_s << u"100"_s;
    QTest::newRow("the total force, a result")
        << u"Total"_s << u"text"_s << startupResult(model::Total);
    QTest::newRow("the vertical force, a result")
        << u"Vertical total"_s << u"text"_s << startupResult(model::Vertical);
    QTest::newRow("a unit box") << u"Web tension unit"_s << u"combo box"_s << u"N"_s;
}

// A reader that builds what it says from the attribute runs (Orca does) hears the whole text:
// the run at every offset, the end included, covers all of it.
void tst_Atspi::textsAreOneRunEach()
{
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, text);
    const Node *field = named(name, role);
    QVERIFY(field);
    QCOMPARE(textOf(*field), text);
    const int length = int(text.size());
    for (int offset : {0, length / 2, length}) {
        for (const char *method : {"GetAttributeRun", "GetAttributes"}) {
            QVariantList arguments{offset};
            if (qstrcmp(method, "GetAttributeRun") == 0)
                arguments << false;
            const QDBusMessage run = call(field->reference, u"org.a11y.atspi.Text"_s,
                                          QString::fromLatin1(method), arguments);
            QVERIFY2(run.type() == QDBusMessage::ReplyMessage, qPrintable(run.errorMessage()));
            const QVariantList out = run.arguments();
            QCOMPARE(out.size(), 3);
            QCOMPARE(QPair(out[1].toInt(), out[2].toInt()), QPair(0, length));
        }
    }
}

// Orca takes a unit box's value from the selected item of its list.
void tst_Atspi::unitListsSelectTheirItem()
{
    const Node *box = named(u"Web tension unit"_s, u"combo box"_s);
    QVERIFY(box);
    const QList<Reference> lists = children(box->reference);
    QCOMPARE(lists.size(), 1);
    QDBusMessage selected
        = call(lists[0], u"org.a11y.atspi.Selection"_s, u"GetSelectedChild"_s, {0});
    if (selected.type() != QDBusMessage::ReplyMessage)
        QSKIP("this Qt's lists have no selection for a reader; the box's own text says N");
    const auto item = qdbus_cast<Reference>(selected.arguments().value(0));
    QCOMPARE(property(item, u"org.a11y.atspi.Accessible"_s, u"Name"_s).toString(), u"N"_s);
}

void tst_Atspi::helpWindowsAreDialogs_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line"); // one of the lines its text box shows
    QTest::addColumn<QString>("box"); // the text box's name
    QTest::addColumn<QStringList>("lines"); // lines it shows, in order, each short enough for a row
    QTest::newRow("the angle explanation")
        << u"Angle explanation"_s << u"Angle Entry"_s << u"Angle positive is counter clockwise."_s
        << u"Angle explanation"_s
        << QStringList{u"All angles in degrees"_s, u"X-axis = 0 degrees"_s,
                       u"Angle positive is counter clockwise"_s};
    QTest::newRow("About") << u"About"_s << u"About"_s << u"All rights reserved:"_s << u"About"_s
                           << QStringList{u"All rights reserved:"_s};
    QTest::newRow("Terms") << u"Terms"_s << u"Terms"_s
                           << u"This software is delivered as is with no warranty."_s
                           << u"Terms of use"_s
                           << QStringList{u"Terms of use:"_s,
                                          u"This software is delivered as is with no warranty."_s,
                                          u"If you do not accept these terms please delete this "
                                          u"software immediately."_s};
}

// Each Help window, opened from its menu item, is a dialog named by its title whose description
// holds the text it shows, and its Ok button closes it.
void tst_Atspi::helpWindowsAreDialogs()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, line);
    const Node *menuItem = named(item, u"menu item"_s);
    QVERIFY(menuItem);
    // The window is shown modally inside the action, so the call returns only once it closes.
    QDBusMessage press = QDBusMessage::createMethodCall(menuItem->reference.service,
                                                        menuItem->reference.path.path(),
                                                        u"org.a11y.atspi.Action"_s, u"DoAction"_s);
    press.setArguments({0});
    bus.asyncCall(press);

    const Reference registry{u"org.a11y.atspi.Registry"_s,
                             QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
    const Node *dialog = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!dialog && waited.elapsed() < waitLimit()) {
        QTest::qWait(200); // how often to look again
        nodes.clear();
        for (const Reference &application : children(registry))
            readTree(application, 0);
        dialog = named(title, u"dialog"_s);
        if (dialog && !dialog->has(Showing))
            dialog = nullptr;
    }
    QVERIFY2(dialog, qPrintable(title + u" was not shown as a dialog"_s));
    const Reference shown = dialog->reference;
    const QString description
        = property(dialog->reference, u"org.a11y.atspi.Accessible"_s, u"Description"_s).toString();
    QVERIFY2(description.split(u'\n').contains(line), qPrintable(description));

    // Its text box is read a row at a time (Orca's flat review builds its lines from the rows and
    // from where their characters are): each line is a row of its own, below the one before.
    QFETCH(QString, box);
    QFETCH(QStringList, lines);
    const Node *text = nullptr;
    for (const Node &node : std::as_const(nodes)) {
        if (node.name == box && node.role == u"text" && node.has(Showing))
            text = &node;
    }
    QVERIFY(text);
    const QString shownText = textOf(*text);
    const auto top = [&](int offset) {
        const QDBusMessage extents = call(text->reference, u"org.a11y.atspi.Text"_s,
                                          u"GetCharacterExtents"_s, {offset, 0u});
        return extents.arguments().value(1, -1).toInt();
    };
    int above = std::numeric_limits<int>::min();
    for (const QString &shownLine : std::as_const(lines)) {
        const int offset = int(shownText.indexOf(shownLine));
        QVERIFY2(offset >= 0, qPrintable(shownLine));
        constexpr int lineStart = 5; // ATSPI_TEXT_BOUNDARY_LINE_START
        const QDBusMessage row = call(text->reference, u"org.a11y.atspi.Text"_s,
                                      u"GetTextAtOffset"_s, {offset, uint(lineStart)});
        QCOMPARE(row.arguments().value(0).toString(), shownLine + u'\n');
        QCOMPARE(row.arguments().value(1).toInt(), offset);
        const int y = top(offset);
        QCOMPARE(top(offset + int(shownLine.size()) - 1), y);
        QVERIFY2(y > above,
                 qPrintable(u"%1 at %2, the line before at %3"_s.arg(shownLine).arg(y).arg(above)));
        above = y;
    }

    const Node *ok = nullptr;
    for (const Node &node : std::as_const(nodes)) {
        if (node.name == u"Ok" && node.role == u"push button" && node.has(Showing))
            ok = &node;
    }
    QVERIFY(ok);
    call(ok->reference, u"org.a11y.atspi.Action"_s, u"DoAction"_s, {0});
    const auto showing = [&] {
        Node node;
        node.states = stateOf(shown);
        return node.has(Showing);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!showing(), waitLimit());
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc > 1)
        programPath = QString::fromLocal8Bit(argv[1]);
    // Qt Test reads the rest of the command line as its own options.
    QStringList arguments = application.arguments();
    if (arguments.size() > 1)
        arguments.removeAt(1);
    tst_Atspi test;
    return QTest::qExec(&test, arguments);
}

#include "tst_atspi.moc"
