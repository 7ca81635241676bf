#include "ReaderTraits.h"

namespace importer {

namespace {

// Value expressions of the staged insert. Texts that trim to nothing are stored as null, as the
// ERP's database stores an empty text.
constexpr const char *AsRead = nullptr; // the bound value itself
constexpr const char *BlankAsNullDigitoAgencia =
    "CASE WHEN CAST(:digito_agencia AS VARCHAR) = ' ' THEN NULL ELSE CAST(:digito_agencia AS VARCHAR) END";
constexpr const char *BlankAsNullDigitoConta =
    "CASE WHEN CAST(:digito_conta AS VARCHAR) = ' ' THEN NULL ELSE CAST(:digito_conta AS VARCHAR) END";
constexpr const char *AbsValor = "ABS(CAST(:valor AS NUMERIC))";
constexpr const char *AbsTotalDebito = "ABS(CAST(:total_debito AS NUMERIC))";
// leading zeros removed: a document of zeros only is stored as null
constexpr const char *DocumentoSemZeros = "NULLIF(LTRIM(CAST(:numero_documento AS VARCHAR), '0'), '')";
constexpr const char *DocumentoAparado = "NULLIF(TRIM(CAST(:numero_documento AS VARCHAR)), '')";
constexpr const char *DocumentoOuId =
    "COALESCE(NULLIF(TRIM(CAST(:numero_documento AS VARCHAR)), ''), NULLIF(TRIM(CAST(:id AS VARCHAR)), ''))";

constexpr FixedField BradescoDescription{"histórico", 177, 25};
constexpr FixedField BradescoDocument{"documento", 212, 10};
constexpr FixedField SofisaDocument{"documento", 202, 10};
constexpr FixedField GenericDescription{"histórico", 181, 21};
constexpr FixedField GenericDocument{"documento", 202, 39};

const ReaderTraits Readers[] = {
    {ReaderKind::Bradesco, "ImportarBradesco", 237, "Verificar se o banco informado no arquivo é o 237 - Bradesco. ",
     false, "/*PRG# 26216*/", "/*PRG# 26216*/", AsRead, AsRead, AsRead, DocumentoSemZeros, AsRead,
     " e Banco 237. ", "  e Banco 237.  ", false, {BradescoDescription, BradescoDocument}},
    {ReaderKind::Sofisa, "ImportarSofisa", 637, "Verificar se o banco informado no arquivo é o 637 - Sofisa. ",
     true, "/*PRG# 0000*/", "/*PRG# 0000*/", AsRead, AsRead, AsRead, DocumentoSemZeros, AsRead,
     " e Banco 637. ", " e Banco 637. ", false, {BradescoDescription, SofisaDocument}},
    {ReaderKind::PadraoFebraban, "ImportarPadraoFebraban", 0, "", true, "/*PRG# 26216*/", "/*PRG# 26216*/",
     BlankAsNullDigitoAgencia, AsRead, AsRead, DocumentoAparado, AsRead, nullptr, nullptr, false,
     {GenericDescription, GenericDocument}},
    {ReaderKind::Ofx, "ImportarOFX", 0, "", true, "", "", BlankAsNullDigitoAgencia, BlankAsNullDigitoConta, AbsValor,
     DocumentoOuId, AbsTotalDebito, nullptr, nullptr, true, {}},
    {ReaderKind::Txt, "ImportarTXT", 0, "", false, "", "", AsRead, AsRead, AsRead, DocumentoSemZeros, AsRead, nullptr,
     nullptr, false, {}},
};

QString bankSuffix(const char *fixed, const QString &bankCodeText)
{
    if (fixed)
        return QString::fromUtf8(fixed);
    return QStringLiteral(" e Banco ") + bankCodeText + QStringLiteral(". ");
}

} // namespace

const ReaderTraits &ReaderTraits::of(ReaderKind kind)
{
    for (const ReaderTraits &traits : Readers)
        if (traits.kind == kind)
            return traits;
    Q_UNREACHABLE();
}

QString ReaderTraits::bankSuffixA(const QString &bankCodeText) const
{
    return bankSuffix(suffixA, bankCodeText);
}

QString ReaderTraits::bankSuffixB(const QString &bankCodeText) const
{
    return bankSuffix(suffixB, bankCodeText);
}

} // namespace importer
