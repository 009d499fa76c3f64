#include "reader/announce.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// What a window tells a reader of a control that never takes the focus, before Qt 6.8 has
// announcements: a notification, shown for a moment, which Orca 43 says wherever the focus is
// (it says a change of name, description or value only of the focused control, and Qt 6.4
// sends no text with a change of name or description). Only a reader sees it.
class Announcer final : public QObject
{
public:
    explicit Announcer(QWidget *window)
        : QObject(window)
    {
        setObjectName(u"announcer"_s);
    }

    static Announcer *of(QWidget *window)
    {
        for (QObject *child : window->children()) {
            if (auto *announcer = dynamic_cast<Announcer *>(child))
                return announcer;
        }
        return new Announcer(window);
    }

    QString message;
};

class AnnouncerAccessible final : public QAccessibleObject
{
public:
    explicit AnnouncerAccessible(Announcer *announcer)
        : QAccessibleObject(announcer)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? static_cast<Announcer *>(object())->message : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

QAccessibleInterface *announcerAccessible(QObject *object)
{
    auto *announcer = dynamic_cast<Announcer *>(object);
    return announcer ? new AnnouncerAccessible(announcer) : nullptr;
}

void announceText(QWidget *control)
{
    if (!control || !QAccessible::isActive())
        return;
    // Only while its window has the keyboard: not over an error box that a move brought up.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != control->window())
        return;
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(control);
    QAccessibleTextInterface *text = said ? said->textInterface() : nullptr;
    if (!text)
        return;
    const QString message = text->text(0, text->characterCount());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(control, message);
    QAccessible::updateAccessibility(&event);
#else
    Announcer *announcer = Announcer::of(control->window());
    announcer->message = message;
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent hidden(announcer, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
#endif
}
