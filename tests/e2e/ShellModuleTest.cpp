// The module as a host sees it: libextratobancario.so loaded through QLibrary and driven through its
// three entry points, on a database of each engine.
//
// This executable exports its symbols and links the same libraries the module is built from, so the
// loaded module binds to this process's single copy of them (ELF symbol interposition): a
// ScriptedResponder installed here answers the module's messages, and the module-wide references
// (the lookup dialogs, F_Erro, DataModule_Library, F_ExtratoBancario) can be read directly.

#include "Connection.h"
#include "ExceptionHook.h"
#include "FormatSettings.h"
#include "HandOver.h"
#include "LanguageDispatcher.h"
#include "ScriptedResponder.h"
#include "ModuleApplication.h"
#include "ModuleLibrary.h"
#include "Query.h"
#include "SharedServices.h"
#include "ShellTestApplication.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "StatementFileGenerator.h"
#include "TF_ExtratoBancario.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"
#include "TF_ExtratoBancarioImportar.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TestDatabase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testsupport::DatabaseTest;

// Compared whole with the text of the message the module shows, so a change to the module's
// wording has to be repeated here.
const QString ClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Fixture that gives each test a database and a freshly loaded module. Loading already builds
// windows and reads the environment, so everything the module finds at that moment is prepared
// first, and TearDown releases the module before the things it uses.
class ModuleTest : public DatabaseTest
{
protected:
    // The order matters: application, environment, database, message responder, library. A
    // variable set after load() would come too late for whatever the module reads while it loads.
    void SetUp() override
    {
        // Qt needs an application object before any widget exists, and loading the module creates
        // several.
        shelltest::application();
        // the module's own connection (before any DBSync) goes to this test's database
        qputenv("EXTRATO_CONFIG", "/nonexistent/extrato.conf");
        qputenv("EXTRATO_ROLE_PASSWORD", "verta");
        DatabaseTest::SetUp();
        // The address exists only once DatabaseTest::SetUp has made the database, and the module
        // takes it as "SERVER NAME" while loading, so this line belongs between the two.
        qputenv("EXTRATO_DB_SERVER", database->url().toUtf8());
        messages = std::make_unique<ScriptedResponder>();
        module.load(QStringLiteral(EXTRATO_MODULE_PATH));
    }

    // Runs after every test, including those that have already released or unloaded the module
    // themselves.
    void TearDown() override
    {
        // A test may have unloaded the library itself, in which case LibExit must not be called. A
        // test that only called LibExit leaves the library loaded, so LibExit runs here a second
        // time and has to tolerate that.
        if (module.isLoaded()) {
            module.LibExit();
            module.unload();
        }
        // a library the loader keeps mapped leaves its application object behind: start afresh
        ModuleApplication::finish();
        // Removed only after the module is gone, so that a message raised during its release is
        // still answered.
        messages.reset();
        DatabaseTest::TearDown();
        // The environment belongs to the whole process, so these values would otherwise carry over
        // into the tests that follow.
        qunsetenv("EXTRATO_DB_SERVER");
        qunsetenv("EXTRATO_ROLE_PASSWORD");
        qunsetenv("EXTRATO_CONFIG");
    }

