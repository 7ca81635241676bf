#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace importer {

// How the bytes of a bank file become text. Files without a byte-order mark are UTF-8 when they are valid UTF-8
// throughout and Windows-1252 (the code page their headers declare and the ERP's platform code page) otherwise.
enum class TextEncoding { Utf8, Windows1252 };

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(QByteArrayView bytes);

QString fromWindows1252(QByteArrayView bytes);
// The Windows-1252 bytes of a text; none when some character has no place in that code page.
std::optional<QByteArray> toWindows1252(QStringView text);

QString decodeText(QByteArrayView bytes, TextEncoding encoding);

} // namespace importer
