/*
 * Keeps at most one translator installed on the application and replaces it when the language
 * number changes. The old one is removed first, then the new file is loaded, pending language
 * events are delivered, and only then is the signal emitted, so its receivers find the new texts
 * in place.
 */
#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

namespace {

QString translationFile(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish: return QStringLiteral(":/i18n/extrato_framework_es.qm");
    case LanguageDispatcher::English: return QStringLiteral(":/i18n/extrato_framework_en.qm");
    default: return {};
    }
}

} // namespace

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent)
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    removeTranslator();
}

QStringList LanguageDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::removeTranslator()
{
    // The application holds a plain pointer, so the translator is taken off before it is
    // destroyed.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == m_activeLanguage)
        return;
    removeTranslator();
    m_activeLanguage = language;
    const QString file = translationFile(language);
    if (!file.isEmpty()) {
        m_translator = std::make_unique<QTranslator>();
        // If loading fails, the language number is still kept and the source texts are shown.
        if (m_translator->load(file))
            QCoreApplication::installTranslator(m_translator.get());
        else
            m_translator.reset();
    }
    // The application posts the change to every window; deliver it now so that screens are
    // translated when this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit activeLanguageChanged(language);
}