    // Inserts one raw row, with the name exactly as given, so a test can use marked, oddly marked
    // or unmarked names. The order goes into n_value, which decides the sequence in which DBSync
    // lists the parameters.
    void handOverRow(const QString &name, const QString &value, int order)
    {
        database->exec(QStringLiteral("INSERT INTO verta.verta_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("c"), value}, {QStringLiteral("o"), order}});
    }

    // Hands over the parameters through writeHandOver, with the server's address beside the
    // language, because DBSync replaces the whole parameter list.
    void handOverLanguage(const QString &language)
    {
        writeHandOver(database->connection(), {{QStringLiteral("SERVER NAME"), database->url()},
                                               {QStringLiteral("LANGUAGE"), language}});
    }

    // Plays the host's part: the module is given the test's own session. A QSqlDatabase copy
    // refers to the same connection, so the module and the test then share one link.
    void dbSync()
    {
        QSqlDatabase session = database->session();
        module.DBSync(session);
    }

    // Positive seconds put the server ahead of this computer, negative ones behind. Each call sets
    // the offset afresh instead of adding to the former one, so cases can follow one another.
    void setServerClockOffset(int seconds)
    {
        database->exec(QStringLiteral("SELECT definir_deslocamento_relogio(:segundos) FROM dual"),
                       {{QStringLiteral("segundos"), seconds}});
    }

    // Names of the rows still waiting in the hand-over table, in n_value order. A failing query
    // also gives an empty list.
    QStringList handOverNames()
    {
        QStringList names;
        QSqlQuery query(database->session());
        query.exec(QStringLiteral("SELECT name FROM verta.verta_session ORDER BY n_value"));
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    // Dereferences DataModule_Library, so it may be used only between loading and LibExit, which
    // sets that reference to null.
    db::Connection &database1() const { return *DataModule_Library->Database1; }
    // 1 is Portuguese, 2 Spanish and 3 English, as the captions expected further down show. It has
    // the same lifetime limit as database1().
    int activeLanguage() const { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

    std::unique_ptr<ScriptedResponder> messages;
    ModuleLibrary module;
};

// Fixes the state between loading and the first DBSync: everything exists, but nothing is visible,
// connected or hooked.
TEST_P(ModuleTest, LoadingCreatesTheLookupsTheErrorWindowAndTheDataModuleWithoutTouchingTheDatabase)
{
    const QList<QWidget *> windows{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro};
    for (QWidget *window : windows) {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_FALSE(database1().isOpen());
    // its own parameters until DBSync: the server configured (EXTRATO_DB_SERVER) and the first company
    EXPECT_EQ(database1().parameter(QStringLiteral("SERVER NAME")), database->url());
    EXPECT_EQ(database1().parameter(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    // The connection can be found by its registered name, and the lookup returns this very object,
    // not a second one.
    EXPECT_EQ(db::Connection::find(QStringLiteral("data_base")), &database1());
    EXPECT_EQ(activeLanguage(), 1);
    EXPECT_EQ(FormatSettings::current().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    // The hook comes with DBSync, so loading alone leaves the host's handling of exceptions as it
    // was.
    EXPECT_FALSE(ExceptionHook::isInstalled());
    EXPECT_EQ(F_ExtratoBancario, nullptr);
}

TEST_P(ModuleTest, DBSyncTakesOverAndConsumesTheHandedOverParameters)
{
    // The rows are inserted with orders 2, 3 and 1, so the list expected below, starting with USER
    // NAME, can only come from sorting by n_value.
    handOverRow(QStringLiteral("*BDE*SERVER NAME"), database->url(), 2);
    // The marker also stands inside the name: "*BDE*LAN*BDE*GUAGE" has to become "LANGUAGE", so
    // every occurrence is removed, not just the leading one.
    handOverRow(QStringLiteral("*BDE*LAN*BDE*GUAGE"), QStringLiteral("3"), 3);
    handOverRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("CAIXA"), 1);
    // A row without the marker is not a parameter. It must neither enter the list nor be deleted.
    handOverRow(QStringLiteral("SESSAO DO SISTEMA"), QStringLiteral("fica"), 4);

    dbSync();

    EXPECT_EQ(database1().parameters(),
              (QStringList{QStringLiteral("USER NAME=CAIXA"), QStringLiteral("SERVER NAME=") + database->url(),
                           QStringLiteral("LANGUAGE=3")}));
    EXPECT_EQ(handOverNames(), QStringList{QStringLiteral("SESSAO DO SISTEMA")});
    EXPECT_TRUE(database1().isAttached());
    // The same connection name shows that the module works on the host's session itself and not on
    // a clone of it.
    EXPECT_EQ(database1().database().connectionName(), database->session().connectionName());
    EXPECT_EQ(activeLanguage(), 3);
    EXPECT_TRUE(ExceptionHook::isInstalled());
}

// The first call consumes its rows, so the second finds none. The parameter list is replaced, not
// merged, and without a LANGUAGE entry the language returns to 1.
TEST_P(ModuleTest, ASecondDBSyncWithoutNewRowsLeavesAnEmptyParameterListAndPortuguese)
{
    handOverLanguage(QStringLiteral("3"));
    dbSync();
    ASSERT_EQ(activeLanguage(), 3);

    dbSync();
    EXPECT_TRUE(database1().parameters().isEmpty());
    EXPECT_EQ(activeLanguage(), 1);
}

TEST_P(ModuleTest, TheHandedOverLanguageSwitchesTheModulesWindows)
{
    struct LanguageCase
    {
        QString handedOver; // empty: no LANGUAGE row
        int language;
        QString exitCaption;
    };
    // The expected languages run 3, 1, 2, 1, so each case differs from the state before it and a
    // switch that did not happen would show. "x" is no number and falls back to 1, as does a
    // missing row.
    const std::vector<LanguageCase> cases{
        {QStringLiteral("3"), 3, QStringLiteral("E&xit")},
        {QStringLiteral("x"), 1, QStringLiteral("&Sair")},
        {QStringLiteral("2"), 2, QStringLiteral("&Salir")},
        {QString(), 1, QStringLiteral("&Sair")},
    };
    // Built once, before the first switch: the captions must change in a window that already
    // exists, not just in those created afterwards.
    TF_ProcessarContabilizacaoInconsistencia window;
    const auto *exitButton = window.findChild<QToolButton *>(QStringLiteral("B_Sair"));
    for (const LanguageCase &languageCase : cases) {
        SCOPED_TRACE(languageCase.handedOver.toStdString());
        if (languageCase.handedOver.isEmpty())
            writeHandOver(database->connection(), {{QStringLiteral("SERVER NAME"), database->url()}});
        else
            handOverLanguage(languageCase.handedOver);
        dbSync();
        EXPECT_EQ(activeLanguage(), languageCase.language);
        EXPECT_EQ(exitButton->text(), languageCase.exitCaption);
    }
}

// DBSync has to read the hand-over before it changes anything, so a failure there leaves the
// attachment, the parameters and the language of the previous call in force.
TEST_P(ModuleTest, AFailingHandOverLeavesTheBindingAsItWas)
{
    handOverLanguage(QStringLiteral("3"));
    dbSync();
    const QStringList parameters = database1().parameters();
    // With the table gone, the next DBSync cannot read its parameters and must throw.
    database->exec(QStringLiteral("DROP TABLE verta.verta_session"));

    EXPECT_THROW(dbSync(), ModuleError);
    EXPECT_TRUE(database1().isAttached());
    EXPECT_EQ(database1().parameters(), parameters);
    EXPECT_EQ(activeLanguage(), 3);
}

struct ClockCase
{
    const char *name;
    // Server time minus local time: positive means that the server is ahead.
    int serverOffsetSeconds;
    bool modal;
    bool opens;
};

TEST_P(ModuleTest, TheStatementScreenOpensOnlyWhenTheServerClockIsWithinThreeHours)
{
    // The limit itself still passes: 3 h is 10800 s and opens, while 3 h 1 min behind is -10860 s
    // and is refused. The last case is far outside the limit yet opens, because the check applies
    // only to the modal call.
    const std::vector<ClockCase> cases{
        {"2 h 59 min ahead, modal", 2 * 3600 + 59 * 60, true, true},
        {"exactly 3 h ahead, modal", 3 * 3600, true, true},
        {"3 h 1 min behind, modal", -(3 * 3600 + 60), true, false},
        {"10 h off, non-modal", 10 * 3600, false, true},
    };
    dbSync();
    for (const ClockCase &clockCase : cases) {
        SCOPED_TRACE(clockCase.name);
        // Drops what the previous case left, since the message counts below are per case.
        messages->clear();
        setServerClockOffset(clockCase.serverOffsetSeconds);
        QStringList shownModally;
        // A QPointer becomes null when its object is destroyed, which is how the end of the modal
        // screen is observed after the call.
        QPointer<QWidget> modalScreen;
        {
            // A modal call returns only when its screen closes, so the screen has to be recorded
            // and dismissed from here while the call below is still running.
            shelltest::ModalAnswerer answerer([&](QWidget *modal) {
                shownModally << modal->windowTitle();
                modalScreen = modal;
                static_cast<QDialog *>(modal)->reject();
            });
            module.Ex_F_ExtratoBancario(clockCase.modal);
        }
        if (clockCase.modal) {
            EXPECT_EQ(shownModally, clockCase.opens ? QStringList{QStringLiteral("Lançamento de Extrato Bancário")}
                                                    : QStringList{});
            EXPECT_TRUE(modalScreen.isNull()); // destroyed after its run
            EXPECT_EQ(F_ExtratoBancario, nullptr);
        } else {
            ASSERT_NE(F_ExtratoBancario, nullptr);
            EXPECT_TRUE(F_ExtratoBancario->isVisible());
        }
        if (clockCase.opens) {
            EXPECT_TRUE(messages->messages().isEmpty());
        } else {
            // Fatal on a wrong count, because first() on an empty list is invalid.
            ASSERT_EQ(messages->messages().size(), 1);
            EXPECT_EQ(messages->messages().first().kind, MessageKind::Warning);
            EXPECT_EQ(messages->messages().first().buttons, MessageButtons::Ok);
            EXPECT_EQ(messages->messages().first().text, ClockWarning);
        }
    }
}

// Each non-modal call makes a new screen, even when an earlier one is merely hidden.
// F_ExtratoBancario names only the latest, so the test keeps its own pointers to both.
TEST_P(ModuleTest, NonModalScreensStayUntilUnloadAndTheReferenceNamesTheLatest)
{
    dbSync();
    module.Ex_F_ExtratoBancario(false);
    const QPointer<TF_ExtratoBancario> first = F_ExtratoBancario;
    first->close(); // closing only hides it
    module.Ex_F_ExtratoBancario(false);
    const QPointer<TF_ExtratoBancario> second = F_ExtratoBancario;

    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // LibExit leaves the screens alive, and only the unloading below destroys them.
    module.LibExit();
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(second.isNull());

    module.unload();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

// With the hook installed, an exception leaving a guarded call goes to F_Erro, reworded by the
// database, and not to the plain message display.
TEST_P(ModuleTest, AfterDBSyncAFailureInAModuleWindowIsShownInTheErrorWindow)
{
    dbSync();
    const QString failure = QStringLiteral("ORA-00001: restrição exclusiva (VERTA_FIN.PK_EXTRATO_BANCARIO) violada");
    QStringList shown;
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        shown << modal->objectName() << modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        static_cast<QDialog *>(modal)->accept();
    });
    // guard() runs the function and handles what it throws, so control comes back here once the
    // answerer has accepted the error window.
    ExceptionHook::guard([&] { throw ModuleError(failure); });

    // The expected text is asked of the same database function instead of being written out, so
    // the test holds whatever wording the engine in use gives.
    const QString worded = database->scalar(QStringLiteral("SELECT pkg_erro_mensagem_erro(:t) FROM dual"),
                                            {{QStringLiteral("t"), failure}})
                               .toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("F_Erro"), worded}));
    EXPECT_TRUE(messages->messages().isEmpty());
}

// The server ends the module's session while a review is open (a restart, an administrator): "Grava" says that the
// connection was lost and nothing was written, and the next import in the same program works, on the session the
// module's connection opened again and readied as a new one (its private staging tables among what it needs).
TEST_P(ModuleTest, AfterTheServerEndsTheSessionTheNextImportWorksInTheSameProgram)
{
    if (GetParam() == testsupport::Engine::Sqlite)
        GTEST_SKIP() << "the embedded database has no link to lose";
    for (const QString &sql : StatementFileGenerator::registerSql())
        database->exec(sql);
    dbSync();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("extrato.ret"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StatementFileGenerator::generate(StatementFileGenerator::Layout::Febraban, 20));
    }
    TF_ExtratoBancarioImportar dialog({1, 1, QStringLiteral("341"), QStringLiteral("54321-0"), QStringLiteral("341"),
                                       QStringLiteral("0123"), {}});
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("edArquivo")), path);
    QStringList outcomes;
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        // Returning without closing leaves the progress window to the import. Closing it here
        // would interfere with the run.
        if (modal->objectName() == QLatin1String("ImportProgress"))
            return; // a long run's progress goes by itself
        auto *review = qobject_cast<TF_ExtratoBancarioImportacaoExtrato *>(modal);
        if (!review) {
            ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        // outcomes is still empty only during the first review, so the session is ended once and
        // the second import runs undisturbed.
        if (outcomes.isEmpty()) {
            // Asked through the module's own connection, because the process number has to be that
            // of the session about to be ended.
            db::Query backend(database1(), QStringLiteral("SELECT pg_backend_pid() FROM dual"));
            backend.open();
            // The order to end the session comes from a separate session, which stays usable
            // afterwards.
            QSqlQuery end(database->openSession(QStringLiteral("administrador")));
            EXPECT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend.value(0).toInt())));
        }
        // click() runs the whole save before it returns, so its messages can be collected on the
        // next line.
        review->findChild<QToolButton *>(QStringLiteral("B_Grava"))->click();
        outcomes << messages->texts().join(u'|');
        messages->clear();
        // After a failed save the review stays open. Unless it is closed here, the click on
        // "SpeedButton2" that opened it would never return.
        if (review->isVisible())
            review->done(QDialog::Rejected);
    });
    // counted on a session of its own: the module shares the test's
    const auto statements = [this] {
        QSqlQuery count(database->openSession(QStringLiteral("contagem")));
        // A failing query gives -1, which cannot be mistaken for an empty table.
        return count.exec(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")) && count.next() ? count.value(0).toInt() : -1;
    };
    QToolButton *ok = dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton2"));
    // First import: its session is ended during the review, so nothing may be written. The second
    // click repeats it from the same dialog, with no restart and no new DBSync.
    ok->click();
    EXPECT_EQ(statements(), 0);
    ok->click();
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("Processo Cancelado!\rA conexão com o banco de dados foi perdida e o que "
                                                    "foi importado se perdeu com ela: nada foi gravado. Importe o arquivo "
                                                    "novamente."),
                                     QStringLiteral("Arquivo Importado com Sucesso! ")}));
    EXPECT_GT(statements(), 0);
}

