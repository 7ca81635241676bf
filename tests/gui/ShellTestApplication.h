#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace shelltest {

// The QApplication of a test binary (gtest_main provides main()), made on first use. It is destroyed
// when the tests are over, before exit: Qt's own globals, some made lazily during the tests, are
// gone by the time the exit handlers would run.
inline QApplication *&applicationInstance()
{
    static QApplication *instance = nullptr;
    return instance;
}

inline QApplication &application()
{
    static int argc = 1;
    static char name[] = "shell-test";
    static char *argv[] = {name, nullptr};
    if (!applicationInstance()) {
        applicationInstance() = new QApplication(argc, argv);
        applicationInstance()->setQuitOnLastWindowClosed(false);
    }
    return *applicationInstance();
}

class ApplicationEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        delete applicationInstance();
        applicationInstance() = nullptr;
    }
};

inline testing::Environment *const applicationEnvironment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Answers the modal windows that open while it lives: each one is handed to answer, which must
// close it. Counts the windows answered.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *modal)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ++m_count;
            m_answer(modal);
        });
        m_timer.start(10);
    }

    int count() const { return m_count; }

private:
    std::function<void(QWidget *modal)> m_answer;
    QTimer m_timer;
    int m_count = 0;
};

} // namespace shelltest
