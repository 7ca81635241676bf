// libFuzzer target for the OFX reader: every input is written to a file and read with a few account formats and
// memo columns. Errors the reader reports (ModuleError) are expected; anything else that escapes, a crash or a
// sanitizer finding is a fault.

#include "ModuleError.h"
#include "YMOFXReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Settings
{
    const char *format;
    int posFinalMemo;
};

constexpr Settings Tried[] = {{"", 0}, {"CCCCCCD", 0}, {"AAAACCCCCCD", 50}, {"DC", 3}, {"NNNND", 1}};

// One file per fuzzing process, removed when it ends.
class InputFile
{
public:
    InputFile() : m_path(QDir::temp().filePath(QStringLiteral("ofx_fuzzer_%1.ofx").arg(QCoreApplication::applicationPid()))) {}
    ~InputFile() { QFile::remove(m_path); }

    const QString &write(const uint8_t *data, size_t size) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
        return m_path;
    }

private:
    QString m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const InputFile input;
    const QString &path = input.write(data, size);
    for (const Settings &settings : Tried) {
        TYMOFXReader reader;
        reader.setOFXFile(path);
        try {
            const bool body = reader.Process(QString::fromLatin1(settings.format), settings.posFinalMemo);
            if (!body && reader.Count() != 0)
                std::abort(); // items without an OFX body
            for (int i = 0; i < reader.Count(); ++i)
                (void)reader.Get(i).Desc.size();
        } catch (const ModuleError &) {
        }
    }
    return 0;
}
