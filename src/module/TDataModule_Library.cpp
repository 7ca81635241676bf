#include "TDataModule_Library.h"

#include "AfterConnect.h"
#include "Connection.h"
#include "DataBaseName.h"
#include "ErpDatabase.h"
#include "GridTexts.h"
#include "LanguageDispatcher.h"
#include "ModuleConfiguration.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QSqlDatabase>

TDataModule_Library *DataModule_Library = nullptr;

namespace {

// The module's own session: the database URL of the parameter "SERVER NAME"; the session works
// under "USER NAME" when the URL names no user.
QSqlDatabase openOwnSession(const QStringList &parameters, const QString &qtConnectionName)
{
    QString serverName;
    QString userName;
    for (const QString &line : parameters) {
        const QString key = line.section(u'=', 0, 0);
        if (key.compare(QStringLiteral("SERVER NAME"), Qt::CaseInsensitive) == 0 && serverName.isEmpty())
            serverName = line.section(u'=', 1);
        else if (key.compare(QStringLiteral("USER NAME"), Qt::CaseInsensitive) == 0 && userName.isEmpty())
            userName = line.section(u'=', 1);
    }
    if (serverName.isEmpty())
        throw ModuleError(QStringLiteral("O servidor do banco de dados não está configurado (SERVER NAME)."));
    erp::DatabaseUrl url = erp::DatabaseUrl::parse(serverName);
    if (url.user.isEmpty())
        url.user = userName;
    return erp::openSession(url, qtConnectionName);
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent),
      siLangDispatcher_Main(new LanguageDispatcher(this)),
      Database1(new db::Connection(db::DataBaseName, this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setParameters(ModuleConfiguration::load().databaseParameters());
    db::Connection::setOpener(openOwnSession);
    Database1->setReviver(erp::readySessionAgain);
    connect(Database1, &db::Connection::afterConnect, this, &TDataModule_Library::Database1AfterConnect);

    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
    // the connection goes with its parent; what opens it must not outlive the module's code
    db::Connection::setOpener(nullptr);
}

void TDataModule_Library::DataModuleCreate()
{
    loadGridTranslation(QCoreApplication::applicationDirPath());
}

void TDataModule_Library::Database1AfterConnect()
{
    // the role password is read when needed and not kept
    ::Database1AfterConnect(*Database1, ModuleConfiguration::load().rolePassword);
}
