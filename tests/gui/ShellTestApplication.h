#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace shelltest {

// The QApplication of a test binary (gtest_main provides main()). It is never destroyed: at exit the
// libraries' own globals may already be gone.
inline QApplication &application()
{
    static int argc = 1;
    static char name[] = "shell-test";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        auto *created = new QApplication(argc, argv);
        created->setQuitOnLastWindowClosed(false);
        return created;
    }();
    return *instance;
}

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
