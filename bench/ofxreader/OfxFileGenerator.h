#pragma once

#include <QByteArray>

// Writes statement-sized and far larger OFX files for timing the reader.
class OfxFileGenerator
{
public:
    enum class Form
    {
        WithoutClosingTags, // SGML lines: the value runs to the end of the line
        WithClosingTags,    // XML lines
        Bank21,             // XML lines in the order of bank 21's files, UTF-8 memos, LEDGERBAL balance
    };

    static const char *name(Form form);
    static QByteArray generate(Form form, int transactions);
};
