#pragma once

#include <QString>
#include <QStringList>

// The comment lines that mark, in a screen query's text, where filter conditions and the sort go.
// Everything from the ORDER BY marker line to the end of the text belongs to the sort.
namespace sqlmarkers {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Index of the last line containing marker, or -1.
int lastLineContaining(const QStringList &lines, const QString &marker);

// A name as an SQL identifier in double quotes (a double quote inside it doubled).
QString quotedName(const QString &name);

// The text typed for a LIKE comparison with its wildcards and the escape character escaped, so that
// it matches literally; the pattern goes with LikeEscape after the parameter.
QString literalForLike(const QString &text);
inline const QString LikeEscape = QStringLiteral(" ESCAPE '\\'");

// Replaces the sort: the last ORDER BY marker line and every line after it give way to the marker
// and "ORDER BY" on the quoted field.
QStringList sortedBy(QStringList lines, const QString &field);

} // namespace sqlmarkers
