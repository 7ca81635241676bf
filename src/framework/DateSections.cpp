/*
 * Collects the digits of a day, a month and a year key by key and later reads them as a QDate or
 * as a refusal in Portuguese. Typing and erasing change the digits, while moveTo() sets the
 * current section and its two flags together. Moves made through enter() pad the section being
 * left. Reading changes nothing and does not need the padding: "1" and "01" both give day 1.
 */
#include "DateSections.h"

#include <QStringList>

namespace {

const std::array<const char *, 12> MonthNames{"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                              "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

} // namespace

DateSections DateSections::of(const QDate &date)
{
    DateSections sections;
    if (date.isValid()) {
        // 5 March 2022 becomes "05", "03", "2022". The zeros matter because operator== compares
        // digits as text: a "5" still being typed differs from "05" until it is padded.
        sections.m_digits = {QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))};
    }
    return sections;
}

bool DateSections::isEmpty() const
{
    return m_digits[Day].isEmpty() && m_digits[Month].isEmpty() && m_digits[Year].isEmpty();
}

void DateSections::enter(Section section)
{
    padCurrent();
    moveTo(section, false);
}

void DateSections::moveTo(Section section, bool byItself)
{
    m_current = section;
    m_selected = true;
    m_movedByItself = byItself;
}

void DateSections::padCurrent()
{
    // An empty section stays empty, so read() can report it as missing, and a short year is never
    // filled up.
    QString &digits = m_digits[m_current];
    if (m_current != Year && digits.size() == 1)
        digits.prepend(u'0');
}

bool DateSections::complete() const
{
    const QString &digits = m_digits.at(m_current);
    if (digits.size() == longest(m_current))
        return true;
    if (digits.size() != 1 || m_current == Year)
        return false;
    const int first = digits.front().digitValue();
    // Day "4" is complete because no day is 40 or more, while "3" waits for 30 or 31. Month "2" is
    // complete, while "1" waits for 10 to 12.
    return m_current == Day ? first > 3 : first > 1;
}

bool DateSections::type(QChar c)
{
    if (c >= u'0' && c <= u'9')
        typeDigit(c);
    else if (c == u'/' || c == u'.' || c == u'-' || c == u',')
        typeSeparator();
    else
        return false;
    return true;
}

void DateSections::typeDigit(QChar digit)
{
    QString &digits = m_digits[m_current];
    if (m_selected)
        digits.clear();
    else if (digits.size() == longest(m_current))
        return; // a whole year: the digit has nowhere to go
    digits.append(digit);
    m_selected = false;
    m_movedByItself = false;
    // Typing 1592022: "15" fills the day and moves on, "9" becomes "09" and moves on, and the year
    // takes 2022.
    if (m_current != Year && complete()) {
        padCurrent();
        moveTo(Section(m_current + 1), true);
    }
}

void DateSections::typeSeparator()
{
    // In "15/09" the move after 15 has already reached the month, so the "/" only uses up the
    // flag; otherwise it would skip to the year. A second "/" does move on.
    if (m_movedByItself) {
        m_movedByItself = false;
        return;
    }
    if (m_current == Year)
        return;
    enter(Section(m_current + 1));
}

void DateSections::erase()
{
    m_movedByItself = false;
    QString &digits = m_digits[m_current];
    if (m_selected) {
        digits.clear();
        m_selected = false;
    } else if (!digits.isEmpty()) {
        digits.chop(1);
    } else if (m_current != Day) {
        // Set directly rather than through enter(), so the section is not selected and the next
        // digit is appended: from an empty month, day "15" becomes "1", and typing 6 gives "16".
        m_current = Section(m_current - 1);
        m_digits[m_current].chop(1);
    }
}

void DateSections::clear()
{
    m_digits = {};
    moveTo(Day, false);
}

void DateSections::moveLeft()
{
    if (m_current != Day)
        enter(Section(m_current - 1));
}

void DateSections::moveRight()
{
    if (m_current != Year)
        enter(Section(m_current + 1));
}

void DateSections::leave()
{
    padCurrent();
    m_movedByItself = false;
}

QString DateSections::text() const
{
    return QStringList{m_digits[Day], m_digits[Month], m_digits[Year]}.join(u'/');
}

int DateSections::start(Section section) const
{
    int position = 0;
    // Counts the digits present, not the full widths: in "1/09/2022" the month starts at 2 and the
    // year at 5.
    for (int before = Day; before < section; ++before)
        position += length(Section(before)) + 1;
    return position;
}

DateSections::Section DateSections::sectionAt(int position) const
{
    // A position just before a separator belongs to the section on its left. In "15/09/2022", 0 to
    // 2 is the day, 3 to 5 the month, the rest the year.
    if (position <= start(Month) - 1)
        return Day;
    if (position <= start(Year) - 1)
        return Month;
    return Year;
}

DateSections::Reading DateSections::read(bool emptyAllowed) const
{
    if (isEmpty())
        return {QDate(), emptyAllowed ? QString() : QStringLiteral("Informe a data como dd/mm/aaaa."), Day};
    static const std::array<const char *, 3> names{"o dia", "o mês", "o ano"};
    for (const Section section : {Day, Month, Year}) {
        if (m_digits.at(section).isEmpty())
            return {QDate(), QStringLiteral("A data está incompleta: falta %1. Digite-a como dd/mm/aaaa.").arg(QLatin1String(names.at(section))),
                    section};
    }
    const QString typed = text();
    if (m_digits[Year].size() < longest(Year))
        return {QDate(), QStringLiteral("A data %1 está incompleta: digite o ano com os quatro algarismos.").arg(typed), Year};
    const int day = m_digits[Day].toInt();
    const int month = m_digits[Month].toInt();
    const int year = m_digits[Year].toInt();
    if (month < 1 || month > 12)
        return {QDate(), QStringLiteral("A data %1 não existe: o mês vai de 01 a 12.").arg(typed), Month};
    if (year < 1)
        return {QDate(), QStringLiteral("A data %1 não existe: o ano vai de 0001 a 9999.").arg(typed), Year};
    // The month and year must be checked first: an invalid date has no month length to compare
    // with. For 31/02/2022 this gives 28, and the day is refused.
    const int days = QDate(year, month, 1).daysInMonth();
    if (day < 1)
        return {QDate(), QStringLiteral("A data %1 não existe: não há dia 00.").arg(typed), Day};
    if (day > days)
        return {QDate(),
                QStringLiteral("A data %1 não existe: %2 de %3 tem %4 dias.")
                    .arg(typed, QString::fromUtf8(MonthNames.at(month - 1)), m_digits[Year])
                    .arg(days),
                Day};
    return {QDate(year, month, day), QString(), Day};
}
