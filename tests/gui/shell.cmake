extrato_test(test_shell_exception_hook SOURCES ShellExceptionHookTest.cpp
  LIBS extrato_exception_hook Qt6::Widgets Qt6::Test)
extrato_test(test_shell_error_window SOURCES ShellErrorWindowTest.cpp
  LIBS extrato_module extrato_testsupport Qt6::Test)