TEST_P(ModuleTest, LibExitReleasesTheLookupsTheErrorWindowThenTheDataModuleAndNothingReachesThemAfterwards)
{
    dbSync();
    QStringList destroyed;
    // Used as the context of the connections below. Declared after the list, it is destroyed
    // before it, which cuts the connections, so the late end of the report lookup cannot write
    // into a list that no longer exists.
    QObject listening; // the report lookup outlives this test
    for (QObject *instance : std::initializer_list<QObject *>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                              F_PesquisaGlobal5Report, F_Erro, DataModule_Library}) {
        // The name is copied while the object is whole, because the destroyed signal comes when
        // its derived parts are already gone.
        const QString name = instance->objectName();
        QObject::connect(instance, &QObject::destroyed, &listening, [&destroyed, name] { destroyed << name; });
    }

    module.LibExit();

    // The order is part of the expectation, with the data module last. The report lookup was
    // watched too, and its absence here shows that it survived.
    EXPECT_EQ(destroyed, (QStringList{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                      QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_Erro"),
                                      QStringLiteral("DataModule_Library")}));
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    // the report lookup goes only with the application object, when the library is unloaded
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(ExceptionHook::isInstalled());
    // the host's connection outlives the module's
    EXPECT_TRUE(database->session().isOpen());

    // Installed only to prove that no window appears: with F_Erro released, the failure has to
    // arrive as a plain message.
    shelltest::ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
    ExceptionHook::guard([] { throw ModuleError(QStringLiteral("Falha depois da liberação.")); });
    EXPECT_EQ(answerer.count(), 0);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Falha depois da liberação.")});
}

