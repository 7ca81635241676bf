// libFuzzer target for the fixed-width statement files (Febraban 240 columns and the 200-column TXT layout):
// the first byte picks the layout (and the Febraban reader's columns), the rest is the file. Both passes run
// without a database. Conversion errors (ModuleError) are expected; anything else that escapes, a crash or a
// sanitizer finding is a fault.

#include "FebrabanFile.h"
#include "ModuleError.h"
#include "ReaderTraits.h"
#include "TxtFile.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace importer;

const ReaderKind Readers[] = {ReaderKind::Bradesco, ReaderKind::Sofisa, ReaderKind::PadraoFebraban, ReaderKind::Txt};

template<typename File>
void readBothPasses(File &file)
{
    try {
        if (!file.readBalances())
            return;
        Cents sum;
        const auto take = [&sum](const StatementEntry &entry) { sum += entry.valor; };
        file.forEachEntry({QDate(1890, 1, 1), QDate(2300, 1, 1)}, take);
        file.forEachEntry({QDate(2024, 1, 1), QDate(2024, 1, 31)}, take);
    } catch (const ModuleError &) {
        // a field that does not convert: reported to the user, not a fault
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ReaderKind reader = Readers[data[0] % std::size(Readers)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (reader == ReaderKind::Txt) {
        TxtFile file(bytes);
        readBothPasses(file);
    } else {
        FebrabanFile file(bytes, ReaderTraits::of(reader).febrabanColumns);
        readBothPasses(file);
    }
    return 0;
}
