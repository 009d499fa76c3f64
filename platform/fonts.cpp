#include "platform/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <optional>

namespace {
const QString liberationSans = QStringLiteral("Liberation Sans");

// Held while a WindowFontScope lives.
std::optional<QFont> heldPlatformFont;

// Asked once: the font database lists every family it knows to answer.
bool haveLiberationSans()
{
    static const bool have = QFontDatabase::hasFamily(liberationSans);
    return have;
}
} // namespace

QFont designFont()
{
    // Liberation Sans at 7.5 points has nearly the text widths of the designed face, so every
    // label fits the space it was designed with; at 8 points several would be cut off.
    QFont font(liberationSans);
    font.setPointSizeF(7.5);
    return font;
}

QFont resolveFont(const QString &family, int pointSize)
{
    QFont font(family);
    const QString name = family.trimmed().toLower();
    if (name == u"arial" || name == u"arial black") {
        if (haveLiberationSans())
            font.setFamily(liberationSans);
        if (name == u"arial black")
            font.setWeight(QFont::Black);
    }
    font.setPointSize(pointSize);
    return font;
}

WindowFontScope::WindowFontScope()
{
    heldPlatformFont = QGuiApplication::font();
    QGuiApplication::setFont(designFont());
}

WindowFontScope::~WindowFontScope()
{
    QGuiApplication::setFont(*heldPlatformFont);
    heldPlatformFont.reset();
}

QFont platformFont()
{
    return heldPlatformFont ? *heldPlatformFont : QGuiApplication::font();
}