// Without DBSync there is no host session, so opening the screen makes the module connect by its
// own parameters, and failures are shown without the error window.
TEST_P(ModuleTest, BeforeDBSyncTheScreenOpensTheModulesOwnConnectionAndFailuresUseTheDefaultDisplay)
{
    bool ownConnection = false;
    int company = 0;
    shelltest::ModalAnswerer answerer([&](QWidget *modal) {
        // Noted while the screen is up: the connection is open but not attached, so it is the
        // module's own and not one lent by the host.
        ownConnection = database1().isOpen() && !database1().isAttached();
        company = EmpresaCorrente(); // set by the after-connect steps from "DEFAULT COMPANY"
        static_cast<QDialog *>(modal)->reject();
    });
    module.Ex_F_ExtratoBancario(true);
    EXPECT_EQ(answerer.count(), 1);
    EXPECT_TRUE(ownConnection);
    EXPECT_EQ(company, 1);

    ExceptionHook::guard([] { throw ModuleError(QStringLiteral("Falha antes da ligação.")); });
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Falha antes da ligação.")});
}

// An error while connecting has to cross the library's boundary as a ModuleError that the host can
// catch, with no screen left behind.
TEST_P(ModuleTest, AFailingOwnConnectionIsPassedBackToTheHost)
{
    // The module is already loaded here, so the test relies on the password being read when the
    // connection is opened and not at load time.
    qputenv("EXTRATO_ROLE_PASSWORD", "senha-errada");
    shelltest::ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
    try {
        module.Ex_F_ExtratoBancario(true);
        ADD_FAILURE() << "the call should have failed";
    } catch (const ModuleError &failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("ORA-01979"))) << failure.what();
        // The error text goes to the host, so the password that was tried must not be in it.
        EXPECT_FALSE(failure.message().contains(QStringLiteral("senha-errada")));
    }
    EXPECT_EQ(answerer.count(), 0);
    EXPECT_EQ(F_ExtratoBancario, nullptr);
}

