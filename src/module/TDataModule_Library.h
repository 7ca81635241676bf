#pragma once

#include <QObject>

class LanguageDispatcher;

namespace db {
class Connection;
}

// The data module: the connection db::DataBaseName every query of the module runs on, and the language
// dispatcher of the module's screens. Until DBSync hands over the host's parameters the connection
// holds the module's own parameter list (configuration settings); opened by the module itself it
// runs the after-connect steps, attached to the host's connection it does not.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    LanguageDispatcher *const siLangDispatcher_Main;
    db::Connection *const Database1;

private Q_SLOTS:
    void DataModuleCreate();
    void Database1AfterConnect();
};

// The module-wide data module, from library load until LibExit.
extern TDataModule_Library *DataModule_Library;
