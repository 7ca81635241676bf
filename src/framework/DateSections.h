#pragma once

#include <QDate>
#include <QString>

#include <array>

// What a date box holds while a date is typed into it: the digits of the day, the month and the year
// as they were typed, and the section the keys go to. Nothing is checked while it is typed: the
// sections are read as a date, or refused with the reason, only when the box is left.
//
// A section just entered is selected, so the first digit typed replaces it. The day and the month move
// on to the next section by themselves once no further digit could follow (two digits, or a day of 4
// to 9, a month of 2 to 9); a separator ("/", ".", "-" or ",") moves on too, and one typed right after
// such a move is taken as that move. A day or month of one digit is written with a leading zero when
// its section is left.
class DateSections
{
public:
    enum Section { Day, Month, Year };

    // The sections of a date (all empty for a null one), the day selected.
    static DateSections of(const QDate &date);

    // The keys the box hands over.
    void enter(Section section);
    // A digit or a separator; false for any other character, which is not taken.
    bool type(QChar c);
    void erase();       // Backspace: the selected section, or the last digit typed (of the section before, when empty)
    void clear();       // empties every section and selects the day
    void moveLeft();
    void moveRight();
    // Leaving the box: the section being typed in is written out as it is left.
    void leave();

    Section current() const { return m_current; }
    // The current section is selected whole (nothing typed into it since it was entered).
    bool isSelected() const { return m_selected; }
    bool isEmpty() const;

    // The sections joined by "/": "15/09/2022", or "1/09/2022" while a day's first digit is typed.
    QString text() const;
    int start(Section section) const;
    int length(Section section) const { return int(m_digits.at(section).size()); }
    // The section a cursor position of text() is in.
    Section sectionAt(int position) const;

    // A date typed, no date (every section empty, where that is allowed), or a refusal that says why
    // it is none and which section is wrong.
    struct Reading
    {
        QDate date;
        QString refusal;
        Section wrong = Day;

        bool refused() const { return !refusal.isEmpty(); }
    };
    Reading read(bool emptyAllowed) const;

    bool operator==(const DateSections &other) const { return m_digits == other.m_digits; }

private:
    void typeDigit(QChar digit);
    void typeSeparator();
    static int longest(Section section) { return section == Year ? 4 : 2; }
    // The day and the month once no further digit could follow the first.
    bool complete() const;
    void padCurrent();
    void moveTo(Section section, bool byItself);

    std::array<QString, 3> m_digits;
    Section m_current = Day;
    bool m_selected = true;
    // the current section was entered by itself after the one before filled up
    bool m_movedByItself = false;
};