// Instantiates the suite. GoogleTest runs a TEST_P only for the parameters given to it this way.
EXTRATO_DATABASE_TEST_SUITE(ModuleTest);

// Checks the comparison alone, to the second, with fixed times. It needs neither the loaded module
// nor a database.
TEST(ModuleClockTest, ClocksAgreeUpToExactlyThreeHoursEitherWay)
{
    // The 400 ms give the local time a fraction that the server's whole-second time never has.
    const QDateTime local(QDate(2024, 5, 10), QTime(12, 0, 0, 400));
    struct Case
    {
        qint64 serverMinusLocalSeconds;
        bool agree;
    };
    const std::vector<Case> cases{{0, true},          {3 * 3600, true},  {-3 * 3600, true},
                                  {3 * 3600 + 1, false}, {-3 * 3600 - 1, false}, {10 * 3600, false}};
    for (const Case &clockCase : cases) {
        SCOPED_TRACE(clockCase.serverMinusLocalSeconds);
        // the server reads whole seconds
        const QDateTime server = local.addSecs(clockCase.serverMinusLocalSeconds).addMSecs(-400);
        // For -3 h the server reads 09:00:00.000 against 12:00:00.400, a raw difference of
        // -10800.4 s, which must still agree: the local fraction may not count against the limit.
        // One second more, 08:59:59.000, must not agree.
        EXPECT_EQ(ModuleApplication::clocksAgree(server, local), clockCase.agree);
    }
}

} // namespace
