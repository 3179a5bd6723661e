/*
 * Turns numbers and rows of cells into plain text and puts text on the clipboard.
 */
#include "gui/common/DataCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <charconv>

namespace nivlaro {

QString copyNumber(double value) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 always suffice.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString TabSeparated(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        text += row.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace nivlaro
