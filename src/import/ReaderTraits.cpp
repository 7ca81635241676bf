/*
 * Holds the differences between the import readers as data: one constant row per reader, with SQL
 * value expressions, messages and column positions. A caller fetches its row by kind and reads the
 * fields, or asks it for a bank suffix, which is either the row's fixed text or one built from the
 * bank code passed in. The SQL fragments name their bind parameters, so they only work in a
 * statement that binds the same names.
 */
#include "ReaderTraits.h"

namespace importer {

namespace {

// Value expressions of the staged insert. Texts that trim to nothing are stored as null, as the
// ERP's database stores an empty text.
constexpr const char *AsRead = nullptr; // the bound value itself
// A single blank becomes null; the parameter is named twice, once for the test and once for the
// result.
constexpr const char *BlankAsNullDigitoAgencia =
    "CASE WHEN CAST(:digito_agencia AS VARCHAR) = ' ' THEN NULL ELSE CAST(:digito_agencia AS VARCHAR) END";
constexpr const char *BlankAsNullDigitoConta =
    "CASE WHEN CAST(:digito_conta AS VARCHAR) = ' ' THEN NULL ELSE CAST(:digito_conta AS VARCHAR) END";
// Drops the sign: -71.72 is stored as 71.72.
constexpr const char *AbsValor = "ABS(CAST(:valor AS NUMERIC))";
constexpr const char *AbsTotalDebito = "ABS(CAST(:total_debito AS NUMERIC))";
// leading zeros removed: a document of zeros only is stored as null
constexpr const char *DocumentoSemZeros = "NULLIF(LTRIM(CAST(:numero_documento AS VARCHAR), '0'), '')";
// Only the outer blanks go and leading zeros stay: "0012" is kept here, while DocumentoSemZeros
// makes it "12".
constexpr const char *DocumentoAparado = "NULLIF(TRIM(CAST(:numero_documento AS VARCHAR)), '')";
// A blank document number falls back to the transaction's id; when both are blank the column is
// null.
constexpr const char *DocumentoOuId =
    "COALESCE(NULLIF(TRIM(CAST(:numero_documento AS VARCHAR)), ''), NULLIF(TRIM(CAST(:id AS VARCHAR)), ''))";

constexpr FixedField BradescoDescription{"histórico", 177, 25};
constexpr FixedField BradescoDocument{"documento", 212, 10};
// Sofisa has a document field of its own but shares BradescoDescription, so a change to that
// description field affects both readers.
constexpr FixedField SofisaDocument{"documento", 202, 10};
constexpr FixedField GenericDescription{"histórico", 181, 21};
constexpr FixedField GenericDocument{"documento", 202, 39};
// Filler for the readers that take no fixed columns; its values are not positions to read from.
constexpr FebrabanColumns NotFebraban{{"", 0, 0}, {"", 0, 0}};

constexpr int NoBankRule = 0;
// Must be null, not "": bankSuffix tests the pointer, so an empty text would count as a fixed
// suffix and the bank code would be lost.
constexpr const char *BrowsersBank = nullptr; // the bank suffix names the bank code shown on the browser

// Rows are found by kind, so their order is free, but the fields must follow the order of their
// declaration. A field left out compiles and becomes zero or null, which for a suffix means the
// browser's bank and for a value expression means the bound value itself.
const ReaderTraits Readers[] = {
    {.kind = ReaderKind::Bradesco,
     .routine = "ImportarBradesco",
     .bankRule = 237,
     .bankRuleSolution = "Verificar se o banco informado no arquivo é o 237 - Bradesco. ",
     .commitEachInsert = false,
     .insertTag = "/*PRG# 26216*/",
     .deleteTag = "/*PRG# 26216*/",
     .digitoAgencia = AsRead,
     .digitoConta = AsRead,
     .valor = AsRead,
     .numeroDocumento = DocumentoSemZeros,
     .totalDebito = AsRead,
     .suffixA = " e Banco 237. ",
     .suffixB = "  e Banco 237.  ",
     .ofxOutcomes = false,
     .febrabanColumns = {BradescoDescription, BradescoDocument}},
    {.kind = ReaderKind::Sofisa,
     .routine = "ImportarSofisa",
     .bankRule = 637,
     .bankRuleSolution = "Verificar se o banco informado no arquivo é o 637 - Sofisa. ",
     .commitEachInsert = true,
     .insertTag = "/*PRG# 0000*/",
     .deleteTag = "/*PRG# 0000*/",
     .digitoAgencia = AsRead,
     .digitoConta = AsRead,
     .valor = AsRead,
     .numeroDocumento = DocumentoSemZeros,
     .totalDebito = AsRead,
     .suffixA = " e Banco 637. ",
     .suffixB = " e Banco 637. ",
     .ofxOutcomes = false,
     .febrabanColumns = {BradescoDescription, SofisaDocument}},
    {.kind = ReaderKind::PadraoFebraban,
     .routine = "ImportarPadraoFebraban",
     .bankRule = NoBankRule,
     .bankRuleSolution = "",
     .commitEachInsert = true,
     .insertTag = "/*PRG# 26216*/",
     .deleteTag = "/*PRG# 26216*/",
     .digitoAgencia = BlankAsNullDigitoAgencia,
     .digitoConta = AsRead,
     .valor = AsRead,
     .numeroDocumento = DocumentoAparado,
     .totalDebito = AsRead,
     .suffixA = BrowsersBank,
     .suffixB = BrowsersBank,
     .ofxOutcomes = false,
     .febrabanColumns = {GenericDescription, GenericDocument}},
    {.kind = ReaderKind::Ofx,
     .routine = "ImportarOFX",
     .bankRule = NoBankRule,
     .bankRuleSolution = "",
     .commitEachInsert = true,
     .insertTag = "",
     .deleteTag = "",
     .digitoAgencia = BlankAsNullDigitoAgencia,
     .digitoConta = BlankAsNullDigitoConta,
     .valor = AbsValor,
     .numeroDocumento = DocumentoOuId,
     .totalDebito = AbsTotalDebito,
     .suffixA = BrowsersBank,
     .suffixB = BrowsersBank,
     .ofxOutcomes = true,
     .febrabanColumns = NotFebraban},
    {.kind = ReaderKind::Txt,
     .routine = "ImportarTXT",
     .bankRule = NoBankRule,
     .bankRuleSolution = "",
     .commitEachInsert = false,
     .insertTag = "",
     .deleteTag = "",
     .digitoAgencia = AsRead,
     .digitoConta = AsRead,
     .valor = AsRead,
     .numeroDocumento = DocumentoSemZeros,
     .totalDebito = AsRead,
     .suffixA = BrowsersBank,
     .suffixB = BrowsersBank,
     .ofxOutcomes = false,
     .febrabanColumns = NotFebraban},
};

// A fixed text wins and the bank code is then ignored; with null and the code "42" the result is "
// e Banco 42. ".
QString bankSuffix(const char *fixed, const QString &bankCodeText)
{
    if (fixed)
        return QString::fromUtf8(fixed);
    return QStringLiteral(" e Banco ") + bankCodeText + QStringLiteral(". ");
}

} // namespace

// Returns a reference into the constant table, so it stays valid and callers need no copy.
const ReaderTraits &ReaderTraits::of(ReaderKind kind)
{
    for (const ReaderTraits &traits : Readers)
        if (traits.kind == kind)
            return traits;
    // Every ReaderKind needs a row in Readers: arriving here is undefined behaviour, not an error
    // that is reported.
    Q_UNREACHABLE();
}

QString ReaderTraits::bankSuffixA(const QString &bankCodeText) const
{
    return bankSuffix(suffixA, bankCodeText);
}

// Differs from suffix A only for Bradesco, whose second text has extra blanks around it.
QString ReaderTraits::bankSuffixB(const QString &bankCodeText) const
{
    return bankSuffix(suffixB, bankCodeText);
}

} // namespace importer
