#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QTranslator;

// Switches the module's texts between its languages: 1 Portuguese (the language the texts are
// written in), 2 Spanish, 3 English. The translator of the active language is installed on the
// application; every open screen gets QEvent::LanguageChange at once and retranslates itself.
class LanguageDispatcher : public QObject
{
    Q_OBJECT

public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    static QStringList languageNames(); // "Portuguese", "Spanish", "English", in number order

    int activeLanguage() const { return m_activeLanguage; }
    // Any number is kept as given; numbers other than 2 and 3 show the Portuguese texts.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    void removeTranslator();

    int m_activeLanguage = Portuguese;
    std::unique_ptr<QTranslator> m_translator;
};
