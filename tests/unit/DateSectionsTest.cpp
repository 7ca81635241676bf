/*
 * Drives DateSections with the keys a user would press and checks what the box then shows and how
 * it is read. Each table case starts from a shown date, plays its keys through press(), calls
 * leave() as the box would on losing the entry, and only then looks at the text and the reading. A
 * reading gives either a date or a refusal in words, together with the section at fault.
 */
#include "DateSections.h"

#include <gtest/gtest.h>

namespace {

// Keys as a date box hands them over: ← Left, → Right, ⌫ Backspace, ⌦ Delete; any other character
// typed as it is.
void press(DateSections &sections, const QString &keys)
{
    // The arrows and the two erase signs each fit in one QChar, so going through the string by
    // QChar meets them whole. Separators and stray letters go to type() as well, which has to sort
    // them out itself.
    for (const QChar key : keys) {
        if (key == u'←')
            sections.moveLeft();
        else if (key == u'→')
            sections.moveRight();
        else if (key == u'⌫')
            sections.erase();
        else if (key == u'⌦')
            sections.clear();
        else
            sections.type(key);
    }
}

TEST(DateSectionsTest, WhatIsTypedIsReadAsADateOrRefusedWithTheReason)
{
    const struct
    {
        const char *name;
        // Sections the keys don't touch keep their part of this date: "29/02" typed over
        // 10/06/2023 keeps 2023 and is refused, because that February has 28 days.
        QDate shown; // the date in the box when it is entered
        const char *keys;
        // Wrong entries stay as typed, such as 31/02/2024, so the user can correct them; they are
        // not moved to a nearby date.
        const char *text; // the box's text once it is left
        // Null whenever a refusal is expected.
        QDate date;
        const char *refusal;
    } cases[] = {
        {"slashes", QDate(2023, 6, 10), "15/09/2022", "15/09/2022", QDate(2022, 9, 15), ""},
        {"digits only", QDate(2023, 6, 10), "15092022", "15/09/2022", QDate(2022, 9, 15), ""},
        {"a month of one digit closed by its separator", QDate(2023, 6, 10), "15/9/2022", "15/09/2022", QDate(2022, 9, 15), ""},
        {"a day and a month of one digit", QDate(2023, 6, 10), "1/5/2024", "01/05/2024", QDate(2024, 5, 1), ""},
        {"other separators", QDate(2023, 6, 10), "1.5-2024", "01/05/2024", QDate(2024, 5, 1), ""},
        {"a day of 4 to 9 moves on by itself", QDate(2023, 6, 10), "5/092024", "05/09/2024", QDate(2024, 9, 5), ""},
        {"a day of 3 waits for its second digit", QDate(2024, 2, 10), "31032024", "31/03/2024", QDate(2024, 3, 31), ""},
        {"a lone 3 closed by its separator", QDate(2024, 2, 10), "3/1/2025", "03/01/2025", QDate(2025, 1, 3), ""},
        {"29 February over a year without it", QDate(2023, 3, 1), "29022024", "29/02/2024", QDate(2024, 2, 29), ""},
        {"characters that are no part of a date", QDate(2023, 6, 10), "1a5/09 /2022", "15/09/2022", QDate(2022, 9, 15), ""},
        {"a fifth digit of the year", QDate(2023, 6, 10), "150920245", "15/09/2024", QDate(2024, 9, 15), ""},
        {"Right keeps the day, the month typed", QDate(2024, 6, 15), "→07", "15/07/2024", QDate(2024, 7, 15), ""},
        {"a separator keeps the day, the month typed", QDate(2024, 6, 15), "/07", "15/07/2024", QDate(2024, 7, 15), ""},
        {"Left from the year to the month", QDate(2024, 6, 15), "→→←08", "15/08/2024", QDate(2024, 8, 15), ""},
        {"Backspace walks back into the month", QDate(2023, 6, 10), "15092025⌫⌫⌫⌫⌫42024", "15/04/2024", QDate(2024, 4, 15), ""},
        {"only the day and month typed: the year shown stays", QDate(2023, 6, 10), "29/02", "29/02/2023", QDate(),
         "A data 29/02/2023 não existe: fevereiro de 2023 tem 28 dias."},
        {"31 February", QDate(2024, 1, 10), "31/02/2024", "31/02/2024", QDate(),
         "A data 31/02/2024 não existe: fevereiro de 2024 tem 29 dias."},
        {"day 00", QDate(2024, 1, 10), "00/05/2024", "00/05/2024", QDate(), "A data 00/05/2024 não existe: não há dia 00."},
        {"month 13", QDate(2024, 1, 10), "15132024", "15/13/2024", QDate(),
         "A data 15/13/2024 não existe: o mês vai de 01 a 12."},
        {"year 0000", QDate(2024, 1, 10), "15090000", "15/09/0000", QDate(),
         "A data 15/09/0000 não existe: o ano vai de 0001 a 9999."},
        {"a year of two digits", QDate(2024, 1, 10), "15/09/22", "15/09/22", QDate(),
         "A data 15/09/22 está incompleta: digite o ano com os quatro algarismos."},
        {"Backspace on the selected day", QDate(2024, 6, 15), "⌫", "/06/2024", QDate(),
         "A data está incompleta: falta o dia. Digite-a como dd/mm/aaaa."},
        {"Delete empties the box", QDate(2024, 6, 15), "⌦", "//", QDate(), "Informe a data como dd/mm/aaaa."},
    };
    // In "5/092024" the 5 cannot begin a two-digit day, so the entry is already in the month when
    // the slash comes. The slash must not skip the month as well: 09 goes there, 2024 into the
    // year, and the box shows 05/09/2024.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DateSections sections = DateSections::of(c.shown);
        press(sections, QString::fromUtf8(c.keys));
        sections.leave();
        EXPECT_EQ(sections.text(), QString::fromUtf8(c.text));
        // With false an empty box is refused too, as the last case of the table expects.
        const DateSections::Reading reading = sections.read(false);
        EXPECT_EQ(reading.date, c.date);
        EXPECT_EQ(reading.refusal, QString::fromUtf8(c.refusal));
    }
}

TEST(DateSectionsTest, AnEmptyBoxIsNoDateWhereNoneIsAllowed)
{
    // A null date alone would not tell an allowed empty box from a refused entry, so refused() is
    // checked as well.
    DateSections sections = DateSections::of(QDate(2024, 6, 15));
    sections.clear();
    const DateSections::Reading reading = sections.read(true);
    EXPECT_FALSE(reading.refused());
    EXPECT_TRUE(reading.date.isNull());
}

TEST(DateSectionsTest, TheWrongSectionIsNamedWithTheRefusal)
{
    const struct
    {
        const char *keys;
        // For 31022024 each section is within its own range and only the combination fails; the
        // day is then the one named. A section left empty, as the month after "→⌫", is named
        // itself.
        DateSections::Section wrong;
    } cases[] = {
        {"31022024", DateSections::Day},
        {"15132024", DateSections::Month},
        {"15/09/22", DateSections::Year},
        {"→⌫", DateSections::Month},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        DateSections sections = DateSections::of(QDate(2024, 1, 10));
        press(sections, QString::fromUtf8(c.keys));
        sections.leave();
        // The text of the refusal is covered by the first table, so only the section is compared
        // here.
        EXPECT_EQ(sections.read(false).wrong, c.wrong);
    }
}

} // namespace
