// One QApplication for the whole test binary, created before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The offscreen platform needs no display; a platform already chosen in the environment is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "framework-tests";
        static char *argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// gtest owns and deletes the environment; the constant is there to register it before main() runs.
const testing::Environment *const environment = testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
